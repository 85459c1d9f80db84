#!/usr/bin/env bash
# Scale check, not a timed test: converts a 2-million-row instance with -n 5 and a
# 200,000-row one, and prints wall time and peak RSS of each. Memory must stay flat:
# the instance is read a line at a time and samples go out through one fixed buffer.
# Usage: bench/scale_rows.sh [samplegen] [rows]   (default build/dev/cli/samplegen, 2000000)
set -euo pipefail
cd "$(dirname "$0")/.."
samplegen=$(realpath "${1:-build/dev/cli/samplegen}")
rows=${2:-2000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

instance() {  # instance FILE ROWS: ten header lines, then ROWS rows of varied parameters
  awk -v rows="$2" 'BEGIN {
    for (i = 1; i <= 10; i++) print "header " i
    for (i = 1; i <= rows; i++) printf "type%d\t%.2f\t%.2f\t%d\n", i, 2.5 + (i % 13) / 10, 0.2 + (i % 7) / 20, i % 30
  }' > "$1"
}

measure() {  # measure ROWS
  local file="$work/rows_$1.txt"
  instance "$file" "$1"
  /usr/bin/time -f "%e %M" -o "$work/time" "$samplegen" -q -n 5 "$file"
  read -r seconds kilobytes < "$work/time"
  local out="$work/Samples/Samples_rows_$1.txt"
  local lines
  lines=$(wc -l < "$out")
  [ "$lines" -eq $(($1 + 12)) ] || { echo "expected $(($1 + 12)) lines, got $lines" >&2; exit 1; }
  printf '%9d rows: %6.2f s, peak RSS %6d KiB, instance %4d MiB, samples %4d MiB\n' "$1" "$seconds" \
    "$kilobytes" $(($(stat -c %s "$file") >> 20)) $(($(stat -c %s "$out") >> 20))
  rm -f "$file" "$out"
}

[ -x /usr/bin/time ] || scripts/install-deps.sh time
measure $((rows / 10))
measure "$rows"
