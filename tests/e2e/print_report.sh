#!/usr/bin/env bash
# Prints the patient report from the program itself, as a user would, on a real print server:
# starts a CUPS server of its own with a PDF printer, starts Corpulix on a virtual display, clicks
# "Imprimer", answers "Oui" with the keyboard and checks what came out: the job's name, one A4
# page per print, and what the page shows (title rules, chart, filled or empty lines). It also
# checks the message printing gives when the print service does not answer, with no printer
# installed and with a queue that refuses jobs.
#
# Usage: print_report.sh <corpulix program> <work folder>
# Exit status: 0 passed, 1 failed, 77 skipped (not root, or a tool is missing).
set -u
# The window titles are matched in UTF-8 (" Aperçu avant impression"): the locale is the test's own,
# whatever the shell that started it had.
export LC_ALL=C.UTF-8
program=$(realpath -m "$1")
work=$(realpath -m "$2")

skip() { echo "skipped: $*"; exit 77; }
fail() {
  echo "FAIL: $*"
  [ -f "$work/log/error_log" ] && grep -E '^E ' "$work/log/error_log" | tail -20
  [ -f "$work/log/program.err" ] && tail -20 "$work/log/program.err"
  exit 1
}

# shellcheck source=print_server.sh
source "$(dirname "$0")/print_server.sh"
source "$(dirname "$0")/window_probe.sh"
require_print_server
for tool in compare Xvfb xdotool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

app_title=" CORPULIX 4.0"
xvfb_pid=""
program_pid=""

stop_program() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=""
  fi
}
stop_server() {  # the process id in $1
  if [ -n "$1" ]; then
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
  fi
}
stop_everything() {
  stop_program
  stop_server "$xvfb_pid"
  stop_print_server
}
trap stop_everything EXIT

start_print_server

# --- The virtual display ----------------------------------------------------------------------

# Xvfb picks a free display itself and writes its number to descriptor 3, so tests running side
# by side never race for the same display.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/log/xvfb.err" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/log/xvfb.err")"
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# --- Driving the program ----------------------------------------------------------------------

main_window=""

# The visible windows of the program other than the main window whose name matches $1.
windows_named() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
    [ "$w" = "$main_window" ] && continue
    xdotool getwindowname "$w" 2>/dev/null | grep -q -- "$1" && echo "$w"
  done
}
wait_window() {  # waits up to 30 s (a sanitizer build on a busy machine) for a window named $1; prints its id
  local w
  for _ in $(seq 300); do
    w=$(windows_named "$1" | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}

start_program() {
  : >"$work/log/program.err"
  "$program" >"$work/log/program.out" 2>"$work/log/program.err" &
  program_pid=$!
  main_window=""
  main_window=$(wait_window "^$app_title\$") || fail "the main window did not appear"
  wait_for_results "$main_window" filled "$work" || fail "the first activation showed no results"
}

# Clicks the command picture whose left edge is at x $1 in the command row (pictures 32 x 32 at y 88).
click_command() { xdotool mousemove --window "$main_window" $(($1 + 16)) 104 click 1; }
IMAGE1_NOUVEAU=352
IMAGE11_IMPRIMER=448

# "Imprimer", then "Oui" with the keyboard (Oui is the default button).
print_from_window() {
  click_command "$IMAGE11_IMPRIMER"
  local dialog
  dialog=$(wait_window '^Confirmation') || fail "no confirmation asked"
  xdotool windowfocus --sync "$dialog"
  xdotool key Return
}

# Waits for the program's message box; checks that the program said $1; closes the box.
expect_message() {
  local box
  box=$(wait_window "^$app_title\$") || fail "no message box after printing"
  grep -qF -- "$1" "$work/log/program.err" || fail "message '$1' not given: $(cat "$work/log/program.err")"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  echo "ok: message: $(grep -F -- "$1" "$work/log/program.err" | tail -1)"
}


below() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a < b)}'; }
mean() {  # mean brightness (0 black .. 1 white) of width x height + left + top of $page
  convert "$page" -crop "$1x$2+$3+$4" +repage -colorspace Gray -format '%[fx:mean]' info:
}
ink() {  # share of dark pixels in width x height + left + top of $page
  convert "$page" -crop "$1x$2+$3+$4" +repage -colorspace Gray -threshold 60% -format '%[fx:1-mean]' info:
}
colour_fraction() {  # share of the pixels of width x height + left + top close to colour $5
  convert "$page" -crop "$1x$2+$3+$4" +repage -fuzz 12% -fill '#00ff00' -opaque "$5" -fuzz 0 \
    -fill black +opaque '#00ff00' -channel G -separate -format '%[fx:mean]' info:
}
darkest_row() {  # darkest mean over rows $3..$4 of the band x $1..$2
  local y best=1 m
  for y in $(seq "$3" "$4"); do
    m=$(mean $(($2 - $1)) 1 "$1" "$y")
    below "$m" "$best" && best=$m
  done
  echo "$best"
}

