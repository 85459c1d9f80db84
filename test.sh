#!/usr/bin/env bash
# Builds everything and runs every test. Safe to run again; quick when nothing changed.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset dev > /dev/null
cmake --build --preset dev -j "$(nproc)"
ctest --preset dev -j "$(nproc)"
