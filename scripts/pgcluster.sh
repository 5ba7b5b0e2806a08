#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests, listening only on a socket in
# its own folder. "start DIR" prints the environment the tests read;
# "stop DIR" ends it and removes the folder. As root it runs as "postgres".
# A test of a server going away uses the rest on a cluster of its own:
# "restart DIR [fast|immediate]" (a shutdown of that mode, fast by default,
# then up again), "down DIR" (a fast
# shutdown, the folder kept) and "up DIR" (started again as it was).
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?folder}
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$PGBIN/initdb" ] || { echo "PostgreSQL não encontrado" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

serve() {
  as_owner "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-k $dir -c listen_addresses='' -p $1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" start >/dev/null
}

case "$cmd" in
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo 54329)
  as_owner "$PGBIN/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || as_owner "$PGBIN/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 >"$dir/initdb.log" 2>&1
  serve "$port"
  echo "$port" >"$dir/port"
  echo "MURVA_TEST_ENGINE=postgres MURVA_TEST_PGHOST=$dir MURVA_TEST_PGPORT=$port MURVA_TEST_PGUSER=postgres"
  ;;
restart)
  # "restart DIR immediate": the server killed at once, as a crash would.
  as_owner "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -m "${3:-fast}" -w -t 60 restart >/dev/null
  ;;
down)
  as_owner "$PGBIN/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null
  ;;
up)
  serve "$(cat "$dir/port")"
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_owner "$PGBIN/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
esac
