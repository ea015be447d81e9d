#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the icon's PNG sizes from packaging/korvalen.svg into packaging/icons/<size>/korvalen.png
# (rsvg-convert, Debian's librsvg2-bin). Run it after changing the SVG and commit the PNGs
# with it: the build and the install take the committed PNGs as they are.
set -euo pipefail
res=$(cd "$(dirname "$0")" && pwd)
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$res/icons/$size"
  rsvg-convert -w "$size" -h "$size" -o "$res/icons/$size/korvalen.png" "$res/korvalen.svg"
done
