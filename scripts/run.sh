#!/usr/bin/env bash
# Starts the simulated unit beside the panel, then the panel. The unit watches this process,
# which becomes the panel at the exec, and ends with it. Its monitor goes to
# $build/orvane-sim.log. ORVANE_NO_SIM=1 starts the panel alone (for real hardware).
set -euo pipefail
build=${1:-build}
if [[ -x "$build/orvane-sim" && "${ORVANE_NO_SIM:-}" != 1 ]]; then
  log="$build/orvane-sim.log"
  "$build/orvane-sim" --exit-with-pid $$ >"$log" 2>&1 &
  sim=$!
  # The panel scans the ports once at start: wait until the unit has registered its port.
  for _ in $(seq 50); do
    grep -q '^orvane-sim: COM' "$log" 2>/dev/null && break
    kill -0 "$sim" 2>/dev/null || break
    sleep 0.1
  done
  head -n 1 "$log"
fi
exec "$build/orvane-panel"
