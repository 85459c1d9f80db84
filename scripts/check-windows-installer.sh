#!/usr/bin/env bash
# Goes through the Windows installer's pages in a fresh wine prefix, as a new user would
# meet them, to the finish page's "Run Sample generator", which must start the window;
# then installs it silently and checks: the files, the Start-menu entry, the uninstall entry with its
# size, the user's PATH (added, and removed again as it was), the examples in Documents;
# with AppData hidden as on Windows, starts the window from the Start-menu entry and
# reads what it lists (the examples, and Home, Documents and the examples in the drive
# box); converts an example with the installed samplegen.exe; uninstalls and checks that
# nothing is left but what the user made or changed.
# Usage: scripts/check-windows-installer.sh SETUP.exe   (after scripts/package-windows.sh,
# with DISPLAY set to an X display for the window, as scripts/ci-windows.sh does)
set -euo pipefail
cd "$(dirname "$0")/.."
setup=$(realpath "$1")
build=$PWD/build/windows-x64
root=$PWD
probe=$build/tests/win32/win32_window_probe.exe
driver=$build/tests/win32/win32_installer_driver.exe
for helper in "$probe" "$driver"; do
  [ -f "$helper" ] || { echo "no $helper: build the windows-x64 preset first" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "installer check: no DISPLAY for the window" >&2; exit 1; }
export WINEPREFIX=$build/install-check-prefix
# Wine links the profile's Documents to $HOME: a scratch home keeps the user's own clean.
scratch=$(mktemp -d)
export HOME=$scratch/home
mkdir -p "$HOME"
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
cleanup() {
  "$wineserver" -k 2> /dev/null || true
  rm -rf "$WINEPREFIX" "$scratch"
}
rm -rf "$WINEPREFIX"
trap cleanup EXIT
WINEDEBUG=-all scripts/wine-run.sh wineboot --init > "$build/install-check-wineboot.log" 2>&1
wine() { WINEDEBUG=-all "$root/scripts/wine-run.sh" "$@"; }
fail() { echo "installer check: $*" >&2; exit 1; }

user=$(id -un)
profile=$WINEPREFIX/drive_c/users/$user
folder="$profile/AppData/Local/Programs/Sample generator"
windowsFolder="C:\\users\\$user\\AppData\\Local\\Programs\\Sample generator"
examples="$profile/Documents/Sample generator examples"
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Sample generator.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\SampleGenerator'
names=$(cd examples && ls *.txt)

