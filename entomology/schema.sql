-- Larval surveys
CREATE TABLE IF NOT EXISTS qe701001 (
  nridepes SMALLINT NOT NULL PRIMARY KEY,
  dsidepes VARCHAR(40),
  tpidepes VARCHAR(3),
  peamopes FLOAT,
  dtinipes TIMESTAMP,
  dtfimpes TIMESTAMP
);

-- Survey bulletin headers; district 9999 is another municipality
CREATE TABLE IF NOT EXISTS qe701002 (
  nridepes SMALLINT NOT NULL,
  nrideati SMALLINT NOT NULL,
  nridedis SMALLINT,
  nrideaab SMALLINT,
  cdauxsan INTEGER,
  nridetur INTEGER,
  cdsupati INTEGER,
  nridesep SMALLINT,
  dtreaati TIMESTAMP,
  cddigati INTEGER,
  dtdigati TIMESTAMP,
  PRIMARY KEY (nridepes, nrideati)
);

-- Inspected properties of a survey bulletin
CREATE TABLE IF NOT EXISTS qe701003 (
  nridepes SMALLINT NOT NULL,
  nrideati SMALLINT NOT NULL,
  nrideamo SMALLINT NOT NULL,
  cdquactm VARCHAR(6),
  tpuniamo VARCHAR(3),
  tpexiamo VARCHAR(3),
  PRIMARY KEY (nridepes, nrideati, nrideamo)
);
-- Deleting a property asks whether the survey keeps another of its block
CREATE INDEX IF NOT EXISTS qe701003_quadra ON qe701003 (nridepes, cdquactm);

-- Sample tubes and their exam results
CREATE TABLE IF NOT EXISTS qe701004 (
  nridepes SMALLINT NOT NULL,
  nrideati SMALLINT NOT NULL,
  nrideamo SMALLINT NOT NULL,
  nrideexa INTEGER NOT NULL,
  nridedep SMALLINT,
  nrlarexa INTEGER,
  idlocexa INTEGER,
  nraegexa INTEGER,
  nralbexa INTEGER,
  nroutexa INTEGER,
  PRIMARY KEY (nridepes, nrideati, nrideamo, nrideexa)
);

-- Address of a positive property
CREATE TABLE IF NOT EXISTS qe701005 (
  nridepes SMALLINT NOT NULL,
  nrideati SMALLINT NOT NULL,
  nrideamo SMALLINT NOT NULL,
  nridelog INTEGER,
  nrendenp INTEGER,
  dscomenp VARCHAR(15),
  PRIMARY KEY (nridepes, nrideati, nrideamo)
);

-- Epidemiological weeks, by year and week number. Other subsystems copy the
-- description into their bulletins.
CREATE TABLE IF NOT EXISTS qe701007 (
  nrideano INTEGER NOT NULL,
  nridesep SMALLINT NOT NULL,
  dtinisep TIMESTAMP,
  dtfimsep TIMESTAMP,
  dsidesep VARCHAR(40),
  PRIMARY KEY (nrideano, nridesep)
);
-- The week of a day is looked up by its range
CREATE INDEX IF NOT EXISTS qe701007_periodo ON qe701007 (dtinisep, dtfimsep);

-- Completed blocks of a survey (module 1) or treatment (module 2)
CREATE TABLE IF NOT EXISTS qe701009 (
  tpidemod INTEGER NOT NULL,
  nrideser SMALLINT NOT NULL,
  nridedis SMALLINT NOT NULL,
  nrideaab SMALLINT NOT NULL,
  cdquactm VARCHAR(6) NOT NULL,
  dtfimqua TIMESTAMP,
  PRIMARY KEY (tpidemod, nrideser, nridedis, nrideaab, cdquactm)
);

-- Antivector treatments
CREATE TABLE IF NOT EXISTS qe701010 (
  nridetra SMALLINT NOT NULL PRIMARY KEY,
  dsidetra VARCHAR(40),
  tporitra VARCHAR(20),
  dtinitra TIMESTAMP,
  dtfintra TIMESTAMP,
  nridepes SMALLINT
);

-- Treatment bulletin headers
CREATE TABLE IF NOT EXISTS qe701011 (
  nridetra SMALLINT NOT NULL,
  nrideatt INTEGER NOT NULL,
  nridedis SMALLINT,
  tpidetra VARCHAR(3),
  nrideaab SMALLINT,
  cdauxsan INTEGER,
  nridetur INTEGER,
  cdsupatt INTEGER,
  nridesep SMALLINT,
  dtreaatt TIMESTAMP,
  cddigatt INTEGER,
  dtdigatt TIMESTAMP,
  PRIMARY KEY (nridetra, nrideatt)
);

-- Treated properties of a treatment bulletin
CREATE TABLE IF NOT EXISTS qe701012 (
  nridetra SMALLINT NOT NULL,
  nrideatt INTEGER NOT NULL,
  nrideloc SMALLINT NOT NULL,
  cdquactm VARCHAR(6),
  tpuniloc VARCHAR(3),
  qtlarloc SMALLINT,
  qtaduloc SMALLINT,
  cdpenloc VARCHAR(3),
  PRIMARY KEY (nridetra, nrideatt, nrideloc)
);

-- Address of a pending treated property
CREATE TABLE IF NOT EXISTS qe701013 (
  nridetra SMALLINT NOT NULL,
  nrideatt INTEGER NOT NULL,
  nrideloc SMALLINT NOT NULL,
  nridelog INTEGER,
  nrendent INTEGER,
  dscoment VARCHAR(15),
  tpsitent VARCHAR(1),
  PRIMARY KEY (nridetra, nrideatt, nrideloc)
);

-- Container types and control actions
CREATE TABLE IF NOT EXISTS qe701020 (
  nridedep SMALLINT NOT NULL PRIMARY KEY,
  dsidedep VARCHAR(30)
);

CREATE TABLE IF NOT EXISTS qe701021 (
  nridezoo INTEGER NOT NULL PRIMARY KEY,
  dsidezoo VARCHAR(60)
);

-- Entomological inquiries
CREATE TABLE IF NOT EXISTS InqueritoEntomologico (
  NUM_IDTO_INQR_ENTL SMALLINT NOT NULL PRIMARY KEY,
  DES_INQR_ENTL VARCHAR(40),
  TIP_ENDM VARCHAR(15),
  TIP_CATE VARCHAR(15),
  DAT_INIC_INQR TIMESTAMP,
  DAT_FIM_INQR TIMESTAMP
);
