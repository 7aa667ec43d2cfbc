#!/usr/bin/env bash
# Runs the panel's benchmarks and prints each goal as a ratio to its floor or limit, measured in
# the same run; exits non-zero when a goal is missed (or could not be measured).
#   scripts/bench.sh [build-dir]        (make bench builds build-bench and runs this)
#   BENCH_ONLY="program"                run only some parts: core view e2e start ctl program
#   BENCH_IDLE_SECONDS=5                four times the length of each of the 24 rounds of an idle measurement
#   BENCH_STARTS=7 BENCH_MOVES=120 BENCH_UPLOADS=5   samples of the program's measures
#   BENCH_REPORT_SECONDS=4              each of the two rounds of the front-panel flood
#   BENCH_CTL_RUNS=9                    runs of orvane-ctl and of its floor, each command
# Parts:
#   core     Google Benchmark: bench_core (tick, frame reader, LabelText, ToWire)
#   view     Google Benchmark: bench_view (the window's sync, a whole repaint), offscreen
#   e2e      bench_e2e: the core on the real Qt serial port over a pty, simulated unit
#   start    bench_window_start: the window's cold start phase by phase, offscreen
#   ctl      bench_ctl: orvane-ctl upload and set, fork to exit, beside bench_bare_line (plain
#            termios, none of the panel's code) doing the same exchange on the same simulated unit
#   program  bench_program: the real orvane-panel under Xvfb with 16 simulated units serving as
#            COM1..COM16, beside its floors in the same run (see bench/program/program_bench.cpp)
# Raw output goes to <build-dir>/bench/results/, one file per part; the summary reads them all.
set -euo pipefail
build=${1:-build-bench}
only=${BENCH_ONLY:-core view e2e start ctl program}
out="$build/bench/results"
mkdir -p "$out"

want() { [[ " $only " == *" $1 "* ]]; }
note() { echo "bench: $*" >&2; }

run_gbench() {
  local name=$1 exe="$build/bench/$1"
  if [[ ! -x "$exe" ]]; then
    note "$name not built, skipped"
    return
  fi
  note "running $name"
  QT_QPA_PLATFORM=offscreen "$exe" --benchmark_out="$out/$name.json" --benchmark_out_format=json \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true | tee "$out/$name.txt"
}
want core && run_gbench bench_core
want view && run_gbench bench_view

if want e2e; then
  note "running bench_e2e"
  QT_QPA_PLATFORM=offscreen "$build/bench/bench_e2e" | tee "$out/e2e.txt"
fi
if want start; then
  note "running bench_window_start"
  QT_QPA_PLATFORM=offscreen "$build/bench/bench_window_start" 2>/dev/null |
    sed 's/ cpu / /' | tee "$out/window-start.txt"
fi

if want ctl; then
  note "running bench_ctl"
  "$build/bench/bench_ctl" --ctl "$build/orvane-ctl" --bare "$build/bench/bench_bare_line" \
    --runs "${BENCH_CTL_RUNS:-9}" | tee "$out/ctl.txt"
fi

# --- The real program under Xvfb -----------------------------------------------------------
# Everything started here is ended here, by its own pid.
xvfb=""
tmp=""
cleanup() {
  if [[ -n "$xvfb" ]]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  [[ -n "$tmp" ]] && rm -rf "$tmp"
  return 0
}
trap cleanup EXIT

if want program; then
  if ! command -v Xvfb >/dev/null; then
    note "Xvfb missing (scripts/install-deps.sh installs it); the program part is skipped"
    : >"$out/program.txt"
  else
    tmp=$(mktemp -d /tmp/orvane-bench-XXXXXX)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    xvfb=$!
    for _ in $(seq 200); do
      [[ -s "$tmp/display" ]] && break
      sleep 0.05
    done
    note "running bench_program on :$(cat "$tmp/display") (about a minute)"
    DISPLAY=":$(cat "$tmp/display")" "$build/bench/bench_program" \
      --panel "$build/orvane-panel" --floor "$build/bench/bench_qt_floor" \
      --slider-floor "$build/bench/bench_slider_floor" --bare "$build/bench/bench_bare_line" \
      --ports 16 --report-seconds "${BENCH_REPORT_SECONDS:-4}" \
      --idle-seconds "${BENCH_IDLE_SECONDS:-5}" --starts "${BENCH_STARTS:-7}" \
      --moves "${BENCH_MOVES:-120}" --uploads "${BENCH_UPLOADS:-5}" | tee "$out/program.txt"
  fi
