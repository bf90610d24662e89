#!/usr/bin/env bash
# The program on a system without the packages it only recommends: qt6-translations-l10n (Qt's
# French) and qt6-wayland (Qt's Wayland plugin). In a private mount namespace the translations
# folder is emptied and the Wayland plugins are taken out of Qt's platform plugins; on a virtual X
# server of its own, in a session that says it is Wayland, the window must open through X11 and
# the program must say nothing at all.
# Usage: without_recommends.sh <corpulix program> <output folder>
set -u
program=$1
out=$2
fail() { echo "FAIL: $*"; exit 1; }

if [ "${3:-}" != "--inside" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "needs root for a private mount namespace: skipped"; exit 77; }
  command -v unshare >/dev/null 2>&1 || { echo "unshare missing: skipped"; exit 77; }
  rm -rf "$out" && mkdir -p "$out"
  exec unshare --mount --propagation private "$0" "$program" "$out" --inside
fi

qtpaths=/usr/lib/qt6/bin/qtpaths6
translations=$("$qtpaths" --query QT_INSTALL_TRANSLATIONS) || fail "qtpaths6 cannot tell the translations folder"
platforms=$("$qtpaths" --query QT_INSTALL_PLUGINS)/platforms
mkdir -p "$out/empty" "$out/platforms"
cp -a "$platforms"/. "$out/platforms/"
rm -f "$out"/platforms/libqwayland*
mount --bind "$out/empty" "$translations" || fail "cannot hide $translations"
mount --bind "$out/platforms" "$platforms" || fail "cannot hide the Wayland plugins"
[ -z "$(ls -A "$translations")" ] || fail "the translations are still there"

# A virtual X server that picks its own display number.
mkfifo "$out/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" >/dev/null 2>&1 &
xvfb=$!
pid=
trap 'kill $pid "$xvfb" 2>/dev/null; wait 2>/dev/null' EXIT
read -r number <"$out/display" || fail "Xvfb did not start"
mkdir -p "$out/home" "$out/run" && chmod 700 "$out/run"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export DISPLAY=:$number XDG_SESSION_TYPE=wayland HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" \
  XDG_RUNTIME_DIR="$out/run" LC_ALL=C.UTF-8

"$program" >"$out/program.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  wid=$(xdotool search --onlyvisible --name '^ CORPULIX 4.0$' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "${wid:-}" ] || { cat "$out/program.log"; fail "no window appeared"; }
# The start-up's messages are written once the application exists, before the window maps.
kill "$pid" && wait "$pid" 2>/dev/null
pid=
[ ! -s "$out/program.log" ] || { cat "$out/program.log"; fail "the program said something"; }
echo "ok: the window opened through X11 without Qt's translations and Wayland plugin, silently"
