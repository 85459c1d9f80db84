#!/usr/bin/env bash
# Soak check, not a timed test: an instance of 100,000 rows that cannot be read, through
# samplegen. Every row must give exactly one message, the sample file only its 12 lines,
# and memory must not grow with the messages.
# Usage: bench/unreadable_rows.sh [samplegen] [rows]   (default build/dev/cli/samplegen, 100000)
set -euo pipefail
cd "$(dirname "$0")/.."
samplegen=$(realpath "${1:-build/dev/cli/samplegen}")
rows=${2:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Alternately a number that does not convert and one that cannot be sampled.
awk -v rows="$rows" 'BEGIN {
  for (i = 1; i <= 10; i++) print "header " i
  for (i = 1; i <= rows; i++) {
    if (i % 2) printf "type%d\t3,2.5\t0.5\t10\n", i
    else printf "type%d\t3\t0\t2000\n", i
  }
}' > "$work/bad.txt"

[ -x /usr/bin/time ] || scripts/install-deps.sh time
/usr/bin/time -f "%e %M" -o "$work/time" "$samplegen" -q "$work/bad.txt" 2> "$work/messages"
read -r seconds kilobytes < "$work/time"
messages=$(wc -l < "$work/messages")
interpret=$(grep -c ": cannot interpret line: type" "$work/messages" || true)
sample=$(grep -c ": cannot sample line: type" "$work/messages" || true)
lines=$(wc -l < "$work/Samples/Samples_bad.txt")
printf '%d unreadable rows: %.2f s, peak RSS %d KiB, %d messages (%d interpret, %d sample), sample file %d lines\n' \
  "$rows" "$seconds" "$kilobytes" "$messages" "$interpret" "$sample" "$lines"
[ "$messages" -eq "$rows" ] && [ "$((interpret + sample))" -eq "$rows" ] && [ "$lines" -eq 12 ] ||
  { echo "unexpected counts" >&2; exit 1; }
