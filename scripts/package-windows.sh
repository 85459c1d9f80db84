#!/usr/bin/env bash
# Makes build/windows-x64/samplegen-<version>-windows-x64.zip from the windows-x64 build:
# SampleGenerator.exe and samplegen.exe (stripped), README.md, LICENSE, the examples, and
# the marker that makes the unpacked window open its examples folder; and the installer
# SampleGenerator-<version>-windows-x64-setup.exe (NSIS) of the same files.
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
window=$build/win32/SampleGenerator.exe
[ -f "$window" ] || { echo "no $window: build the windows-x64 preset first" >&2; exit 1; }
x86_64-w64-mingw32-strip -o "$stage/SampleGenerator.exe" "$window"
# Unzipped, the window opens the examples folder beside it.
touch "$stage/.samplegen-build-folder"
cp README.md "$stage/"
cp LICENSE "$stage/"
cp examples/*.txt "$stage/examples/"
# Whole seconds: the uninstaller knows an unchanged example by its time.
touch -d "2000-01-01 00:00:00 UTC" "$stage/examples/"*.txt
# Fixed file times and names in order.
zip=$PWD/$build/$name.zip
rm -f "$zip"
(cd "$build/package" && find "$name" -type f | LC_ALL=C sort > files.txt &&
  cmake -E tar cf "$zip" --format=zip --mtime="2000-01-01 00:00:00" --files-from=files.txt)
echo "Wrote $build/$name.zip"

# The installer holds the same files but the marker: installed, the window opens its
# working folder, which the Start-menu entry sets to the copy of the examples in Documents.
setup=SampleGenerator-$version-windows-x64-setup.exe
cp "$build/samplegen.ico" "$build/package/samplegen.ico"
# The licence page shows CR LF line ends; the installer names each example it installs.
sed 's/$/\r/' LICENSE > "$build/package/licence.txt"
(cd "$stage/examples" && for name in *.txt; do echo "!insertmacro EXAMPLE \"$name\""; done) \
  > "$build/package/examples.nsh"
makensis -V2 -DVERSION="$version" -DSTAGE="$PWD/$stage" -DICON="$PWD/$build/package/samplegen.ico" \
  -DLICENSE_TEXT="$PWD/$build/package/licence.txt" -DEXAMPLE_LIST="$PWD/$build/package/examples.nsh" \
  -DOUTFILE="$PWD/$build/$setup" packaging/windows/SampleGenerator.nsi
echo "Wrote $build/$setup"
