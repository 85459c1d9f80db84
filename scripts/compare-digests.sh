#!/usr/bin/env bash
# Compares the sample files that another build's samplegen writes with those of the gcc
# x86-64 build (build/dev, built if missing): the digests of bench/sample_digests must
# be equal. Usage: scripts/compare-digests.sh NAME SAMPLEGEN [EMULATOR]
set -euo pipefail
cd "$(dirname "$0")/.."
name=$1 samplegen=$2 emulator=${3:-}
if [ ! -x build/dev/cli/samplegen ]; then
  cmake --preset dev > /dev/null
  cmake --build --preset dev --target samplegen
fi
reference=build/digests-gcc-x86_64.txt
bench/sample_digests build/dev/cli/samplegen > "$reference"
digests=build/digests-${name// /-}.txt
SAMPLEGEN_EMULATOR=$emulator bench/sample_digests "$samplegen" > "$digests"
if ! diff "$reference" "$digests"; then
  echo "$name writes other files than the gcc x86-64 build:" \
       "$(diff "$reference" "$digests" | grep -c '^<') of $(wc -l < "$reference") digests differ" >&2
  exit 1
fi
echo "$name writes the same files as the gcc x86-64 build ($(wc -l < "$digests") digests)"
