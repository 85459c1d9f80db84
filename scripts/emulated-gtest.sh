#!/usr/bin/env bash
# Runs a GoogleTest program of a cross build under its emulator: one ctest test of the
# windows-x64 and linux-aarch64 presets, one shard of the program's tests when
# GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX are set.
# Usage: scripts/emulated-gtest.sh EMULATOR PROGRAM [ARG...]
# On failure it says which program and shard failed, with GoogleTest's list of failed
# tests above and the emulator's own messages (wine's errors: WINEDEBUG=err+all).
# A start that never reached the program (nothing printed, not even GoogleTest's first
# line) is the emulator's failure, not a test's: it is reported and started once more.
set -uo pipefail
emulator=$1 program=$2
shift 2
what=$(basename "$program")
if [ -n "${GTEST_TOTAL_SHARDS:-}" ]; then
  what="$what, shard $((GTEST_SHARD_INDEX + 1)) of $GTEST_TOTAL_SHARDS,"
fi
what="$what under $(basename "$emulator")"
export WINEDEBUG=err+all
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

start() {  # -> status; the program's output in $scratch/out, the emulator's in $scratch/err
  "$emulator" "$program" "$@" > "$scratch/out" 2> "$scratch/err" < /dev/null
}

start "$@"
status=$?
if [ "$status" -ne 0 ] && [ ! -s "$scratch/out" ]; then
  echo "$what: the start never reached the program (exit status $status); its messages:"
  cat "$scratch/err"
  echo "$what: starting it once more"
  start "$@"
  status=$?
fi
cat "$scratch/out"
cat "$scratch/err" >&2
if [ "$status" -ne 0 ]; then
  if [ -s "$scratch/out" ]; then
    echo "$what failed with exit status $status" >&2
  else
    echo "$what failed with exit status $status before it printed anything" >&2
  fi
fi
exit "$status"
