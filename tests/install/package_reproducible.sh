#!/usr/bin/env bash
# Two packages of the same build, made at different moments, are the same bytes, and their files
# carry the date of the source's last commit rather than the moment they were built or packed.
# Usage: package_reproducible.sh <build folder> <source folder> <output folder>
set -u
build=$1
source=$2
out=$3
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$out" && mkdir -p "$out"
pack() {  # pack <name>: one package into $out/<name>, unset SOURCE_DATE_EPOCH (the build sets it)
  env -u SOURCE_DATE_EPOCH cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out/$1" >"$out/$1.log" 2>&1 ||
    { cat "$out/$1.log"; fail "cpack failed"; }
  ls "$out/$1"/*.deb
}
first=$(pack first) || exit 1
# The second package starts in a later second than the first ended, so a timestamp of the moment
# differs between them (bounded wait: at most one second).
started=$(date +%s)
while [ "$(date +%s)" = "$started" ]; do :; done
second=$(pack second) || exit 1
cmp "$first" "$second" || fail "two packages of the same build differ"

if commit=$(git -C "$source" log -1 --format=%ct 2>/dev/null); then
  when=$(date -u -d "@$commit" '+%Y-%m-%d %H:%M')
  dpkg-deb --fsys-tarfile "$first" | TZ=UTC tar -tv --full-time | awk '{print $4, substr($5, 1, 5)}' |
    sort -u >"$out/dates.txt"
  [ "$(cat "$out/dates.txt")" = "$when" ] || fail "the files are not dated $when (last commit): $(head -3 "$out/dates.txt")"
fi
echo "ok: two packages of the build are the same $(stat -c %s "$first") bytes"
