#!/usr/bin/env bash
# Times a newcomer's first `make run`: a fresh clone of this repository's HEAD in a scratch
# folder, `make run JOBS=N`, until the panel's window is on the screen (an Xvfb of its own),
# with the run's packages installed beforehand. Beside it, in the same run on the same machine:
#   - the floor: `make run` again in the same clone, with nothing left to build (the start of
#     the panel and the simulated unit through make);
#   - with --whole, the old first look: the whole build (every test) and then the window, in a
#     second fresh clone.
# Prints each time and the ratio of the first run to its floor; exits 1 when the first run's
# window came later than the goal (60 s), 2 when it could not be measured.
#   scripts/time-first-run.sh [--whole] [JOBS]      (JOBS: 4 unless given)
# Needs Xvfb (xvfb-run) and xdotool, which scripts/install-deps.sh test installs. Only commits are
# cloned: uncommitted changes are not timed.
set -euo pipefail

for tool in xvfb-run xdotool git make; do
  if ! command -v "$tool" >/dev/null; then
    echo "time-first-run: $tool is missing (make and git: apt-get install make git; Xvfb and xdotool: bash scripts/install-deps.sh test)" >&2
    exit 2
  fi
done

# The measurement runs on a screen of its own, which no one else draws on.
if [[ -z "${ORVANE_TIMING_IN_XVFB:-}" ]]; then
  exec env ORVANE_TIMING_IN_XVFB=1 xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
    bash "$0" "$@"
fi

goal_s=60
whole=0
if [[ "${1:-}" == --whole ]]; then
  whole=1
  shift
fi
jobs=${1:-4}
source_tree=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)

title="Orvane-C V1.0"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvane-first-run.XXXXXX")
# The simulated unit registers its port in a links folder of this run's own.
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
run_pid=""
cleanup() {
  if [[ -n "$run_pid" ]] && kill -0 "$run_pid" 2>/dev/null; then
    kill -TERM -- "-$run_pid" 2>/dev/null || true
    wait "$run_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

now_ms() { date +%s%3N; }

# `make $target` in $1 until the panel's window is mapped; sets elapsed_ms to the milliseconds
# it took, then closes the panel as the window manager would (its simulated unit ends with it).
# A message box has the same title: the window is the one as wide as the panel's.
elapsed_ms=0
time_until_window() {
  local clone=$1 target=$2 log=$3 start win="" pid candidate width
  start=$(now_ms)
  set -m
  make -C "$clone" "$target" JOBS="$jobs" >"$log" 2>&1 &
  run_pid=$!
  set +m
  while [[ -z "$win" ]]; do
    if ! kill -0 "$run_pid" 2>/dev/null; then
      echo "time-first-run: make $target ended before the window showed; see below" >&2
      tail -n 20 "$log" >&2
      exit 2
    fi
    for candidate in $(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null || true); do
      width=$(xdotool getwindowgeometry --shell "$candidate" 2>/dev/null | sed -n 's/^WIDTH=//p')
      if [[ -n "$width" ]] && ((width >= 1000)); then win=$candidate; fi
    done
    [[ -n "$win" ]] || sleep 0.05
  done
  elapsed_ms=$(($(now_ms) - start))
  pid=$(xdotool getwindowpid "$win" 2>/dev/null || true)
  if [[ -n "$pid" ]]; then kill -TERM "$pid" 2>/dev/null || true; fi
  wait "$run_pid" 2>/dev/null || true
  run_pid=""
}

echo "time-first-run: installing what the run needs first (scripts/install-deps.sh run)" >&2
bash "$source_tree/scripts/install-deps.sh" run >&2

git clone --quiet --no-hardlinks "$source_tree" "$scratch/first"
echo "time-first-run: make run JOBS=$jobs in a fresh clone of $(git -C "$scratch/first" \
  rev-parse --short HEAD), $(nproc) cores on this machine" >&2
time_until_window "$scratch/first" run "$scratch/first.log"
first_ms=$elapsed_ms
time_until_window "$scratch/first" run "$scratch/floor.log"
floor_ms=$elapsed_ms

seconds() { awk -v ms="$1" 'BEGIN { printf "%.1f", ms / 1000 }'; }
printf 'first make run, fresh clone, JOBS=%s: window after %s s\n' "$jobs" "$(seconds "$first_ms")"
printf 'floor (make run again, nothing to build): window after %s s\n' "$(seconds "$floor_ms")"
awk -v a="$first_ms" -v b="$floor_ms" 'BEGIN { printf "ratio first / floor: %.1f\n", a / b }'

if ((whole)); then
  git clone --quiet --no-hardlinks "$source_tree" "$scratch/whole"
  start=$(now_ms)
  make -C "$scratch/whole" build JOBS="$jobs" >"$scratch/whole-build.log" 2>&1
  build_ms=$(($(now_ms) - start))
  time_until_window "$scratch/whole" run "$scratch/whole.log"
  whole_ms=$((build_ms + elapsed_ms))
  printf 'whole build (every test), then make run, fresh clone: window after %s s\n' \
    "$(seconds "$whole_ms")"
  awk -v a="$first_ms" -v b="$whole_ms" 'BEGIN { printf "ratio first / whole: %.2f\n", a / b }'
fi

if ((first_ms > goal_s * 1000)); then
  echo "time-first-run: MISSED the goal: the window came after more than ${goal_s} s" >&2
  exit 1
fi
echo "time-first-run: goal met: the window within ${goal_s} s"
