#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang 14 and runs each for a time box.
# Usage: fuzz/run.sh [seconds-per-harness] [harness...]   (default 30 s, every harness)
# New inputs go to build/fuzz/corpus/<harness>; findings to build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true
harnesses=("$@")
[ "${#harnesses[@]}" -gt 0 ] || harnesses=(parse_float_fuzz parse_integer_fuzz split_fields_fuzz
                                        line_reader_fuzz sample_format_fuzz fast_draw_fuzz
                                        instance_conversion_fuzz)

scripts/install-deps.sh clang-14 libclang-rt-14-dev
cmake -S fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++-14 > /dev/null
cmake --build build/fuzz -j 2 > /dev/null

mkdir -p build/fuzz/findings
for harness in "${harnesses[@]}"; do
  mkdir -p "build/fuzz/corpus/$harness"
  echo "fuzz: $harness for ${seconds} s"
  # -timeout: a conversion that takes this long counts as a hang.
  if ! build/fuzz/"$harness" "build/fuzz/corpus/$harness" "fuzz/corpus/$harness" \
      -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
      -artifact_prefix="build/fuzz/findings/$harness-" -print_final_stats=1 \
      > "build/fuzz/$harness.log" 2>&1; then
    tail -n 40 "build/fuzz/$harness.log"
    echo "fuzz: $harness found a failure; the input is in build/fuzz/findings/" >&2
    exit 1
  fi
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec)" "build/fuzz/$harness.log" |
    tr '\n' ' '
  echo
done
