#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, only when missing.
# Usage: scripts/install-deps.sh [extra-package...]
# Prints one line per set of packages it installs; apt's own output goes to
# build/install-deps.log, whose end is shown when installing fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

packages=(build-essential cmake g++ git python3 libgtest-dev libgmock-dev qt6-base-dev libmpfr-dev
          libhwy-dev librandom123-dev python3-scipy pybind11-dev python3-dev python3-numpy
          python3-pytest python3-pandas r-base-core
          locales "$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  mkdir -p "$root/build"
  log="$root/build/install-deps.log"
  echo "== $(date -u '+%F %T') installing: ${missing[*]}" >> "$log"
  # Another apt (an automatic update, say) may hold dpkg's lock: wait for it.
  apt_options=(-o DPkg::Lock::Timeout=600)
  if ! { "${sudo_cmd[@]}" apt-get "${apt_options[@]}" update -qq &&
         DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${apt_options[@]}" install \
           -y -qq --no-install-recommends "${missing[@]}"; } >> "$log" 2>&1; then
    echo "Installing ${missing[*]} failed; the end of $log:" >&2
    tail -n 25 "$log" >&2
    exit 1
  fi
fi

# The suite runs once under a German locale (test.sh), whose messages and decimal comma
# no test may depend on.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating the locale de_DE.UTF-8"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
