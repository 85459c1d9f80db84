#!/usr/bin/env bash
# Re-makes the README's picture of the window, docs/window.png, from a fresh build.
# Usage: scripts/screenshot.sh [--running|--preview|--windows [--preview]]
#   --running: a run under way, to docs/window-running.png
#   --preview: the preview dialog with a histogram over its curve, to docs/preview.png
#   --windows: the Win32 window under wine on a private Xvfb, to docs/window-windows.png;
#              --windows --preview: its preview, to docs/preview-windows.png
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--windows" ]; then
  exec scripts/screenshot-windows.sh "${@:2}"
fi
scripts/install-deps.sh
cmake --preset dev > /dev/null
cmake --build --preset dev -j "$(nproc)" --target samplegen-screenshot
output=docs/window.png
[ "${1:-}" = "--running" ] && output=docs/window-running.png
[ "${1:-}" = "--preview" ] && output=docs/preview.png
mkdir -p docs
shoot=(env QT_QPA_PLATFORM=offscreen build/dev/tools/samplegen-screenshot "$output")
if [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null; then
  # The examples as a user keeps them, in ~/instances of a user "researcher": a scratch
  # /home that only this command sees (its own mount namespace) shows no folder of
  # this machine and leaves nothing behind.
  unshare --mount bash -euc '
    mount -t tmpfs scratch /home
    mkdir -p /home/researcher/instances
    cp examples/*.txt /home/researcher/instances/
    HOME=/home/researcher "$@"' shoot "${shoot[@]}" /home/researcher/instances "$@"
else
  echo "Without root's mount namespaces the picture shows the source tree's examples folder." >&2
  "${shoot[@]}" examples "$@"
fi
echo "Wrote $output"
