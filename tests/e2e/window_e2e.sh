#!/usr/bin/env bash
# The real program on a virtual X server: the window opens centred with its corners cut away, shows
# the olive gradient and the filled result fields, and a right click on its background answered
# with Enter (the default "Oui") ends the program with status 0.
# Usage: window_e2e.sh <corpulix program> <output folder>
set -u
# The window titles are matched in UTF-8: the locale is the test's own,
# whatever the shell that started it had.
export LC_ALL=C.UTF-8
program=$1
out=$2
mkdir -p "$out"

here=$(dirname "$0")
if [ "${3:-}" != "--inside" ]; then
  exec "$here/../../tools/with_xvfb.sh" 1024x768x24 "$0" "$program" "$out" --inside
fi
. "$here/window_probe.sh"

fail() { echo "FAIL: $*"; exit 1; }
unset QT_QPA_PLATFORM
# A home of the test's own: nothing Qt keeps there touches the user's.
mkdir -p "$out/home"
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config"
"$program" >"$out/program.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT

# Wait up to 30 s for the window (its title is the application title): a sanitizer build on a
# busy machine takes that long.
for _ in $(seq 1 300); do
  wid=$(xdotool search --onlyvisible --name 'CORPULIX 4.0' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "${wid:-}" ] || fail "no window appeared"
wait_for_results "$wid" filled "$out" || fail "the start-up computation showed no results"

import -window root "$out/screen.png" || fail "no screenshot"
pixel() { convert "$out/screen.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
near() {  # near <x> <y> <r> <g> <b> <tolerance>: the screenshot's pixel is that colour
  IFS=, read -r r g b <<<"$(pixel "$1" "$2")"
  for pair in "$r:$3" "$g:$4" "$b:$5"; do
    d=$(( ${pair%%:*} - ${pair##*:} )); d=${d#-}
    [ "$d" -le "$6" ] || { echo "pixel $1,$2 is $r,$g,$b, expected about $3,$4,$5"; return 1; }
  done
}
# The window is centred: 704 x 529 on 1024 x 768 puts its corner at (160, 119).
x0=160; y0=119
near $((x0 + 1)) $((y0 + 1)) 0 0 0 0 || fail "the top-left corner is not cut away"
near $((x0 + 702)) $((y0 + 527)) 0 0 0 0 || fail "the bottom-right corner is not cut away"
near $((x0 + 6)) $((y0 + 264)) 56 56 0 4 || fail "the gradient does not start dark olive"
near $((x0 + 697)) $((y0 + 264)) 184 184 0 4 || fail "the gradient does not end light olive"
near $((x0 + 2)) $((y0 + 264)) 255 255 255 60 || fail "no white outline at the left edge"
near $((x0 + 300)) $((y0 + 360)) 255 255 183 0 || fail "the ideal weight field is not pale yellow"
# The chart fills the panel but for its 8-px white margin.
near $((x0 + 340)) $((y0 + 300)) 255 255 255 0 || fail "the chart panel is not white"

# Right click on the background between the heading and the fields, then Enter for "Oui".
xdotool mousemove $((x0 + 100)) $((y0 + 140)) click 3
answer_quit_question "$pid" "$out/question.png" || fail "after the right click"
trap - EXIT
echo "ok: window centred, rounded and filled; quit after Oui"
