#!/usr/bin/env bash
# Runs an installed or unpacked Corpulix on a virtual X server of its own: its 704 x 529 window must
# show, and F1 must open the help window at its index page without an error box. The screenshots
# stay in the output folder.
# Usage: show_program.sh <corpulix program> <output folder>
set -u
program=$1
out=$2
mkdir -p "$out"

here=$(dirname "$0")
if [ "${3:-}" != "--inside" ]; then
  exec "$here/../../tools/with_xvfb.sh" 1024x768x24 "$0" "$program" "$out" --inside
fi
. "$here/../e2e/window_probe.sh"

fail() { echo "FAIL: $*"; cat "$out/program.log" 2>/dev/null; exit 1; }
wait_for_window() {  # wait_for_window <name pattern>: prints the first visible window's id
  local id
  for _ in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

unset QT_QPA_PLATFORM
"$program" >"$out/program.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT

wid=$(wait_for_window '^ CORPULIX 4.0$') || fail "no window appeared"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" -eq 704 ] && [ "$HEIGHT" -eq 529 ] || fail "the window is ${WIDTH} x ${HEIGHT}, not 704 x 529"
wait_for_results "$wid" filled "$out" || fail "the start-up computation showed no results"
import -window root "$out/window.png" || fail "no screenshot of the window"

xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key F1
help=$(wait_for_window '^Aide de CORPULIX') || fail "F1 opened no help window"
wait_for_paint "$help" "$out" || fail "the help window shows nothing"
import -window root "$out/help.png" || fail "no screenshot of the help"
# A missing help file is reported in an error box titled like the main window.
boxes=$(xdotool search --onlyvisible --name '^ CORPULIX 4.0$' 2>/dev/null | wc -l)
[ "$boxes" -eq 1 ] || fail "an error box opened beside the help window"
title=$(xdotool getwindowname "$help")
echo "ok: window 704 x 529, help window \"$title\""
