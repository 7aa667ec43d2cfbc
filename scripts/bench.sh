#!/usr/bin/env bash
# Runs every benchmark of the panel and prints a summary against the targets.
#   scripts/bench.sh [build-dir]        (make bench builds build-bench and runs this)
#   BENCH_ONLY="e2e program"            run only some parts: core, view, e2e, program
#   BENCH_IDLE_SECONDS=10               length of the idle measurement of the program
#   BENCH_PORTS=16                      simulated units (COM1..COMn) the program probes at start
# Parts:
#   core     Google Benchmark: bench_core (tick, frame reader, LabelText, ToWire)
#   view     Google Benchmark: bench_view (the window's sync), when it is built
#   e2e      bench_e2e: the core on the real Qt serial port over a pty, simulated unit
#   program  the real orvane-panel under Xvfb with 16 simulated units as COM1..COM16:
#            start to the window on the screen, then CPU, wakeups and memory while idle;
#            beside it an empty Qt window ticking every 10 ms (bench_qt_floor)
# Raw output goes to <build-dir>/bench/results/, one file per part, kept until that part runs
# again; the summary at the end reads them all (the latest run of each part).
set -euo pipefail
build=${1:-build-bench}
only=${BENCH_ONLY:-core view e2e program}
idle_seconds=${BENCH_IDLE_SECONDS:-10}
ports=${BENCH_PORTS:-16}
out="$build/bench/results"
mkdir -p "$out"

want() { [[ " $only " == *" $1 "* ]]; }
note() { echo "bench: $*" >&2; }

# --- Google Benchmark programs -------------------------------------------------------------
run_gbench() {
  local name=$1 exe="$build/bench/$1"
  if [[ ! -x "$exe" ]]; then
    note "$name not built, skipped"
    return
  fi
  note "running $name"
  "$exe" --benchmark_out="$out/$name.json" --benchmark_out_format=json \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true | tee "$out/$name.txt"
}
want core && run_gbench bench_core
want view && run_gbench bench_view

# --- End to end over a pty -----------------------------------------------------------------
if want e2e; then
  if [[ -x "$build/bench/bench_e2e" ]]; then
    note "running bench_e2e"
    QT_QPA_PLATFORM=offscreen "$build/bench/bench_e2e" | tee "$out/e2e.txt"
  else
    note "bench_e2e not built, skipped"
  fi
fi

# --- The real program ----------------------------------------------------------------------
# Everything started here is ended here, by its own pid.
started=()
tmp=""
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  [[ -n "$tmp" ]] && rm -rf "$tmp"
  return 0
}
trap cleanup EXIT

# CPU time in nanoseconds and context switches, summed over the threads of a process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s + 0}'; }
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s + 0}'
}
now_ns() { date +%s%N; }

