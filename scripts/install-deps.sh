#!/usr/bin/env bash
# Installs the Debian packages Brindle needs to build, test and run (Debian 12).
# Does nothing when they are all present; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libgl-dev libxkbcommon-dev
  libsqlite3-dev sqlite3
  libpq-dev postgresql-15
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpoppler-qt6-dev
  libsimpleini-dev
  fonts-liberation2
  xvfb
  desktop-file-utils appstream groff-base file dpkg-dev
  cups printer-driver-cups-pdf
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
