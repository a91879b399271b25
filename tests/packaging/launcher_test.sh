#!/usr/bin/env bash
# The tontora command in an installation of its own: the program folder made from the template,
# changed files kept, --folder, and the refusals.
#   launcher_test.sh PATH/TO/tontora
set -u
launcher=$1
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$t/inst/bin" "$t/inst/lib/tontora" "$t/inst/share/tontora/template/sub" "$t/home"
cp "$launcher" "$t/inst/bin/tontora"
chmod +x "$t/inst/bin/tontora"
# The program records where it ran and with what.
printf '#!/bin/sh\necho "$PWD|$*" >> "%s/runs"\n' "$t" > "$t/inst/lib/tontora/Tontora"
chmod +x "$t/inst/lib/tontora/Tontora"
echo first > "$t/inst/share/tontora/template/asetukset.ini"
echo inside > "$t/inst/share/tontora/template/sub/b.txt"

HOME=$t/home XDG_DATA_HOME= "$t/inst/bin/tontora" --x || fail "first start"
user=$t/home/.local/share/tontora
[ "$(tail -1 "$t/runs")" = "$user|--x" ] || fail "ran as $(tail -1 "$t/runs")"
[ "$(cat "$user/sub/b.txt")" = inside ] || fail "template not copied"
# The settings file that holds the login's prefill is the user's alone.
[ "$(stat -c %a "$user/asetukset.ini")" = 600 ] || fail "asetukset.ini is $(stat -c %a "$user/asetukset.ini")"
[ "$(stat -c %a "$user/sub/b.txt")" != 600 ] || fail "every file made owner-only"

# A changed file stays; a file new in the template arrives.
echo mine > "$user/asetukset.ini"
echo new > "$t/inst/share/tontora/template/c.txt"
HOME=$t/home XDG_DATA_HOME= "$t/inst/bin/tontora" || fail "second start"
[ "$(cat "$user/asetukset.ini")" = mine ] || fail "a changed file was overwritten"
[ "$(cat "$user/c.txt")" = new ] || fail "a new template file did not arrive"

# A package upgrade: a file the user never changed follows it, a changed one stays.
echo upgraded > "$t/inst/share/tontora/template/sub/b.txt"
echo second > "$t/inst/share/tontora/template/asetukset.ini"
HOME=$t/home XDG_DATA_HOME= "$t/inst/bin/tontora" || fail "start after an upgrade"
[ "$(cat "$user/sub/b.txt")" = upgraded ] || fail "an unchanged file did not follow the upgrade"
[ "$(cat "$user/asetukset.ini")" = mine ] || fail "a changed file was replaced by the upgrade"
# A cp whose -n reports skipped files as a failure (as some coreutils do) changes nothing.
mkdir -p "$t/fakebin"
printf '#!/bin/sh
for a; do [ "$a" = -n ] && { /bin/cp "$@"; exit 1; }; done
exec /bin/cp "$@"
' > "$t/fakebin/cp"
chmod +x "$t/fakebin/cp"
PATH=$t/fakebin:$PATH HOME=$t/home XDG_DATA_HOME= "$t/inst/bin/tontora" || fail "start with a strict cp -n"

# A folder named for a site; XDG_DATA_HOME.
HOME=$t/home "$t/inst/bin/tontora" --folder "$t/shared" a || fail "--folder"
[ "$(tail -1 "$t/runs")" = "$t/shared|a" ] || fail "--folder ran as $(tail -1 "$t/runs")"
HOME=$t/home XDG_DATA_HOME=$t/xdg "$t/inst/bin/tontora" || fail "XDG_DATA_HOME"
[ -f "$t/xdg/tontora/asetukset.ini" ] || fail "XDG_DATA_HOME not used"

# Refusals: a folder that cannot be made, a missing template; the program does not start.
runs=$(wc -l < "$t/runs")
touch "$t/afile"
if HOME=$t/home "$t/inst/bin/tontora" --folder "$t/afile/x" 2> "$t/err"; then fail "made a folder under a file"; fi
grep -q "cannot make the program folder" "$t/err" || fail "no message: $(cat "$t/err")"
mv "$t/inst/share/tontora/template" "$t/template.away"
if HOME=$t/home "$t/inst/bin/tontora" 2> "$t/err"; then fail "started without a template"; fi
grep -q "template is missing" "$t/err" || fail "no message: $(cat "$t/err")"
[ "$(wc -l < "$t/runs")" = "$runs" ] || fail "the program started after a refusal"
# Started from a menu (a display, the standard error not a terminal): the reason shows in a window.
if DISPLAY=:99 HOME=$t/home "$t/inst/bin/tontora" 2> "$t/err"; then fail "started without a template"; fi
[ "$(tail -1 "$t/runs" | cut -d'|' -f2 | cut -c1-45)" = "--launcher-message tontora: the program folde" ] ||
    fail "no window for the refusal: $(tail -1 "$t/runs")"
echo "launcher: all passed"