program_figures() {
  local panel="$build/orvane-panel" sim="$build/orvane-sim" title="Orvane-C V1.0"
  local f="$out/program.txt"
  if [[ ! -x "$panel" || ! -x "$sim" ]]; then
    note "orvane-panel or orvane-sim not built, skipped"
    return
  fi
  tmp=$(mktemp -d /tmp/orvane-bench-program-XXXXXX)
  chmod 700 "$tmp"
  export XDG_RUNTIME_DIR="$tmp"
  local n
  for n in $(seq "$ports"); do
    "$sim" --com "$n" --quiet --exit-with-pid $$ >"$tmp/sim$n.log" 2>&1 &
    started+=($!)
  done
  for _ in $(seq 100); do
    [[ $(find "$tmp/orvane-ports" -maxdepth 1 -name 'COM*' 2>/dev/null | wc -l) -ge "$ports" ]] && break
    sleep 0.05
  done
  echo "## program" >"$f"
  echo "com_links $(find "$tmp/orvane-ports" -maxdepth 1 -name 'COM*' | wc -l)" >>"$f"

  local display="" xvfb=""
  if command -v Xvfb >/dev/null && command -v xwininfo >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    xvfb=$!
    started+=("$xvfb")
    for _ in $(seq 100); do
      [[ -s "$tmp/display" ]] && break
      sleep 0.05
    done
    display=":$(cat "$tmp/display")"
  fi

  local t0 t1 pid shown=""
  t0=$(now_ns)
  if [[ -n "$display" ]]; then
    DISPLAY="$display" QT_QPA_PLATFORM=xcb "$panel" >"$tmp/panel.log" 2>&1 &
  else
    QT_QPA_PLATFORM=offscreen "$panel" >"$tmp/panel.log" 2>&1 &
  fi
  pid=$!
  started+=("$pid")
  if [[ -n "$display" ]]; then
    # The window counts as on the screen once X reports it viewable.
    for _ in $(seq 4000); do
      if xwininfo -display "$display" -name "$title" 2>/dev/null | grep -q IsViewable; then
        shown=1
        break
      fi
      kill -0 "$pid" 2>/dev/null || break
    done
    t1=$(now_ns)
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    note "orvane-panel ended at once (no window yet?), skipped: $(head -c 300 "$tmp/panel.log")"
    echo "program_ran 0" >>"$f"
    return
  fi
  if [[ -n "$shown" ]]; then
    echo "start_to_window_ms $(((t1 - t0) / 1000000))" >>"$f"
  else
    echo "start_to_window_ms n/a" >>"$f"
  fi

  sleep 2  # let start-up settle
  local c0 s0 w0 c1 s1 w1
  c0=$(cpu_ns "$pid")
  s0=$(switches "$pid")
  w0=$(now_ns)
  sleep "$idle_seconds"
  c1=$(cpu_ns "$pid")
  s1=$(switches "$pid")
  w1=$(now_ns)
  awk -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v w=$((w1 - w0)) 'BEGIN {
    printf "idle_seconds %.2f\n", w / 1e9
    printf "idle_cpu_percent_of_one_core %.3f\n", 100 * c / w
    printf "idle_wakeups_per_second %.1f\n", s / (w / 1e9)
  }' >>"$f"
  echo "threads $(ls /proc/"$pid"/task | wc -l)" >>"$f"
  # The same measurement of an empty Qt window ticking every 10 ms, as the
  # panel ticks while online.
  local floor="$build/bench/bench_qt_floor" fpid
  if [[ -x "$floor" && -n "$display" ]]; then
    DISPLAY="$display" QT_QPA_PLATFORM=xcb "$floor" >/dev/null 2>&1 &
    fpid=$!
    started+=("$fpid")
    sleep 2
    c0=$(cpu_ns "$fpid")
    s0=$(switches "$fpid")
    w0=$(now_ns)
    sleep "$idle_seconds"
    c1=$(cpu_ns "$fpid")
    s1=$(switches "$fpid")
    w1=$(now_ns)
    awk -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v w=$((w1 - w0)) 'BEGIN {
      printf "qt_10ms_floor_cpu_percent %.3f\n", 100 * c / w
      printf "qt_10ms_floor_wakeups_per_second %.1f\n", s / (w / 1e9)
    }' >>"$f"
    kill "$fpid" 2>/dev/null || true
  fi
  echo "rss_mb $(awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' /proc/"$pid"/status)" >>"$f"
  echo "rss_anon_mb $(awk '/^RssAnon/ {printf "%.1f", $2 / 1024}' /proc/"$pid"/status)" >>"$f"
  if [[ -n "$display" ]]; then echo "display xvfb" >>"$f"; else echo "display offscreen" >>"$f"; fi
  cat "$f"
}
if want program; then
  note "running the program under Xvfb with $ports simulated units (about $((2 * idle_seconds + 6)) s)"
  program_figures
fi

# --- Summary -------------------------------------------------------------------------------
python3 - "$out" <<'EOF'
import json, os, re, sys
out = sys.argv[1]
fig = {}
for name in ("e2e.txt", "program.txt"):
    p = os.path.join(out, name)
    if not os.path.exists(p):
        continue
    section = ""
    for line in open(p):
        if line.startswith("## "):
            section = line[3:].strip()
            continue
        parts = line.split()
        if len(parts) >= 2:
            fig[f"{section}.{parts[0]}"] = parts[1]
