-- The older street and health-unit register (MURva_ZSCI, database name
-- zsci01). Read only for the program. On PostgreSQL these tables live in the
-- schema "zsci01" of the central database: the MURva_ZSCI connection works in
-- that schema, so this file names no schema.

-- Health units
CREATE TABLE IF NOT EXISTS zsci0010 (
  cdideuns INTEGER NOT NULL PRIMARY KEY,
  nmfanuns VARCHAR(35),
  cdidedts INTEGER
);

-- Neighbourhoods
CREATE TABLE IF NOT EXISTS zsci0080 (
  cdidebai INTEGER NOT NULL PRIMARY KEY,
  nmidebai VARCHAR(40)
);

-- Streets
CREATE TABLE IF NOT EXISTS zsci0090 (
  cdidelgr INTEGER NOT NULL PRIMARY KEY,
  ctidelgr VARCHAR(5),
  nmidelgr VARCHAR(37)
);
CREATE INDEX IF NOT EXISTS zsci0090_nome ON zsci0090 (nmidelgr);

-- Street stretches: a street in a neighbourhood with its first and last
-- house numbers
CREATE TABLE IF NOT EXISTS zsci2030 (
  cdidelgr INTEGER NOT NULL,
  cdidebai INTEGER NOT NULL,
  nrinilgr INTEGER,
  nrfimlgr INTEGER
);
CREATE INDEX IF NOT EXISTS zsci2030_logradouro ON zsci2030 (cdidelgr, cdidebai);
