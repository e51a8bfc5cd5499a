#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop reads of it: the menu
# entry, the metainfo, the icons of the hicolor theme, the manual pages, the copyright file and
# the changelog, and the program's own --version and --help.
#   scripts/check-install.sh [BUILD]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${BRINDLE_BUILD:-$root/build}}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "check-install: $*" >&2; exit 1; }

for program in brindle brindle-sample brindle-print-reports brindle-stress brindle-export \
  brindle-import brindle-migrate; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
  page="$prefix/share/man/man1/$program.1.gz"
  [ -f "$page" ] || fail "no compressed manual page for $program"
  gzip -t "$page" 2>/dev/null || fail "$program.1.gz is not gzipped"
  # -ww: every warning groff knows; the page must render without one.
  out="$(gzip -dc "$page" | groff -man -ww -z 2>&1)"
  [ -z "$out" ] || fail "$program.1: $out"
done

# Debian's machine-readable copyright file and the changelog, where packages keep them.
doc="$prefix/share/doc/brindle"
head -1 "$doc/copyright" 2>/dev/null |
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "no machine-readable copyright file in share/doc/brindle"
grep -q '^Copyright: ' "$doc/copyright" || fail "the copyright file names no holder"
gzip -dc "$doc/changelog.gz" 2>/dev/null | head -1 | grep -q '^brindle (' ||
  fail "no gzipped changelog in share/doc/brindle"

desktop=("$prefix"/share/applications/*.desktop)
[ ${#desktop[@]} -eq 1 ] && [ -f "${desktop[0]}" ] || fail "no single .desktop entry"
desktop-file-validate "${desktop[0]}"
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || fail "no metainfo"
appstreamcli validate --no-net "${metainfo[0]}"
[ "$(basename "${desktop[0]}" .desktop)" = "$(basename "${metainfo[0]}" .metainfo.xml)" ] ||
  fail "the .desktop entry and the metainfo are not named alike"

icon="$(sed -n 's/^Icon=//p' "${desktop[0]}")"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
for size in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not $size x $size"
done

# The screenshots the metainfo names (when an address for them was given) are the ones in the
# tree, at the sizes it gives.
grep -o 'width="[0-9]*" height="[0-9]*">[^<]*' "$root/assets/desktop/brindle.metainfo.xml.in" |
  while read -r line; do
    width="$(echo "$line" | sed 's/width="\([0-9]*\)".*/\1/')"
    height="$(echo "$line" | sed 's/.*height="\([0-9]*\)".*/\1/')"
    shot="$root/assets/desktop/screenshots/$(basename "${line##*>}")"
    file "$shot" | grep -q "PNG image data, $width x $height" || fail "$shot is not $width x $height"
  done
# An address nobody serves would show as broken pictures in a software centre.
if grep -q '<image' "${metainfo[0]}"; then
  grep '<image' "${metainfo[0]}" | grep -v -q '>https://' && fail "a screenshot not named by https"
  grep -q '<image[^>]*>https://[^/<]*\.invalid[/<]' "${metainfo[0]}" &&
    fail "a screenshot named under .invalid"
fi

"$prefix/bin/brindle" --version | grep -q '^brindle ' || fail "brindle --version"
"$prefix/bin/brindle" --help | grep -q '^Usage: brindle \[FOLDER\]' || fail "brindle --help"
status=0
"$prefix/bin/brindle" --no-such-option 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with $status, not 2"
echo "check-install: the installed files are valid"
