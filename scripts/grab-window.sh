#!/usr/bin/env bash
# Draws the window again into docs/: each model variant in Chinese and in English
# (window-<variant>-<zh|en>.png), the disabled look while the panel waits for the unit
# (window-disabled.png), the window at twice the pixel density (window-3-zh@2x.png), and the
# remote's pairing window in both languages (pairing-<zh|en>.png).
#   scripts/grab-window.sh [build-dir]
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target test_window
QT_QPA_PLATFORM=offscreen ORVANE_WRITE_GRABS=1 "$build/tests/test_window" \
  --gtest_filter='VariantsAndLanguages/GrabTest.*:PanelWindowTest.DisabledWindowLooksDisabledWhileItWaits:PanelWindowTest.PicturesAndTextAreSharpAtTwiceThePixelDensity:PairingWindow.GrabsInBothLanguages'
ls -l docs/window-*.png docs/pairing-*.png
