#!/usr/bin/env bash
# Building the program's target alone, as tools/run.sh does, must leave a build folder that
# cmake --install and cpack can install from: every file the install copies out of the build folder
# is either made by configuring or made on the way to the program's target. Configures a fresh build
# folder (nothing is compiled) and asks ninja what the target needs.
# Usage: program_target_installs.sh <source folder> <output folder>
set -u
source=$1
out=$2
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$out" && mkdir -p "$out"
build="$out/build"
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$out/configure.log" 2>&1 ||
  { cat "$out/configure.log"; fail "the source does not configure"; }
ninja -C "$build" -t graph corpulix >"$out/graph.dot" || fail "ninja cannot graph the program's target"
sed -n 's/.*\[label="\([^"]*\)"\].*/\1/p' "$out/graph.dot" | LC_ALL=C sort -u >"$out/made.txt"
[ -s "$out/made.txt" ] || fail "the program's target needs nothing"

# The build-folder paths the install scripts name (the scripts themselves exist once configured).
find "$build" -name cmake_install.cmake -exec cat {} + | grep -v "^ *file(WRITE" |
  grep -o "\"$build/[^\"]*\"" | tr -d '"' | LC_ALL=C sort -u >"$out/installed.txt"
grep -q '/app/corpulix$' "$out/installed.txt" || fail "the install scripts do not name the program"
missing=0
while read -r file; do
  [ -e "$file" ] && continue  # made by configuring
  grep -qxF "${file#"$build"/}" "$out/made.txt" && continue
  echo "installed but not made by building corpulix: ${file#"$build"/}"
  missing=1
done <"$out/installed.txt"
[ "$missing" -eq 0 ] || fail "cmake --install or cpack fails after building the program alone"
echo "ok: the program's target makes the $(wc -l <"$out/installed.txt") files the install copies from the build"
