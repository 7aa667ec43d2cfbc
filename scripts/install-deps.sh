#!/usr/bin/env bash
# Installs the Debian packages that the panel needs, in two sets, and does nothing when they are
# all present already:
#   scripts/install-deps.sh run    building and running the panel and the simulated unit
#                                  (make run, make sim)
#   scripts/install-deps.sh test   the run set and what testing, checking and packaging need:
#                                  GoogleTest, Google Benchmark, Xvfb and xdotool (for
#                                  time-first-run.sh), clang, clang-format and clang-tidy,
#                                  lintian and the desktop checkers, Chromium and Node.js, and
#                                  the browser tests' puppeteer-core from npm (npm ci in
#                                  tests/browser, from its lockfile); make test and the rest
#   scripts/install-deps.sh        the same as test: everything
set -euo pipefail

set_name=${1:-test}
case "$set_name" in
  run | test) ;;
  *)
    echo "usage: install-deps.sh [run|test]" >&2
    exit 2
    ;;
esac

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-private-dev qt6-serialport-dev libqt6serialport6 qt6-qpa-plugins
  qt6-translations-l10n
  libgl-dev libfontconfig-dev
  fonts-noto-cjk python3-fonttools python3
  qt6-httpserver-dev qt6-websockets-dev libqrencode-dev
)
if [ "$set_name" = test ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool libxdo-dev libxdamage-dev
    clang libclang-rt-14-dev clang-format clang-tidy
    appstream desktop-file-utils lintian
    chromium
  )
  # Node.js for the browser tests; a Node.js of another origin that brings its own npm will do.
  if ! command -v npm >/dev/null; then
    packages+=(nodejs npm)
  fi
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      # No sudo (a fresh Debian whose root has a password, a machine you do not run): root has
      # to install them once; after that building and running need no root.
      echo "install-deps: these packages are missing and installing them needs root, but there" >&2
      echo "is no sudo. As root (su -), run:" >&2
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

[ "$set_name" = test ] || exit 0

# puppeteer-core drives the system's Chromium; it downloads no browser of its own.
browser_tests=$(dirname "$0")/../tests/browser
if [ ! -f "$browser_tests/node_modules/.package-lock.json" ] ||
  [ "$browser_tests/package-lock.json" -nt "$browser_tests/node_modules/.package-lock.json" ]; then
  echo "Installing the browser tests' packages (npm ci in tests/browser)"
  (cd "$browser_tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
