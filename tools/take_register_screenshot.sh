#!/usr/bin/env bash
# Takes the metainfo's screenshot of the register window from the real program: files a few
# patients' visits in a private register through the command line, starts the built program on a
# virtual X server over that register, opens the register window with its key (Ctrl+R), types
# the first letters of a name and chooses the patient whose weight is falling, then saves the window
# as a PNG once it has stopped changing. Needs Xvfb, xdotool and ImageMagick (installed by
# tools/setup.sh --tests).
#   tools/take_register_screenshot.sh [program] [output]
# defaults: build/app/corpulix and data/screenshots/register-window.png
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/app/corpulix}")
output=${2:-data/screenshots/register-window.png}
mkdir -p "$(dirname "$output")"
output=$(realpath "$output")

if [ "${3:-}" != "--inside" ]; then
  exec tools/with_xvfb.sh 1280x1024x24 "$0" "$program" "$output" --inside
fi
. tests/e2e/window_probe.sh

# A home of its own: no user's settings or register come into the picture.
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -m 700 "$work/home" "$work/home/run"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_RUNTIME_DIR=$work/home/run LC_ALL=fr_FR.UTF-8
register=$work/registre.sqlite

# file <surname> <first name> <birth date> <sex> <height> then "date weight" pairs
file() {
  local surname=$1 first=$2 born=$3 sex=$4 height=$5
  shift 5
  while [ $# -gt 1 ]; do
    QT_QPA_PLATFORM=offscreen "$program" --registre "$register" --nom "$surname" --prenom "$first" \
      --naissance "$born" --sexe "$sex" --taille "$height" --poids "$2" --examen "$1" --enregistrer >/dev/null
    shift 2
  done
}
file Bernard Élise 1968-04-21 F 165 2025-03-11 63,5 2025-10-02 64 2026-06-18 64,5
file Dubois Anne 1980-11-02 F 170 2026-02-09 71 2026-09-14 69,5
file Garnier Paul 1959-06-30 M 176 2024-11-05 88 2025-05-12 86,5 2026-01-20 85 2026-11-03 83,5
file Lefèvre Jean 1974-09-12 M 182 2026-09-12 80,5
file Maillard Hélène 1963-02-14 F 168 2025-09-30 66 2026-03-17 67,5 2026-09-29 68
file Marie Thomas 1988-05-23 M 179 2026-05-05 77,5
file Masson Odile 1939-12-03 F 155 2024-06-11 58 2025-06-10 57 2026-06-09 56,5
file Mathieu Karim 1971-08-19 M 174 2025-11-18 92 2026-05-26 89,5 2026-12-15 87
file Marchand Louis 1945-01-17 M 171 2025-12-01 74 2026-10-19 75
# The patient in the picture: steady for a year, then losing weight, faster in the last month.
file Martin Claire 1951-03-08 F 162 \
  2025-06-03 71,5 2025-08-26 72 2025-11-04 71,5 2026-01-13 72 2026-03-24 71 \
  2026-06-22 70 2026-09-01 67,5 2026-10-27 65,5 2026-11-24 63,5 2026-12-22 60
file Moreau Sophie 1992-07-05 F 158 2026-04-28 55 2026-12-01 56,5

unset QT_QPA_PLATFORM
"$program" --registre "$register" >/dev/null 2>&1 &
pid=$!
main=
for _ in $(seq 1 300); do
  main=$(xdotool search --all --onlyvisible --pid "$pid" --name '^ CORPULIX 4.0$' 2>/dev/null | head -n 1) &&
    [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || { echo "take_register_screenshot: no window appeared" >&2; exit 1; }
wait_for_results "$main" filled "$work" || { echo "take_register_screenshot: no start-up results" >&2; exit 1; }

xdotool windowfocus --sync "$main" 2>/dev/null
xdotool key ctrl+r
wid=
for _ in $(seq 1 300); do
  wid=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Registre des patients$' 2>/dev/null | head -n 1) &&
    [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "take_register_screenshot: no register window appeared" >&2; exit 1; }
wait_for_paint "$wid" "$work" || { echo "take_register_screenshot: the register window was not painted" >&2; exit 1; }
# The search field has the focus: "ma" finds six patients, MAILLARD to MATHIEU; Down goes to the
# list on the first, three more choose MARTIN.
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool type --delay 30 ma
xdotool key --delay 30 Down Down Down Down
# Grabs until two in a row are the same: the list, the visits and the chart are all drawn.
previous=
for _ in $(seq 1 150); do
  import -window "$wid" "$work/shot.png"
  sum=$(md5sum <"$work/shot.png")
  [ "$sum" = "$previous" ] && break
  previous=$sum
  sleep 0.2
done
[ "$sum" = "$previous" ] || { echo "take_register_screenshot: the window never settled" >&2; exit 1; }
cp "$work/shot.png" "$output"
echo "$output"