# A registry value's data, "" when there is none.
value() { wine reg query "$1" /v "$2" 2> /dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
# The user's PATH with its type.
user_path() { wine reg query 'HKCU\Environment' /v Path 2> /dev/null | tr -d '\r' |
  sed -n 's/^ *Path *\(REG_[A-Z_]*\) *\(.*\)/\1 \2/p'; }
uninstall() {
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
}

# 1. The pages, in the fresh prefix: welcome, licence, what to install, folder, the
# installation, and the finish page with "Run Sample generator" checked, whose Finish
# starts the window in the examples in Documents.
wine "$setup" &
installer=$!
pages=$(wine "$driver" | tr -d '\r') || fail "the installer's pages: $pages"
[ "$pages" = "run option: checked" ] || fail "the finish page: $pages"
wait "$installer" || fail "the installer ended with status $?"
shown=$(wine "$probe" | tr -d '\r')
echo "$shown" | grep -qx 'folder (selected): Sample generator examples' ||
  fail "Run Sample generator did not open the examples in Documents:"$'\n'"$shown"
uninstall
[ -z "$(user_path)" ] || fail "PATH left after the uninstall: $(user_path)"
[ ! -e "$examples" ] || fail "left in Documents: $(ls "$examples")"

# 2. A fresh profile with no PATH of its own.
wine "$setup" /S
for file in SampleGenerator.exe samplegen.exe README.md LICENSE Uninstall.exe; do
  [ -f "$folder/$file" ] || fail "no $file in $folder"
done
for name in $names; do
  cmp -s "examples/$name" "$folder/examples/$name" || fail "examples/$name not installed"
  cmp -s "examples/$name" "$examples/$name" || fail "no copy of $name in Documents"
done
[ -f "$shortcut" ] || fail "no Start-menu entry $shortcut"
strings -el "$shortcut" | grep -q 'SampleGenerator.exe' || fail "the entry does not start SampleGenerator.exe"
strings -el "$shortcut" | grep -q 'Sample generator examples' ||
  fail "the entry does not start in the examples in Documents"
[ "$(value "$key" DisplayName)" = "Sample generator" ] || fail "no uninstall entry $key"
size=$(value "$key" EstimatedSize)
kib=$(($(du -sb "$folder" | cut -f1) / 1024))
[ -n "$size" ] && [ $((size)) -ge $((kib * 9 / 10)) ] && [ $((size)) -le $((kib + 64)) ] ||
  fail "EstimatedSize $size KiB, but the folder holds $kib KiB"
[ "$(user_path)" = "REG_EXPAND_SZ $windowsFolder" ] || fail "PATH after the install: $(user_path)"
# The PATH reaches samplegen.exe for a new command prompt.
work=$scratch/work
mkdir -p "$work"
cp examples/day_surgery.txt "$work/"
(cd "$work" && wine cmd /c 'samplegen -q day_surgery.txt')
[ -s "$work/Samples/Samples_day_surgery.txt" ] || fail "samplegen on the PATH wrote no sample file"
uninstall
[ -z "$(user_path)" ] || fail "PATH left after the uninstall: $(user_path)"
[ ! -e "$examples" ] || fail "left in Documents: $(ls "$examples")"

# 3. A user with a PATH of their own, AppData hidden as on Windows.
before='C:\tools;%USERPROFILE%\bin'
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$before" /f > /dev/null
wine "$setup" /S
[ "$(user_path)" = "REG_EXPAND_SZ $before;$windowsFolder" ] || fail "PATH after the install: $(user_path)"
wine attrib +h "C:\\users\\$user\\AppData" > /dev/null
# The window as the Start-menu entry starts it, read from outside.
wine start "C:\\users\\$user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Sample generator.lnk"
shown=$(wine "$probe" | tr -d '\r')
echo "$shown" | grep -qx 'folder (selected): Sample generator examples' ||
  fail "the window did not open the examples in Documents:"$'\n'"$shown"
for name in $names; do
  echo "$shown" | grep -qx "file: $name" || fail "the window does not list $name:"$'\n'"$shown"
done
for place in "Home (C:\\users\\$user)" "Documents (C:\\users\\$user\\Documents)" \
  "Examples (C:\\users\\$user\\Documents\\Sample generator examples)"; do
  echo "$shown" | grep -qxF "place (selected): $place" || echo "$shown" | grep -qxF "place: $place" ||
    fail "the drive box has no entry $place:"$'\n'"$shown"
done
echo "$shown" | grep -qxF "place (selected): Examples (C:\\users\\$user\\Documents\\Sample generator examples)" ||
  fail "the drive box does not show the examples:"$'\n'"$shown"
# The installed samplegen.exe; the user's own files and a changed example stay.
(cd "$examples" && wine "$folder/samplegen.exe" -q day_surgery.txt)
[ -s "$examples/Samples/Samples_day_surgery.txt" ] || fail "the installed samplegen.exe wrote no sample file"
echo "changed by the user" >> "$examples/orthopaedics.txt"
touch -d '2001-02-03 04:05:06' "$examples/orthopaedics.txt"
uninstall
[ "$(user_path)" = "REG_EXPAND_SZ $before" ] || fail "PATH after the uninstall: $(user_path), not $before"
left=$(cd "$examples" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = "./Samples/Samples_day_surgery.txt ./orthopaedics.txt " ] ||
  fail "in Documents after the uninstall: $left"

# 4. /NOPATH leaves the PATH alone.
wine "$setup" /S /NOPATH
[ "$(user_path)" = "REG_EXPAND_SZ $before" ] || fail "PATH after an install with /NOPATH: $(user_path)"
grep -q "changed by the user" "$examples/orthopaedics.txt" || fail "an install replaced a changed example"
uninstall
[ "$(user_path)" = "REG_EXPAND_SZ $before" ] || fail "PATH after its uninstall: $(user_path)"
grep -q "changed by the user" "$examples/orthopaedics.txt" || fail "the uninstaller took a changed example"
echo "Installer: its pages to Run Sample generator, installed four times, the window opened" \
  "the examples, samplegen on the PATH, uninstalled, nothing left but the user's files" \
  "($(basename "$setup"))"
