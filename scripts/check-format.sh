#!/usr/bin/env bash
# Checks that every C++ file of the project is as clang-format 14 writes it under
# .clang-format. Usage: scripts/check-format.sh [--fix]   (--fix rewrites them so)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang-format-14
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format-14 -i "${files[@]}"
  exit 0
fi
mkdir -p build
if ! clang-format-14 --dry-run --Werror "${files[@]}" 2> build/format.log; then
  echo "Not formatted as .clang-format says (scripts/check-format.sh --fix mends it):" >&2
  grep -o '^[^: ]*\.\(cpp\|h\):[0-9]*:' build/format.log | cut -d: -f1 | sort -u >&2
  exit 1
fi
echo "Format: ${#files[@]} files as .clang-format says"
