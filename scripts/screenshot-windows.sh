#!/usr/bin/env bash
# Makes docs/window-windows.png: the Win32 window of the windows-x64 build under wine on
# a private Xvfb, listing the examples in C:\instances of a fresh wine prefix.
# Usage: scripts/screenshot-windows.sh   (scripts/screenshot.sh --windows)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine64 xvfb xauth x11-utils imagemagick \
  librsvg2-bin
cmake --preset windows-x64 > /dev/null
cmake --build --preset windows-x64 --target SampleGenerator
export WINEPREFIX=$PWD/build/windows-x64/screenshot-prefix
rm -rf "$WINEPREFIX"
trap 'rm -rf "$WINEPREFIX"' EXIT
mkdir -p docs
# Wine's desktop process takes the display of the first program of the prefix: every
# wine start is inside the display's lifetime.
xvfb-run -a -s "-screen 0 1024x768x24" bash -euc '
  WINEDEBUG=-all scripts/wine-run.sh wineboot --init > /dev/null 2>&1
  mkdir -p "$WINEPREFIX/drive_c/instances"
  cp examples/*.txt "$WINEPREFIX/drive_c/instances/"
  WINEDEBUG=-all scripts/wine-run.sh build/windows-x64/win32/SampleGenerator.exe "C:\\instances" &
  program=$!
  window=
  for _ in $(seq 1200); do  # two minutes at most
    window=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"Sample generator - by Tollander\".*/\1/p" | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "the window did not appear; the windows:" >&2; xwininfo -root -tree >&2; exit 1; }
  sleep 2  # its first painting
  import -window "$window" docs/window-windows.png
  kill "$program"
  wait "$program" 2> /dev/null || true
  /usr/lib/wine/wineserver64 -k 2> /dev/null || true'
echo "Wrote docs/window-windows.png"
