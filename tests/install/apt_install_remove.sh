#!/usr/bin/env bash
# The package as apt installs and removes it: in a throw-away root (this system's own, seen through
# an overlay in a private mount namespace, so nothing reaches the real one), apt-get install of the
# .deb must put the program in place with what it depends on already there (nothing is
# downloaded), and apt-get remove must leave nothing of it behind: none of its files, none of the
# folders it made, nothing new outside apt's and dpkg's records, logs and caches.
# Usage: apt_install_remove.sh <build folder> <output folder>
set -u
build=$1
out=$2
fail() { echo "FAIL: $*"; exit 1; }

if [ "${3:-}" != "--inside" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "needs root for a throw-away root: skipped"; exit 77; }
  command -v unshare >/dev/null 2>&1 || { echo "unshare missing: skipped"; exit 77; }
  dpkg-query -W -f='${Status}' corpulix 2>/dev/null | grep -q 'install ok installed' &&
    { echo "corpulix is installed on this system: skipped"; exit 77; }
  rm -rf "$out" && mkdir -p "$out"
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out/package" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; fail "cpack failed"; }
  # The system seen through the overlay must not change meanwhile: the run holds the lock under
  # which package installs on a shared machine run (flock /tmp/apt.lock).
  exec flock /tmp/apt.lock unshare --mount --propagation private "$0" "$build" "$out" --inside
fi

debs=("$out"/package/*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "no package"
root="$out/root"
mkdir -p "$out/upper" "$out/work" "$root"
mount -t overlay overlay -o "lowerdir=/,upperdir=$out/upper,workdir=$out/work" "$root" ||
  { echo "no overlay mount here: skipped"; exit 77; }
for fs in proc sys dev; do mount --rbind "/$fs" "$root/$fs" || fail "cannot bind /$fs"; done
inroot() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

# The package's files and folders, and which of its folders the system had before.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$' | grep -vx '/' >"$out/paths.txt"
while read -r path; do [ -d "$root$path" ] && echo "$path"; done <"$out/paths.txt" >"$out/folders_before.txt"

cp "$deb" "$root/tmp/corpulix.deb"
inroot apt-get install -y /tmp/corpulix.deb >"$out/install.log" 2>&1 ||
  { cat "$out/install.log"; fail "apt-get install failed"; }
grep -q '^0 upgraded, 1 newly installed, 0 to remove' "$out/install.log" ||
  { cat "$out/install.log"; fail "apt-get installed more than the package"; }
rm -f "$root/tmp/corpulix.deb"
[ -x "$root/usr/bin/corpulix" ] || fail "apt-get install put no program in /usr/bin"
inroot corpulix --version >"$out/version.txt" 2>&1 || { cat "$out/version.txt"; fail "the installed program does not run"; }

inroot apt-get remove -y corpulix >"$out/remove.log" 2>&1 || { cat "$out/remove.log"; fail "apt-get remove failed"; }
left=0
while read -r path; do
  if [ -d "$root$path" ]; then
    grep -qxF "$path" "$out/folders_before.txt" && continue
    echo "folder left behind: $path"
  elif [ -e "$root$path" ] || [ -L "$root$path" ]; then
    echo "file left behind: $path"
  else
    continue
  fi
  left=1
done <"$out/paths.txt"
# What install and remove changed on the system: only apt's and dpkg's records, logs and caches, and
# the caches that the icon, menu and manual triggers write again.
(cd "$out/upper" && find . -type f -o -type l) | sed 's|^\.||' |
  grep -vE '^/(var/lib/(dpkg|apt)|var/cache|var/log|tmp)/' | grep -vE '\.cache$|/mimeinfo\.cache$' >"$out/changed.txt"
if [ -s "$out/changed.txt" ]; then
  echo "changed outside apt's records and caches:"; cat "$out/changed.txt"
  left=1
fi
[ "$left" -eq 0 ] || fail "apt-get remove leaves something behind"
echo "ok: apt-get installed $(head -n 1 "$out/version.txt") and removed it without a trace"
