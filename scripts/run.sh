#!/usr/bin/env bash
# Starts the panel, with the simulated unit beside it unless a real unit is named.
#   make run                         the panel and the simulated unit
#   make run SIM_ARGS="--random-changes 3"   options for the simulated unit
#   make run DEVICE=/dev/ttyUSB0     a real unit on that device, as COM 1
#   ORVANE_NO_SIM=1 make run         the panel alone, with the ports as they are
#   make run ORVANE_ARGS=--remote    options for the panel: here the room's remote, whose
#                                    pairing address is printed and shown as a QR code
# The simulated unit watches this process, which becomes the panel at the exec, and ends with
# it. Its monitor goes to $build/orvane-sim.log.
set -euo pipefail
build=${1:-build}

if [[ -n "${XDG_RUNTIME_DIR:-}" ]]; then links="$XDG_RUNTIME_DIR/orvane-ports"; else links="/tmp/orvane-ports-$(id -u)"; fi

if [[ -n "${DEVICE:-}" ]]; then
  if [[ ! -e "$DEVICE" ]]; then
    echo "run: no device $DEVICE" >&2
    exit 1
  fi
  mkdir -p -m 0700 "$links"
  ln -sfn "$(readlink -f "$DEVICE")" "$links/COM1"
  rm -f "$links/COM1.owner"  # the link is yours now, not a simulated unit's
  echo "run: COM 1 -> $DEVICE"
elif [[ -x "$build/orvane-sim" && "${ORVANE_NO_SIM:-}" != 1 ]]; then
  log="$build/orvane-sim.log"
  # shellcheck disable=SC2086
  "$build/orvane-sim" --exit-with-pid $$ ${SIM_ARGS:-} >"$log" 2>&1 &
  sim=$!
  # The panel scans the ports once at start: wait until the unit has registered its port.
  for _ in $(seq 50); do
    grep -q '^orvane-sim: COM' "$log" 2>/dev/null && break
    kill -0 "$sim" 2>/dev/null || break
    sleep 0.1
  done
  head -n 1 "$log"
  echo "run: the simulated unit's monitor is in $log"
fi
# shellcheck disable=SC2086
exec "$build/orvane-panel" ${ORVANE_ARGS:-}
