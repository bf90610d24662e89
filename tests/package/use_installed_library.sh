#!/usr/bin/env bash
# Installs the libraries, headers, guide, CMake package and pkg-config files into a scratch prefix,
# then builds against that prefix only: an outside CMake project, and the complete program of the
# installed guide (library.md) with pkg-config's flags. Runs both and passes their PDFs through the
# reader gate (qpdf --check exits 0; mutool draw and pdftotext say nothing on their error output),
# finding their text. Every quoted include of an installed header must resolve inside the prefix.
# Usage: use_installed_library.sh <build folder> <outside project folder> <output folder>
set -u
build=$1
project=$2
out=$3
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$out" && mkdir -p "$out"
prefix="$out/prefix"
cmake --install "$build" --prefix "$prefix" --component Development >"$out/install.log" 2>&1 ||
  { cat "$out/install.log"; fail "cmake --install failed"; }

include="$prefix/include/corpulix"
for header in "$include"/*/*.h; do
  grep -ho '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"' "$header" | sed 's/.*"\(.*\)"/\1/' |
    while read -r name; do
      [ -f "$include/$name" ] || { echo "${header#"$include"/} includes $name, not installed"; exit 1; }
    done || fail "an installed header reaches outside the installed tree"
done

cmake -S "$project" -B "$out/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >"$out/configure.log" 2>&1 ||
  { cat "$out/configure.log"; fail "the outside project does not configure"; }
cmake --build "$out/build" >"$out/build.log" 2>&1 || { cat "$out/build.log"; fail "the outside project does not build"; }

# The reader gate: qpdf --check passes, mutool and pdftotext say nothing, the file has one page
# and holds the text.
check_pdf() {  # check_pdf <file> <text>
  qpdf --check "$1" >"$out/qpdf.log" 2>&1 || { cat "$out/qpdf.log"; fail "qpdf --check rejects $1"; }
  # mutool says the ICC line about its own build on every run; it is not about the file.
  errors=$(mutool draw -q -F png -o "$out/page.png" "$1" 2>&1 >/dev/null) || fail "mutool draw failed: $errors"
  errors=$(grep -v '^warning: ICC support is not available$' <<<"$errors")
  [ -z "$errors" ] || fail "mutool draw complains about $1: $errors"
  text=$(pdftotext "$1" - 2>"$out/pdftotext.log") || fail "pdftotext failed on $1"
  [ ! -s "$out/pdftotext.log" ] || { cat "$out/pdftotext.log"; fail "pdftotext complains about $1"; }
  grep -qF "$2" <<<"$text" || fail "the text \"$2\" is not in $1: $text"
  pages=$(pdfinfo "$1" | awk '/^Pages:/ {print $2}')
  [ "$pages" = 1 ] || fail "$1 has $pages pages"
}

pdf="$out/one_page.pdf"
"$out/build/write_one_page" "$pdf" || fail "the outside program failed"
check_pdf "$pdf" "Hello from outside"

# The guide's complete program, taken from the installed guide and built with pkg-config alone.
guide="$include/library.md"
[ -f "$guide" ] || fail "library.md is not installed beside the headers"
sed -n '/^```cpp$/,/^```$/p' "$guide" | sed '1d;$d' >"$out/hello_pdf.cpp"
[ -s "$out/hello_pdf.cpp" ] || fail "library.md holds no C++ program"
pcdir=$(dirname "$(find "$prefix" -name corpulix-pdf.pc | head -n 1)")
[ -f "$pcdir/corpulix-pdf.pc" ] || fail "no pkg-config file installed"
flags=$(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs corpulix-pdf) || fail "pkg-config does not find corpulix-pdf"
# shellcheck disable=SC2086 # the flags are words
c++ -std=c++20 -Wall -Wextra -o "$out/hello_pdf" "$out/hello_pdf.cpp" $flags >"$out/hello_pdf.log" 2>&1 ||
  { cat "$out/hello_pdf.log"; fail "the guide's program does not build with pkg-config's flags: $flags"; }
[ ! -s "$out/hello_pdf.log" ] || { cat "$out/hello_pdf.log"; fail "the guide's program builds with warnings"; }
"$out/hello_pdf" "$out/hello.pdf" || fail "the guide's program failed"
check_pdf "$out/hello.pdf" "Poids idéal : 62,14 kg"
info=$(pdfinfo "$out/hello.pdf")
for line in "Title: *Première page" "Creator: *hello_pdf" "Producer: *Quillset version 0.9"; do
  grep -qE "^$line\$" <<<"$info" || fail "the guide's file has no \"$line\": $info"
done
echo "ok: built against $prefix with CMake and with pkg-config; both files pass the readers"
