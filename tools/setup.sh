#!/usr/bin/env bash
# Installs the Debian packages Corpulix needs, and the fr_FR.UTF-8 locale.
#   tools/setup.sh          what building and running the program need
#   tools/setup.sh --tests  that, and what the tests, benchmarks and packaging checks need
# Idempotent: when everything is present it only checks and returns in a few seconds.
set -euo pipefail

# Building, running and packaging: the compiler, Qt 6, libjpeg and libcups, libpq's header (the
# register reads a practice server's address with libpq, opened when needed), what the program
# uses at run time without linking it (the Liberation fonts; Qt's SQLite and PostgreSQL drivers
# for the patient register; Qt's Wayland plugin and French translations, which the package
# recommends), and dpkg-dev for the README's cpack line.
build_and_run_packages=(
  cmake
  ninja-build
  g++
  pkg-config
  git
  qt6-base-dev
  qt6-base-dev-tools
  libgl-dev
  qt6-translations-l10n
  libjpeg62-turbo-dev
  libcups2-dev
  fonts-liberation2
  fontconfig
  locales
  qt6-wayland
  dpkg-dev
  libpq-dev
  libqt6sql6-sqlite
  libqt6sql6-psql
)

# Testing: GoogleTest and Google Benchmark, the PDF readers, the virtual X server and its helpers,
# the print server with its PDF printer, the packaging tools and validators, the accessibility
# bus, the Wayland compositor, clang with its fuzzer runtime, cairo (a yardstick of the PDF
# benchmarks; the program never links it), libxcb and its damage extension (the start-up
# benchmark's probe), the ACL tools (the safe saving's tests set and read ACLs) and the
# PostgreSQL server that the register's tests and benchmark start for themselves (never the
# machine's own service), the SQLite shell (the whole-program tests read the register with it; the
# printed history's test and benchmark give a register hundreds of visits at once) and libfaketime
# (the window files visits on three exam dates under its clock).
test_packages=(
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  python3
  qpdf
  poppler-utils
  mupdf-tools
  hyperfine
  imagemagick
  file
  xvfb
  xauth
  xdotool
  x11-utils
  cups
  cups-ipp-utils
  printer-driver-cups-pdf
  desktop-file-utils
  appstream
  lintian
  dbus
  at-spi2-core
  python3-pyatspi
  weston
  clang-14
  libclang-rt-14-dev
  llvm-14
  libcairo2-dev
  libxcb1-dev
  libxcb-damage0-dev
  acl
  postgresql-15
  sqlite3
  libfaketime
)

packages=("${build_and_run_packages[@]}")
case "${1:-}" in
  --tests) packages+=("${test_packages[@]}") ;;
  "") ;;
  *) echo "usage: tools/setup.sh [--tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo_cmd=(sudo); else
    echo "setup: packages missing (${missing[*]:-none}) and not root, no sudo: install them by hand" >&2
    [ ${#missing[@]} -eq 0 ] || exit 1
  fi
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Refresh the package lists only when they are absent or the install fails on stale lists.
  if [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e lock -e partial)" ]; then
    "${sudo_cmd[@]}" apt-get update -q || { echo "setup: apt-get update failed" >&2; exit 1; }
  fi
  if ! "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
    "${sudo_cmd[@]}" apt-get update -q || { echo "setup: apt-get update failed" >&2; exit 1; }
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" || {
      echo "setup: could not install: ${missing[*]}" >&2; exit 1; }
  fi
fi

# Tests run once under a French locale: make sure fr_FR.UTF-8 exists.
if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
  echo "setup: generating fr_FR.UTF-8"
  if [ -f /etc/locale.gen ]; then
    "${sudo_cmd[@]}" sed -i 's/^# *\(fr_FR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_FR.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo_cmd[@]}" locale-gen >/dev/null 2>&1 || true
  if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
    "${sudo_cmd[@]}" localedef -i fr_FR -f UTF-8 fr_FR.UTF-8 ||
      { echo "setup: could not generate the fr_FR.UTF-8 locale" >&2; exit 1; }
  fi
fi
