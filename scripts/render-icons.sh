#!/usr/bin/env bash
# Renders the PNG sizes of the panel's icon from its SVG. The PNGs are committed, so a build
# needs no SVG renderer; run this (it needs rsvg-convert, Debian librsvg2-bin) after changing
# resources/icons/orvane-panel.svg.
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" orvane-panel.svg -o "orvane-panel-$size.png"
done
