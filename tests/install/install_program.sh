#!/usr/bin/env bash
# Installs the program's files with DESTDIR into a scratch root (prefix /usr, the Runtime
# component), checks that exactly the expected files are there and that the desktop files agree as
# installed, and runs the installed program:
# away from the build tree it must find its help in share/corpulix.
# Usage: install_program.sh <build folder> <expected file list> <help source folder> <output folder>
set -u
build=$1
expected=$2
help=$3
out=$4
here=$(dirname "$0")
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$out" && mkdir -p "$out"
root="$out/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr --component Runtime >"$out/install.log" 2>&1 ||
  { cat "$out/install.log"; fail "cmake --install failed"; }
(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$out/files.txt"
"$here/expected_files.sh" "$expected" "$help" | diff -u - "$out/files.txt" || fail "the installed files differ from the list"
# The metainfo, its desktop entry and its icon agree as installed.
appstreamcli validate-tree --no-net --no-color "$root" >"$out/validate-tree.log" 2>&1 ||
  { cat "$out/validate-tree.log"; fail "appstreamcli validate-tree rejects the installed tree"; }
if grep -E '^[EWI]: ' "$out/validate-tree.log"; then fail "appstreamcli validate-tree has remarks"; fi
"$here/show_program.sh" "$root/usr/bin/corpulix" "$out/run"
