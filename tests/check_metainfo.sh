#!/usr/bin/env bash
# The software-centre data passes appstreamcli's strict validation and
# agrees with the rest of the project: the version, the desktop entry, the
# schedule type and the names of the pictures the screenshot script makes.
# usage: check_metainfo.sh SOURCE_DIR
set -uo pipefail
src=$1
metainfo=$src/resources/hibinote.metainfo.xml
failed=0
fail() { echo "$*" >&2; failed=1; }

# Offline: there is no network here, and the screenshots are not yet online.
out=$(appstreamcli validate --strict --no-net --pedantic "$metainfo" 2>&1) || fail "appstreamcli: $out"

version=$(sed -n 's/^#define HIBINOTE_VERSION "\(.*\)"/\1/p' "$src/resources/version.h")
grep -q "<release version=\"$version\"" "$metainfo" || fail "no release $version (resources/version.h)"

grep -q '<launchable type="desktop-id">hibinote.desktop</launchable>' "$metainfo" ||
  fail "the launchable is not the desktop entry hibinote.desktop"
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$src/resources/hibinote-mime.xml")
grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "the schedule type $type is not provided"
grep -qx "MimeType=$type;" "$src/resources/hibinote.desktop" || fail "the desktop entry does not open $type"

# Each picture is one the GUI tests save for scripts/screenshots.sh.
shots=$(grep -o 'screenshots/[a-z0-9_]*\.png' "$metainfo" | sed 's#screenshots/##; s#\.png##')
[ -n "$shots" ] || fail "no screenshots"
for shot in $shots; do
  grep -rq "QStringLiteral(\"$shot\")" "$src/tests/gui" || fail "no test saves the screenshot $shot"
done
exit $failed
