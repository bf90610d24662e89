#!/usr/bin/env bash
# The patient register from the real program's command line, in separate processes as a user
# runs it: a visit filed by one run is listed by the next with the worksheet's five results; the
# same day replaces and says so; search, deletion (refused without --oui), back-up, copy to a
# PostgreSQL server and the address from the environment and from the settings file; bad values
# refused with one French line and status 2; a damaged register refused with status 1. The
# register is never made by a run that does not use it. Run under tests/register/with_postgres.sh.
#
# Usage: register_command_line.sh <corpulix program> <work folder>
set -u
program=$(realpath -m "$1")
work=$(realpath -m "$2")
rm -rf "$work"
mkdir -p "$work/home"
cd "$work" || exit 1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LANGUAGE CORPULIX_REGISTRE XDG_DATA_HOME XDG_CONFIG_HOME
export LC_ALL=fr_FR.UTF-8 HOME="$work/home"
register="$HOME/.local/share/corpulix/registre.sqlite"

# French typography: the program's lines put a non-breaking space before a colon and inside « ».
nb=$'\u00a0'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
run() {
  "$program" "$@" >"$work/out" 2>"$work/err" </dev/null
  rc=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}
# expect <status> <standard output> <standard error> <args...>
expect() {
  local status=$1 output=$2 message=$3
  shift 3
  run "$@"
  if [ "$rc" -ne "$status" ] || [ "$out" != "$output" ] || [ "$err" != "$message" ]; then
    fail "corpulix $*: status $rc, output '$out', error '$err'; expected $status, '$output', '$message'"
  fi
}
dupont=(--nom Dupont --prenom jean --naissance 1974-09-12)

# --- never opened by a run that does not use it --------------------------------------------------
run --taille 170 --poids 64,5 --calculer
[ "$rc" -eq 0 ] && [ ! -e "$HOME/.local/share/corpulix" ] || fail "--calculer made the register (status $rc)"

# --- the exam date dates the exported sheet too ---------------------------------------------------
run --nom Dupont --taille 170 --poids 60 --examen 2026-09-12 --exporter "$work/fiche.pdf"
[ "$rc" -eq 0 ] && pdftotext "$work/fiche.pdf" - | grep -qF "12/09/2026" || fail "--examen does not date the sheet ($rc, '$err')"
[ ! -e "$HOME/.local/share/corpulix" ] || fail "--exporter made the register"

# --- filed by one process, listed by another -----------------------------------------------------
expect 0 "visites=1" "" "${dupont[@]}" --sexe M --taille 182 --poids 80,5 --examen 2026-09-12 --enregistrer
expect 0 "visites=2" "" "${dupont[@]}" --taille 182 --poids 85 --examen 01/03/2025 --enregistrer
[ "$(stat -c %a "$register")" = 600 ] && [ "$(stat -c %a "$(dirname "$register")")" = 700 ] ||
  fail "register modes $(stat -c %a "$register") $(stat -c %a "$(dirname "$register")")"
expect 0 "examen=2025-03-01 taille=182 poids=85 imc=25,66 poids_ideal=71,22 poids_minimal=59,62 poids_maximal=82,81 poids_differentiel=13,78
examen=2026-09-12 taille=182 poids=80,5 imc=24,30 poids_ideal=71,22 poids_minimal=59,62 poids_maximal=82,81 poids_differentiel=9,28" "" \
  "${dupont[@]}" --historique
# The five results are those --calculer gives for the same measures.
run --taille 182 --poids 80,5 --calculer
[ "$out" = $'imc=24,30\npoids_ideal=71,22\npoids_minimal=59,62\npoids_maximal=82,81\npoids_differentiel=9,28' ] ||
  fail "--calculer gives '$out'"
run "${dupont[@]}" --historique --json
python3 -c 'import json, sys; v = json.load(sys.stdin); assert [e["poids"] for e in v] == [85, 80.5] and v[1]["imc"] == 24.30, v' \
  <"$work/out" || fail "--historique --json: $out"
expect 0 "visites=2" "corpulix${nb}: la visite du 12/09/2026 de DUPONT Jean, né(e) le 12/09/1974 remplace celle qui était enregistrée à cette date." \
  "${dupont[@]}" --taille 182 --poids 80 --examen 2026-09-12 --enregistrer

# --- search ------------------------------------------------------------------------------------
expect 0 "visites=1" "" --nom "Éloïse" --prenom "marc" --taille 160 --poids 55 --enregistrer
expect 0 $'DUPONT\tJean\t1974-09-12\tM\t2' "" --rechercher DUP
expect 0 $'ÉLOÏSE\tMarc\t\t\t1' "" --rechercher eloi
expect 0 $'DUPONT\tJean\t1974-09-12\tM\t2' "" --rechercher 12/09/1974
expect 0 "" "" --rechercher "'; DROP TABLE patient;--"
run --rechercher e --json
python3 -c 'import json, sys; assert len(json.load(sys.stdin)) == 1' <"$work/out" || fail "--rechercher --json: $out"

# --- values and combinations refused: one line, status 2, nothing changed -----------------------
usage=$("$program" --help | sed -n '1,/^$/p' | sed '$d')
before=$(sqlite3 "$register" "SELECT count(*) FROM exam")
expect 2 "" "corpulix${nb}: --enregistrer demande --taille et --poids${nb}: le registre garde ce qui a été mesuré." \
  "${dupont[@]}" --enregistrer
expect 2 "" "corpulix${nb}: le registre range les visites sous le nom du patient${nb}: donnez --nom ou --prenom." \
  --taille 170 --poids 60 --enregistrer
