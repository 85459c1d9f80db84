#!/usr/bin/env bash
# Builds the programs and starts samplegen on the example instances.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset dev > /dev/null
cmake --build --preset dev -j "$(nproc)"
build/dev/cli/samplegen -n 10 -m 1000 -s shared examples/*.txt
