#!/usr/bin/env bash
# Times "corpulix --exporter-historique" for a patient of N visits (400 unless given) with
# hyperfine, to a file (the safe save) and to standard output, beside "--historique" (the same
# register read, the visits written as text) as the floor of a run that opens the register; then
# the peak resident memory of each (/usr/bin/time) and the document's bytes per page. The register
# is a SQLite file of its own in a temporary folder. The machine is shared: read the medians.
#
# Usage: bench/app/history_export.sh <corpulix program> [visits] [hyperfine options...]
set -eu
program=$(realpath "$1")
visits=${2:-400}
shift $(($# > 1 ? 2 : 1))
for tool in hyperfine sqlite3 qpdf /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM CORPULIX_REGISTRE XDG_DATA_HOME XDG_CONFIG_HOME
export HOME="$work" LC_ALL=C.UTF-8 CORPULIX="$program" OUT="$work/historique.pdf"
register="$HOME/.local/share/corpulix/registre.sqlite"
"$program" --nom LEFEVRE --prenom Helene --taille 166 --poids 70 --examen 2019-01-05 --enregistrer >/dev/null
sqlite3 "$register" "
  WITH RECURSIVE v(i, day) AS (SELECT 1, julianday('2019-01-05') + 9
                               UNION ALL SELECT i + 1, day + 9 + (i * 13) % 32 FROM v WHERE i < $((visits - 1)))
  INSERT INTO exam (patient_id, exam_date, height_cm, weight_half_kg, note, entered_at, entered_by)
  SELECT (SELECT id FROM patient), date(day), 166, 140 + (i * 7) % 21,
         CASE WHEN i % 7 = 0 THEN 'Contrôle trimestriel, bilan sanguin demandé, à revoir dans trois mois' END,
         '2027-01-02T00:00:00.000Z', 'bench'
  FROM v"
patient='--nom LEFEVRE --prenom Helene'
hyperfine --warmup 3 --export-json "$work/times.json" "$@" \
  -n "historique" "\"\$CORPULIX\" $patient --historique >/dev/null" \
  -n "exporter-historique FICHIER" "\"\$CORPULIX\" $patient --exporter-historique \"\$OUT\"" \
  -n "exporter-historique -" "\"\$CORPULIX\" $patient --exporter-historique - >/dev/null"
for run in "--historique >/dev/null" "--exporter-historique $OUT" "--exporter-historique - >/dev/null"; do
  peak=$(eval "/usr/bin/time -f %M \"\$CORPULIX\" $patient $run" 2>&1 >/dev/null | tail -1)
  echo "peak resident memory, $run: $peak KiB"
done
pages=$(qpdf --show-npages "$OUT")
bytes=$(stat -c %s "$OUT")
echo "$visits visits: $pages pages, $bytes bytes, $((bytes / pages)) bytes per page"
python3 - "$work/times.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
floor = r["historique"]["median"]
for name in ("exporter-historique FICHIER", "exporter-historique -"):
    m = r[name]["median"]
    print(f'median {name}: {m * 1000:.1f} ms, {m / floor:.2f} x --historique ({floor * 1000:.1f} ms)')
PY
