#!/usr/bin/env bash
# The command line of the real program, with no display at all: --help and --version, every kind
# of bad input (its one French line and status 2, nothing written), the unknown option followed by
# the usage, a sheet on standard output that qpdf accepts and that matches the one written to a
# file, and a save that fails (one line naming the file and the reason, status 1, the old file
# kept as it was); results that cannot reach standard output, a path that is not UTF-8, values shown
# escaped, and none of Qt's own lines; weights and results in the C locale as in the French one,
# --help within 80 columns, and the README's examples in both locales (the one that prints is
# run by command_line_print.sh, which has a print server).
#
# Usage: command_line.sh <corpulix program> <work folder>
set -u
program=$(realpath -m "$1")
work=$(realpath -m "$2")
here=$(dirname "$(realpath -m "$0")")
rm -rf "$work"
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cd "$work" || exit 1
# No display whatsoever, and the French locale of the window's users.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LANGUAGE
export LC_ALL=fr_FR.UTF-8 HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"

failures=0
# French typography: a non-breaking space before a colon and inside « », in UTF-8.
nb=$(printf '\302\240')
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run <args...>: runs the program; $out, $err and $rc hold what it did.
run() {
  "$program" "$@" >"$work/out" 2>"$work/err" </dev/null
  rc=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

# expect <status> <whole standard error> <args...>: nothing on standard output, no file written.
expect() {
  local status=$1 message=$2
  shift 2
  run "$@"
  if [ "$rc" -ne "$status" ] || [ "$err" != "$message" ] || [ -n "$out" ]; then
    fail "corpulix $*: status $rc, error '$err', output '$out'; expected status $status and '$message'"
  fi
  [ -e "$work/fiche.pdf" ] && fail "corpulix $*: a file was written" && rm -f "$work/fiche.pdf"
}

usage=$("$program" --help | sed -n '1,/^$/p' | sed '$d')
[ -n "$usage" ] || fail "--help printed no usage"

# --- help and version: in French, status 0, standard output only --------------------------------
run --help
[ "$rc" -eq 0 ] && [ -z "$err" ] || fail "--help: status $rc, error '$err'"
for text in "Utilisation${nb}: corpulix" "--naissance DATE" "JJ/MM/AAAA ou AAAA-MM-JJ" "--exporter FICHIER" "--imprimante NOM"; do
  grep -qF -- "$text" "$work/out" || fail "--help does not show '$text'"
done
run -h
[ "$rc" -eq 0 ] && [ "$out" = "$("$program" --help)" ] || fail "-h is not --help"
run --version
[ "$rc" -eq 0 ] && [ -z "$err" ] && [ "$(head -1 "$work/out")" = "corpulix 4.0" ] || fail "--version: status $rc, '$out' '$err'"

# --- options and arguments the program does not take: the line, then the usage ------------------
expect 2 "corpulix${nb}: option inconnue «${nb}--couleur${nb}»."$'\n'"$usage" --couleur
expect 2 "corpulix${nb}: option inconnue «${nb}-x${nb}»."$'\n'"$usage" -x
expect 2 "corpulix${nb}: option inconnue «${nb}-platform${nb}»."$'\n'"$usage" -platform offscreen
expect 2 "corpulix${nb}: option inconnue «${nb}--couleur${nb}»."$'\n'"$usage" --calculer --couleur=rouge
expect 2 "corpulix${nb}: argument inattendu «${nb}DUPONT${nb}»${nb}: chaque valeur suit son option, par exemple --nom DUPONT."$'\n'"$usage" DUPONT
expect 2 "corpulix${nb}: argument inattendu «${nb}DUPONT${nb}»${nb}: chaque valeur suit son option, par exemple --nom DUPONT."$'\n'"$usage" --calculer DUPONT
expect 2 "corpulix${nb}: l'option «${nb}--taille${nb}» attend une valeur (CM)."$'\n'"$usage" --calculer --taille
expect 2 "corpulix${nb}: l'option «${nb}--calculer${nb}» ne prend pas de valeur."$'\n'"$usage" --calculer=oui
expect 2 "corpulix${nb}: --json ne s'emploie qu'avec --calculer, --historique ou --rechercher."$'\n'"$usage" --json --exporter fiche.pdf
expect 2 "corpulix${nb}: --imprimante ne s'emploie qu'avec --imprimer."$'\n'"$usage" --calculer --imprimante PDF
expect 2 "corpulix${nb}: --imprimante attend le nom d'une imprimante."$'\n'"$usage" --imprimer --imprimante ""
expect 2 "corpulix${nb}: --exporter attend un nom de fichier, ou «${nb}-${nb}» pour la sortie standard."$'\n'"$usage" --exporter ""
expect 2 "corpulix${nb}: --calculer et --exporter - écriraient tous deux sur la sortie standard."$'\n'"$usage" --calculer --exporter -
expect 2 "corpulix${nb}: les options du patient demandent une action${nb}: --calculer, --exporter, --imprimer, --enregistrer ou --historique."$'\n'"$usage" --nom DUPONT

# --- record values the window could not hold: one line naming the option and what it takes -----
height="taille attendue en centimètres, nombre entier de 50 à 250."
weight="poids attendu en kilogrammes, de 10 à 250 par pas de 0,5, par exemple 64,5."
date="date attendue sous la forme JJ/MM/AAAA ou AAAA-MM-JJ, par exemple 21/08/1984."
for value in 300 49 251 0 -170 170.0 "17O" "" " 170" 99999999999; do
  expect 2 "corpulix${nb}: --taille «${nb}$value${nb}»${nb}: $height" --exporter fiche.pdf --taille "$value"
done
for value in 64.3 64,25 9.5 250.5 0 "" 64, ,5 "64 5" 1e2 -60; do
  expect 2 "corpulix${nb}: --poids «${nb}$value${nb}»${nb}: $weight" --exporter fiche.pdf --poids "$value"
done
for value in 1/2/1990 12-09-1974 12.09.1974 12/09/74 12/09/1974x 1974-9-12 "12/09/19" aa/bb/cccc 19740912; do
  expect 2 "corpulix${nb}: --naissance «${nb}$value${nb}»${nb}: $date" --exporter fiche.pdf --naissance "$value"
done
for value in X femme Masc 0; do
  expect 2 "corpulix${nb}: --sexe «${nb}$value${nb}»${nb}: valeurs acceptées${nb}: F, M, Féminin, Masculin." --exporter fiche.pdf --sexe "$value"
done

# --- values taken: every form the options accept gives the same results -------------------------
run --calculer --taille 170 --poids 64,5
expected=$'imc=22,32\npoids_ideal=62,14\npoids_minimal=52,02\npoids_maximal=72,25\npoids_differentiel=2,36'
[ "$rc" -eq 0 ] && [ "$out" = "$expected" ] && [ -z "$err" ] || fail "--calculer 170 64,5: status $rc, '$out' '$err'"
for form in 64.5 64,50 064.5; do
  run --calculer --taille 0170 --poids "$form"
  [ "$out" = "$expected" ] || fail "--poids $form gives '$out'"
done
run --calculer --json --taille 170 --poids 55
[ "$out" = '{"imc": 19.03, "poids_ideal": 62.14, "poids_minimal": 52.02, "poids_maximal": 72.25, "poids_differentiel": -7.14}' ] ||
  fail "--calculer --json 170 55 gives '$out'"
python3 -c 'import json, sys; json.load(sys.stdin)' <"$work/out" || fail "--json is not JSON: $out"
# The birth dates the field holds with digits deleted.
for value in "12/09/19  " "  /  /    " "  /09/1974"; do
  run --calculer --naissance "$value"
  [ "$rc" -eq 0 ] && [ -z "$err" ] || fail "--naissance '$value': status $rc, '$err'"
done

# --- the C locale, a plain shell's: the comma and the point, results with the locale's point -----
expected_c=${expected//,/.}
for form in 64,5 64.5; do
  LC_ALL=C run --calculer --taille 170 --poids "$form"
  [ "$rc" -eq 0 ] && [ "$out" = "$expected_c" ] && [ -z "$err" ] || fail "C locale, --poids $form: status $rc, '$out' '$err'"
done
LC_ALL=C run --calculer --json --taille 170 --poids 55
[ "$out" = '{"imc": 19.03, "poids_ideal": 62.14, "poids_minimal": 52.02, "poids_maximal": 72.25, "poids_differentiel": -7.14}' ] ||
  fail "C locale, --calculer --json 170 55 gives '$out'"
LC_ALL=C run --calculer --poids 64,25
[ "$rc" -eq 2 ] && [ "$err" = "corpulix${nb}: --poids «${nb}64,25${nb}»${nb}: poids attendu en kilogrammes, de 10 à 250 par pas de 0.5, par exemple 64.5." ] ||
  fail "C locale, --poids 64,25: status $rc, '$err'"
# --help within an 80-column terminal, its last column left free, whatever the locale.
for locale in C fr_FR.UTF-8; do
  width=$(LC_ALL=$locale "$program" --help | LC_ALL=fr_FR.UTF-8 wc -L)
  [ "$width" -le 79 ] || fail "--help is $width columns wide in the $locale locale"
done

# --- the README's examples, in the French locale they assume and in the C locale -----------------
# shellcheck source=readme_examples.sh
source "$here/readme_examples.sh"
read_readme_examples
[ "${#readme_commands[@]}" -ge 3 ] || fail "the README shows ${#readme_commands[@]} examples"
for i in "${!readme_commands[@]}"; do
  command=${readme_commands[i]}
  [[ $command == *--imprimer* ]] && continue
  for locale in fr_FR.UTF-8 C; do
    LC_ALL=$locale run_readme_example "$program" "$command"
    wanted=${readme_outputs[i]}
    [ "$locale" = C ] && wanted=$(readme_output_in_c "$wanted")
    [ "$rc" -eq 0 ] && [ "$example_out" = "$wanted" ] && [ -z "$example_err" ] ||
      fail "the README's '$command' in the $locale locale: status $rc, '$example_out' '$example_err'"
    if [[ $command == *--exporter* ]]; then
      compgen -G "$work/*.pdf" >/dev/null || fail "the README's '$command' wrote no sheet in the $locale locale"
    fi
    rm -f "$work"/*.pdf
  done
done

# --- the sheet on standard output: a whole PDF, the same as the one written to a file -----------
patient=(--nom dupont --prenom jean --naissance 1974-09-12 --sexe m --taille 182 --poids 80,5)
"$program" --exporter - "${patient[@]}" 2>"$work/err" | cat >"$work/stdout.pdf"
[ "${PIPESTATUS[0]}" -eq 0 ] && [ ! -s "$work/err" ] || fail "--exporter -: $(cat "$work/err")"
qpdf --check "$work/stdout.pdf" >"$work/qpdf.txt" 2>&1 || fail "qpdf --check refuses the sheet: $(cat "$work/qpdf.txt")"
run --exporter fiche.pdf "${patient[@]}"
[ "$rc" -eq 0 ] && [ -z "$out$err" ] || fail "--exporter fiche.pdf: status $rc, '$out' '$err'"
# The two differ only in the 14 digits of their creation and modification dates.
normalised() { sed -E 's/\(D:[0-9]{14}\)/(D:00000000000000)/g' "$1"; }
cmp -s <(normalised "$work/stdout.pdf") <(normalised "$work/fiche.pdf") || fail "the sheet on standard output differs from the file"
text=$(pdftotext -enc UTF-8 "$work/fiche.pdf" -)
for value in DUPONT Jean 12/09/1974 Masculin "182 cm" "71,22 kg" "80,5 kg" "59,62 kg" "82,81 kg" "9,28 kg"; do
  grep -qxF -- "$value" <<<"$text" || fail "'$value' is not on the sheet"
done
rm -f "$work/fiche.pdf" "$work/stdout.pdf"

# --- a save that fails: one line with the file and the reason, status 1, the old file kept ------
mkdir "$work/locked"
echo "ancienne fiche" >"$work/locked/fiche.pdf"
chmod 500 "$work/locked"
chmod 400 "$work/locked/fiche.pdf"
if [ "$(id -u)" -eq 0 ]; then
  # root writes anywhere: a folder that does not exist fails for everyone.
  run --exporter "$work/absent/fiche.pdf" --nom DUPONT
  target="$work/absent/fiche.pdf"
else
  run --exporter "$work/locked/fiche.pdf" --nom DUPONT
  target="$work/locked/fiche.pdf"
fi
[ "$rc" -eq 1 ] && [ "$(printf '%s\n' "$err" | grep -c .)" -eq 1 ] && [ -z "$out" ] ||
  fail "failed save: status $rc, error '$err'"
grep -qF "corpulix${nb}: impossible d'enregistrer le fichier «$nb$target$nb»$nb: " <<<"$err" ||
  fail "the failed save does not name '$target': $err"
grep -qF "$target" <<<"${err#*»}" && fail "the failed save names the file twice: $err"
[ "$(cat "$work/locked/fiche.pdf")" = "ancienne fiche" ] || fail "the old file changed"
[ "$(ls -A "$work/locked")" = "fiche.pdf" ] || fail "a save left files behind: $(ls -A "$work/locked")"
chmod 700 "$work/locked"
# Standard output that cannot take the sheet: a full disk, or closed before the program started.
for redirection in ">/dev/full" ">&-"; do
  eval '"$program" --exporter - --nom DUPONT 2>"$work/err" '"$redirection"
  status=$?
  [ "$status" -eq 1 ] && [ "$(grep -c . "$work/err")" -eq 1 ] &&
    grep -qE "^corpulix${nb}: impossible d'écrire la fiche sur la sortie standard${nb}: (le disque est plein|elle est fermée)\.$" "$work/err" ||
    fail "standard output $redirection: status $status, '$(cat "$work/err")'"
done

# A save killed while it wrote a file in place left the old bytes in its backup: the next save puts
# them back first, and says so.
echo "ancienne fiche" >"$work/fiche.pdf"
ln "$work/fiche.pdf" "$work/copie.pdf"
inode=$(printf '%016x' "$(stat -c %i "$work/fiche.pdf")")
echo "ancienne fiche" >"$work/.fiche.pdf.corpulix-$inode"
chmod 600 "$work/.fiche.pdf.corpulix-$inode"
echo "fiche à moitié écrite" >"$work/fiche.pdf"
run --exporter fiche.pdf --nom DUPONT
[ "$rc" -eq 0 ] && [ "$err" = "corpulix${nb}: un enregistrement interrompu de «${nb}fiche.pdf${nb}» a été réparé avant celui-ci." ] ||
  fail "a repaired save: status $rc, '$err'"
[ -e "$work/.fiche.pdf.corpulix-$inode" ] && fail "the backup is left after the repair"
cmp -s "$work/fiche.pdf" "$work/copie.pdf" && [ "$(head -c 8 "$work/fiche.pdf")" = "%PDF-1.2" ] || fail "the repaired file is not the new sheet"
rm -f "$work/fiche.pdf" "$work/copie.pdf"

# Results that cannot reach standard output: status 1 and a French line, never a silent loss.
for redirection in ">/dev/full" ">&-"; do
  eval '"$program" --calculer --taille 170 2>"$work/err" '"$redirection"
  status=$?
  [ "$status" -eq 1 ] && [ "$(grep -c . "$work/err")" -eq 1 ] &&
    grep -qE "^corpulix${nb}: impossible d'écrire les résultats sur la sortie standard${nb}: (le disque est plein|elle est fermée)\.$" "$work/err" ||
    fail "--calculer with standard output $redirection: status $status, '$(cat "$work/err")'"
done

# --- bytes of the command line: a path is written as given, values are shown escaped -----------
run --exporter $'fiche-\xff.pdf' --nom DUPONT
[ "$rc" -eq 0 ] && [ -f $'fiche-\xff.pdf' ] || fail "--exporter fiche-\\xff.pdf: status $rc, '$err'; files: $(ls -b)"
rm -f $'fiche-\xff.pdf'
expect 2 "corpulix${nb}: --taille «${nb}17\\x1B[31m0${nb}»${nb}: $height" --exporter fiche.pdf --taille $'17\e[31m0'
expect 2 "corpulix${nb}: option inconnue «${nb}--a\\x0Ab${nb}»."$'\n'"$usage" $'--a\nb'
expect 2 "corpulix${nb}: argument inattendu «${nb}DU\\x07PONT${nb}»${nb}: chaque valeur suit son option, par exemple --nom DUPONT."$'\n'"$usage" $'DU\aPONT'
# Qt's own lines (here its plugin loader's, which QT_DEBUG_PLUGINS makes talk) are not the user's.
QT_DEBUG_PLUGINS=1 run --exporter fiche.pdf --nom DUPONT
[ "$rc" -eq 0 ] && [ -z "$err" ] || fail "Qt's own lines reach the command line: $(head -3 "$work/err")"
rm -f "$work/fiche.pdf"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "ok: help, version, bad input, standard output and failed saves"
