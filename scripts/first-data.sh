#!/bin/sh
# Loads a city's first data from CSV files into an embedded database of a
# MURVA installation, with the program closed:
#
#   first-data.sh DATABASE FILE...
#
# Each FILE is named as the README's table names it (areas.csv, quadras.csv,
# bairros.csv, logradouros.csv, tipos.csv; in any folder), CSV in UTF-8 with a
# header line. Every row of every file is checked first: its number of values,
# each number column holding digits only (a key never empty), each text within
# its width. A file that fails names its file, line, column and value, and
# nothing at all is loaded (exit status 1); otherwise every file is loaded in
# one transaction. A row whose key is already there is kept as it is.
set -u

usage() {
  echo "uso: $0 BANCO ARQUIVO.csv..." >&2
  exit 2
}
[ $# -ge 2 ] || usage
db=$1
shift
[ -f "$db" ] || { echo "$db: banco de dados não encontrado" >&2; exit 2; }
command -v sqlite3 >/dev/null 2>&1 || { echo "sqlite3 não encontrado" >&2; exit 2; }

# The layout of each file: its table, then its columns in order, each as
#   name:kind[!]
# kind: s a SMALLINT, i an INTEGER, d a NUMERIC(12,2) (with "." for
# decimals), a number a text of at most that many characters; "!" a value
# that may not be empty (a key).
layout() {
  case $(basename "$1") in
    areas.csv) echo "qe701030 nridedis:s! nrideaab:s! dsideaab:40 nrantaab:10 tmideaab:d" ;;
    quadras.csv) echo "qe701008 nridedis:s! nrideaab:s! cdquactm:6! nrsetctm:s cdzonctm:20 nrsetcen:15 id_qe701008_Status:s" ;;
    bairros.csv) echo "Bairro NUM_BAIR:i! NOM_BAIR:50 sit_regt:1 tip_clss_bair:1" ;;
    logradouros.csv) echo "pesquisalograd NUM_LOGR:i! NUM_SEQU_LOGR:s! TIP_LOGR:3 NOM_LOGR:50 NUM_BAIR:i! TIP_BAIR:30 NOM_BAIR:50 ind_bair_cord:1" ;;
    tipos.csv) echo "TipoLogradouro TIP_LOGR:3! DES_TIP_LOGR:30 SIT_REGT:1" ;;
    *) return 1 ;;
  esac
}

# SQL text of a literal.
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/''/g")"; }

work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT INT TERM
check="$work/check.sql"
load="$work/load.sql"
: >"$check"
printf '.bail on\nBEGIN;\n' >"$load"

n=0
for file in "$@"; do
  n=$((n + 1))
  spec=$(layout "$file") || { echo "$file: arquivo desconhecido (areas.csv, quadras.csv, bairros.csv, logradouros.csv, tipos.csv)" >&2; exit 2; }
  [ -r "$file" ] || { echo "$file: arquivo não encontrado" >&2; exit 2; }
  case $file in
    *\'* | *\"*) echo "$file: o nome do arquivo não pode ter aspas" >&2; exit 2 ;;
  esac
  table=${spec%% *}
  names=""
  values=""
  lines=""
  checks=""
  for c in ${spec#* }; do
    name=${c%%:*}
    kind=${c#*:}
    required=no
    case $kind in *!) required=yes; kind=${kind%!} ;; esac
    names="$names${names:+, }$name"
    lines="$lines + length(coalesce($name, '')) - length(replace(coalesce($name, ''), char(10), ''))"
    if [ $required = yes ]; then values="$values${values:+, }$name"; else values="$values${values:+, }nullif($name, '')"; fi
    # The row's problem at this column, or NULL.
    missing="WHEN $name IS NULL THEN 'valor faltando na linha'"
    newline="WHEN instr($name, char(10)) > 0 OR instr($name, char(13)) > 0 THEN 'quebra de linha no valor'"
    empty=""
    [ $required = yes ] && empty="WHEN $name = '' THEN 'valor vazio em coluna obrigatória'"
    case $kind in
      s | i)
        [ $kind = s ] && top=32767 || top=2147483647
        rule="WHEN $name <> '' AND ($name GLOB '*[^0-9]*' OR length(ltrim($name, '0')) > 10 OR CAST($name AS INTEGER) > $top) THEN
                CASE WHEN $name GLOB '*[^0-9]*' THEN 'não é um número inteiro' ELSE 'número maior que $top' END" ;;
      d)
        rule="WHEN $name <> '' AND NOT ($name NOT GLOB '*[^0-9.]*' AND $name GLOB '[0-9]*' AND $name NOT GLOB '*.*.*'
                AND $name NOT GLOB '*.') THEN 'não é um número (use . para decimais)'
              WHEN $name <> '' AND CAST($name AS REAL) >= 9999999999.995 THEN 'número maior que 9999999999.99'" ;;
      *)
        rule="WHEN length($name) > $kind THEN 'mais de $kind caracteres'" ;;
    esac
    checks="$checks
    UNION ALL SELECT linha, '$name', $name, CASE $missing $newline $empty $rule END FROM f_$n"
  done
  qfile=$(quote "$file")
  cat >>"$check" <<SQL
CREATE TABLE f_$n ($names);
.import --csv --skip 1 $qfile f_$n
CREATE TABLE l_$n AS SELECT *, 2 + rowid - 1 + coalesce(sum(0$lines) OVER (ORDER BY rowid ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0) AS linha FROM f_$n;
DROP TABLE f_$n;
ALTER TABLE l_$n RENAME TO f_$n;
SELECT $(quote "$file") || ', linha ' || linha || ', coluna ' || coluna || ': "'
       || replace(replace(substr(coalesce(valor, ''), 1, 60), char(13), '\r'), char(10), '\n')
       || CASE WHEN length(valor) > 60 THEN '...' ELSE '' END || '" (' || problema || ')'
  FROM (SELECT NULL AS linha, NULL AS coluna, NULL AS valor, NULL AS problema WHERE 0 $checks)
  WHERE problema IS NOT NULL ORDER BY linha LIMIT 20;
SQL
  cat >>"$load" <<SQL
CREATE TEMP TABLE f_$n ($names);
.import --csv --skip 1 $qfile f_$n
INSERT OR IGNORE INTO $table ($names) SELECT $values FROM f_$n;
SQL
done
printf 'COMMIT;\n' >>"$load"

# First the checks, in a scratch database of their own: sqlite3 only warns of
# a row it cannot read whole (a short or long row, a quote never closed).
problems=$(sqlite3 -batch -bail "$work/check.sqlite" <"$check" 2>"$work/warnings")
status=$?
warnings=$(sed -e 's/^\(.*\):\([0-9][0-9]*\): expected \([0-9]*\) columns but found \([0-9]*\).*/\1, linha \2: \4 valores, o arquivo tem \3 colunas/' \
               -e 's/^\(.*\):\([0-9][0-9]*\): unterminated "-quoted field.*/\1, linha \2: aspas abertas e não fechadas/' "$work/warnings")
if [ $status -ne 0 ] || [ -n "$warnings" ] || [ -n "$problems" ]; then
  [ -n "$warnings" ] && printf '%s\n' "$warnings" >&2
  [ -n "$problems" ] && printf '%s\n' "$problems" >&2
  echo "Nada foi carregado em $db." >&2
  exit 1
fi

# Then the load, all of it in one transaction: a failure leaves every table
# as it was.
if ! sqlite3 -batch -bail "$db" <"$load"; then
  echo "Nada foi carregado em $db." >&2
  exit 1
fi
