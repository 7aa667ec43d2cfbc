#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while.
#   scripts/fuzz.sh [seconds per target]   (default 60)
# New inputs go to build-fuzz/corpus/<target>; the committed seeds stay in
# tests/fuzz/corpus/<target>. Copy an input that found a fault into the
# committed corpus: the ordinary build replays it as a test from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DORVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
for src in tests/fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  corpus=${name#fuzz_}
  cmake --build build-fuzz -j "$(nproc)" --target "$name" >/dev/null
  mkdir -p "build-fuzz/corpus/$corpus"
  echo "== $name for ${seconds}s"
  ./build-fuzz/tests/fuzz/"$name" -max_total_time="$seconds" -print_final_stats=1 \
    "build-fuzz/corpus/$corpus" "tests/fuzz/corpus/$corpus" 2>&1 |
    grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)|ERROR|SUMMARY' || true
done
