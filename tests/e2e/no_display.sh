#!/usr/bin/env bash
# Without a display to open, the window cannot start: the program must say so in one French line
# and exit with status 2, whether no display is named, the one named does not answer, or the Qt
# platform asked for does not exist (never a crash and a core dump).
set -u
program=$1
status=0
# A runtime folder of the test's own: without one the Wayland client library complains on its own.
XDG_RUNTIME_DIR=$(mktemp -d) || exit 1
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
# name | environment (env arguments)
while IFS='|' read -r name environment; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $environment "$program" 2>&1 </dev/null)
  rc=$?
  lines=$(printf '%s\n' "$out" | grep -c .)
  if [ "$rc" -ne 2 ] || [ "$lines" -ne 1 ] || ! printf '%s' "$out" | grep -q "^corpulix : .*affichage"; then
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
