#!/bin/sh
# Loads a city's first data from CSV files into a MURVA installation: into an
# embedded database, with the program closed, or into the central database on
# a server (its address tables in the schema "padrao"):
#
#   first-data.sh DATABASE FILE...
#
# DATABASE is the embedded database's file, or the server's address as psql
# takes it (postgresql://USER@SERVER/DATABASE). Each FILE is named as the
# README's table names it (areas.csv, quadras.csv, bairros.csv,
# logradouros.csv, tipos.csv; in any folder), CSV with the header line of its
# columns; in UTF-8, or wholly in Windows-1252 (Latin-1), as spreadsheets save
# CSV; a byte-order mark, CRLF line ends and blank lines are passed over. Every
# row of every file is checked first: its number of values, each number column
# holding digits only (a key never empty), each text within its width, its key
# once in its file. A file that fails names its file, line, column and value,
# and nothing at all is loaded (exit status 1); otherwise every file is loaded
# in one transaction. A row whose key is already there is kept as it is.
set -u

usage() {
  echo "uso: $0 BANCO ARQUIVO.csv..." >&2
  exit 2
}
[ $# -ge 2 ] || usage
db=$1
shift
case $db in
  postgres://* | postgresql://*)
    server=yes
    command -v psql >/dev/null 2>&1 || { echo "psql não encontrado (pacote postgresql-client)" >&2; exit 2; } ;;
  *)
    server=no
    [ -f "$db" ] || { echo "$db: banco de dados não encontrado" >&2; exit 2; } ;;
esac
command -v sqlite3 >/dev/null 2>&1 || { echo "sqlite3 não encontrado" >&2; exit 2; }

# The layout of each file: its table (an address table in the server's schema
# "padrao"), then its columns in order, each as
#   name:kind[!]
# kind: s a SMALLINT, i an INTEGER, d a NUMERIC(12,2) (with "." for
# decimals), a number a text of at most that many characters; "!" a column
# of the table's key, so a value that may not be empty.
layout() {
  case $(basename "$1") in
    areas.csv) echo "qe701030 nridedis:s! nrideaab:s! dsideaab:40 nrantaab:10 tmideaab:d" ;;
    quadras.csv) echo "qe701008 nridedis:s! nrideaab:s! cdquactm:6! nrsetctm:s cdzonctm:20 nrsetcen:15 id_qe701008_Status:s" ;;
    bairros.csv) echo "padrao.Bairro NUM_BAIR:i! NOM_BAIR:50 sit_regt:1 tip_clss_bair:1" ;;
    logradouros.csv) echo "padrao.pesquisalograd NUM_LOGR:i! NUM_SEQU_LOGR:s! TIP_LOGR:3 NOM_LOGR:50 NUM_BAIR:i! TIP_BAIR:30 NOM_BAIR:50 ind_bair_cord:1" ;;
    tipos.csv) echo "padrao.TipoLogradouro TIP_LOGR:3! DES_TIP_LOGR:30 SIT_REGT:1" ;;
    *) return 1 ;;
  esac
}

# SQL text of a literal.
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/''/g")"; }

# The number of the first line of a file that is not UTF-8; nothing when all
# of it is.
not_utf8() {
  error=$(LC_ALL=C iconv -f UTF-8 -t UTF-8 "$1" 2>&1 >/dev/null) && return 0
  at=$(printf '%s\n' "$error" | sed -n 's/.* at position \([0-9][0-9]*\).*/\1/p')
  # Without a position: a character cut short at the end of the file.
  [ -n "$at" ] || at=$(wc -c <"$1")
  echo $(($(head -c "$at" "$1" | wc -l) + 1))
}

work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT INT TERM
check="$work/check.sql"
load="$work/load.sql"
refused="$work/refused"
: >"$check"
: >"$load"
: >"$refused"

