#!/usr/bin/env bash
# Real databases behind a real ODBC driver manager, for the database tests.
#
#   databases.sh start DIR   writes DIR/odbcinst.ini and DIR/odbc.ini with two
#                            data sources and starts a private PostgreSQL:
#                              tsqlite  SQLite file DIR/shop.db
#                              tsqpg    database "shop" (encoding SQL_ASCII on both
#                                       ends, so bytes such as the quote marker are
#                                       stored and come back as they went in)
#                              tsqpgw   database "shopw" (UTF8) on the same server
#                                       through the driver's wide-character build
#                                       on a server reached only through a Unix
#                                       socket in its own temporary folder
#   databases.sh stop DIR    stops that server and removes its folder
#
# The engine finds the files through ODBCSYSINI=DIR and ODBCINI=DIR/odbc.ini.
# Run as root, the server runs as the postgres user (it refuses root).
set -euo pipefail

command=$1 dir=$2
odbc_lib=/usr/lib/x86_64-linux-gnu/odbc
[[ -d $odbc_lib ]] || odbc_lib=$(dirname "$(find /usr/lib -name libsqlite3odbc.so -print -quit)")

as_postgres() {
  if ((EUID == 0)); then runuser -u postgres -- "$@"; else "$@"; fi
}

pg_bin() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  [[ -n $bin ]] || { echo "PostgreSQL is not installed" >&2; return 1; }
  echo "$bin"
}

case $command in
start)
  pg=$(mktemp -d /tmp/tsq-pg-XXXXXX)
  echo "$pg" >"$dir/pg-dir"
  ((EUID == 0)) && chown postgres:postgres "$pg"
  bin=$(pg_bin)
  port=5432
  as_postgres "$bin/initdb" -D "$pg/data" -A trust -U tsq -E SQL_ASCII --locale=C \
    >"$pg/initdb.log" 2>&1 || { cat "$pg/initdb.log" >&2; exit 1; }
  # No TCP at all: the socket in the private folder is the only way in.
  as_postgres "$bin/pg_ctl" -D "$pg/data" -l "$pg/log" -w -t 60 \
    -o "-p $port -k $pg -c listen_addresses=" start >/dev/null ||
    { cat "$pg/log" >&2; exit 1; }
  as_postgres "$bin/psql" -h "$pg" -p "$port" -U tsq -d postgres -q \
    -c "create database shop encoding 'SQL_ASCII' template template0" \
    -c "create database shopw encoding 'UTF8' template template0" >/dev/null
  cat >"$dir/odbcinst.ini" <<INI
[SQLite3]
Driver=$odbc_lib/libsqlite3odbc.so
[PostgreSQL]
Driver=$odbc_lib/psqlodbca.so
[PostgreSQLW]
Driver=$odbc_lib/psqlodbcw.so
INI
  cat >"$dir/odbc.ini" <<INI
[tsqlite]
Driver=SQLite3
Database=$dir/shop.db
[tsqpg]
Driver=PostgreSQL
Servername=$pg
Port=$port
Database=shop
Username=tsq
ConnSettings=SET client_encoding TO 'SQL_ASCII'
[tsqpgw]
Driver=PostgreSQLW
Servername=$pg
Port=$port
Database=shopw
Username=tsq
INI
  ;;
stop)
  [[ -f $dir/pg-dir ]] || exit 0
  pg=$(cat "$dir/pg-dir")
  as_postgres "$(pg_bin)/pg_ctl" -D "$pg/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$pg" "$dir/pg-dir"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
