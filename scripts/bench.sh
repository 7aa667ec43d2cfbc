#!/usr/bin/env bash
# Runs the panel's benchmarks and prints each goal as a ratio to its floor or limit, measured in
# the same run; exits non-zero when a goal is missed (or could not be measured).
#   scripts/bench.sh [build-dir]        (make bench builds build-bench and runs this)
#   BENCH_ONLY="program"                run only some parts: core view e2e start ctl program
#   BENCH_IDLE_SECONDS=5                four times the length of each of the 24 rounds of an idle measurement
#   BENCH_STARTS=15 BENCH_MOVES=120 BENCH_UPLOADS=5  samples of the program's measures
#   BENCH_PAGES=100                     the remote's pages open in its idle measurement
# On a machine of two CPUs (or under taskset -c 0,1) the programs under test run on the last
# and everything else on the other; the summary says where a row's spread is too wide to judge.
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
    # The X server draws for the programs under test: it keeps off their two CPUs (the last
    # two this run may use; on two CPUs, the last), as the benchmark's own threads do.
    others=$(python3 -c 'import os; c = sorted(os.sched_getaffinity(0)); k = 2 if len(c) > 2 else 1; print(",".join(map(str, c[:-k] or c)))')
    taskset -c "$others" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" \
      2>"$tmp/xvfb.log" &
    xvfb=$!
    for _ in $(seq 200); do
      [[ -s "$tmp/display" ]] && break
      sleep 0.05
    done
    note "running bench_program on :$(cat "$tmp/display") (about a minute)"
    DISPLAY=":$(cat "$tmp/display")" "$build/bench/bench_program" \
      --panel "$build/orvane-panel" --floor "$build/bench/bench_qt_floor" \
      --fair-floor "$build/bench/bench_fair_floor" --pages "${BENCH_PAGES:-100}" \
      --slider-floor "$build/bench/bench_slider_floor" --bare "$build/bench/bench_bare_line" \
      --ports 16 --report-seconds "${BENCH_REPORT_SECONDS:-4}" \
      --idle-seconds "${BENCH_IDLE_SECONDS:-5}" --starts "${BENCH_STARTS:-15}" \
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

def samples(prefix, suffix):
    """The figures named prefix<i>suffix, in order of i."""
    found = []
    for k, v in fig.items():
        if k.startswith(prefix) and k.endswith(suffix):
            middle = k[len(prefix):len(k) - len(suffix)]
            if middle.isdigit():
                found.append((int(middle), float(v)))
    return [v for _, v in sorted(found)]

def median(v):
    v = sorted(v)
    n = len(v)
    if n == 0:
        return None
    return v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2

