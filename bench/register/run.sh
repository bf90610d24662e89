#!/usr/bin/env bash
# The register's benchmark on both engines, beside a PostgreSQL server of its own (the tests'
# with_postgres.sh): fills a register of 10 000 patients and 100 000 visits on each, measures what
# holding it open costs a fresh process, then runs every benchmark 9 times and prints the medians,
# the register window's (offscreen) and then the register's own; between them, "Registre" to the
# register window painted, in 15 fresh processes of the program's windows on a virtual X server of
# their own (median, lowest and highest).
#
#   bench/register/run.sh [build folder] [repetitions] [probe rounds]   (defaults: build, 9, 15)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
repetitions=${2:-9}
export PROBE_ROUNDS=${3:-15}
bench="$build/bench/register/register_bench"
window_bench="$build/bench/register/register_window_bench"
export PROBE="$build/bench/register/register_window_probe" PROBE_SCRIPT="$here/window_probe.sh"
registers=$(mktemp -d)
trap 'rm -rf "$registers"' EXIT
export CORPULIX_BENCH_REGISTERS="$registers"
# The program's windows see a private home, so that no user's settings come into the figures.
mkdir -m 700 "$registers/home" "$registers/home/run"
export HOME=$registers/home XDG_CONFIG_HOME=$registers/home/.config XDG_RUNTIME_DIR=$registers/home/run
"$here/../../tests/register/with_postgres.sh" bash -c '
  set -euo pipefail
  "$0" --fill
  for round in 1 2 3; do "$0" --memory=sqlite; "$0" --memory=postgres; done
  # The window first: the register benchmark deletes patients for good at its end.
  "$2" --benchmark_repetitions="$1" --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.3 2>/dev/null | grep -E "^(Benchmark|BM_.*_median)"
  echo "\"Registre\" to the window painted, $PROBE_ROUNDS fresh processes (ms): median [lowest, highest]"
  for engine in sqlite postgres; do "$PROBE_SCRIPT" "$PROBE" "$engine" "$PROBE_ROUNDS"; done
  "$0" --benchmark_repetitions="$1" --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.3 2>/dev/null | grep -E "^(Benchmark|BM_.*_median)"
' "$bench" "$repetitions" "$window_bench"
