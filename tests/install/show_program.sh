#!/usr/bin/env bash
# Runs an installed or unpacked Corpulix on a virtual X server of its own: its 704 x 529 window must
# show, and F1 must open the help window at its index page without an error box. The screenshots
# stay in the output folder (taken as soon as each window is mapped: they are for looking at, not
# checked).
# Usage: show_program.sh <corpulix program> <output folder>
set -u
program=$1
out=$2
mkdir -p "$out"

fail() { echo "FAIL: $*"; cat "$out/program.log" 2>/dev/null; exit 1; }
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb missing: skipped"; exit 77; }

# A virtual X server of the test's own, on a display number it picks itself.
rm -f "$out/display" && mkfifo "$out/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" >/dev/null 2>&1 &
xvfb=$!
pid=
trap 'kill $pid "$xvfb" 2>/dev/null; wait 2>/dev/null' EXIT
read -r number <"$out/display" || fail "Xvfb did not start"
export DISPLAY=:$number
wait_for_window() {  # wait_for_window <name pattern>: prints the first visible window's id
  local id
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

unset QT_QPA_PLATFORM
"$program" >"$out/program.log" 2>&1 &
pid=$!

wid=$(wait_for_window '^ CORPULIX 4.0$') || fail "no window appeared"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" -eq 704 ] && [ "$HEIGHT" -eq 529 ] || fail "the window is ${WIDTH} x ${HEIGHT}, not 704 x 529"
import -window root "$out/window.png" || fail "no screenshot of the window"

xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key F1
help=$(wait_for_window '^Aide de CORPULIX') || fail "F1 opened no help window"
import -window root "$out/help.png" || fail "no screenshot of the help"
# A missing help file is reported in an error box titled like the main window.
boxes=$(xdotool search --onlyvisible --name '^ CORPULIX 4.0$' 2>/dev/null | wc -l)
[ "$boxes" -eq 1 ] || fail "an error box opened beside the help window"
title=$(xdotool getwindowname "$help")
echo "ok: window 704 x 529, help window \"$title\""
