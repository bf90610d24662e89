#!/usr/bin/env bash
# Takes the metainfo's screenshot from the real window: starts the built program on a virtual X
# server, waits for its window and its start-up results, and saves the window as a PNG.
# Needs Xvfb, xdotool and ImageMagick (installed by tools/setup.sh --tests).
#   tools/take_screenshot.sh [program] [output]
# defaults: build/app/corpulix and data/screenshots/main-window.png
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/app/corpulix}")
output=${2:-data/screenshots/main-window.png}
mkdir -p "$(dirname "$output")"
output=$(realpath "$output")

if [ "${3:-}" != "--inside" ]; then
  exec tools/with_xvfb.sh 1024x768x24 "$0" "$program" "$output" --inside
fi
. tests/e2e/window_probe.sh

unset QT_QPA_PLATFORM
LC_ALL=fr_FR.UTF-8 "$program" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT
wid=
for _ in $(seq 1 300); do
  wid=$(xdotool search --onlyvisible --name '^ CORPULIX 4.0$' 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "take_screenshot: no window appeared" >&2; exit 1; }
probe=$(mktemp -d)
wait_for_results "$wid" filled "$probe" || { echo "take_screenshot: no start-up results" >&2; exit 1; }
rm -rf "$probe"
# The window's rounded corners are cut away by its shape; the grab shows the black screen there,
# which becomes transparent.
import -window "$wid" "$output"
convert "$output" -alpha set -fill none -fuzz 2% \
  -draw 'color 0,0 floodfill' -draw 'color 703,0 floodfill' \
  -draw 'color 0,528 floodfill' -draw 'color 703,528 floodfill' "$output"
echo "$output"
