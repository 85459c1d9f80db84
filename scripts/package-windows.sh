#!/usr/bin/env bash
# Makes build/windows-x64/samplegen-<version>-windows-x64.zip from the windows-x64 build:
# samplegen.exe (stripped), README.md, LICENSE when there is one, and the examples.
# Usage: scripts/package-windows.sh   (after cmake --build --preset windows-x64)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/windows-x64
exe=$build/cli/samplegen.exe
[ -f "$exe" ] || { echo "no $exe: build the windows-x64 preset first" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt" >&2; exit 1; }
name=samplegen-$version-windows-x64
stage=$build/package/$name
rm -rf "$build/package"
mkdir -p "$stage/examples"
x86_64-w64-mingw32-strip -o "$stage/samplegen.exe" "$exe"
cp README.md "$stage/"
[ ! -f LICENSE ] || cp LICENSE "$stage/"
cp examples/*.txt "$stage/examples/"
# Fixed file times and names in order.
zip=$PWD/$build/$name.zip
rm -f "$zip"
(cd "$build/package" && find "$name" -type f | LC_ALL=C sort > files.txt &&
  cmake -E tar cf "$zip" --format=zip --mtime="2000-01-01 00:00:00" --files-from=files.txt)
echo "Wrote $build/$name.zip"
