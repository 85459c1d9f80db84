#!/usr/bin/env bash
# Scale and soak of the window program (not a timed test): 10,000 instance files
# listed, selected and run, 100,000 unreadable rows into Memo1, 1,000 rapid Go/STOP
# clicks. Builds window_soak in build/soak and runs it on the offscreen platform.
# Usage: bench/window_soak.sh [files] [clicks]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/soak -DCMAKE_BUILD_TYPE=Release -DSAMPLEGEN_BUILD_UI=ON \
  -DSAMPLEGEN_BUILD_TESTS=OFF -DSAMPLEGEN_BUILD_BENCH=ON > /dev/null
cmake --build build/soak -j2 --target window_soak > /dev/null
QT_QPA_PLATFORM=offscreen build/soak/bench/window_soak "$@" 2> >(grep -v propagateSizeHints >&2)
