#!/usr/bin/env bash
# Runs a command beside a PostgreSQL server of its own: a fresh cluster in a temporary folder,
# reachable only through a Unix socket in that folder (no TCP port), stopped and removed when the
# command ends, however it ends. The command finds the server's libpq address in
# CORPULIX_TEST_POSTGRES (a superuser, database postgres). The machine's own PostgreSQL service is
# never used. initdb refuses to run as root: as root the server runs as nobody.
#   with_postgres.sh command [arguments...]
set -euo pipefail
bin=${CORPULIX_POSTGRES_BIN:-/usr/lib/postgresql/15/bin}
for tool in initdb pg_ctl; do
  [ -x "$bin/$tool" ] || { echo "with_postgres: $bin/$tool is missing (postgresql-15, tools/setup.sh --tests)" >&2; exit 1; }
done
# A short path: a Unix socket's path may not be longer than 107 bytes.
work=$(mktemp -d /tmp/corpulix-pg.XXXXXX)
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  as_server=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  chown nobody:nogroup "$work"
fi
stop() {
  status=$?
  if [ -f "$work/data/postmaster.pid" ]; then
    "${as_server[@]}" "$bin/pg_ctl" -D "$work/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap stop EXIT
trap 'exit 130' INT TERM

if ! "${as_server[@]}" "$bin/initdb" -D "$work/data" -U corpulix_test -A trust -E UTF8 --locale=C.UTF-8 \
    >"$work/initdb.log" 2>&1; then
  echo "with_postgres: initdb failed:" >&2; cat "$work/initdb.log" >&2; exit 1
fi
if ! "${as_server[@]}" "$bin/pg_ctl" -D "$work/data" -l "$work/server.log" -w -t 60 \
    -o "-c listen_addresses='' -k $work -c max_connections=60" start >/dev/null; then
  echo "with_postgres: the server did not start:" >&2; cat "$work/server.log" >&2; exit 1
fi
export CORPULIX_TEST_POSTGRES="host=$work user=corpulix_test dbname=postgres"
"$@"
