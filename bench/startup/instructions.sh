#!/usr/bin/env bash
# Instructions of a window program's start-up, which the machine's load does not move: from exec to
# the map request of its window, and from there to the end of its first frame (the last backing
# store flush before the program goes idle), under callgrind on a virtual X server of its own.
#
#   bench/startup/instructions.sh [build folder] [program...]   (default: the bare window and corpulix)
#
# Prints one line a program; the dumps stay in a temporary folder named on the line, for
# callgrind_annotate (part 1: up to the map; the next parts: one flush each).
set -euo pipefail
build=$(realpath "${1:-build}")
shift $(($# > 0 ? 1 : 0))
[ $# -gt 0 ] || set -- "$build/bench/startup/bare_window" "$build/app/corpulix"
here=$(dirname "$(realpath "$0")")
if [ "${CORPULIX_INSTRUCTIONS_INSIDE:-}" != 1 ]; then
  CORPULIX_INSTRUCTIONS_INSIDE=1 exec "$here/../../tools/with_xvfb.sh" 1280x1024x24 "$0" "$build" "$@"
fi
export QT_QPA_PLATFORM=xcb
total() { awk '/^summary:/ { print $2 }' "$1"; }
for program in "$@"; do
  out=$(mktemp -d "${TMPDIR:-/tmp}/startup-instructions.XXXXXX")
  mkdir -m 700 "$out/home" "$out/home/run"
  HOME=$out/home XDG_CONFIG_HOME=$out/home/.config XDG_CACHE_HOME=$out/home/.cache \
    XDG_RUNTIME_DIR=$out/home/run valgrind --tool=callgrind --callgrind-out-file="$out/cg.%p" \
    --dump-before='QXcbWindow::show*' --dump-after='QBackingStore::flush*' "$program" >/dev/null 2>"$out/log" &
  pid=$!
  # Idle: no new dump for 4 s once the first frame has been flushed (at most 60 s in all).
  last=-1 quiet=0
  for _ in $(seq 120); do
    sleep 0.5
    count=$(find "$out" -name "cg.$pid.*" | wc -l)
    if [ "$count" -ge 2 ] && [ "$count" -eq "$last" ]; then quiet=$((quiet + 1)); else quiet=0; fi
    last=$count
    [ "$quiet" -ge 8 ] && break
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  mapped=$(total "$out/cg.$pid.1")
  painted=0
  for part in "$out/cg.$pid".*; do
    [ "${part##*.}" -ge 2 ] && painted=$((painted + $(total "$part")))
  done
  awk -v name="$(basename "$program")" -v m="$mapped" -v p="$painted" -v out="$out" 'BEGIN {
    printf "%-24s to the map %6.1f M, map to first frame %5.1f M, in all %6.1f M  (%s)\n", name, m / 1e6, p / 1e6, (m + p) / 1e6, out }'
done
