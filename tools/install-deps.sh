#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config make
    qt6-base-dev libgl-dev qt6-translations-l10n qt6-charts-dev libqt6opengl6-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libjpeg62-turbo-dev
    libmariadbd-dev libmariadb-dev mariadb-server-core mariadb-client-core
    libsodium-dev
    libopencv-dev libqt6sql6-mysql
    libxlsxwriter-dev libzip-dev zlib1g-dev fonts-liberation poppler-utils
    desktop-file-utils appstream dpkg-dev
    xvfb xauth
    binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 cpp
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