def median_interval(v):
    """The order statistics that hold the median with about 95 % confidence."""
    v = sorted(v)
    n = len(v)
    if n == 0:
        return None
    half = 0.98 * n ** 0.5
    lo = max(1, int(n / 2 - half)) - 1
    hi = min(n, int(-(-(n / 2 + half) // 1)))  # ceil
    return v[lo], v[hi - 1]

# Idle CPU below this share of a core (5 us a second) is rest: the clock of a process that
# sleeps throughout reads 0, and a ratio of two such figures says nothing.
AT_REST_PERCENT = 0.0005

def paired_rounds(prefix, a, b):
    """Per-round ratios a/b of an idle measurement's rounds (rounds where b rested left out)."""
    pa, pb = samples(prefix, f"_{a}_cpu_percent"), samples(prefix, f"_{b}_cpu_percent")
    return [x / y for x, y in zip(pa, pb) if y > AT_REST_PERCENT]

# Each goal: the panel's figure, its floor's, the empty window's for reference (or None), the
# samples whose spread decides whether the ratio can be judged, and the goal (an upper bound of
# the ratio, or a lower one where at_least). A ratio is judged by the interval that holds its
# median: met when all of it lies within the goal, missed when none of it does, and otherwise
# the spread is too wide to judge; such a row fails the run as a miss does.
start_pairs = samples("start.pair_", "_ratio")
drag_p, drag_f = samples("drag.panel_sample_", "_ms"), samples("drag.floor_sample_", "_ms")
def drag_interval():
    ip, iff = median_interval(drag_p), median_interval(drag_f)
    if not ip or not iff or iff[0] <= 0:
        return None
    return ip[0] / iff[1], ip[1] / iff[0]

goals = [
    # name, panel key, floor key, empty-window key, unit, floor's name, goal, interval, kind
    ("Start to the whole window painted", "start.panel_ms", "start.fair_ms", "start.floor_ms",
     "ms", "fair floor", 1.05, median_interval(start_pairs), "time"),
    ("Idle CPU online (timer as the panel's)", "online.panel_cpu_percent",
     "online.fair_cpu_percent", "online.floor_cpu_percent", "%", "fair floor, same timer", 1.1,
     median_interval(paired_rounds("online.round_", "panel", "fair")), "idle"),
    ("Idle CPU offline (no tick)", "offline.panel_cpu_percent", "offline.fair_cpu_percent",
     "offline.floor_cpu_percent", "%", "fair floor, same timer", 1.1,
     median_interval(paired_rounds("offline.round_", "panel", "fair")), "idle"),
    ("Resident memory (RSS)", "memory.panel_mb", "memory.fair_mb", "memory.floor_mb", "MB",
     "fair floor", 1.1, None, "memory"),
    ("Proportional memory (PSS)", "memory.panel_pss_mb", "memory.fair_pss_mb",
     "memory.floor_pss_mb", "MB", "fair floor", 1.15, None, "memory"),
    ("RSS with --remote, online", "remote.online_mb", "memory.online_panel_mb", None, "MB",
     "the plain panel, online", 1.15, None, "memory"),
    ("Idle CPU online with 100 pages open", "remote_pages.pages_cpu_percent",
     "remote_pages.none_cpu_percent", None, "%", "the same panel, no page", 1.1,
     median_interval(paired_rounds("remote_pages.round_", "pages", "none")), "idle"),
    ("Slider move to the frame on the line", "drag.panel_ms", "drag.floor_ms", None, "ms",
     "bare Qt slider to a pty", 1.0, drag_interval(), "time"),
    ("Load online: key in the dialog to last ack", "upload.ms", "upload.wire_ms", None, "ms",
     "wire: 26 frames and acks", 2.0, None, "time"),
    ("Load online, sim --latency 2: key to last ack", "upload_line.panel_ms",
     "upload_line.floor_ms", None, "ms", "bare sender, same 26 frames, same line", 1.1,
     median_interval([p / f for p, f in zip(samples("upload_line.sample_", "_panel_ms"),
                                            samples("upload_line.sample_", "_floor_ms")) if f > 0]),
     "time"),
    ("orvane-ctl upload, fork to exit (--latency 2)", "ctl_upload.latency2.ctl_ms",
     "ctl_upload.latency2.bare_ms", None, "ms", "bare termios program, same exchange", 1.2, None,
     "time"),
    ("orvane-ctl set, fork to exit (--latency 2)", "ctl_set.latency2.ctl_ms",
     "ctl_set.latency2.bare_ms", None, "ms", "bare termios program, same exchange", 1.2, None,
     "time"),
    ("Front-panel reports taken, a change every 10 ms", "reports.panel_taken",
     "reports.offered", None, "", "what the unit offered; at least", 0.95, None, "count"),
    ("CPU per front-panel report", "reports.panel_cpu_us_per_report",
     "reports.reader_cpu_us_per_report", None, "us", "bare reader, same line, same CPU", 5.0,
     None, "time"),
]
at_least = {"reports.panel_taken"}
print("\n==== Goals (each beside its floor, same run) " + "=" * 67)
print(f"{'Measure':46} {'Panel':>10} {'Floor':>10} {'Ratio':>6} {'spread':>13} {'Goal':>5} "
      f"{'empty':>6}  Verdict")
missed = 0
for name, k, f, e, unit, floor_name, goal, interval, kind in goals:
    a, b = num(k), num(f)
    if a is None or b is None or (b <= 0 and kind != "idle"):
        print(f"{name:46} {'n/a':>10} {'n/a':>10} {'n/a':>6} {'':>13} {goal:>5.2f} {'':>6}  "
              f"MISSED (not measured)")
        missed += 1
        continue
    empty = num(e) if e else None
    ref = f"{a / empty:>6.2f}" if empty else f"{'':>6}"
    if kind == "idle" and b < AT_REST_PERCENT:
        # The floor rests: the panel meets the goal when it rests too.
        ok = a < AT_REST_PERCENT
        missed += 0 if ok else 1
        print(f"{name:46} {a * 1e4:>6.2f}us/s {b * 1e4:>6.2f}us/s {'rest':>6} {'':>13} "
              f"{goal:>5.2f} {'':>6}  {'met: both at rest' if ok else 'MISSED: the floor rests, the panel does not'}"
              f"   ({floor_name})")
        continue
    ratio = a / b
    ok = ratio >= goal if k in at_least else ratio <= goal
    verdict = "met" if ok else "MISSED"
    spread = f"{'':>13}"
    if interval:
        lo, hi = interval
        spread = f"[{lo:.2f}-{hi:.2f}]".rjust(13)
        if k not in at_least and lo <= goal < hi:
            verdict = "UNJUDGED: spread holds the goal"
            ok = False
    missed += 0 if ok else 1
    print(f"{name:46} {a:>8.3g}{unit:>2} {b:>8.3g}{unit:>2} {ratio:>6.2f} {spread} {goal:>5.2f} "
          f"{ref}  {verdict}   ({floor_name})")
print("(Ratio: panel / floor; spread: the interval that holds the median ratio (95 %), of the\n"
      " paired starts, idle rounds or moves; empty: the panel / the empty window, for reference)")

def row(label, value, unit=""):
    if value is None:
        value = "n/a"
    elif isinstance(value, float):
        value = f"{value:.4g}"
    print(f"{label:58} {value:>12} {unit}")

print("\n==== More figures " + "=" * 74)
row("Wakeups online, panel / fair floor (voluntary switches)", f"{fig.get('online.panel_wakeups_per_second', 'n/a')} / {fig.get('online.fair_wakeups_per_second', 'n/a')}", "/s")
bare, fair = num("online.bare_cpu_percent"), num("online.fair_cpu_percent")
row("Idle CPU online, bare termios reader of the keep-alives / fair floor",
    f"{bare / fair:.2f}" if bare is not None and fair else "n/a")
row("Wakeups offline, panel / fair floor", f"{fig.get('offline.panel_wakeups_per_second', 'n/a')} / {fig.get('offline.fair_wakeups_per_second', 'n/a')}", "/s")
row("Wakeups online, 100 pages / none", f"{fig.get('remote_pages.pages_wakeups_per_second', 'n/a')} / {fig.get('remote_pages.none_wakeups_per_second', 'n/a')}", "/s")
row("Pages open, and still open after the rounds", f"{fig.get('remote.pages_open', 'n/a')} / {fig.get('remote.pages_still_open', 'n/a')}")
row("PSS with --remote, online", num("remote.online_pss_mb"), "MB")
row("Start, the empty window", num("start.floor_ms"), "ms")
row("CPUs the programs under test run on (two test CPUs, or one)", fig.get("programs_on_cpus", "n/a"))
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
