# Sourced by the whole-program tests: waits on what the worksheet window shows, instead of
# sleeping for a guess. Needs xdotool and ImageMagick's import and convert.

# The ideal weight field (the window's field at 208, 356) is painted and has text in it (filled)
# or none (empty).
# Polls screenshots of the window for up to 30 s; false when the state never came.
# wait_for_results <window id> <filled|empty> <folder for the screenshot>
wait_for_results() {
  local wid=$1 wanted=$2 shot="$3/results-probe.png" share
  for _ in $(seq 150); do
    if import -window "$wid" "$shot" 2>/dev/null; then
      share=$(convert "$shot" -crop 90x15+212+358 +repage -colorspace Gray -threshold 50% \
        -format '%[fx:1-mean]' info: 2>/dev/null)
      # Pale yellow alone is an empty field; a field not painted yet is all dark.
      case "$wanted" in
        empty) [ "$share" = 0 ] && return 0 ;;
        filled) awk -v s="$share" 'BEGIN { exit !(s > 0 && s < 0.6) }' && return 0 ;;
      esac
    fi
    sleep 0.2
  done
  return 1
}

# Window $1 stands at x $2, y $3 on the screen; polls for up to 30 s.
# wait_for_position <window id> <x> <y>
wait_for_position() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  for _ in $(seq 300); do
    eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
    [ "${X:-}" = "$2" ] && [ "${Y:-}" = "$3" ] && return 0
    sleep 0.1
  done
  return 1
}

# Window $1 is painted: its screenshot holds more than one colour (a window not painted yet is
# uniform). Polls for up to 30 s. wait_for_paint <window id> <folder for the screenshot>
wait_for_paint() {
  local shot="$2/paint-probe.png"
  for _ in $(seq 150); do
    import -window "$1" "$shot" 2>/dev/null &&
      [ "$(convert "$shot" -format '%k' info: 2>/dev/null || echo 0)" -gt 1 ] && return 0
    sleep 0.2
  done
  return 1
}

# Answers Oui (Entrée) to the quit question that program $1, a child of this shell, has just been
# asked; the screen with the question is saved as $2. Waits up to 30 s for the box and up to 30 s for
# the program to end, which must end with status 0. Says what went wrong and is false otherwise.
# answer_quit_question <program's pid> <screenshot file>
answer_quit_question() {
  local pid=$1 dialog= status
  for _ in $(seq 300); do
    dialog=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Confirmation' 2>/dev/null | head -n 1)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || { echo "no quit question was asked"; return 1; }
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  import -window root "$2" 2>/dev/null
  xdotool key Return
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && { echo "the program still runs after answering Oui"; return 1; }
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || { echo "the program ended with status $status"; return 1; }
}
