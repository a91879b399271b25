#!/usr/bin/env bash
# Installs the build into a temporary root and validates what a desktop reads: the menu entry and
# the AppStream metadata; the command, the programs and the template are where the command looks.
#   install_test.sh BUILD_DIR
set -eu
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$1" --prefix /usr > /dev/null
desktop-file-validate "$root/usr/share/applications/tontora.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.tontora.Tontora.metainfo.xml"
for f in usr/bin/tontora usr/lib/tontora/Tontora usr/lib/tontora/juBackUp usr/share/tontora/template/tietokanta.ini \
         usr/share/tontora/template/lang.lcf usr/share/icons/hicolor/48x48/apps/tontora.png; do
    [ -e "$root/$f" ] || { echo "FAIL: $f missing"; exit 1; }
done
echo "install: all passed"
