#!/usr/bin/env bash
# Sets up the machine, builds what changed and starts Corpulix.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target corpulix
exec ./build/app/corpulix "$@"
