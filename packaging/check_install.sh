#!/usr/bin/env bash
# Checks an installed game under PREFIX: the layout, the desktop entry and AppStream metadata
# by their validators, and the program run from / with no help from the build tree.
# Usage: check_install.sh PREFIX
set -euo pipefail
prefix="$(cd "$1" && pwd)"
fail() { echo "check_install: $*" >&2; exit 1; }

for file in bin/stunt libexec/hopscotch-highway/stunt-play share/hopscotch-highway/vehicles.json \
            share/applications/org.hopscotchhighway.HopscotchHighway.desktop \
            share/metainfo/org.hopscotchhighway.HopscotchHighway.metainfo.xml \
            share/icons/hicolor/256x256/apps/org.hopscotchhighway.HopscotchHighway.png \
            share/man/man6/stunt.6; do
    [ -e "$prefix/$file" ] || fail "missing $file"
done
desktop-file-validate "$prefix/share/applications/org.hopscotchhighway.HopscotchHighway.desktop"
appstreamcli validate --no-net --explain \
    "$prefix/share/metainfo/org.hopscotchhighway.HopscotchHighway.metainfo.xml" >/dev/null \
    || appstreamcli validate --no-net "$prefix/share/metainfo/org.hopscotchhighway.HopscotchHighway.metainfo.xml"
man -l "$prefix/share/man/man6/stunt.6" >/dev/null 2>&1 || fail "the manual page does not format"

# A home of its own, so that the check never touches the real one.
scratch="$(mktemp -d "${TMPDIR:-/tmp}/stunt-install.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" XDG_CONFIG_HOME="$scratch/home/config"
unset STUNT_CONTENT_DIR
cd /
"$prefix/bin/stunt" --version
checked="$("$prefix/bin/stunt" check-content)"
echo "$checked"
[ "$checked" = "content ok in $prefix/share/hopscotch-highway" ] || fail "not the installed content"
"$prefix/bin/stunt" bot --mode 0 --level 1 | tail -1
"$prefix/bin/stunt" play --help >/dev/null || fail "stunt play does not find its window program"
echo "check_install: ok"
