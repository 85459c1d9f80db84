#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, only when missing.
# Usage: scripts/install-deps.sh [extra-package...]
set -euo pipefail

packages=(build-essential cmake g++ git python3 libgtest-dev libgmock-dev qt6-base-dev locales "$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
