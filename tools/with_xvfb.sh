#!/usr/bin/env bash
# Runs a command on a virtual X server of its own and stops the server afterwards.
#   tools/with_xvfb.sh <width>x<height>x<depth> <command> [arguments...]
# Xvfb picks a free display number itself (-displayfd) and says it only once it accepts
# connections, so several runs at once (ctest -j) each get a display of their own. The command
# sees DISPLAY set; its exit status is this script's. Exit status 77 (skipped)
# when Xvfb is not installed, 1 when it does not start within 30 s.
set -u
[ $# -ge 2 ] || { echo "usage: with_xvfb.sh <width>x<height>x<depth> <command> [arguments...]" >&2; exit 2; }
geometry=$1
shift
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb missing: skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/with_xvfb.XXXXXX")
Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
stop_server() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap stop_server EXIT

for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "with_xvfb.sh: Xvfb did not start: $(tail -3 "$work/xvfb.err")" >&2
  exit 1
fi
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY
"$@"
