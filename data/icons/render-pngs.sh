#!/usr/bin/env bash
# Renders the PNG sizes of the icon from brindle.svg into hicolor/. The PNGs
# are kept in the repository, so the build needs no SVG renderer; run this
# after changing the SVG (it needs rsvg-convert, from Debian's librsvg2-bin);
# it also packs brindle.ico for the Windows programs.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" brindle.svg -o "hicolor/${size}x${size}/apps/brindle.png"
done
./make-ico.py
