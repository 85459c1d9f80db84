#!/usr/bin/env bash
# Builds everything and runs every test. Safe to run again; quick when nothing changed.
# The format check, the release suite (once more under de_DE.UTF-8), the clang and aarch64 builds
# (scripts/ci-platforms.sh; both without the window, so the engine's build stands
# without Qt), the Windows build under wine (scripts/ci-windows.sh), a short run of
# every fuzz harness (SAMPLEGEN_FUZZ_SECONDS each, default 30; 0 skips fuzzing), the
# .deb, then the same suite under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/check-format.sh
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
cmake --workflow --preset dev
# No test may depend on the locale: the suite once more under a German one.
LC_ALL=de_DE.UTF-8 ctest --preset dev
scripts/ci-platforms.sh
scripts/ci-windows.sh

fuzz_seconds="${SAMPLEGEN_FUZZ_SECONDS:-30}"
if [ "$fuzz_seconds" -gt 0 ]; then
  fuzz/run.sh "$fuzz_seconds"
fi

scripts/check-package.sh build/dev  # the .deb: lintian, validators, unpacked programs
cmake --workflow --preset sanitize