for name in ("bench_core.json", "bench_view.json"):
    p = os.path.join(out, name)
    if not os.path.exists(p):
        continue
    for b in json.load(open(p))["benchmarks"]:
        if b.get("aggregate_name") not in (None, "median"):
            continue
        key = re.sub(r"_median$", "", b["name"])
        scale = {"ns": 1, "us": 1e3, "ms": 1e6}[b.get("time_unit", "ns")]
        fig[key] = f'{b["real_time"] * scale:.1f}'
        for k, v in b.items():
            if k.endswith("_per_tick"):
                fig[f"{key}.{k}"] = f"{v:g}"

def get(k):
    return fig.get(k, "n/a")

def verdict(k, limit, below=True):
    v = fig.get(k)
    try:
        x = float(v)
    except (TypeError, ValueError):
        return "n/a"
    return "met" if (x <= limit if below else x >= limit) else "MISSED"

rows = [
    ("Idle tick (fake port)", get("BM_IdleTick") + " ns", "< 1000 ns", verdict("BM_IdleTick", 1000)),
    ("  receive counts per idle tick", get("BM_IdleTick.count_reads_per_tick"), "1", verdict("BM_IdleTick.count_reads_per_tick", 1)),
    ("Idle tick (real port, pty)", get("idle-tick.ns_per_idle_tick_real_port") + " ns", "< 1000 ns", verdict("idle-tick.ns_per_idle_tick_real_port", 1000)),
    ("Frame from the unit (3 ticks)", get("BM_FrameFromTheUnit") + " ns", "", ""),
    ("LabelText, every row", get("BM_LabelTextEveryRow") + " ns", "", ""),
    ("ToWire, every row", get("BM_ToWireEveryRow") + " ns", "", ""),
    ("View sync, nothing changed", get("BM_SyncNothingChanged") + " ns", "", ""),
    ("View sync, one control changed", get("BM_SyncOneControlChanged") + " ns", "", ""),
    ("Window tick, idle (tick + sync)", get("BM_WindowTickIdle") + " ns", "", ""),
    ("Upload: ticks, load to enabled", get("upload.ticks_max"), "<= 27", verdict("upload.ticks_max", 27)),
    ("  ms, load to enabled (median)", get("upload.ms_median") + " ms", "", ""),
    ("  ratio to 26 ticks", get("upload.ticks_ratio_to_26"), "", ""),
    ("Slider to write, p99", get("slider.to_write_p99_ms") + " ms", "< 0.2 ms", verdict("slider.to_write_p99_ms", 0.2)),
    ("Slider to unit, median", get("slider.to_unit_median_ms") + " ms", "", ""),
    ("Slider to unit, p99", get("slider.to_unit_p99_ms") + " ms", "", ""),
    ("  (+ wire) / 1.39 ms, median", get("slider.to_unit_plus_wire_median_ratio"), "", ""),
    ("  (+ wire) / 1.39 ms, p99", get("slider.to_unit_plus_wire_p99_ratio"), "", ""),
    ("  pty alone, p99", get("pty-baseline.write_to_read_p99_ms") + " ms", "", ""),
    ("Front panel to control", get("front-panel.ticks_max") + " ticks", "", ""),
    ("Drag: frames written/seen", get("drag.frames_written") + " / " + get("drag.frames_seen_by_unit"), "", ""),
    ("  ticks kept (of ~100), max gap", get("drag.ticks_during_drag") + ", " + get("drag.max_tick_gap_ms") + " ms", "", ""),
    ("Idle CPU (offline), one core", get("program.idle_cpu_percent_of_one_core") + " %", "< 0.5 %", verdict("program.idle_cpu_percent_of_one_core", 0.5)),
    ("Idle wakeups", get("program.idle_wakeups_per_second") + " /s", "", ""),
    ("  empty Qt window, 10 ms timer", get("program.qt_10ms_floor_cpu_percent") + " %", "", ""),
    ("Resident memory", get("program.rss_mb") + " MB", "< 60 MB", verdict("program.rss_mb", 60)),
    ("Start to window, 16 ports", get("program.start_to_window_ms") + " ms", "< 500 ms", verdict("program.start_to_window_ms", 500)),
]
print("\n==== Summary " + "=" * 62)
print(f"{'Measure':38} {'Figure':>18}  {'Target':>10}  Verdict")
for name, value, target, v in rows:
    print(f"{name:38} {value:>18}  {target:>10}  {v}")
EOF
