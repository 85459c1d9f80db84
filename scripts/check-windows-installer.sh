#!/usr/bin/env bash
# Installs the Windows installer silently into a fresh wine prefix, checks the files, the
# Start-menu entry and the uninstall entry, converts an example with the installed
# samplegen.exe, uninstalls, and checks that nothing is left.
# Usage: scripts/check-windows-installer.sh SETUP.exe   (after scripts/package-windows.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
setup=$(realpath "$1")
build=$PWD/build/windows-x64
root=$PWD
export WINEPREFIX=$build/install-check-prefix
rm -rf "$WINEPREFIX"
trap 'rm -rf "$WINEPREFIX"' EXIT
WINEDEBUG=-all scripts/wine-run.sh wineboot --init > "$build/install-check-wineboot.log" 2>&1
wine() { WINEDEBUG=-all "$root/scripts/wine-run.sh" "$@"; }
fail() { echo "installer check: $*" >&2; exit 1; }

profile=$WINEPREFIX/drive_c/users/$(id -un)
folder="$profile/AppData/Local/Programs/Sample generator"
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Sample generator.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\SampleGenerator'

wine "$setup" /S
for file in SampleGenerator.exe samplegen.exe README.md Uninstall.exe examples/day_surgery.txt; do
  [ -f "$folder/$file" ] || fail "no $file in $folder"
done
[ -f "$shortcut" ] || fail "no Start-menu entry $shortcut"
# The entry starts the installed window in the user's Documents folder.
strings -el "$shortcut" | grep -q 'SampleGenerator.exe' || fail "the entry does not start SampleGenerator.exe"
strings -el "$shortcut" | grep -q 'Documents' || fail "the entry's working folder is not Documents"
wine reg query "$key" /v DisplayName > /dev/null 2>&1 || fail "no uninstall entry $key"

work=$(mktemp -d)
trap 'rm -rf "$WINEPREFIX" "$work"' EXIT
cp examples/day_surgery.txt "$work/"
(cd "$work" && wine "$folder/samplegen.exe" -q day_surgery.txt)
[ -s "$work/Samples/Samples_day_surgery.txt" ] || fail "the installed samplegen.exe wrote no sample file"

# The uninstaller hands over to a copy of itself in the temporary folder and returns at
# once; the copy removes the folder last. Wait for it (a minute at most).
wine "$folder/Uninstall.exe" /S
for _ in $(seq 600); do
  [ -e "$folder" ] || [ -e "$shortcut" ] || break
  sleep 0.1
done
[ ! -e "$folder" ] || fail "left behind: $(find "$folder" | head -5)"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is left"
! wine reg query "$key" > /dev/null 2>&1 || fail "the uninstall entry is left"
echo "Installer: installed, ran samplegen.exe, uninstalled, nothing left ($(basename "$setup"))"
