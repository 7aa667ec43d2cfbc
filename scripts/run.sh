#!/usr/bin/env bash
# Starts the panel. (The simulated unit is started beside it once it exists.)
set -euo pipefail
build=${1:-build}
exec "$build/orvane-panel"
