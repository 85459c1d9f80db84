#!/usr/bin/env bash
# Compares the sample files that the Win32 window wrote in its tests (one folder per save
# mode, the examples all selected) with what the Linux build's samplegen (build/dev,
# built if missing) writes for the same files in the same order: the digests must be
# equal. Usage: scripts/compare-window-files.sh FOLDER   (FOLDER/mode0 ... FOLDER/mode2)
set -euo pipefail
cd "$(dirname "$0")/.."
window=$1
if [ ! -x build/dev/cli/samplegen ]; then
  cmake --preset dev > /dev/null
  cmake --build --preset dev --target samplegen
fi
samplegen=$PWD/build/dev/cli/samplegen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
digests() { (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum); }
for mode in 0 1 2; do
  [ -d "$window/mode$mode" ] || { echo "no $window/mode$mode: run the window tests first" >&2; exit 1; }
  mkdir "$work/mode$mode"
  cp examples/*.txt "$work/mode$mode/"
  # The window lists and converts them in alphabetical order.
  names=$(cd "$work/mode$mode" && ls | LC_ALL=C sort -f)
  # shellcheck disable=SC2086  # the names have no blanks
  (cd "$work/mode$mode" && "$samplegen" -q -s "$mode" $names)
  if ! diff <(digests "$work/mode$mode") <(digests "$window/mode$mode"); then
    echo "The Win32 window writes other files than the Linux build in save mode $mode" >&2
    exit 1
  fi
done
echo "The Win32 window writes the same files as the Linux build ($(digests "$window" | wc -l) files)"
