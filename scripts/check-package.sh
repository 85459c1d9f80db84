#!/usr/bin/env bash
# Packs a build folder (default build/dev, built already by test.sh) into the Debian
# packages (the programs, the Python module) and checks them as a user gets them: lintian finds no error, the menu entry and
# AppStream metadata pass their validators, both manual pages render without a
# warning, and the programs unpacked with dpkg-deb -x into a scratch root run there.
# Usage: scripts/check-package.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh dpkg-dev file lintian desktop-file-utils appstream man-db
build=$(realpath "${1:-build/dev}")
[ -f "$build/CPackConfig.cmake" ] || { echo "check-package: $build is not configured" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/out/samplegenerator_*.deb 2>/dev/null) || fail "cpack made no samplegenerator .deb"
python_deb=$(ls "$scratch"/out/python3-samplegen_*.deb 2>/dev/null) ||
  fail "cpack made no python3-samplegen .deb"
echo "Checking $(basename "$deb") and $(basename "$python_deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Version)" = "$version" ] || fail "Version $(field Version), expected $version"
[ "$(field Section)" = science ] || fail "Section $(field Section)"
field Depends | grep -q 'libqt6widgets6' || fail "Depends lacks Qt: $(field Depends)"

# The module's package: for the interpreter it was built for, with numpy.
python_field() { dpkg-deb -f "$python_deb" "$1"; }
[ "$(python_field Version)" = "$version" ] || fail "python3-samplegen Version $(python_field Version)"
python_abi=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
python_field Depends | grep -q "python3 (>= $python_abi~)" ||
  fail "python3-samplegen does not depend on python3 $python_abi: $(python_field Depends)"
python_field Depends | grep -q 'python3-numpy' || fail "python3-samplegen lacks numpy"

# Errors fail; warnings are shown.
status=0
lintian --fail-on error "$deb" "$python_deb" > "$scratch/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$scratch/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian found errors"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$python_deb" "$root"
share=$root/usr/share
desktop=("$share"/applications/*.desktop)
metainfo=("$share"/metainfo/*.metainfo.xml)
desktop-file-validate "${desktop[@]}" || fail "desktop-file-validate: ${desktop[*]}"
appstreamcli validate --no-net "${metainfo[@]}" > "$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log" >&2; fail "appstreamcli validate: ${metainfo[*]}"; }
# The entry, its icon and the metadata name one another.
id=$(basename "${desktop[0]}" .desktop)
grep -qx "Icon=$id" "${desktop[0]}" || fail "the menu entry's icon is not $id"
[ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no icon $id.svg"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "${metainfo[0]}" ||
  fail "the metadata does not launch $id.desktop"

for page in SampleGenerator samplegen; do
  file=$share/man/man1/$page.1.gz
  [ -f "$file" ] || fail "no manual page $page.1.gz"
  warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 > "$scratch/$page.txt")
  [ -z "$warnings" ] || fail "man -l $page.1.gz: $warnings"
  grep -q "^NAME" "$scratch/$page.txt" || fail "man -l $page.1.gz shows no NAME"
done

# Bash completes samplegen's options from the completion the package installs.
completion=$share/bash-completion/completions/samplegen
[ -f "$completion" ] || fail "no bash completion for samplegen"
words=$(bash -c 'source "$1"; COMP_WORDS=(samplegen --rep); COMP_CWORD=1; _samplegen; echo "${COMPREPLY[*]}"' _ "$completion")
[ "$words" = "--replications" ] || fail "the bash completion completes --rep to \"$words\""

bin=$root/usr/bin
[ "$("$bin/samplegen" --version)" = "samplegen $version" ] || fail "samplegen --version"
[ "$("$bin/SampleGenerator" --version)" = "SampleGenerator $version" ] ||
  fail "SampleGenerator --version"

# One conversion of the packaged examples, the same bytes as from the unstripped
# programs that cmake --install puts into a prefix.
cmake --install "$build" --prefix "$scratch/prefix" > "$scratch/install.log" ||
  { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }
examples=$share/doc/$(field Package)/examples
for copy in unpacked installed; do
  mkdir "$scratch/$copy"
  cp "$examples"/*.txt "$scratch/$copy/"
done
(cd "$scratch/unpacked" && "$bin/samplegen" -q -n 50 -m 480 ./*.txt) || fail "unpacked samplegen"
(cd "$scratch/installed" && "$scratch/prefix/bin/samplegen" -q -n 50 -m 480 ./*.txt) ||
  fail "installed samplegen"
for example in "$examples"/*.txt; do
  sample=Samples/Samples_$(basename "$example")
  [ "$(wc -l < "$scratch/unpacked/$sample")" -gt 12 ] || fail "unpacked $sample has no samples"
  cmp "$scratch/installed/$sample" "$scratch/unpacked/$sample" ||
    fail "unpacked samplegen wrote other samples"
done

# The module unpacked, and installed under the prefix, gives the digits of samplegen.
module_check() { # PYTHONPATH folder
  (cd "$scratch/unpacked" && PYTHONPATH=$1 /usr/bin/python3 -c '
import samplegen, sys
s = samplegen.sample(sys.argv[1], 50, 480)
with open("Samples/Samples_" + sys.argv[1].rsplit("/", 1)[-1], "rb") as f:
    assert f.read().split(b"\r\n")[12:-1] == samplegen.format_samples(s.values).encode().split(b"\r\n")[:-1]
print(s)' "$2")
}
first_example=$(ls "$examples"/*.txt | head -1)
module_check "$root/usr/lib/python3/dist-packages" "$first_example" > /dev/null ||
  fail "the unpacked module does not give samplegen's samples"
installed_module=$(find "$scratch/prefix" -name 'samplegen*.so')
case "$installed_module" in
  "$scratch/prefix/lib/python$python_abi/dist-packages/"*) ;;
  *) fail "cmake --install put the module at $installed_module" ;;
esac
module_check "$(dirname "$installed_module")" "$first_example" > /dev/null ||
  fail "the installed module does not give samplegen's samples"

# The window starts and stays up until it is ended.
status=0
QT_QPA_PLATFORM=offscreen timeout 5 "$bin/SampleGenerator" "$scratch/unpacked" \
  > "$scratch/window.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$scratch/window.log" >&2; fail "SampleGenerator ended with $status"; }
echo "The packages passed: lintian, validators, manual pages, programs and module unpacked"
