#!/usr/bin/env bash
# Builds the programs and opens the window program. Without a display it runs the
# window on a virtual one (xvfb-run), which is only useful for trying the start-up.
set -euo pipefail
cd "$(dirname "$0")"
headless=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=(xvfb xauth)
fi
scripts/install-deps.sh "${headless[@]}"
cmake --preset dev > /dev/null
cmake --build --preset dev -j "$(nproc)"
if [ "${#headless[@]}" -gt 0 ]; then
  echo "No display: running the window on a virtual screen (Ctrl+C ends it)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" build/dev/app/SampleGenerator
fi
exec build/dev/app/SampleGenerator
