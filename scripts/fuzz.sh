#!/usr/bin/env bash
# Builds every libFuzzer target (tests/fuzz/fuzz_*.cpp) with clang and runs each for a while,
# then prints, per target, the inputs run, the rate, the crashes and the corpus size.
#   scripts/fuzz.sh [seconds per target]       (default 600; make fuzz FUZZ_SECONDS=N)
# A target may give libFuzzer options of its own in a line "// libFuzzer options: -max_len=512".
# Environment:
#   FUZZ_JOBS   targets run at once, one process (one core) each; default 3, the most a
#               shared machine should give
#   FUZZ_FORK   libFuzzer processes per target (-fork=N, with -ignore_crashes so that a crash
#               is counted and the run goes on); default 0: one process that stops at a crash
#   FUZZ_BUILD  the build folder; default build-fuzz
#   FUZZ_ONLY   the targets to run (fuzz_link fuzz_sim_play ...); default all
# New inputs go to $FUZZ_BUILD/corpus/<name>, crashes to $FUZZ_BUILD/artifacts/<name>/; the
# committed seeds stay in tests/fuzz/corpus/<name>. An input that found a fault goes into the
# committed corpus once it is fixed: the ordinary build replays it as a test from then on.
# Exits 1 when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
jobs=${FUZZ_JOBS:-3}
fork=${FUZZ_FORK:-0}
build=${FUZZ_BUILD:-build-fuzz}
# The parameter file target writes two small files per input: on a memory file system it runs
# about twice as fast as on a disk.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

targets=()
for src in tests/fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  if [[ -n ${FUZZ_ONLY:-} && " $FUZZ_ONLY " != *" $name "* ]]; then continue; fi
  targets+=("$name")
done
if ((${#targets[@]} == 0)); then
  echo "fuzz: no target to run" >&2
  exit 1
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -DORVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null

run_one() {
  local name=$1 corpus=${1#fuzz_}
  local out="$build/corpus/$corpus" artifacts="$build/artifacts/$name" log="$build/logs/$name.log"
  mkdir -p "$out" "$artifacts" "$build/logs"
  local before
  before=$(find "$artifacts" -type f | wc -l)
  local args=(-max_total_time="$seconds" -print_final_stats=1 -timeout=10
    -artifact_prefix="$artifacts/")
  # A target's own options, from its line "// libFuzzer options: ..." (a -max_len, say).
  local own
  own=$(sed -n 's|^// libFuzzer options: ||p' "tests/fuzz/$name.cpp" | head -1)
  if [[ -n $own ]]; then read -ra own_args <<<"$own" && args+=("${own_args[@]}"); fi
  if ((fork > 0)); then args+=(-fork="$fork" -ignore_crashes=1); fi
  nice -n 10 "./$build/tests/fuzz/$name" "${args[@]}" "$out" "tests/fuzz/corpus/$corpus" \
    >"$log" 2>&1 || true
  local runs rate crashes size
  # The greps may find nothing (-fork prints no final stats): no failure of the script's.
  runs=$({ grep -E '^stat::number_of_executed_units' "$log" || true; } |
    awk '{s += $2} END {print s + 0}')
  if [[ $runs == 0 ]]; then
    # -fork's last status line counts the inputs of all its jobs.
    runs=$({ grep -oE '^#[0-9]+' "$log" || true; } | tail -1 | tr -d '#')
    runs=${runs:-0}
  fi
  rate=$({ grep -E '^stat::average_exec_per_sec' "$log" || true; } | awk '{print $2}' | tail -1)
  rate=${rate:-$((runs / (seconds > 0 ? seconds : 1)))}
  crashes=$(($(find "$artifacts" -type f | wc -l) - before))
  size=$(find "$out" "tests/fuzz/corpus/$corpus" -type f | wc -l)
  printf '%-22s %12s runs %8s/s %4s crashes %7s corpus files\n' "$name" "$runs" "$rate" \
    "$crashes" "$size" >"$build/logs/$name.summary"
}

echo "fuzz: ${#targets[@]} targets for ${seconds}s each, $jobs at once"
running=0
for name in "${targets[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n
    running=$((running - 1))
  fi
done
wait
failed=0
for name in "${targets[@]}"; do
  cat "$build/logs/$name.summary"
  if ! awk '{exit !($5 == 0)}' "$build/logs/$name.summary"; then
    failed=1
    echo "  $name crashed: see $build/logs/$name.log and $build/artifacts/$name/"
  fi
done
exit "$failed"