fi

# --- Summary -------------------------------------------------------------------------------
python3 - "$out" <<'EOF'
import json, os, re, sys
out = sys.argv[1]
fig = {}
for name in ("e2e.txt", "program.txt", "window-start.txt", "ctl.txt"):
    p = os.path.join(out, name)
    if not os.path.exists(p):
        continue
    section = name[:-4] if name != "e2e.txt" else ""
    for line in open(p):
        if line.startswith("## "):
            section = line[3:].strip()
            continue
        parts = line.split()
        if len(parts) >= 2:
            key = parts[0] if name != "e2e.txt" else f"e2e.{section}.{parts[0]}"
            fig[key] = parts[1]
for name in ("bench_core.json", "bench_view.json"):
    p = os.path.join(out, name)
    if not os.path.exists(p):
        continue
    for b in json.load(open(p))["benchmarks"]:
        if b.get("aggregate_name") not in (None, "median"):
            continue
        key = re.sub(r"_median$", "", b["name"])
        scale = {"ns": 1, "us": 1e3, "ms": 1e6}[b.get("time_unit", "ns")]
        fig[key] = b["real_time"] * scale

def num(k):
    try:
        v = float(fig[k])
        return v if v >= 0 else None
    except (KeyError, TypeError, ValueError):
        return None

# The goals: each measure beside its floor or limit, measured in the same run. A goal is an
# upper bound of the ratio, or a lower one where it says "at least".
goals = [
    ("Idle CPU online (10 ms ticks)", "online.panel_cpu_percent", "online.floor_cpu_percent",
     "%", "empty window, 10 ms timer", 1.2),
    ("Idle CPU offline (50 ms ticks)", "offline.panel_cpu_percent", "offline.floor_cpu_percent",
     "%", "empty window, 50 ms timer", 1.2),
    ("Resident memory", "memory.panel_mb", "memory.floor_mb", "MB", "the empty window", 1.5),
    ("Start to first painted frame, 16 ports", "start.panel_ms", "start.floor_ms", "ms",
     "the empty window", 2.0),
    ("Load online: key in the dialog to last ack", "upload.ms", "upload.wire_ms", "ms",
     "wire: 26 frames and acks", 2.0),
    ("Mouse drag on a slider to the frame on the line", "drag.panel_ms", "drag.floor_ms", "ms",
     "bare Qt slider to a pty", 1.3),
    ("Load online, sim --latency 2: key to last ack", "upload_line.panel_ms",
     "upload_line.floor_ms", "ms", "bare sender, same 26 frames, same line", 1.1),
    ("orvane-ctl upload, fork to exit (--latency 2)", "ctl_upload.latency2.ctl_ms",
     "ctl_upload.latency2.bare_ms", "ms", "bare termios program, same exchange", 1.2),
    ("orvane-ctl set, fork to exit (--latency 2)", "ctl_set.latency2.ctl_ms",
     "ctl_set.latency2.bare_ms", "ms", "bare termios program, same exchange", 1.2),
    ("Front-panel reports taken, a change every 10 ms", "reports.panel_taken",
     "reports.offered", "", "what the unit offered; at least", 0.95),
    ("CPU per front-panel report", "reports.panel_cpu_us_per_report",
     "reports.reader_cpu_us_per_report", "us", "bare reader, same line, same CPU", 5.0),
]
at_least = {"reports.panel_taken"}
print("\n==== Goals (each beside its floor, same run) " + "=" * 47)
print(f"{'Measure':48} {'Panel':>10} {'Floor':>10} {'Ratio':>6} {'Goal':>6}  Verdict")
missed = 0
for name, k, f, unit, floor_name, goal in goals:
    a, b = num(k), num(f)
    if a is None or b is None or b <= 0:
        print(f"{name:48} {'n/a':>10} {'n/a':>10} {'n/a':>6} {goal:>6.1f}  MISSED (not measured)")
        missed += 1
        continue
    ratio = a / b
    ok = ratio >= goal if k in at_least else ratio <= goal
    missed += 0 if ok else 1
    print(f"{name:48} {a:>8.3g}{unit:>2} {b:>8.3g}{unit:>2} {ratio:>6.2f} {goal:>6.1f}  "
          f"{'met' if ok else 'MISSED'}   ({floor_name})")

