#!/usr/bin/env bash
# Without a display the program must say so in one line and exit non-zero, not crash.
set -u
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# The program's own home and locale: nothing of the user's is read or written.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" XDG_CONFIG_HOME="$home/.config" \
  LC_ALL=C.UTF-8 "$program" 2>&1 </dev/null)
rc=$?
lines=$(printf '%s\n' "$out" | grep -c .)
if [ "$rc" -eq 0 ] || [ "$rc" -ge 128 ]; then echo "exit status $rc, expected a plain failure"; exit 1; fi
if [ "$lines" -ne 1 ] || ! printf '%s' "$out" | grep -q 'no display'; then
  echo "expected one line about the missing display, got:"; printf '%s\n' "$out"; exit 1
fi
echo "ok: $out"
