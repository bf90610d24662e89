#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its control fields, lintian's verdict (hardening
# included) and its file list, unpacks it with dpkg -x into a scratch root and runs the unpacked
# program as its menu entry says: window and help index.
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
# Found by dpkg-shlibdeps from what the program links, and named by hand for what it loads (libcups,
# opened when printing first asks).
names() { sed 's/, /\n/g' <<<"$1" | cut -d' ' -f1; }
for need in libqt6widgets6 libqt6printsupport6 libcups2 libjpeg62-turbo libstdc++6 fonts-liberation2 \
  libqt6sql6-sqlite libqt6sql6-psql; do
  names "$depends" | grep -qxF "$need" || fail "no dependency on $need"
done
# The VNC and TUIO plugins are of no use; Wayland's plugin and Qt's translations are welcome only.
names "$depends" | grep -qxF qt6-qpa-plugins && fail "a dependency on qt6-qpa-plugins"
recommends=$(field Recommends)
for want in qt6-wayland qt6-translations-l10n; do
  names "$depends" | grep -qxF "$want" && fail "$want is a dependency, not a recommendation"
  names "$recommends" | grep -qxF "$want" || fail "$want is not recommended"
done
[ "$(field Homepage)" = "https://www.corpulix-marcillac.fr/" ] || fail "homepage $(field Homepage)"
field Description | grep -q "poids idéal" || fail "the description is not the French one"

# lintian as a distribution's reviewer runs it finds nothing but what only an archive upload can
# clear (the first upload closes the bug that announced the package).
lintian --pedantic "$deb" >"$out/lintian.log" 2>&1
remarks=$(grep -E '^[EWPX]: ' "$out/lintian.log" | grep -vE '^W: corpulix: initial-upload-closes-no-bugs ')
[ -z "$remarks" ] || fail "lintian --pedantic: $remarks"
# Hardened as Debian builds: lintian's hardening checks, informational ones included, find nothing.
lintian -I --tags hardening-no-relro,hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-pie \
  "$deb" >"$out/hardening.log" 2>&1
remarks=$(grep -E '^[EWIPX]: ' "$out/hardening.log")
[ -z "$remarks" ] || fail "not hardened: $remarks"

dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '/$' | LC_ALL=C sort >"$out/files.txt"
"$here/expected_files.sh" "$expected" "$help" | diff -u - "$out/files.txt" || fail "the package's files differ from the list"

dpkg -x "$deb" "$out/root" || fail "dpkg -x failed"
# Started as the menu entry starts it: its Exec line found on the unpacked root's PATH.
entry=$(ls "$out"/root/usr/share/applications/*.desktop)
command=$(sed -n 's/^Exec=//p' "$entry")
program=$(PATH="$out/root/usr/bin" command -v "$command") || fail "the menu entry runs \"$command\", not in the package"
"$here/show_program.sh" "$program" "$out/run"
