#!/usr/bin/env bash
# Without a display to open, the window cannot start: the program must say so in one French line
# and exit with status 2, whether no display is named, the one named does not answer, or the Qt
# platform asked for does not exist (never a crash and a core dump).
set -u
nb=$(printf '\302\240')  # French typography: the non-breaking space before a colon
program=$1
status=0
# The program's own home, runtime folder and locale: nothing of the user's is read or written, and
# the Wayland client library finds the runtime folder it asks for.
home=$(mktemp -d) || exit 1
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
# name | environment (env arguments)
while IFS='|' read -r name environment; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_RUNTIME_DIR="$home/runtime" LC_ALL=C.UTF-8 $environment "$program" 2>&1 </dev/null)
  rc=$?
  lines=$(printf '%s\n' "$out" | grep -c .)
  if [ "$rc" -ne 2 ] || [ "$lines" -ne 1 ] || ! printf '%s' "$out" | grep -q "^corpulix${nb}: .*affichage"; then
    echo "FAIL: $name: exit status $rc, expected 2 and one line about the display, got:"
    printf '%s\n' "$out"
    status=1
  else
    echo "ok: $name: $out"
  fi
done <<'CASES'
no display named|
a display that does not answer|DISPLAY=:999
a Wayland display that does not answer|WAYLAND_DISPLAY=corpulix-none QT_QPA_PLATFORM=wayland
a platform that does not exist|QT_QPA_PLATFORM=nosuch
CASES
exit "$status"
