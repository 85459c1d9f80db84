#!/usr/bin/env bash
# The other Linux builds: the engine, its tests and samplegen built with clang on
# x86-64 and cross-built for aarch64 (tests under qemu-user-static), and the sample-file
# digests of both against the gcc x86-64 build's (build/dev), which must be equal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang-14 g++-aarch64-linux-gnu qemu-user-static googletest

if [ ! -x build/dev/cli/samplegen ]; then
  cmake --preset dev > /dev/null
  cmake --build --preset dev -j "$(nproc)" --target samplegen
fi
bench/sample_digests build/dev/cli/samplegen > build/digests-gcc-x86_64.txt

compare() {  # name digest-file
  if ! diff build/digests-gcc-x86_64.txt "$2"; then
    echo "$1 writes other files than the gcc x86-64 build:" \
         "$(diff build/digests-gcc-x86_64.txt "$2" | grep -c '^<') digests differ" >&2
    exit 1
  fi
  echo "$1 writes the same files as the gcc x86-64 build ($(wc -l < "$2") digests)"
}

for preset in clang linux-aarch64; do
  cmake --preset "$preset" > /dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
  ctest --preset "$preset" -j "$(nproc)"
done

bench/sample_digests build/clang/cli/samplegen > build/digests-clang-x86_64.txt
compare "clang x86-64" build/digests-clang-x86_64.txt
SAMPLEGEN_EMULATOR=scripts/qemu-aarch64-run.sh bench/sample_digests \
  build/linux-aarch64/cli/samplegen > build/digests-aarch64.txt
compare "aarch64 (qemu)" build/digests-aarch64.txt
