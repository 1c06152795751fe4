#!/usr/bin/env bash
# A throw-away PostgreSQL cluster in a temporary folder, for the service's tests:
#   eval "$(bash tests/server/pg_cluster.sh start)"   # sets ORVANTA_TEST_POSTGRES and ORV_PG_DIR
#   bash tests/server/pg_cluster.sh stop "$ORV_PG_DIR" # stops it and removes the folder
# It runs as the postgres user (made by Debian's postgresql package), listens on 127.0.0.1 at a
# free port and trusts local connections: nothing of it outlives the tests.
set -euo pipefail
BIN="$(ls -d /usr/lib/postgresql/*/bin 2> /dev/null | sort -V | tail -n 1)"
[ -x "$BIN/initdb" ] || { echo "pg_cluster: no PostgreSQL server installed" >&2; exit 1; }
as_postgres() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "${1:-}" in
  start)
    dir="$(mktemp -d /tmp/orv-pg-XXXXXX)"
    [ "$(id -u)" = 0 ] && chown postgres "$dir"
    as_postgres "$BIN/initdb" -D "$dir/data" -A trust -U postgres --no-sync > "$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
    # A port no one else holds: drawn until the server starts on one (others run servers here too).
    for try in 1 2 3 4 5 6 7 8; do
      port=$(shuf -i 20000-60000 -n 1)
      if as_postgres "$BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
          -o "-h 127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=200" start > /dev/null 2>&1; then
        break
      fi
      [ "$try" = 8 ] && { cat "$dir/server.log" >&2; exit 1; }
    done
    echo "export ORVANTA_TEST_POSTGRES='postgresql://postgres@127.0.0.1:$port/postgres' ORV_PG_DIR='$dir'"
    ;;
  stop)
    dir="${2:?the folder of the cluster}"
    case "$dir" in /tmp/orv-pg-*) ;; *) echo "pg_cluster: not a test cluster: $dir" >&2; exit 1 ;; esac
    as_postgres "$BIN/pg_ctl" -D "$dir/data" -m immediate stop > /dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
  *) echo "usage: pg_cluster.sh start | stop DIR" >&2; exit 2 ;;
esac
