#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs them.
#
#   tools/fuzz.sh                 every target replays its committed seeds (fuzz/corpus/<target>)
#                                 and regression inputs (fuzz/regressions/<target>) once each, and
#                                 fuzzes nothing: the same verdict on the same commit every time.
#                                 tools/test.sh runs this.
#   tools/fuzz.sh --seconds N [target...]   the replay, then N seconds of fuzzing for each target
#                                 named (all by default)
#   tools/fuzz.sh --long          the replay, then an hour of CPU over all targets: 400 seconds
#                                 each, six at once
#
# Fuzzing starts from the committed seeds (only read) and keeps what it learns in
# build-fuzz/corpus/<target>. A fault stops that target; its input lands in
# build-fuzz/crashes/<target>/. Once the fault is mended, add the input to fuzz/regressions/<target>/
# so every later run, the test command's among them, replays it. FUZZ_JOBS (6) targets run at once.
# Every document a replayed input saves goes through qpdf, mutool and pdftotext; while fuzzing,
# every Nth (CORPULIX_FUZZ_GATE_EVERY, 200 here). The exit status is non-zero when an input fails
# or a target finds a fault; a summary per target ends the output.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: tools/fuzz.sh [--seconds N | --long] [target...]" >&2; exit 2; }
seconds=0
jobs=${FUZZ_JOBS:-6}
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --long) seconds=400 ;;
    --seconds)
      [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || usage
      seconds=$2
      shift
      ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; usage ;;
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
export FUZZ_GATE_WHILE_FUZZING=${CORPULIX_FUZZ_GATE_EVERY:-200}
export FUZZ_RUN_SECONDS=$seconds
logs=build-fuzz/logs
mkdir -p "$logs"

# One target: its seeds and regression inputs once each, then fuzzing for the time asked, if any.
run_target() {
  local name=$1 binary=build-fuzz/fuzz/$1 log=build-fuzz/logs/$1.log
  mkdir -p "build-fuzz/corpus/$name" "build-fuzz/crashes/$name"
  : >"$log"
  touch "build-fuzz/logs/$name.start"
  local inputs=()
  for input in fuzz/corpus/"$name"/* fuzz/regressions/"$name"/*; do
    [ -f "$input" ] && inputs+=("$input")
  done
  if [ ${#inputs[@]} -gt 0 ] && ! CORPULIX_FUZZ_GATE_EVERY=1 \
    "$binary" -seed=1 -rss_limit_mb=2048 -timeout=60 "${inputs[@]}" >>"$log" 2>&1; then
    echo "REPLAY FAILED" >>"$log"
    return 1
  fi
  echo "replayed: ${#inputs[@]}" >>"$log"
  [ "$FUZZ_RUN_SECONDS" -gt 0 ] || return 0
  CORPULIX_FUZZ_GATE_EVERY=$FUZZ_GATE_WHILE_FUZZING \
    "$binary" -max_total_time="$FUZZ_RUN_SECONDS" -rss_limit_mb=2048 -timeout=60 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$name/" \
    "build-fuzz/corpus/$name" "fuzz/corpus/$name" >>"$log" 2>&1
}
export -f run_target

status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target {}' || status=1

if [ "$seconds" -eq 0 ]; then
  echo "== fuzz targets: committed seeds and regression inputs replayed, no fuzzing"
else
  echo "== fuzz targets: committed inputs replayed, then $seconds s of fuzzing each"
fi
printf '%-22s %9s %12s %8s %8s  %s\n' target replayed executions cov ft findings
for name in "${targets[@]}"; do
  log=$logs/$name.log
  replayed=$(sed -n 's/^replayed: //p' "$log" | tail -1)
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  last=$(grep -E '^#[0-9]+' "$log" | grep 'cov:' | tail -1 || true)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
  findings=$(find "build-fuzz/crashes/$name" -type f -newer "$logs/$name.start" | wc -l)
  verdict=none
  grep -q 'REPLAY FAILED' "$log" && verdict="a committed input fails (see $log)"
  grep -qE 'ERROR:|FUZZ FAULT|runtime error' "$log" && [ "$findings" -gt 0 ] &&
    verdict="$findings new input(s) in build-fuzz/crashes/$name, see $log"
  printf '%-22s %9s %12s %8s %8s  %s\n' "$name" "${replayed:--}" "${runs:--}" "${cov:--}" "${ft:--}" "$verdict"
done
exit "$status"
