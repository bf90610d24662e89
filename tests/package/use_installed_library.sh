#!/usr/bin/env bash
# Installs the libraries, headers and CMake package into a scratch prefix, then configures and
# builds an outside project against that prefix only, runs its two programs (one page, and a long
# document in the streamed mode) and passes their PDFs through the reader
# gate (qpdf --check exits 0; mutool draw and pdftotext say nothing on their error output) and
# finds its text. Every quoted include of an installed header must resolve inside the prefix.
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

pdf="$out/one_page.pdf"
"$out/build/write_one_page" "$pdf" || fail "the outside program failed"
qpdf --check "$pdf" >"$out/qpdf.log" 2>&1 || { cat "$out/qpdf.log"; fail "qpdf --check rejects the file"; }
# mutool says the ICC line about its own build on every run; it is not about the file.
errors=$(mutool draw -q -F png -o "$out/page.png" "$pdf" 2>&1 >/dev/null) || fail "mutool draw failed: $errors"
errors=$(grep -v '^warning: ICC support is not available$' <<<"$errors")
[ -z "$errors" ] || fail "mutool draw complains: $errors"
text=$(pdftotext "$pdf" - 2>"$out/pdftotext.log") || fail "pdftotext failed"
[ ! -s "$out/pdftotext.log" ] || { cat "$out/pdftotext.log"; fail "pdftotext complains"; }
grep -q "Hello from outside" <<<"$text" || fail "the text is not in the file: $text"
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = 1 ] || fail "the file has $pages pages"

long="$out/streamed.pdf"
"$out/build/write_streamed" "$long" 300 || fail "the outside streamed program failed"
qpdf --check "$long" >"$out/qpdf-streamed.log" 2>&1 || { cat "$out/qpdf-streamed.log"; fail "qpdf --check rejects the streamed file"; }
errors=$(mutool draw -q -F png -o /dev/null "$long" 2>&1 >/dev/null) || fail "mutool draw failed on the streamed file: $errors"
errors=$(grep -v '^warning: ICC support is not available$' <<<"$errors")
[ -z "$errors" ] || fail "mutool draw complains about the streamed file: $errors"
text=$(pdftotext "$long" - 2>"$out/pdftotext-streamed.log") || fail "pdftotext failed on the streamed file"
[ ! -s "$out/pdftotext-streamed.log" ] || { cat "$out/pdftotext-streamed.log"; fail "pdftotext complains about the streamed file"; }
grep -q "Streamed page 300" <<<"$text" || fail "the last streamed page's text is not in the file"
pages=$(pdfinfo "$long" | awk '/^Pages:/ {print $2}')
[ "$pages" = 300 ] || fail "the streamed file has $pages pages"
echo "ok: built against $prefix; its one-page PDF and its streamed 300-page PDF pass the readers"
