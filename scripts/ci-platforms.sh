#!/usr/bin/env bash
# The other Linux builds: the engine, its tests and samplegen built with clang on
# x86-64 and cross-built for aarch64 (tests under qemu-user-static), and the sample-file
# digests of both against the gcc x86-64 build's (build/dev), which must be equal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang-14 g++-aarch64-linux-gnu qemu-user-static googletest
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

for preset in clang linux-aarch64; do
  cmake --workflow --preset "$preset"
done
scripts/compare-digests.sh "clang x86-64" build/clang/cli/samplegen
scripts/compare-digests.sh "aarch64 (qemu)" build/linux-aarch64/cli/samplegen scripts/qemu-aarch64-run.sh
