#!/usr/bin/env bash
# Makes docs/window-windows.png: the Win32 window of the windows-x64 build under wine on
# a private Xvfb, listing the examples in C:\instances of a fresh wine prefix; with
# --preview, docs/preview-windows.png: the preview of general_surgery.txt's fourth row
# after samplegen.exe wrote 2000 samples under a maximum of 240, as docs/preview.png
# shows it on Linux.
# Usage: scripts/screenshot-windows.sh [--preview]   (scripts/screenshot.sh --windows
# [--preview])
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine64 xvfb xauth x11-utils imagemagick \
  librsvg2-bin
mode=window
[ "${1:-}" = "--preview" ] && mode=preview
cmake --preset windows-x64 > /dev/null
cmake --build --preset windows-x64 --target SampleGenerator samplegen win32_preview_opener
export WINEPREFIX=$PWD/build/windows-x64/screenshot-prefix
rm -rf "$WINEPREFIX"
trap 'rm -rf "$WINEPREFIX"' EXIT
mkdir -p docs
# Wine's desktop process takes the display of the first program of the prefix: every
# wine start is inside the display's lifetime.
xvfb-run -a -s "-screen 0 1024x768x24" bash -euc '
  mode=$1
  build=build/windows-x64
  WINEDEBUG=-all scripts/wine-run.sh wineboot --init > /dev/null 2>&1
  mkdir -p "$WINEPREFIX/drive_c/instances"
  # The top-level window whose title is $1, once it is there (two minutes at most).
  find_window() {
    local window=
    for _ in $(seq 1200); do
      window=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\".*/\1/p" | head -n 1)
      [ -n "$window" ] && break
      sleep 0.1
    done
    [ -n "$window" ] || { echo "no window \"$1\"; the windows:" >&2; xwininfo -root -tree >&2; exit 1; }
    echo "$window"
  }
  if [ "$mode" = preview ]; then
    cp examples/general_surgery.txt "$WINEPREFIX/drive_c/instances/"
    WINEDEBUG=-all scripts/wine-run.sh "$build/cli/samplegen.exe" -q -n 2000 -m 240 \
      "C:\\instances\\general_surgery.txt"
    WINEDEBUG=-all scripts/wine-run.sh "$build/win32/SampleGenerator.exe" \
      "C:\\instances\\general_surgery.txt" &
    program=$!
    WINEDEBUG=-all scripts/wine-run.sh "$build/tests/win32/win32_preview_opener.exe" 240 3
    window=$(find_window "Preview - general_surgery.txt")
    output=docs/preview-windows.png
  else
    cp examples/*.txt "$WINEPREFIX/drive_c/instances/"
    WINEDEBUG=-all scripts/wine-run.sh "$build/win32/SampleGenerator.exe" "C:\\instances" &
    program=$!
    window=$(find_window "Sample generator - by Tollander")
    output=docs/window-windows.png
  fi
  sleep 2  # its first painting, and the preview its sample file
  import -window "$window" "$output"
  echo "Wrote $output"
  kill "$program"
  wait "$program" 2> /dev/null || true
  /usr/lib/wine/wineserver64 -k 2> /dev/null || true' shoot "$mode"