n=0
for file in "$@"; do
  n=$((n + 1))
  spec=$(layout "$file") || { echo "$file: arquivo desconhecido (areas.csv, quadras.csv, bairros.csv, logradouros.csv, tipos.csv)" >&2; exit 2; }
  [ -r "$file" ] || { echo "$file: arquivo não encontrado" >&2; exit 2; }
  table=${spec%% *}
  [ $server = yes ] || table=${table#padrao.}

  # The file as UTF-8. A spreadsheet here saves CSV in Windows-1252 (Latin-1
  # within it): a file not in UTF-8 is read as that, unless it also holds
  # UTF-8 (two encodings in one file, whichever is taken spoils the other's
  # letters) or bytes Windows-1252 leaves undefined.
  text="$work/t_$n.csv"
  bad=$(not_utf8 "$file")
  if [ -z "$bad" ]; then
    cp "$file" "$text"
  elif LC_ALL=C grep -q "$(printf '[\302-\337][\200-\277]')" "$file" \
    || ! iconv -f WINDOWS-1252 -t UTF-8 "$file" >"$text" 2>/dev/null; then
    echo "$file, linha $bad: texto fora de UTF-8 e o arquivo não é todo Windows-1252 (Latin-1); salve-o como CSV UTF-8" >>"$refused"
    continue
  fi

  names=""
  texts=""
  row=""
  header=""
  heads=""
  values=""
  lines=""
  checks=""
  blank="1"
  keys=""
  said=""
  for c in ${spec#* }; do
    name=${c%%:*}
    kind=${c#*:}
    required=no
    case $kind in *!) required=yes; kind=${kind%!} ;; esac
    names="$names${names:+, }$name"
    texts="$texts${texts:+, }$name TEXT"
    row="$row${row:+ || ',' || }coalesce($name, '')"
    header="$header${header:+,}$name"
    heads="$heads AND lower(trim(coalesce($name, ''))) = lower('$name')"
    lines="$lines + length(coalesce($name, '')) - length(replace(coalesce($name, ''), char(10), ''))"
    blank="$blank AND trim($name) = ''"
    # A number's value as the table keeps it, so that "017" and "17" are one key.
    as=""
    case $kind in
      s) as=SMALLINT ;;
      i) as=INTEGER ;;
      d) as=NUMERIC ;;
    esac
    value=$name
    [ $required = yes ] || value="nullif($name, '')"
    [ -n "$as" ] && value="CAST($value AS $as)"
    values="$values${values:+, }$value"
    if [ $required = yes ]; then
      keys="$keys${keys:+, }CASE WHEN $name GLOB '*[^0-9]*' OR $name = '' THEN $name ELSE $value END"
      said="$said${said:+ || ', ' || }'$name=' || $name"
    fi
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
    UNION ALL SELECT linha, '$name', $name, CASE $missing $newline $empty $rule END FROM f_$n WHERE linha > 1"
  done
  # A blank line, as editors and spreadsheets leave at the end, becomes a row
  # of empty values in its place (so the lines keep their numbers); such rows
  # are passed over.
  LC_ALL=C awk -v header="$header" '
    NR == 1 { sub(/^\357\273\277/, "") }
    NR > 1 && /^[ \t\r]*$/ { $0 = header; gsub(/[^,]/, "") }
    { print }' "$text" >"$text.new" && mv "$text.new" "$text"
  qfile=$(quote "$file")
  cat >>"$check" <<SQL
