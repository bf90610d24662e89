#!/usr/bin/env bash
# The real program on a Wayland compositor (Weston, nested in a virtual X server so that xdotool
# can drive its pointer): the window shows with its corners cut away (transparent, the black
# desktop shows through), "Nouveau" clears the results, and dragging the window's background moves
# the window by what the mouse moved (the compositor moves it).
# Usage: wayland_e2e.sh <corpulix program> <work folder>
# Exit status: 0 passed, 1 failed, 77 skipped (Weston or a tool is missing, or Weston cannot start).
set -u
program=$(realpath -m "$1")
work=$(realpath -m "$2")

skip() { echo "skipped: $*"; exit 77; }
fail() {
  echo "FAIL: $*"
  [ -f "$work/program.log" ] && tail -20 "$work/program.log"
  exit 1
}
for tool in weston Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

rm -rf "$work"
mkdir -p "$work/runtime" || fail "cannot create $work"
chmod 700 "$work/runtime"

xvfb_pid=""
weston_pid=""
program_pid=""
stop() {  # the process id in $1
  if [ -n "$1" ]; then
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
  fi
}
stop_everything() {
  stop "$program_pid"
  stop "$weston_pid"
  stop "$xvfb_pid"
}
trap stop_everything EXIT

width=1280
height=1024
Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || skip "Xvfb did not start"
  sleep 0.1
done
export DISPLAY=":$(head -1 "$work/display")"

# A black desktop without panel or animations: whatever is not black is the program's.
cat >"$work/weston.ini" <<INI
[core]
shell=desktop-shell.so
idle-time=0
[shell]
background-color=0xff000000
panel-position=none
locking=false
animation=none
startup-animation=none
INI
export XDG_RUNTIME_DIR="$work/runtime"
socket=corpulix-e2e
weston --backend=x11-backend.so --use-pixman --config="$work/weston.ini" --socket="$socket" \
  --width="$width" --height="$height" >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || skip "weston did not start: $(tail -3 "$work/weston.log")"
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || skip "weston opened no socket"

# The pointer waits in the bottom-right corner, which the bounds below leave out. It enters the
# compositor's X window only once that window is mapped, so that the compositor takes the pointer
# over at once rather than at some later motion.
for _ in $(seq 50); do
  xdotool search --onlyvisible --class weston >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool mousemove 0 0
sleep 0.1
xdotool mousemove $((width - 1)) $((height - 1))

# The program speaks Wayland only: no X display for it.
env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$program" >"$work/program.log" 2>&1 &
program_pid=$!

shot() { import -window root "$work/$1.png" || fail "no screenshot"; }
# The bounds of what is not black, "width height left top", the pointer's corners left out: the
# compositor draws its own pointer at the top-left corner until the first motion reaches it, and
# the X pointer waits in the bottom-right one. The window is centred, far from both.
bounds() {
  convert "$work/$1.png" -fill black -draw "rectangle 0,0 31,31" \
    -draw "rectangle $((width - 32)),$((height - 32)) $width,$height" -fuzz 1% -trim \
    -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+'
}
pixel() { convert "$work/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }
# Share of dark pixels in width x height + left + top of screenshot $1.
ink() { convert "$work/$1.png" -crop "$2x$3+$4+$5" +repage -colorspace Gray -threshold 50% -format '%[fx:1-mean]' info:; }

# The window shows: 702 x 527 visible pixels, the rounded region from (2, 2) of the 704 x 529 window.
for _ in $(seq 100); do
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
  shot start
  read -r w h left top <<<"$(bounds start)"
  [ "$w $h" = "702 527" ] && break
  sleep 0.2
done
[ "$w $h" = "702 527" ] || fail "no 702 x 527 window on the desktop (found $w x $h)"
x0=$((left - 2))
y0=$((top - 2))
# The start-up computation fills the ideal weight (the field at 208, 356).
for _ in $(seq 50); do
  [ "$(ink start 90 15 $((x0 + 212)) $((y0 + 358)))" != 0 ] && break
  sleep 0.2
  shot start
done
echo "ok: window shown at $x0,$y0"

# Rounded: the corners are transparent, the edges' middles are the window's.
for corner in "2 2" "703 2" "2 528" "703 528" "10 10"; do
  set -- $corner
  [ "$(pixel start $((x0 + $1)) $((y0 + $2)))" = "0,0,0" ] || fail "corner $1,$2 is not transparent"
done
for edge in "2 264" "703 264" "352 2" "352 528"; do
  set -- $edge
  [ "$(pixel start $((x0 + $1)) $((y0 + $2)))" != "0,0,0" ] || fail "edge $1,$2 is not the window's"
done
echo "ok: corners transparent, edges drawn"

# "Nouveau" (the picture at 352, 88) clears the ideal weight.
[ "$(ink start 90 15 $((x0 + 212)) $((y0 + 358)))" != 0 ] || fail "the ideal weight is empty at start"
# The nested compositor sometimes misses the first motions from the X server (its own pointer is
# then still drawn at the top-left corner): move, wait and click again, up to three times. A click
# on "Nouveau" twice clears the same record.
for _ in 1 2 3; do
  xdotool mousemove $((x0 + 360)) $((y0 + 96))
  sleep 0.2
  xdotool mousemove $((x0 + 368)) $((y0 + 104))
  sleep 0.3
  xdotool click 1
  for _ in $(seq 15); do
    shot nouveau
    [ "$(ink nouveau 90 15 $((x0 + 212)) $((y0 + 358)))" = 0 ] && break 2
    sleep 0.2
  done
done
[ "$(ink nouveau 90 15 $((x0 + 212)) $((y0 + 358)))" = 0 ] || fail "Nouveau did not clear the ideal weight"
echo "ok: Nouveau cleared the results"

# Dragging the background between the heading and the fields: the compositor moves the window.
# Each step waits, so that the compositor sees the button held when the program asks it to move.
gx=$((x0 + 100))
gy=$((y0 + 140))
xdotool mousemove "$gx" "$gy"
sleep 0.2
xdotool mousedown 1
for step in "5 3" "30 16" "90 48" "150 80"; do
  set -- $step
  sleep 0.3
  xdotool mousemove $((gx + $1)) $((gy + $2))
done
sleep 0.3
xdotool mouseup 1
for _ in $(seq 50); do
  shot dragged
  read -r w h left top <<<"$(bounds dragged)"
  [ "$((left - 2))" -eq $((x0 + 150)) ] && [ "$((top - 2))" -eq $((y0 + 80)) ] && break
  sleep 0.2
done
[ "$((left - 2))" -eq $((x0 + 150)) ] && [ "$((top - 2))" -eq $((y0 + 80)) ] ||
  fail "dragged by 150,80 the window went from $x0,$y0 to $((left - 2)),$((top - 2))"
echo "ok: the drag moved the window by 150,80"
