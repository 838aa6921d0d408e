#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL server that listens only on a Unix socket
# in a temporary folder. The server is stopped and removed afterwards, whatever happens.
set -euo pipefail
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$pgbin" ]; then
  echo "PostgreSQL server binaries not found (install the postgresql package)" >&2
  exit 1
fi
tmp=$(mktemp -d /tmp/tarnex-pg.XXXXXX)
chmod 755 "$tmp"
as_pg=()
if [ "$(id -u)" = 0 ]; then
  chown postgres "$tmp"
  as_pg=(runuser -u postgres --)
fi
"${as_pg[@]}" "$pgbin/initdb" -D "$tmp/db" --auth=trust -U tarnex -E UTF8 --locale=C.UTF-8 >/dev/null
port=$((20000 + RANDOM % 20000))
"${as_pg[@]}" "$pgbin/pg_ctl" -D "$tmp/db" -w -l "$tmp/server.log" \
  -o "-p $port -k $tmp -c listen_addresses='' -c fsync=off" start >/dev/null
cleanup() {
  "${as_pg[@]}" "$pgbin/pg_ctl" -D "$tmp/db" -m fast stop >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT
"${as_pg[@]}" "$pgbin/createdb" -h "$tmp" -p "$port" -U tarnex tarnex_test
export TARNEX_TEST_PG_HOST="$tmp" TARNEX_TEST_PG_PORT="$port" TARNEX_TEST_PG_USER=tarnex \
  TARNEX_TEST_PG_DATABASE=tarnex_test
"$@"
