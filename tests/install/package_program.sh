#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its control fields and its file list, unpacks it with
# dpkg -x into a scratch root and runs the unpacked program as its menu entry says: window and help
# index.
# Usage: package_program.sh <build folder> <expected file list> <help source folder> <output folder>
set -u
build=$1
expected=$2
help=$3
out=$4
here=$(dirname "$0")
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$out" && mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out/package" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; fail "cpack failed"; }
debs=("$out"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = corpulix ] || fail "package name $(field Package)"
[ "$(field Version)" = 4.0-1 ] || fail "version $(field Version)"
[ "$(field Section)" = science ] || fail "section $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
depends=$(field Depends)
echo "depends: $depends"
# Found by dpkg-shlibdeps from what the program links, and named by hand for what it loads.
for need in libqt6widgets6 libqt6printsupport6 libjpeg62-turbo libstdc++6 \
  qt6-qpa-plugins qt6-wayland qt6-translations-l10n fonts-liberation2 libqt6sql6-sqlite libqt6sql6-psql; do
  sed 's/, /\n/g' <<<"$depends" | cut -d' ' -f1 | grep -qxF "$need" || fail "no dependency on $need"
done
field Description | grep -q "poids idéal" || fail "the description is not the French one"

dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '/$' | LC_ALL=C sort >"$out/files.txt"
"$here/expected_files.sh" "$expected" "$help" | diff -u - "$out/files.txt" || fail "the package's files differ from the list"

dpkg -x "$deb" "$out/root" || fail "dpkg -x failed"
# Started as the menu entry starts it: its Exec line found on the unpacked root's PATH.
entry=$(ls "$out"/root/usr/share/applications/*.desktop)
command=$(sed -n 's/^Exec=//p' "$entry")
program=$(PATH="$out/root/usr/bin" command -v "$command") || fail "the menu entry runs \"$command\", not in the package"
"$here/show_program.sh" "$program" "$out/run"
