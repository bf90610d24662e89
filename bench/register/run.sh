#!/usr/bin/env bash
# The register's benchmark on both engines, beside a PostgreSQL server of its own (the tests'
# with_postgres.sh): fills a register of 10 000 patients and 100 000 visits on each, measures what
# holding it open costs a fresh process, then runs every benchmark 9 times and prints the medians,
# the register window's (offscreen) and then the register's own.
#
#   bench/register/run.sh [build folder] [repetitions]     (defaults: build, 9)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
repetitions=${2:-9}
bench="$build/bench/register/register_bench"
window_bench="$build/bench/register/register_window_bench"
registers=$(mktemp -d)
trap 'rm -rf "$registers"' EXIT
export CORPULIX_BENCH_REGISTERS="$registers"
"$here/../../tests/register/with_postgres.sh" bash -c '
  set -euo pipefail
  "$0" --fill
  for round in 1 2 3; do "$0" --memory=sqlite; "$0" --memory=postgres; done
  # The window first: the register benchmark deletes patients for good at its end.
  "$2" --benchmark_repetitions="$1" --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.3 2>/dev/null | grep -E "^(Benchmark|BM_.*_median)"
  "$0" --benchmark_repetitions="$1" --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.3 2>/dev/null | grep -E "^(Benchmark|BM_.*_median)"
' "$bench" "$repetitions" "$window_bench"
