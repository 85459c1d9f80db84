#!/usr/bin/env bash
# The Windows check: the windows-x64 cross build, its tests under wine (the Win32 window's
# on an Xvfb display that this script starts), the zip and the installer (installed,
# used and removed in a fresh wine prefix), and the sample-file digests of samplegen.exe
# and of the window against the Linux build's (build/dev, built if missing), which must
# be equal. Both programs may need only system DLLs.
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine64 googletest xvfb xauth librsvg2-bin \
  imagemagick nsis binutils

build=$PWD/build/windows-x64
mkdir -p "$build"
# Wine's own errors go with every program's messages, so that a failed start says why.
export WINEPREFIX=$build/wineprefix WINEDEBUG=err+all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the wine prefix in $WINEPREFIX"
  WINEDEBUG=-all scripts/wine-run.sh wineboot --init > "$build/wineboot.log" 2>&1
fi
# One wine server for every program instead of one each, ended on the way out.
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
"$wineserver" -w  # the server that wineboot started ends first
"$wineserver" -p || true  # 2: one is running already
# The window tests' display: a private Xvfb, ended on the way out with the wine server.
# Xvfb picks a free display itself and names it once it takes connections.
rm -f "$build/xvfb.display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$build/xvfb.display" \
  > "$build/xvfb.log" 2>&1 &
xvfb=$!
trap '"$wineserver" -k || true; kill "$xvfb" 2> /dev/null || true' EXIT
for _ in $(seq 300); do [ -s "$build/xvfb.display" ] && break; sleep 0.1; done
[ -s "$build/xvfb.display" ] || { echo "Xvfb did not start:" >&2; cat "$build/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$build/xvfb.display")
# The window tests leave their sample files here, for the comparison with Linux below.
export SAMPLEGEN_WINDOW_OUTPUT=$build/window-output
rm -rf "$SAMPLEGEN_WINDOW_OUTPUT"
# The first program of a server starts wine's services, which keep the output pipes they
# inherit open: start them here, where no test runner waits on a pipe.
scripts/wine-run.sh cmd.exe /c exit < /dev/null > /dev/null 2>&1

cmake --workflow --preset windows-x64
# A start that never reached its program was started once more: say so where CI shows it.
grep -h "never reached the program" "$build/Testing/Temporary/LastTest.log" || true

for exe in cli/samplegen.exe win32/SampleGenerator.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$build/$exe" | sed -n 's/^\s*DLL Name: //p')
  for dll in $dlls; do
    case ${dll,,} in
      kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | ntdll.dll | api-ms-win-*) ;;
      gdi32.dll | comctl32.dll | shell32.dll | ole32.dll | uxtheme.dll | comdlg32.dll) ;;
      *) echo "$(basename "$exe") needs $dll, which Windows does not ship" >&2; exit 1 ;;
    esac
  done
done

scripts/package-windows.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
scripts/check-windows-installer.sh "$build/SampleGenerator-$version-windows-x64-setup.exe"

scripts/compare-window-files.sh "$SAMPLEGEN_WINDOW_OUTPUT"

scripts/compare-digests.sh samplegen.exe "$build/cli/samplegen.exe" scripts/wine-run.sh
