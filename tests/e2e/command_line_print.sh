#!/usr/bin/env bash
# --imprimer from the command line, with no display, on a CUPS server of the test's own with a PDF
# printer: the job carries the window's job name and is one A4 page; a printer named by
# --imprimante is used; no printer, an unknown printer and a queue that refuses jobs each give one
# French line and status 1. (That the page is the window's own is checked beside the window's
# prints, in print_report.sh.)
#
# Usage: command_line_print.sh <corpulix program> <work folder>
# Exit status: 0 passed, 1 failed, 77 skipped (not root, or a tool is missing).
set -u
program=$(realpath -m "$1")
work=$(realpath -m "$2")

skip() { echo "skipped: $*"; exit 77; }
fail() {
  echo "FAIL: $*"
  [ -f "$work/log/error_log" ] && grep -E '^E ' "$work/log/error_log" | tail -20
  exit 1
}

# shellcheck source=print_server.sh
source "$(dirname "$0")/print_server.sh"
require_print_server
trap stop_print_server EXIT
start_print_server
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LANGUAGE
export LC_ALL=fr_FR.UTF-8
mkdir -p "$work/runtime" && chmod 700 "$work/runtime" && export XDG_RUNTIME_DIR="$work/runtime"

nbsp=$(printf '\302\240')  # the print messages' French typography: non-breaking spaces
patient=(--nom dupont --prenom jean --naissance 1974-09-12 --sexe M --taille 182 --poids 80,5)
# print_with <expected status> <expected standard error> <extra options...>
print_with() {
  local status=$1 message=$2
  shift 2
  "$program" --imprimer "${patient[@]}" "$@" >"$work/log/cli.out" 2>"$work/log/cli.err" </dev/null
  local rc=$?
  [ "$rc" -eq "$status" ] && [ "$(cat "$work/log/cli.err")" = "$message" ] && [ ! -s "$work/log/cli.out" ] ||
    fail "--imprimer $*: status $rc, error '$(cat "$work/log/cli.err")'; expected $status and '$message'"
}

print_with 1 "corpulix${nbsp}: Aucune imprimante n'est installée."
print_with 1 "corpulix${nbsp}: L'imprimante «${nbsp}Inconnue${nbsp}» est introuvable." --imprimante Inconnue
[ "$(job_count)" -eq 0 ] || fail "a job was sent without a printer"

add_pdf_printer
print_with 0 ""
check_job 1
print_with 0 "" --imprimante "$queue"
check_job 2
cupsreject "$queue" || fail "cupsreject failed"
"$program" --imprimer "${patient[@]}" >"$work/log/cli.out" 2>"$work/log/cli.err" </dev/null
rc=$?
[ "$rc" -eq 1 ] && [ "$(grep -c . "$work/log/cli.err")" -eq 1 ] &&
  grep -q "^corpulix${nbsp}: L'imprimante «${nbsp}$queue${nbsp}» a refusé le travail d'impression${nbsp}: " "$work/log/cli.err" ||
  fail "refused job: status $rc, error '$(cat "$work/log/cli.err")'"
[ "$(job_count)" -eq 2 ] || fail "a refused job was printed"
echo "ok: $(cat "$work/log/cli.err")"
echo "ok: all command-line print checks passed"
