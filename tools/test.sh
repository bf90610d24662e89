#!/usr/bin/env bash
# Sets up the machine, builds everything (the normal build, and everything again with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test of both, then has every
# fuzz target replay its committed seeds and regression inputs (tools/fuzz.sh, which fuzzes
# nothing unless asked). Exits non-zero on a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh --tests

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORPULIX_TESTS=ON -DCORPULIX_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCORPULIX_SANITIZE=ON -DCORPULIX_HEADLESS_ONLY=OFF -DCORPULIX_TESTS=ON -DCORPULIX_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"

status=0
echo "== tests (normal build)"
ctest --test-dir build --output-on-failure -j "$jobs" || status=1
echo "== tests (sanitizer build)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/tools/lsan-suppressions.txt":print_suppressions=0 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" || status=1
echo "== fuzz targets (committed inputs replayed)"
./tools/fuzz.sh || status=1
[ "$status" -eq 0 ] && echo "all tests passed" || echo "some tests FAILED"
exit "$status"
