#!/usr/bin/env bash
# Start-up of Corpulix against a bare Qt window with text, and the cost of the first export and
# print, on a virtual X server of its own (no window manager, no compositor: the window is mapped
# as soon as the program asks).
#
#   bench/startup/run.sh [build folder] [rounds] [other program...]    (defaults: build, 30)
#
# Other programs (another build's corpulix, say) run in the same interleaved rounds.
# Prints the medians of interleaved rounds: time from exec to the first window mapped, resident
# and proportional memory after 1.5 s idle, each with its ratio to the bare window, and the middle
# half of the rounds (quartiles) of the times and of each round's ratios; then the
# medians of the first-use probe in fresh processes: save dialog on screen, export written, print
# spooled (milliseconds).
set -euo pipefail
build=$(realpath "${1:-build}")
rounds=${2:-30}
shift $(($# < 2 ? $# : 2))
bench="$build/bench/startup"

# The server picks a free display number and writes it to us; another server starting at the same
# moment may take the same number, so try again until one answers. -noreset: the server would
# otherwise reset whenever its last client leaves, and refuse the next one meanwhile.
start_server() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  read -r number <"$fifo" || true
  rm -f "$fifo"
  export DISPLAY=:$number
  sleep 0.2
  xdpyinfo >/dev/null 2>&1
}
for _ in 1 2 3 4 5; do
  start_server && break
  kill "$xvfb" 2>/dev/null || true
done
export QT_QPA_PLATFORM=xcb

# The programs see a private home, so that no user's settings or files come into the figures.
home=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home/run

"$bench/startup_probe" "$rounds" "$bench/bare_window" "$build/app/corpulix" "$@"

median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
first_use() {
  local runs
  runs=$(for _ in $(seq "$rounds"); do "$bench/first_use_probe" "$@"; done)
  for column in 1 2 3; do printf '%8s' "$(awk -v c="$column" '{ print $c }' <<<"$runs" | median)"; done
}
echo
echo "first use, medians of $rounds fresh processes (ms): save dialog shown, export written, print spooled"
echo "  click at once:            $(first_use)"
echo "  pointer over the picture: $(first_use --hover)"
