#!/usr/bin/env bash
# Re-makes the README's picture of the window, docs/window.png, from a fresh build.
# Usage: scripts/screenshot.sh [--running|--preview]
#   --running: a run under way, to docs/window-running.png
#   --preview: the preview dialog with a histogram over its curve, to docs/preview.png
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev > /dev/null
cmake --build --preset dev -j "$(nproc)" --target samplegen-screenshot
output=docs/window.png
[ "${1:-}" = "--running" ] && output=docs/window-running.png
[ "${1:-}" = "--preview" ] && output=docs/preview.png
mkdir -p docs
QT_QPA_PLATFORM=offscreen build/dev/ui/samplegen-screenshot "$output" examples "$@"
echo "Wrote $output"
