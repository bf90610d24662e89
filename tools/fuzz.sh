#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs them.
#
#   tools/fuzz.sh                 every target for a few seconds (5, or FUZZ_SECONDS), after its
#                                 regression inputs; tools/test.sh runs this
#   tools/fuzz.sh --long          an hour of CPU over all targets: 400 seconds each, six at once
#   tools/fuzz.sh --seconds N [target...]   N seconds for each target named (all by default)
#
# Each target starts from its committed seeds (fuzz/corpus/<target>, only read) and keeps what it
# learns in build-fuzz/corpus/<target>. A fault stops that target; its input lands in
# build-fuzz/crashes/<target>/. Once the fault is mended, add the input to fuzz/regressions/<target>/
# so every later run replays it. FUZZ_JOBS (6) targets run at once; every Nth saved document
# (CORPULIX_FUZZ_GATE_EVERY, 200 here) goes through qpdf, mutool and pdftotext. The exit status is
# non-zero when a regression input fails or a target finds a fault; a summary of executions,
# coverage and findings per target ends the output.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-5}
jobs=${FUZZ_JOBS:-6}
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --long) seconds=400 ;;
    --seconds) seconds=$2; shift ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCORPULIX_FUZZ=ON -DCORPULIX_SANITIZE=ON -DCORPULIX_HEADLESS_ONLY=ON -DCORPULIX_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" --target corpulix_fuzzers

if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/corpus/*/; do targets+=("$(basename "$source")"); done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export CORPULIX_FUZZ_GATE_EVERY=${CORPULIX_FUZZ_GATE_EVERY:-200}
export FUZZ_RUN_SECONDS=$seconds
logs=build-fuzz/logs
mkdir -p "$logs"

# One target: its regression inputs once each, then fuzzing for the time asked.
run_target() {
  local name=$1 binary=build-fuzz/fuzz/$1 log=build-fuzz/logs/$1.log
  mkdir -p "build-fuzz/corpus/$name" "build-fuzz/crashes/$name"
  : >"$log"
  touch "build-fuzz/logs/$name.start"
  local inputs=(fuzz/regressions/"$name"/*)
  if [ -e "${inputs[0]}" ] && ! "$binary" -rss_limit_mb=2048 -timeout=60 "${inputs[@]}" >>"$log" 2>&1; then
    echo "REGRESSION FAILED" >>"$log"
    return 1
  fi
  "$binary" -max_total_time="$FUZZ_RUN_SECONDS" -rss_limit_mb=2048 -timeout=60 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$name/" \
    "build-fuzz/corpus/$name" "fuzz/corpus/$name" >>"$log" 2>&1
}
export -f run_target

status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target {}' || status=1

echo "== fuzzing, $seconds s per target"
printf '%-22s %12s %8s %8s  %s\n' target executions cov ft findings
for name in "${targets[@]}"; do
  log=$logs/$name.log
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  last=$(grep -E '^#[0-9]+' "$log" | grep 'cov:' | tail -1 || true)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
  findings=$(find "build-fuzz/crashes/$name" -type f -newer "$logs/$name.start" | wc -l)
  verdict=none
  grep -q 'REGRESSION FAILED' "$log" && verdict="a regression input fails (see $log)"
  grep -qE 'ERROR:|FUZZ FAULT|runtime error' "$log" && verdict="$findings new input(s) in build-fuzz/crashes/$name, see $log"
  printf '%-22s %12s %8s %8s  %s\n' "$name" "${runs:--}" "${cov:--}" "${ft:--}" "$verdict"
done
exit "$status"
