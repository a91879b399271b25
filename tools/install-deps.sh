#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
#   install-deps.sh [SST_FOLDER]
# With a folder, the state-transfer scripts of a Galera node are put there for the cluster tests.
set -euo pipefail
sst="${1:-}"
packages=(
    cmake ninja-build g++ pkg-config make
    qt6-base-dev libgl-dev qt6-translations-l10n qt6-charts-dev libqt6opengl6-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libjpeg62-turbo-dev
    libmariadbd-dev libmariadb-dev mariadb-server-core mariadb-client-core galera-4 rsync
    libsodium-dev libical-dev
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
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A Galera node's state-transfer scripts come with Debian's server package, which would also set up
# and start a database service of the system's own: only the scripts are taken from it.
if [ -n "$sst" ] && [ ! -x "$sst/wsrep_sst_rsync" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    if ! (cd "$work" && apt-get download -q mariadb-server >/dev/null 2>&1); then
        $sudo apt-get update -q
        (cd "$work" && apt-get download -q mariadb-server)
    fi
    dpkg -x "$work"/mariadb-server_*.deb "$work/x"
    mkdir -p "$sst"
    cp "$work"/x/usr/bin/wsrep_sst_common "$work"/x/usr/bin/wsrep_sst_rsync "$sst"/
    echo "Galera state-transfer scripts in $sst"
fi
