#!/usr/bin/env bash
# "Registre" to the register window painted (register_window_probe), in fresh processes on a
# virtual X server of its own, for one engine of the benchmark's registers: prints the median, the
# lowest and the highest of the first "Registre" (the register opened, the window made) and of the
# next one (the same window shown again).
#
#   bench/register/window_probe.sh PROBE sqlite|postgres [rounds]     (default: 15)
set -euo pipefail
probe=$1 engine=$2 rounds=${3:-15}
if [ "${4:-}" != "--inside" ]; then
  QT_QPA_PLATFORM=xcb exec "$(dirname "$0")/../../tools/with_xvfb.sh" 1280x1024x24 "$0" "$probe" "$engine" "$rounds" --inside
fi
runs=$(for _ in $(seq "$rounds"); do "$probe" "$engine" 2>/dev/null; done)
summary() {
  sort -n | awk '{ v[NR] = $1 } END {
    printf "%7.1f [%.1f, %.1f]", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR] }'
}
printf '  %-8s first %s   again %s\n' "$engine" "$(awk '{ print $1 }' <<<"$runs" | summary)" \
  "$(awk '{ print $2 }' <<<"$runs" | summary)"
