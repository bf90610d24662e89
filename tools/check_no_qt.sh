#!/usr/bin/env bash
# Fails when a file of a headless library (platform/, worksheet/, pdf/, layout/) includes a Qt header.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z0-9_]*|Qt[A-Za-z0-9]*/[^>"]*|q[a-z0-9_]*\.h)[>"]'
hits=$(grep -rnE "$pattern" platform worksheet pdf layout 2>/dev/null)
if [ -n "$hits" ]; then
  echo "Qt header included by a headless library:"
  echo "$hits"
  exit 1
fi
hits=$(grep -rnE 'Qt6::|find_package\(Qt' platform/CMakeLists.txt worksheet/CMakeLists.txt pdf/CMakeLists.txt layout/CMakeLists.txt 2>/dev/null)
if [ -n "$hits" ]; then
  echo "Qt linked by a headless library:"
  echo "$hits"
  exit 1
fi
echo "headless libraries are free of Qt"
