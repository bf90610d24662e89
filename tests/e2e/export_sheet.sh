#!/usr/bin/env bash
# "Exporter" in the real program on a virtual X server, as a user does it: a click on the command,
# the save dialog placed beside the window, a path typed into it, Enter. Then the file is checked
# with the PDF tools: one 794 x 1129 page, Helvetica and Helvetica-Bold only, the chart snapshot
# and the banner as JPEG images of their sizes in that order, the French texts and the sample
# patient's values, no body-mass index, and the pictures where they belong in a rendering.
#
# Usage: export_sheet.sh <corpulix program> <work folder>
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u
# The window titles are matched in UTF-8 ("Créer un document PDF"): the locale is the test's own,
# whatever the shell that started it had.
export LC_ALL=C.UTF-8
program=$(realpath -m "$1")
work=$(realpath -m "$2")

skip() { echo "skipped: $*"; exit 77; }
fail() {
  echo "FAIL: $*"
  [ -f "$work/program.err" ] && tail -20 "$work/program.err"
  exit 1
}
for tool in Xvfb xdotool import convert qpdf pdfinfo pdffonts pdfimages pdftotext pdftoppm; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

. "$(dirname "$0")/window_probe.sh"
rm -rf "$work"
mkdir -p "$work/home/Corpulix"
xvfb_pid=""
program_pid=""
stop_everything() {
  for pid in "$program_pid" "$xvfb_pid"; do
    [ -n "$pid" ] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  done
}
trap stop_everything EXIT

# Xvfb picks a free display itself and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# The dialog opens in ~/Corpulix when it exists; this home is the test's own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"

"$program" >"$work/program.out" 2>"$work/program.err" &
program_pid=$!

wait_window() {  # waits up to 30 s (a sanitizer build on a busy machine) for a visible window of the program named $1; prints its id
  local w
  for _ in $(seq 300); do
    w=$(xdotool search --all --onlyvisible --pid "$program_pid" --name "$1" 2>/dev/null | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
main_window=$(wait_window '^ CORPULIX 4.0$') || fail "the main window did not appear"
wait_for_results "$main_window" filled "$work" || fail "the first activation showed no results"

# "Exporter": the picture at x 496, y 88, 32 x 32.
xdotool mousemove --window "$main_window" 512 104 click 1
dialog=$(wait_window 'Créer un document PDF') || fail "no save dialog after Exporter"

# The window is centred: 704 x 529 on 1024 x 768 puts it at (160, 119); the dialog at +104, +130,
# where it moves once shown.
if ! wait_for_position "$dialog" 264 249; then
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  fail "the dialog is at $X, $Y instead of 264, 249"
fi
import -window root "$work/dialog.png" 2>/dev/null

# Typed without its extension, which the dialog adds. (xdotool cannot type accented letters
# reliably on a bare X server, so the name is plain.)
target="$work/home/Corpulix/fiche patient.pdf"
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+a
xdotool type --delay 20 "${target%.pdf}"
import -window root "$work/typed.png" 2>/dev/null
xdotool key Return
for _ in $(seq 300); do
  [ -s "$target" ] && break
  sleep 0.1
done
[ -s "$target" ] || fail "no file written at $target"

qpdf --check "$target" >"$work/qpdf.txt" 2>&1 || fail "qpdf --check: $(cat "$work/qpdf.txt")"
info=$(pdfinfo "$target") || fail "pdfinfo refuses the file"
grep -q '^Pages: *1$' <<<"$info" || fail "not one page: $info"
grep -q '^Page size: *794 x 1129 pts' <<<"$info" || fail "not 794 x 1129: $info"
grep -q '^Producer: *Quillset version 0.9$' <<<"$info" || fail "wrong producer: $info"

fonts=$(pdffonts "$target" | tail -n +3 | awk '{print $1}' | sort | tr '\n' ' ')
[ "$fonts" = "Helvetica Helvetica-Bold " ] || fail "fonts are '$fonts'"

# pdfimages lists in drawing order: page, num, type, width, height, color, comp, bpc, enc.
images=$(pdfimages -list "$target" | tail -n +3 | awk '{print $4 "x" $5 "/" $6 "/" $9}' | tr '\n' ' ')
[ "$images" = "457x337/rgb/jpeg 140x1044/rgb/jpeg " ] || fail "images are '$images'"

text=$(pdftotext -layout -enc UTF-8 "$target" -) || fail "pdftotext refuses the file"
# The values in the user's decimal separator, whichever it is.
for expected in "Calcul du poids idéal" "VEZIVODIDE" "Véronique" "12/09/1974" "Féminin" "Poids différentiel" \
  "Remarques" "170 cm" "64[.,]5 kg" "62[.,]14 kg" "52[.,]02 kg" "72[.,]25 kg" "2[.,]36 kg" "Version 4\.0"; do
  grep -qE -- "$expected" <<<"$text" || fail "'$expected' is not on the sheet: $text"
done
grep -qi "masse" <<<"$text" && fail "the body-mass index is on the sheet"

# Rendered at 72 dpi, one pixel per point.
pdftoppm -r 72 -png -singlefile "$target" "$work/sheet" || fail "pdftoppm refuses the file"
pixel() { convert "$work/sheet.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
[ "$(pixel 30 555)" = "255,255,255" ] || fail "the page is not white left of the banner"
IFS=, read -r r g b <<<"$(pixel 40 555)"
[ "$b" -lt 60 ] && [ "$r" -gt 80 ] || fail "the banner's middle is $r,$g,$b, not olive"
[ "$(pixel 240 445)" = "255,255,255" ] || fail "the page is not white left of the chart"
IFS=, read -r r g b <<<"$(pixel 250 290)"
[ "$r" -gt 235 ] && [ "$g" -gt 235 ] && [ "$b" -gt 235 ] || fail "the chart's corner is $r,$g,$b, not white"
# The orange ideal-weight bar somewhere in the snapshot's box (x 243 to 689, y 281 to 610).
convert "$work/sheet.png" -crop 446x329+243+281 +repage -fuzz 12% -fill black +opaque 'rgb(255,128,0)' \
  -format "%[fx:maxima.r]" info: | grep -q '^1' || fail "no orange bar in the chart snapshot"

kill -0 "$program_pid" 2>/dev/null || fail "the program ended during the export"

# The same record from the command line, drawn offscreen: the same sheet, but for its two dates.
"$program" --exporter "$work/command-line.pdf" --nom VEZIVODIDE --prenom "Véronique" --naissance 12/09/1974 \
  --sexe F --taille 170 --poids 64.5 2>>"$work/program.err" || fail "corpulix --exporter failed"
normalised() { sed -E 's/\(D:[0-9]{14}\)/(D:00000000000000)/g' "$1"; }
cmp <(normalised "$target") <(normalised "$work/command-line.pdf") ||
  fail "the command line's sheet differs from the window's"
echo "ok: exported through the dialog at 264, 249; one page, two fonts, two JPEG images, texts and pictures in place;"
echo "ok: the command line writes the same sheet"
