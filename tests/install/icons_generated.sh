#!/usr/bin/env bash
# The committed icons are what tools/draw_icons makes of its drawing: the SVG byte for byte, each
# PNG pixel for pixel (within a small colour tolerance, as antialiasing may differ between Qt
# builds).
# Usage: icons_generated.sh <draw_icons program> <committed icons folder> <output folder>
set -u
generator=$1
committed=$2
out=$3
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$out" && mkdir -p "$out"
QT_QPA_PLATFORM=offscreen "$generator" "$out" 2>/dev/null || fail "the generator failed"
(cd "$committed" && find . -type f | LC_ALL=C sort) >"$out/committed.txt"
(cd "$out" && find hicolor -type f | sed 's|^|./|' | LC_ALL=C sort) >"$out/generated.txt"
diff -u "$out/committed.txt" "$out/generated.txt" || fail "the generator makes other files than those committed"
while read -r file; do
  case "$file" in
    *.svg) cmp -s "$committed/$file" "$out/$file" || fail "$file differs from what the generator writes" ;;
    *.png)
      differing=$(compare -metric AE -fuzz 3% "$committed/$file" "$out/$file" null: 2>&1) ||
        fail "$file: $differing pixels differ from what the generator draws"
      ;;
  esac
done <"$out/committed.txt"
echo "ok: the icons are up to date"
