#!/usr/bin/env bash
# Runs every test on the embedded SQLite database, then again on a throwaway
# PostgreSQL cluster that it starts and stops itself.
set -uo pipefail
build=${1:-build}
jobs=${2:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)

export QT_QPA_PLATFORM=offscreen
echo "== Testes no SQLite =="
( cd "$build" && MURVA_TEST_ENGINE=sqlite ctest --output-on-failure -j "$jobs" )
sqlite_rc=$?

pgdir=$(mktemp -d /tmp/murva-pg-XXXXXX)
trap 'bash "$here/pgcluster.sh" stop "$pgdir"' EXIT
if ! envline=$(bash "$here/pgcluster.sh" start "$pgdir"); then
  echo "Não foi possível iniciar o PostgreSQL de teste"; cat "$pgdir"/*.log 2>/dev/null
  exit 1
fi
echo "== Testes no PostgreSQL =="
( cd "$build" && env $envline ctest --output-on-failure -j "$jobs" )
pg_rc=$?

[ $sqlite_rc -eq 0 ] && [ $pg_rc -eq 0 ]
