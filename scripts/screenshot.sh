#!/usr/bin/env bash
# Re-makes the README's picture of the window, docs/window.png, from a fresh build.
# Usage: scripts/screenshot.sh [--running]   (--running: a run under way, to docs/window-running.png)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev > /dev/null
cmake --build --preset dev -j "$(nproc)" --target samplegen-screenshot
output=docs/window.png
[ "${1:-}" = "--running" ] && output=docs/window-running.png
mkdir -p docs
QT_QPA_PLATFORM=offscreen build/dev/tools/samplegen-screenshot "$output" examples "$@"
echo "Wrote $output"
