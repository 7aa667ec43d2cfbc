#!/usr/bin/env bash
# clang-tidy with the tree's .clang-tidy over every translation unit of ours (src/, sim/, tests/,
# bench/), JOBS at a time; the generated ones (moc, rcc, autogen, _deps) all lie in the build
# folders and are left out. Prints the diagnostics alone and fails on any: .clang-tidy makes
# every warning an error.
#   scripts/tidy.sh BUILD BENCH_BUILD
# BUILD is a built tree: some sources include what its build generates (the .moc files). The
# benchmarks are built only with ORVANE_BENCH, so their commands come from BENCH_BUILD, make
# bench's folder, which needs only to be configured: they include nothing generated.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: tidy.sh BUILD BENCH_BUILD}
bench_build=${2:?usage: tidy.sh BUILD BENCH_BUILD}
jobs=${JOBS:-6}
# The tree's path as a regular expression, for run-clang-tidy's file filter (Python's) and
# clang-tidy's header filter (POSIX): only the characters special to both are escaped.
root=$(python3 -c 'import os, re; print(re.sub(r"([][.^$*+?(){}|\\])", r"\\\1", os.getcwd()))')

# run-clang-tidy echoes each command line and clang-tidy counts the warnings it hid (those of
# Qt's headers, say): only the diagnostics are kept, without colours.
diagnostics() {
  sed -u 's/\x1b\[[0-9;]*m//g' |
    grep -Ev '^(clang-tidy(-[0-9]+)? |[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$)' || true
}

start=$SECONDS
status=0
# The headers of this tree's own folders, not those a build generates (build/tests/*_autogen/).
headers="^$root/(src|sim|tests|bench)/"
# With pipefail, a pipeline fails when run-clang-tidy does: on any diagnostic of any file.
run-clang-tidy -quiet -j "$jobs" -p "$build" -header-filter="$headers" "^$root/(src|sim|tests)/" \
  2>&1 | diagnostics || status=1
run-clang-tidy -quiet -j "$jobs" -p "$bench_build" -header-filter="$headers" "^$root/bench/" \
  2>&1 | diagnostics || status=1

if [ "$status" -ne 0 ]; then
  echo "tidy: clang-tidy found the warnings above ($((SECONDS - start)) s)" >&2
  exit 1
fi
echo "tidy: no warnings ($((SECONDS - start)) s)"
