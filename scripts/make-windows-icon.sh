#!/usr/bin/env bash
# Makes the Windows icon, sizes 16 to 256 pixels, from the program's SVG icon.
# Usage: scripts/make-windows-icon.sh SVG ICO   (needs librsvg2-bin and imagemagick)
set -euo pipefail
svg=$1
ico=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pngs=()
for size in 16 24 32 48 64 256; do
  rsvg-convert -w "$size" -h "$size" -o "$work/$size.png" "$svg"
  pngs+=("$work/$size.png")
done
# Debian's ImageMagick 6 under its own name first: "convert" may be another program.
for convert in convert-im6.q16 magick convert; do
  if command -v "$convert" > /dev/null; then break; fi
done
"$convert" "${pngs[@]}" "$ico"