CREATE TABLE f_$n ($names);
.import --csv $(quote "$text") f_$n
CREATE TABLE l_$n AS SELECT *, rowid + coalesce(sum(0$lines) OVER (ORDER BY rowid ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0) AS linha FROM f_$n;
DROP TABLE f_$n;
ALTER TABLE l_$n RENAME TO f_$n;
DELETE FROM f_$n WHERE linha > 1 AND $blank;
-- A file without its header line would lose its first row.
SELECT $qfile || ', linha 1: o cabeçalho deve ser "$header", o arquivo tem "'
       || substr($row, 1, 80) || '" (falta a linha de cabeçalho?)'
  FROM f_$n WHERE linha = 1 AND NOT (1 $heads);
SELECT $qfile || ', linha ' || linha || ', coluna ' || coluna || ': "'
       || replace(replace(substr(coalesce(valor, ''), 1, 60), char(13), '\r'), char(10), '\n')
       || CASE WHEN length(valor) > 60 THEN '...' ELSE '' END || '" (' || problema || ')'
  FROM (SELECT NULL AS linha, NULL AS coluna, NULL AS valor, NULL AS problema WHERE 0 $checks)
  WHERE problema IS NOT NULL ORDER BY linha LIMIT 20;
-- A key twice in a file: one of its rows would be lost.
SELECT $qfile || ': a chave ' || chave || ' se repete nas linhas ' || primeira || ' e ' || linha
  FROM (SELECT linha, $said AS chave, min(linha) OVER (PARTITION BY $keys) AS primeira FROM f_$n WHERE linha > 1)
  WHERE linha > primeira ORDER BY linha LIMIT 20;
DELETE FROM f_$n WHERE linha = 1;
SQL
  # The load reads the checked rows: on a server from a CSV file of them, on
  # an embedded database from the scratch database, attached (its f_N found
  # by name, the installation having none).
  [ $server = yes ] && cat >>"$check" <<SQL
.mode csv
.once $(quote "$work/c_$n.csv")
SELECT $names FROM f_$n ORDER BY linha;
.mode list
SQL
  [ $server = yes ] && cat >>"$load" <<SQL
CREATE TEMP TABLE f_$n ($texts);
\\copy f_$n FROM $(quote "$work/c_$n.csv") WITH (FORMAT csv)
SQL
  cat >>"$load" <<SQL
INSERT INTO $table ($names) SELECT $values FROM f_$n WHERE true ON CONFLICT DO NOTHING;
SQL
done

# First the checks, in a scratch database of their own: sqlite3 only warns of
# a row it cannot read whole (a short or long row, a quote never closed).
problems=$(sqlite3 -batch -bail "$work/check.sqlite" <"$check" 2>"$work/warnings")
status=$?
warnings=$(sed -e 's/^\(.*\):\([0-9][0-9]*\): expected \([0-9]*\) columns but found \([0-9]*\).*/\1, linha \2: \4 valores, o arquivo tem \3 colunas/' \
               -e 's/^\(.*\):\([0-9][0-9]*\): unterminated "-quoted field.*/\1, linha \2: aspas abertas e não fechadas/' "$work/warnings")
# The warnings name the UTF-8 copy of each file: name the file instead.
n=0
for file in "$@"; do
  n=$((n + 1))
  warnings=$(printf '%s' "$warnings" | from="$work/t_$n.csv, " to="$file, " awk \
    'index($0, ENVIRON["from"]) == 1 { $0 = ENVIRON["to"] substr($0, length(ENVIRON["from"]) + 1) } { print }')
done
if [ $status -ne 0 ] || [ -s "$refused" ] || [ -n "$warnings" ] || [ -n "$problems" ]; then
  cat "$refused" >&2
  [ -n "$warnings" ] && printf '%s\n' "$warnings" >&2
  [ -n "$problems" ] && printf '%s\n' "$problems" >&2
  echo "Nada foi carregado em $db." >&2
  exit 1
fi

# Then the load, all of it in one transaction: a failure leaves every table
# as it was.
if [ $server = yes ]; then
  PGCLIENTENCODING=UTF8 psql -X -q -1 -v ON_ERROR_STOP=1 -d "$db" -f "$load" >/dev/null
else
  { printf '.bail on\nATTACH %s AS verificado;\nBEGIN;\n' "$(quote "$work/check.sqlite")"
    cat "$load"
    printf 'COMMIT;\n'; } | sqlite3 -batch -bail "$db"
fi || {
  echo "Nada foi carregado em $db." >&2
  exit 1
}
