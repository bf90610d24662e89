#!/usr/bin/env bash
# The patient's printed history from the real program's command line: a patient of 400 visits on
# a SQLite register of the test's own exported to a file and to standard output, read by three
# readers with its pages, dates and page numbers; the same document both ways; the old file kept
# when the save fails; the refusals with their French line and status.
#
# Usage: history_command_line.sh <corpulix program> <work folder>
set -u
program=$(realpath -m "$1")
work=$(realpath -m "$2")
rm -rf "$work"
mkdir -p "$work/home"
cd "$work" || exit 1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LANGUAGE CORPULIX_REGISTRE XDG_DATA_HOME XDG_CONFIG_HOME
export LC_ALL=fr_FR.UTF-8 HOME="$work/home"
register="$HOME/.local/share/corpulix/registre.sqlite"
nb=$'\u00a0'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
run() {
  "$program" "$@" >"$work/out" 2>"$work/err" </dev/null
  rc=$?
  err=$(cat "$work/err")
}
# The reader gate: qpdf takes it, mutool and pdftotext render it without a word on error output.
readable() {
  qpdf --check "$1" >/dev/null 2>&1 &&
    # (mutool says this about its own build on every run; it is not about the file)
    [ -z "$(mutool draw -q -o /dev/null "$1" 2>&1 | grep -vxF 'warning: ICC support is not available')" ] &&
    [ -z "$(pdftotext "$1" /dev/null 2>&1)" ]
}
lefevre=(--nom LEFÈVRE --prenom Hélène --naissance 1974-09-12)

# One visit filed by the program, 399 more written straight into its register (filing each one
# by a run of its own would take minutes): one every 9 to 40 days, a note on one in seven.
run "${lefevre[@]}" --sexe F --taille 166 --poids 70 --examen 2019-01-05 --enregistrer
[ "$rc" -eq 0 ] || fail "filing the first visit: $rc $err"
sqlite3 "$register" "
  WITH RECURSIVE v(i, day) AS (SELECT 1, julianday('2019-01-05') + 9
                               UNION ALL SELECT i + 1, day + 9 + (i * 13) % 32 FROM v WHERE i < 399)
  INSERT INTO exam (patient_id, exam_date, height_cm, weight_half_kg, note, entered_at, entered_by)
  SELECT (SELECT id FROM patient), date(day), 166, 140 + (i * 7) % 21,
         CASE WHEN i % 7 = 0 THEN 'Contrôle trimestriel, bilan sanguin demandé, à revoir dans trois mois avec les résultats' END,
         '2027-01-02T00:00:00.000Z', 'test'
  FROM v" || fail "writing the visits"
last=$(sqlite3 "$register" "SELECT strftime('%d/%m/%Y', max(exam_date)) FROM exam")

# --- to a file, and to standard output: the same document -------------------------------------
run "${lefevre[@]}" --exporter-historique "$work/historique.pdf"
[ "$rc" -eq 0 ] && [ -z "$err" ] || fail "--exporter-historique FICHIER: $rc '$err'"
readable "$work/historique.pdf" || fail "the history does not pass the readers"
pages=$(qpdf --show-npages "$work/historique.pdf")
[ "$pages" -ge 10 ] || fail "$pages pages for 400 visits"
for page in 1 "$pages"; do
  pdftotext -layout -f "$page" -l "$page" "$work/historique.pdf" - | grep -qF "Page $page / $pages" ||
    fail "page $page does not say Page $page / $pages"
done
pdftotext -layout "$work/historique.pdf" - | grep -qF "LEFÈVRE" || fail "the patient is not named"
pdftotext -layout -f 1 -l 1 "$work/historique.pdf" - | grep -qF "05/01/2019" || fail "the first visit is not on page 1"
pdftotext -layout -f "$pages" -l "$pages" "$work/historique.pdf" - | grep -qF "$last" ||
  fail "the last visit ($last) is not on the last page"

"$program" "${lefevre[@]}" --exporter-historique - >"$work/sortie.pdf" 2>"$work/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] && [ ! -s "$work/err" ] || fail "--exporter-historique -: $rc $(cat "$work/err")"
readable "$work/sortie.pdf" || fail "the history on standard output does not pass the readers"
# The same bytes but for the dates of the moment each was written.
dates='s/D:[0-9]\{14\}/D:00000000000000/g'
cmp -s <(sed "$dates" "$work/historique.pdf") <(sed "$dates" "$work/sortie.pdf") ||
  fail "standard output and the file differ"

# --- failures: the old file stays, the line says why ----------------------------------------------
mkdir "$work/lecture"
printf 'ancien' >"$work/lecture/historique.pdf"
chmod 555 "$work/lecture"
if [ "$(id -u)" -ne 0 ]; then
  run "${lefevre[@]}" --exporter-historique "$work/lecture/historique.pdf"
  [ "$rc" -eq 1 ] && [ "$(cat "$work/lecture/historique.pdf")" = ancien ] && [[ "$err" == "corpulix${nb}: impossible d'enregistrer"* ]] ||
    fail "a folder that may not be written: $rc '$err'"
fi
chmod 755 "$work/lecture"
run "${lefevre[@]}" --exporter-historique "$work/absent/historique.pdf"
[ "$rc" -eq 1 ] && [[ "$err" == "corpulix${nb}: impossible d'enregistrer le fichier"* ]] ||
  fail "a missing folder: $rc '$err'"
"$program" "${lefevre[@]}" --exporter-historique - >&- 2>"$work/err" </dev/null
rc=$?
[ "$rc" -eq 1 ] && [ "$(cat "$work/err")" = "corpulix${nb}: impossible d'écrire l'historique sur la sortie standard${nb}: elle est fermée." ] ||
  fail "a closed standard output: $rc $(cat "$work/err")"
run --nom INCONNU --exporter-historique "$work/inconnu.pdf"
[ "$rc" -eq 1 ] && [ ! -e "$work/inconnu.pdf" ] && [ "$err" = "corpulix${nb}: le registre ne connaît pas INCONNU." ] ||
  fail "an unknown patient: $rc '$err'"

# --- refusals, before the register is opened -------------------------------------------------------
usage=$("$program" --help | sed -n '1,/^$/p' | sed '$d')
refused() {
  local message=$1
  shift
  run "$@"
  [ "$rc" -eq 2 ] && [ "$err" = "corpulix${nb}: $message"$'\n'"$usage" ] || fail "corpulix $*: $rc '$err'"
}
refused "--exporter-historique attend un nom de fichier, ou «${nb}-${nb}» pour la sortie standard." \
  "${lefevre[@]}" --exporter-historique ""
refused "--calculer et --exporter-historique - écriraient tous deux sur la sortie standard." \
  "${lefevre[@]}" --calculer --exporter-historique -
refused "--exporter - et --exporter-historique - écriraient tous deux sur la sortie standard." \
  "${lefevre[@]}" --exporter - --exporter-historique -
refused "une seule action du registre à la fois${nb}: --enregistrer, --historique, --exporter-historique, --rechercher, --supprimer-visite, --supprimer-patient, --sauvegarder-registre ou --copier-registre." \
  "${lefevre[@]}" --historique --exporter-historique "$work/h.pdf"
run --exporter-historique "$work/h.pdf"
[ "$rc" -eq 2 ] && [ "$err" = "corpulix${nb}: le registre range les visites sous le nom du patient${nb}: donnez --nom ou --prenom." ] ||
  fail "no patient named: $rc '$err'"

[ "$failures" -eq 0 ] && echo "history command line: all passed"
exit $((failures > 0))
