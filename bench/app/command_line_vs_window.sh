#!/usr/bin/env bash
# Times one "corpulix --exporter" run (no display, the whole sheet written) against one start of
# the window (from launch until the window is shown on a virtual X server, then closed), with
# hyperfine. (xdotool's own --sync waits half a second between looks: the loop looks more often.) Prints hyperfine's summary; the machine is shared, so read medians and the ratio.
#
# Usage: bench/app/command_line_vs_window.sh <corpulix program> [hyperfine options...]
set -eu
program=$(realpath "$1")
shift
for tool in hyperfine Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 1; }
done
work=$(mktemp -d)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")" HOME="$work" XDG_RUNTIME_DIR="$work"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

export CORPULIX="$program" SHEET="$work/fiche.pdf"
hyperfine --warmup 3 --export-json "$work/times.json" "$@" \
  -n "corpulix --exporter" \
  '"$CORPULIX" --nom Dupont --prenom jean --naissance 1974-09-12 --sexe M --taille 182 --poids 80,5 --exporter "$SHEET"' \
  -n "window start" \
  '"$CORPULIX" & p=$!; until xdotool search --onlyvisible --pid $p --name "^ CORPULIX 4.0$" >/dev/null; do kill -0 $p || exit 1; sleep 0.005; done; kill $p; wait $p || true'
python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
export, window = results["corpulix --exporter"], results["window start"]
print(f'median: --exporter {export["median"] * 1000:.1f} ms, window start {window["median"] * 1000:.1f} ms, '
      f'ratio {window["median"] / export["median"]:.2f}')
PY
