#!/usr/bin/env bash
# The Windows check: the windows-x64 cross build, its tests under wine, the sample-file
# zip, and the sample-file digests of samplegen.exe against the Linux build's (build/dev,
# built if missing), which must be equal. samplegen.exe may need only system DLLs.
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine64 googletest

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
trap '"$wineserver" -k || true' EXIT
# The first program of a server starts wine's services, which keep the output pipes they
# inherit open: start them here, where no test runner waits on a pipe.
scripts/wine-run.sh cmd.exe /c exit < /dev/null > /dev/null 2>&1

cmake --workflow --preset windows-x64
# A start that never reached its program was started once more: say so where CI shows it.
grep -h "never reached the program" "$build/Testing/Temporary/LastTest.log" || true

dlls=$(x86_64-w64-mingw32-objdump -p "$build/cli/samplegen.exe" | sed -n 's/^\s*DLL Name: //p')
for dll in $dlls; do
  case ${dll,,} in
    kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | ntdll.dll | api-ms-win-*) ;;
    *) echo "samplegen.exe needs $dll, which Windows does not ship" >&2; exit 1 ;;
  esac
done

scripts/package-windows.sh

scripts/compare-digests.sh samplegen.exe "$build/cli/samplegen.exe" scripts/wine-run.sh
