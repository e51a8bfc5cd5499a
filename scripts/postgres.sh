#!/usr/bin/env bash
# A PostgreSQL server of the test suite's own: a data folder and a socket folder in a temporary
# folder, listening on that unix socket only (no TCP port), run as an unprivileged user.
#   scripts/postgres.sh start    starts it and prints the address for BRINDLE_TEST_PG
#   scripts/postgres.sh stop     stops it and removes its folder
#   scripts/postgres.sh restart  restarts it
#   scripts/postgres.sh pause    stops it and keeps its folder; resume starts it again
# The folder is $BRINDLE_PG_DIR (default /tmp/brindle-pg-$USER). As root the server runs as the
# system user brindle-pg, made when missing, because postgres refuses to run as root.
set -euo pipefail
dir="${BRINDLE_PG_DIR:-/tmp/brindle-pg-$(id -un)}"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
[ -x "$bin/postgres" ] || { echo "postgres.sh: no PostgreSQL server in /usr/lib/postgresql" >&2; exit 1; }

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u brindle-pg -- "$@"
  else
    "$@"
  fi
}

# No autovacuum: its table lock would hold back a case's timed lock waits on a busy machine.
# BRINDLE_PG_SHARED_BUFFERS sizes the server's buffers (default 128MB, the server's own); a
# studio's server gives them about a quarter of its memory, and the benchmarks' server enough to
# hold the catalogue they measure (1GB for 1,000,000 items).
serve() {
  as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir/socket' -c max_connections=200 -c fsync=off -c autovacuum=off -c shared_buffers=${BRINDLE_PG_SHARED_BUFFERS:-128MB}" \
    start >/dev/null
}

case "${1:-}" in
start)
  if [ "$(id -u)" -eq 0 ] && ! id brindle-pg >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin brindle-pg
  fi
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server "$bin/pg_ctl" -D "$dir/data" stop -m immediate >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  mkdir -p "$dir/socket"
  [ "$(id -u)" -eq 0 ] && chown brindle-pg "$dir" "$dir/socket"
  chmod 0700 "$dir"
  as_server "$bin/initdb" -D "$dir/data" -U brindle -E UTF8 --locale=C --auth=trust >"$dir/initdb.log"
  # One role that must give its password (brindle_password, whose password is "secret"), for
  # the cases of a password asked for at open; every other role is trusted on the socket.
  as_server sed -i '1i local all brindle_password scram-sha-256' "$dir/data/pg_hba.conf"
  serve
  as_server "$bin/psql" -q -h "$dir/socket" -U brindle -d postgres \
    -c "CREATE ROLE brindle_password LOGIN PASSWORD 'secret'" >/dev/null
  echo "postgresql:///postgres?host=$dir/socket&user=brindle"
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server "$bin/pg_ctl" -D "$dir/data" stop -m fast -w >/dev/null || true
  fi
  rm -rf "$dir"
  ;;
restart)
  as_server "$bin/pg_ctl" -D "$dir/data" restart -m fast -w >/dev/null
  ;;
pause)
  as_server "$bin/pg_ctl" -D "$dir/data" stop -m fast -w >/dev/null
  ;;
resume)
  serve
  ;;
*)
  echo "usage: $0 start|stop|restart|pause|resume" >&2
  exit 2
  ;;
esac