def row(label, value, unit=""):
    if value is None:
        value = "n/a"
    elif isinstance(value, float):
        value = f"{value:.4g}"
    print(f"{label:58} {value:>12} {unit}")

print("\n==== More figures " + "=" * 74)
row("Wakeups online, panel / floor (voluntary switches)", f"{fig.get('online.panel_wakeups_per_second', 'n/a')} / {fig.get('online.floor_wakeups_per_second', 'n/a')}", "/s")
row("Wakeups offline, panel / floor", f"{fig.get('offline.panel_wakeups_per_second', 'n/a')} / {fig.get('offline.floor_wakeups_per_second', 'n/a')}", "/s")
row("A tick in the running program, median (orvane.tick)", num("tick.median_us"), "us")
row("  of it the window's sync, median", num("tick.sync_median_us"), "us")
row("A tick with nothing to do, real port, in the event loop", num("e2e.idle-tick.ns_per_idle_tick_in_event_loop"), "ns")
row("  receive counts read per idle tick", num("e2e.idle-tick.count_reads_per_tick"))
row("Idle tick, fake port (bench_core)", num("BM_IdleTick"), "ns")
row("Window tick with nothing to do (bench_view)", num("BM_WindowTickIdle"), "ns")
row("Sync after one control changed (bench_view)", num("BM_SyncOneControlChanged"), "ns")
row("Whole window repainted, nothing changed (bench_view)", num("BM_RepaintWholeWindow"), "ns")
row("A load drawn greyed and given back (bench_view)", num("BM_LoadDrawnAndGivenBack"), "ns")
row("Upload, core on a pty: ticks / ms", f"{fig.get('e2e.upload.ticks_median', 'n/a')} / {fig.get('e2e.upload.ms_median', 'n/a')}")
row("orvane-ctl upload / floor, no latency", f"{fig.get('ctl_upload.latency0.ctl_ms', 'n/a')} / {fig.get('ctl_upload.latency0.bare_ms', 'n/a')}", "ms")
row("orvane-ctl set / floor, no latency", f"{fig.get('ctl_set.latency0.ctl_ms', 'n/a')} / {fig.get('ctl_set.latency0.bare_ms', 'n/a')}", "ms")
row("orvane-ctl --version, fork to exit (loading the program)", num("ctl_version.ms"), "ms")
row("Front-panel reports offered / taken a second", f"{fig.get('reports.offered_per_second', 'n/a')} / {fig.get('reports.panel_taken_per_second', 'n/a')}", "/s")
row("  the bare reader took, of what it was offered", num("reports.reader_taken_ratio"))
row("  wakeups per report, panel / bare reader", f"{fig.get('reports.panel_wakeups_per_report', 'n/a')} / {fig.get('reports.reader_wakeups_per_report', 'n/a')}")
row("  the panel's CPU outside its main thread", num("reports.panel_cpu_share_other_threads"))
row("Drag p90, panel / floor", f"{fig.get('drag.panel_p90_ms', 'n/a')} / {fig.get('drag.floor_p90_ms', 'n/a')}", "ms")
row("Resident memory online", num("memory.online_panel_mb"), "MB")
for phase in ("application", "font_database", "song_face", "load", "constructor", "show",
              "first_render", "second_render"):
    row(f"Window start, offscreen: {phase}", num(f"window-start.{phase}_ms"), "ms")

print()
if missed:
    print(f"bench: {missed} goal(s) missed")
    sys.exit(1)
print("bench: every goal met")
EOF
