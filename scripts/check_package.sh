#!/usr/bin/env bash
# Installs a built package into a temporary root and checks it as a player's machine would see it:
# the desktop entry and metadata validate, the man page reads, the dependencies are installed
# packages, and the installed game starts headless from another folder and saves under XDG.
set -euo pipefail
deb=$(realpath "$1")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

# Debian's own package checker: errors fail, the rest is shown.
lintian_ok=0
report=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1) || lintian_ok=$?
echo "$report" | grep -v "^running with root privileges" || true
[ "$lintian_ok" -eq 0 ] || fail "lintian reports errors in the package"
dpkg-deb -x "$deb" "$root/install"
app=io.github.mergeduel.MergeDuel
desktop-file-validate "$root/install/usr/share/applications/$app.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$root/install/usr/share/metainfo/$app.metainfo.xml" >/dev/null ||
  fail "metainfo does not validate"
[ -s "$root/install/usr/share/merge-duel/prerendered/art/lobby/background_0.svg.png" ] || fail "no prerendered lobby background"
for size in 16 32 48 64 128 256 512; do
  [ -s "$root/install/usr/share/icons/hicolor/${size}x${size}/apps/$app.png" ] || fail "no ${size}px icon"
done
man -l "$root/install/usr/share/man/man6/merge-duel.6.gz" >/dev/null 2>&1 ||
  man -l "$root/install/usr/share/man/man6/merge-duel.6" >/dev/null || fail "man page does not read"

# Every dependency names a package that is installed here (so it exists in Debian and is enough to run).
depends=$(dpkg-deb -f "$deb" Depends)
echo "check_package: Depends: $depends"
IFS=',' read -ra entries <<<"$depends"
for entry in "${entries[@]}"; do
  name=$(echo "$entry" | sed 's/|.*//; s/(.*//; s/ //g')
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" ||
    fail "dependency $name is not an installed package"
done
for unwanted in libgtest libbenchmark libgmock nlohmann; do
  if echo "$depends" | grep -q "$unwanted"; then fail "depends on $unwanted"; fi
done

# The installed game, started from an unrelated folder, finds its content and saves under XDG.
mkdir -p "$root/elsewhere" "$root/xdg"
(cd "$root/elsewhere" && env -u MD_CONTENT_DIR XDG_DATA_HOME="$root/xdg" \
  "$root/install/usr/games/merge-duel" --headless --seconds 3 --seed 1 >"$root/run.log" 2>&1) ||
  { cat "$root/run.log" >&2; fail "the installed game did not run"; }
[ -s "$root/xdg/merge-duel/database.txt" ] || fail "no save under \$XDG_DATA_HOME/merge-duel"
grep -q "^content in $root/install/usr/games/../share/merge-duel\$" "$root/xdg/merge-duel/merge-duel.log" ||
  fail "the installed game does not use its installed content"
if grep -q "^error: content" "$root/xdg/merge-duel/merge-duel.log"; then fail "the installed game misses content"; fi
XDG_DATA_HOME="$root/xdg" "$root/install/usr/games/merge-duel" save check >/dev/null ||
  fail "the installed save tools find the fresh save faulty"
[ -z "$(ls -A "$root/elsewhere")" ] || fail "the game wrote into the folder it was started from"
echo "check_package: $(basename "$deb") installs and runs"
