#!/usr/bin/env bash
# Prints, sorted, the files an installed program has: those of the list file, and every help page
# of the source folder under usr/share/corpulix/help.
# Usage: expected_files.sh <list file> <help source folder>
set -eu
{
  cat "$1"
  for page in "$2"/*; do echo "usr/share/corpulix/help/$(basename "$page")"; done
} | LC_ALL=C sort
