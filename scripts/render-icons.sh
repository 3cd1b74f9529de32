#!/usr/bin/env bash
# Renders the application icon's PNGs in the hicolor sizes from packaging/pellidor.svg. The build
# installs the committed PNGs and needs no renderer; run this after changing the SVG and commit
# the PNGs with it. The 16 and 32 px PNGs are drawn by hand, pixel by pixel, and are not rendered.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../packaging"
for size in 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --output "pellidor-$size.png" pellidor.svg
done