# Page positions are the report's pixels plus the 38-pixel margin. A value label of the layout,
# by its band position and width; 1 px is left aside on every side for rendering differences.
label_ink() { ink $(($3 - 2)) 18 $(($1 + 39)) $(($2 + 39)); }

check_common_page() {
  below "$(mean 794 1123 0 0)" 0.97 || fail "$1: the page is blank"
  local rule_top m
  for rule_top in 70 120; do  # the rules above and below the title, 2 px high
    m=$(darkest_row 234 707 $((rule_top - 2)) $((rule_top + 3)))
    below "$m" 0.35 || fail "$1: no title rule near y $rule_top (darkest row $m)"
  done
  below 0.98 "$(mean 473 10 234 56)" || fail "$1: ink above the title rule"
  below "$(colour_fraction 500 300 246 700 'rgb(168,0,0)')" 0.00001 || fail "$1: dark red below the chart"
  below "$(colour_fraction 513 34 214 797 'rgb(98,98,0)')" 0.7 && fail "$1: no Remarques banner"
  return 0
}

# name: surname, first name, sex; results: ideal, current, minimal, maximal, differential.
expect_lines() {  # $1 what; $2 "filled" or "empty" for the name and result lines
  local label x y w share
  for label in "surname 448 119 233" "first-name 448 143 233" "sex 480 215 201" "ideal 586 615 65" \
    "minimal 586 663 65" "maximal 586 687 65" "differential 586 711 65"; do
    set -- "$1" "$2" $label
    share=$(label_ink "$4" "$5" "$6")
    if [ "$2" = filled ]; then below 0.02 "$share" || fail "$1: $3 line is empty"; fi
    if [ "$2" = empty ]; then below "$share" 0.000001 || fail "$1: $3 line is not empty ($share)"; fi
  done
  for label in "birth-date 480 167 201" "height 586 591 65" "weight 586 639 65" "exam-date 480 191 201"; do
    set -- "$1" "$2" $label
    below 0.005 "$(label_ink "$4" "$5" "$6")" || fail "$1: $3 line is empty"
  done
}

# --- The checks -------------------------------------------------------------------------------

nbsp=$(printf '\302\240')  # French typography: non-breaking spaces in the messages

# A print service that does not answer is not taken for a missing printer.
CUPS_SERVER="$work/no-such-server.sock" start_program
print_from_window
expect_message "Le service d'impression ne répond pas${nbsp}: "
stop_program

# No queue yet: printing says so, and nothing is printed.
start_program
print_from_window
expect_message "Aucune imprimante n'est installée."
stop_program
[ "$(job_count)" -eq 0 ] || fail "a job was sent without a printer"

add_pdf_printer

# Right after start-up: the sample patient, twice, two identical pages.
start_program
print_from_window
check_job 1
check_common_page "start-up"
expect_lines "start-up" filled
below "$(mean 300 20 318 278)" 0.97 || fail "start-up: no chart title"
below 0.01 "$(colour_fraction 457 337 246 278 'rgb(168,0,0)')" || fail "start-up: no current-weight bar in the chart"
print_from_window
check_job 2
differing=$(compare -metric AE "$work/pages/job-1.png" "$work/pages/job-2.png" null: 2>&1)
[ "$differing" = 0 ] || fail "the second print differs from the first in $differing pixels"
echo "ok: start-up record printed twice, identical pages"

# The same record from the command line, without a window: the very same page.
"$program" --imprimer --nom VEZIVODIDE --prenom "Véronique" --naissance 12/09/1974 --sexe F --taille 170 \
  --poids 64.5 >>"$work/log/program.out" 2>>"$work/log/program.err" || fail "corpulix --imprimer failed"
check_job 3
differing=$(compare -metric AE "$work/pages/job-1.png" "$work/pages/job-3.png" null: 2>&1)
[ "$differing" = 0 ] || fail "the command line's page differs from the window's in $differing pixels"
echo "ok: the command line prints the window's page"

# After "Nouveau": empty name and result lines, the blank birth date, 160 and 60, zero bars.
click_command "$IMAGE1_NOUVEAU"
wait_for_results "$main_window" empty "$work" || fail "Nouveau did not clear the results"
print_from_window
check_job 4
check_common_page "after Nouveau"
expect_lines "after Nouveau" empty
below 0.999 "$(mean 300 20 318 278)" || fail "after Nouveau: the chart title is not blank"
below "$(colour_fraction 457 337 246 278 'rgb(168,0,0)')" 0.0001 || fail "after Nouveau: the bars have a height"
echo "ok: record after Nouveau printed"

# A queue that refuses jobs: printing says so, with the server's reason, and prints nothing.
cupsreject "$queue" || fail "cupsreject failed"
print_from_window
expect_message "L'imprimante «${nbsp}$queue${nbsp}» a refusé le travail d'impression${nbsp}: "
stop_program
[ "$(ls "$work/out" | grep -c '\.pdf$')" -eq 4 ] || fail "a refused job left a PDF"
echo "ok: all print checks passed"
