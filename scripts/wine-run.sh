#!/usr/bin/env bash
# Runs a Windows program under wine: the emulator of the windows-x64 preset.
# Usage: scripts/wine-run.sh PROGRAM.exe [ARG...]
# The wine prefix lives in the build folder (WINEPREFIX overrides it); the first use
# creates it, which takes a while. Arguments and file names pass as UTF-8.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/build/windows-x64/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export LC_ALL=C.UTF-8
# No window for a missing Mono or Gecko, no desktop integration.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=d}"
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
# Debian's wine64 has no preloader: its loader sits at a fixed low address, and the
# kernel puts its heap anywhere up to 1 GiB above it. About one start in a thousand the
# heap covers 0x7ffe0000, where every Windows process needs its shared user data, and
# the start ends at once with exit status 1 ("failed to map the shared user data",
# printed only under WINEDEBUG=err+all). Without address randomization the heap starts
# right after the loader, far below that page.
if setarch "$(uname -m)" -R true 2> /dev/null; then
  exec setarch "$(uname -m)" -R "$wine" "$@"
fi
exec "$wine" "$@"
