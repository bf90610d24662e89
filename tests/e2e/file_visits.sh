#!/usr/bin/env bash
# The real program on a virtual X server files three visits of one patient in an empty register,
# on three exam dates, through the keyboard alone ("Nouveau", the names and the birth date typed,
# the height and weight stepped by their keys, "Enregistrer"), then quits; the register, read by
# the command line in another process, holds the three visits with their results.
#
# The exam date is the day's: the program runs under libfaketime, whose clock the test moves from
# one visit to the next (the file it reads is rewritten before each "Nouveau").
#
# Then reopen_visit.py starts the program again on the same register, with accessibility on: the
# register window found by Ctrl+R, the patient by three letters, the second visit opened in the
# worksheet by the keys, both windows read through AT-SPI.
#
# Run under tests/register/with_postgres.sh, the register is that server's instead of the private
# SQLite file: the first run finds it in CORPULIX_REGISTRE, the later ones are given --registre.
# Usage: file_visits.sh <corpulix program> <output folder>
set -u
export LC_ALL=C.UTF-8
program=$(realpath "$1")
out=$2
mkdir -p "$out"
out=$(realpath "$out")

here=$(dirname "$0")
if [ "${3:-}" != "--inside" ]; then
  exec "$here/../../tools/with_xvfb.sh" 1024x768x24 "$0" "$program" "$out" --inside
fi
. "$here/window_probe.sh"

fail() { echo "FAIL: $*"; exit 1; }
faketime=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
[ -n "$faketime" ] || { echo "libfaketime missing: skipped"; exit 77; }
for tool in xdotool import convert sqlite3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool missing: skipped"; exit 77; }
done

# Private folders: the register is made in this test's own data folder, on first use.
rm -rf "$out/home"
mkdir -p "$out/home"
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" XDG_DATA_HOME="$out/home/.local/share"
unset CORPULIX_REGISTRE QT_QPA_PLATFORM
register="$XDG_DATA_HOME/corpulix/registre.sqlite"
server=${CORPULIX_TEST_POSTGRES:-}
psql=${CORPULIX_POSTGRES_BIN:-/usr/lib/postgresql/15/bin}/psql
if [ -n "$server" ] && [ ! -x "$psql" ]; then
  echo "$psql missing: skipped"
  exit 77
fi
# The register's own reader, as another program reads it while the program keeps it open.
read_register() {
  if [ -n "$server" ]; then
    "$psql" "$server" -XAtqc "$1" 2>/dev/null
  else
    [ -e "$register" ] && sqlite3 "file:$register?mode=ro" "$1" 2>/dev/null
  fi
}
clock="$out/clock"
echo "@2026-03-02 10:00:00" >"$clock"

# A sanitizer build's runtime must be the first library loaded: it goes before libfaketime.
asan=$(ldd "$program" 2>/dev/null | awk '/libasan/ { print $3 }')
(
  [ -n "$server" ] && export CORPULIX_REGISTRE="$server"
  LD_PRELOAD="${asan:+$asan:}$faketime" FAKETIME_TIMESTAMP_FILE="$clock" FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 \
    LC_ALL=fr_FR.UTF-8 exec "$program" >"$out/program.log" 2>&1
) &
pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT

for _ in $(seq 1 300); do
  wid=$(xdotool search --all --onlyvisible --pid "$pid" --name 'CORPULIX 4.0' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "${wid:-}" ] || fail "no window appeared"
wait_for_results "$wid" filled "$out" || fail "the start-up computation showed no results"
if [ -n "$server" ]; then
  made=$(read_register "SELECT to_regclass('exam')")
else
  made=$([ -e "$register" ] && echo "$register")
fi
[ -n "$made" ] && fail "the register was made before it was used"

# Up to 30 s for the register to hold $1 visits (its own reader, while the program keeps it open).
wait_for_visits() {
  for _ in $(seq 300); do
    [ "$(read_register "SELECT count(*) FROM exam")" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# One visit: the day, the height's and the weight's steps from "Nouveau"'s 160 cm and 60 kg.
file_visit() {
  local day=$1 height_steps=$2 weight_steps=$3 count=$4
  echo "@$day 10:00:00" >"$clock"
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool key --window "$wid" ctrl+n
  # The surname has the focus; the first name and the birth date are before it in the tab order.
  xdotool type --delay 20 dupont
  xdotool key shift+Tab
  xdotool type --delay 20 jean
  xdotool key shift+Tab Home
  xdotool type --delay 20 12091974
  xdotool key --repeat "$height_steps" --delay 10 ctrl+Up
  xdotool key --repeat "$weight_steps" --delay 10 ctrl+shift+Up
  xdotool key ctrl+s
  wait_for_visits "$count" || fail "visit $count (of $day) was not filed: $(cat "$out/program.log")"
}
file_visit 2026-03-02 22 41 1  # 182 cm, 80,5 kg
file_visit 2026-04-02 22 38 2  # 182 cm, 79 kg
file_visit 2026-05-04 22 35 3  # 182 cm, 77,5 kg
import -window "$wid" "$out/filed.png" 2>/dev/null

# "Quitter" from its key, answered Oui with Enter.
xdotool key ctrl+q
answer_quit_question "$pid" "$out/question.png" || fail "after Ctrl+Q"
trap - EXIT

# The register as another program reads it.
expected="examen=2026-03-02 taille=182 poids=80,5 imc=24,30 poids_ideal=71,22 poids_minimal=59,62 poids_maximal=82,81 poids_differentiel=9,28
examen=2026-04-02 taille=182 poids=79 imc=23,85 poids_ideal=71,22 poids_minimal=59,62 poids_maximal=82,81 poids_differentiel=7,78
examen=2026-05-04 taille=182 poids=77,5 imc=23,40 poids_ideal=71,22 poids_minimal=59,62 poids_maximal=82,81 poids_differentiel=6,28"
history=$(LC_ALL=fr_FR.UTF-8 "$program" ${server:+--registre "$server"} --nom DUPONT --prenom Jean --naissance 12/09/1974 --historique 2>&1)
[ "$history" = "$expected" ] || fail "the register holds:
$history
expected:
$expected"
echo "ok: three visits filed from the keyboard on three dates, read back by --historique"

# The same register opened again, the windows read by a screen reader's interface.
/usr/bin/python3 "$here/reopen_visit.py" "$program" "$out/reopen" ${server:+--registre "$server"} || exit
if [ -n "$server" ] && [ -e "$register" ]; then
  fail "a SQLite register was made beside the server"
fi