expect 2 "" "corpulix${nb}: --examen «${nb}31/02/2026${nb}»${nb}: date complète attendue sous la forme JJ/MM/AAAA ou AAAA-MM-JJ, par exemple 21/08/1984." \
  "${dupont[@]}" --taille 170 --poids 60 --examen 31/02/2026 --enregistrer
expect 2 "" "corpulix${nb}: --naissance «${nb}  /09/1974${nb}»${nb}: le registre range un patient sous une date de naissance complète, ou sans date de naissance." \
  --nom Dupont --naissance "  /09/1974" --historique
expect 2 "" "corpulix${nb}: une seule action du registre à la fois${nb}: --enregistrer, --historique, --exporter-historique, --rechercher, --supprimer-visite, --supprimer-patient, --sauvegarder-registre ou --copier-registre."$'\n'"$usage" \
  "${dupont[@]}" --historique --supprimer-patient --oui
expect 2 "" "corpulix${nb}: --registre ne s'emploie qu'avec une action du registre, par exemple --historique, ou seul pour la fenêtre."$'\n'"$usage" \
  --registre autre.sqlite --calculer
# Alone, --registre is for the window (which needs a display), and opens nothing at start.
expect 2 "" "corpulix${nb}: aucun affichage pour la fenêtre (ni DISPLAY ni WAYLAND_DISPLAY n'est défini)." \
  --registre "$work/autre.sqlite"
[ -e "$work/autre.sqlite" ] && fail "--registre alone made its register"
expect 2 "" "corpulix${nb}: --supprimer-visite efface pour de bon${nb}: ajoutez --oui pour confirmer."$'\n'"$usage" \
  "${dupont[@]}" --supprimer-visite 2025-03-01
expect 2 "" "corpulix${nb}: l'argument n° 2 n'est pas un texte UTF-8 valide${nb}: le registre garde les textes tels quels et ne le prend pas." \
  --nom $'DUP\xffONT' --taille 170 --poids 60 --enregistrer
[ "$(sqlite3 "$register" "SELECT count(*) FROM exam")" = "$before" ] || fail "a refused run changed the register"

# --- deletion ------------------------------------------------------------------------------------
expect 0 "visites=1" "" "${dupont[@]}" --supprimer-visite 01/03/2025 --oui
expect 1 "" "corpulix${nb}: le registre n'a pas de visite de DUPONT Jean, né(e) le 12/09/1974 le 01/03/2025." \
  "${dupont[@]}" --supprimer-visite 2025-03-01 --oui

# --- back-up, and the same register copied to a practice server ---------------------------------
expect 0 "" "" --sauvegarder-registre "$work/sauvegarde.sqlite"
[ "$(stat -c %a "$work/sauvegarde.sqlite")" = 600 ] || fail "the back-up is $(stat -c %a "$work/sauvegarde.sqlite")"
echo "lettre" >"$work/lettre.txt"
expect 2 "" "corpulix${nb}: «${nb}$work/lettre.txt${nb}» n'est pas un registre de Corpulix${nb}: la sauvegarde ne le remplace pas." \
  --sauvegarder-registre "$work/lettre.txt"
[ "$(cat "$work/lettre.txt")" = lettre ] || fail "the letter was changed"
expect 0 $'examen=2026-09-12 taille=182 poids=80 imc=24,15 poids_ideal=71,22 poids_minimal=59,62 poids_maximal=82,81 poids_differentiel=8,78' "" \
  --registre "$work/sauvegarde.sqlite" "${dupont[@]}" --historique
if [ -n "${CORPULIX_TEST_POSTGRES:-}" ]; then
  server="$CORPULIX_TEST_POSTGRES"
  expect 0 "" "" --copier-registre "$server"
  expect 2 "" "corpulix${nb}: le registre «${nb}$server${nb}» contient déjà des patients${nb}: rien n'y est copié." --copier-registre "$server"
  # A second room files on the server, found through the environment, then through the settings.
  CORPULIX_REGISTRE="$server" expect 0 "visites=2" "" "${dupont[@]}" --taille 182 --poids 79 --examen 2027-01-01 --enregistrer
  mkdir -p "$HOME/.config/corpulix"
  printf '[registre]\nadresse="%s"\n' "$server" >"$HOME/.config/corpulix/corpulix.conf"
  run "${dupont[@]}" --historique
  [ "$rc" -eq 0 ] && [ "$(wc -l <"$work/out")" -eq 2 ] || fail "history from the settings' server: $rc '$out' '$err'"
  rm "$HOME/.config/corpulix/corpulix.conf"
else
  fail "no PostgreSQL server: run under tests/register/with_postgres.sh"
fi

# --- a damaged register: refused, status 1, left as it was ---------------------------------------
cp "$register" "$work/abime.sqlite"
printf '\xa5%.0s' $(seq 1 64) | dd of="$work/abime.sqlite" bs=1 seek=$((2 * 4096)) conv=notrunc status=none
sum=$(sha256sum <"$work/abime.sqlite")
run --registre "$work/abime.sqlite" "${dupont[@]}" --historique
[ "$rc" -eq 1 ] && [[ "$err" == "corpulix${nb}: le registre «${nb}$work/abime.sqlite${nb}» est endommagé"* ]] ||
  fail "damaged register: status $rc, '$err'"
[ "$(sha256sum <"$work/abime.sqlite")" = "$sum" ] || fail "the damaged register was written"

expect 0 "" "" "${dupont[@]}" --supprimer-patient --oui
expect 1 "" "corpulix${nb}: le registre ne connaît pas DUPONT Jean, né(e) le 12/09/1974." "${dupont[@]}" --historique

[ "$failures" -eq 0 ] && echo "register command line: all checks passed"
[ "$failures" -eq 0 ]
