#!/usr/bin/env bash
# What the compiler makes does not depend on the folder it builds in: the headless libraries built
# with debug information in two build folders of different names and depths are the same bytes. The
# program's build id is computed over such objects' debug information and stays in the stripped
# program of the package, so a path in them would make every build folder's package different.
# Usage: build_folder_independent.sh <source folder> <output folder>
set -u
source=$1
out=$2
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$out" && mkdir -p "$out"
for build in "$out/one" "$out/elsewhere/another-name"; do
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORPULIX_HEADLESS_ONLY=ON \
    >"$out/configure.log" 2>&1 || { cat "$out/configure.log"; fail "the source does not configure"; }
  cmake --build "$build" --target corpulix_pdf -j 2 >"$out/build.log" 2>&1 ||
    { cat "$out/build.log"; fail "the PDF writer does not build"; }
done
for library in platform/libcorpulix_platform.a pdf/libcorpulix_pdf.a; do
  cmp "$out/one/$library" "$out/elsewhere/another-name/$library" ||
    fail "$library differs between two build folders"
done
echo "ok: the libraries built in two folders are the same bytes"
