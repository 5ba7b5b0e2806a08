-- The city address reference database (DadosPadrao). Read only for the
-- program; filled by the city's own loads. On PostgreSQL these tables live in
-- the schema "padrao" of the central database: the DadosPadrao connection
-- works in that schema, so this file names no schema.

-- One row per street and neighbourhood
CREATE TABLE IF NOT EXISTS pesquisalograd (
  NUM_LOGR INTEGER NOT NULL,
  NUM_SEQU_LOGR SMALLINT NOT NULL,
  TIP_LOGR VARCHAR(3),
  NOM_LOGR VARCHAR(50),
  NUM_BAIR INTEGER NOT NULL,
  TIP_BAIR VARCHAR(30),
  NOM_BAIR VARCHAR(50),
  ind_bair_cord VARCHAR(1),
  PRIMARY KEY (NUM_LOGR, NUM_SEQU_LOGR, NUM_BAIR)
);
CREATE INDEX IF NOT EXISTS pesquisalograd_nome ON pesquisalograd (NOM_LOGR);

-- Block faces; "A" in sit_regt marks a current row
CREATE TABLE IF NOT EXISTS testada (
  NUM_SETR INTEGER,
  NUM_QUDR INTEGER,
  IND_LADO_LOGR VARCHAR(1),
  NUM_LOGR INTEGER,
  NUM_BAIR_OFIC INTEGER,
  sit_regt VARCHAR(1)
);
CREATE INDEX IF NOT EXISTS testada_quadra ON testada (NUM_SETR, NUM_QUDR);
CREATE INDEX IF NOT EXISTS testada_logradouro ON testada (NUM_LOGR);

-- Street names, by name sequence
CREATE TABLE IF NOT EXISTS LogradouroNome (
  NUM_LOGR INTEGER NOT NULL,
  NUM_SEQU_LOGR SMALLINT NOT NULL,
  TIP_LOGR VARCHAR(3),
  NOM_LOGR VARCHAR(50),
  NOM_FNET_LOGR VARCHAR(28),
  PRIMARY KEY (NUM_LOGR, NUM_SEQU_LOGR)
);

-- Streets under their current name
CREATE TABLE IF NOT EXISTS Logradouro (
  NUM_LOGR INTEGER NOT NULL PRIMARY KEY,
  TIP_LOGR VARCHAR(3),
  NOM_LOGR VARCHAR(50)
);
CREATE INDEX IF NOT EXISTS Logradouro_nome ON Logradouro (NOM_LOGR);

CREATE TABLE IF NOT EXISTS Bairro (
  NUM_BAIR INTEGER NOT NULL PRIMARY KEY,
  NOM_BAIR VARCHAR(50),
  sit_regt VARCHAR(1),
  tip_clss_bair VARCHAR(1)
);

CREATE TABLE IF NOT EXISTS BairroLogradouro (
  NUM_LOGR INTEGER NOT NULL,
  NUM_BAIR INTEGER NOT NULL,
  PRIMARY KEY (NUM_LOGR, NUM_BAIR)
);
CREATE INDEX IF NOT EXISTS BairroLogradouro_bairro ON BairroLogradouro (NUM_BAIR);

-- Postal codes of each street: eight digits, kept as text for the leading zeros
CREATE TABLE IF NOT EXISTS CEPLogradouro (
  NUM_CEP VARCHAR(8) NOT NULL,
  NUM_LOGR INTEGER NOT NULL,
  PRIMARY KEY (NUM_CEP, NUM_LOGR)
);
CREATE INDEX IF NOT EXISTS CEPLogradouro_logradouro ON CEPLogradouro (NUM_LOGR);

-- Geocoded house numbers. Num_Imov is text whose first five characters hold
-- the number, zero-padded ("00120"), so that its text order is the numeric
-- order; a letter may follow ("00120A").
CREATE TABLE IF NOT EXISTS LogradouroImovel (
  Num_Logr INTEGER NOT NULL,
  Num_Imov VARCHAR(10) NOT NULL,
  Val_Cood_X FLOAT,
  Val_Cood_Y FLOAT,
  cod_area_abrn INTEGER,
  cod_ditr_sani SMALLINT,
  PRIMARY KEY (Num_Logr, Num_Imov)
);
CREATE INDEX IF NOT EXISTS LogradouroImovel_distrito ON LogradouroImovel (cod_ditr_sani, cod_area_abrn);

-- Coverage areas of the address database
CREATE TABLE IF NOT EXISTS AreaAbrang (
  COD_AREA_ABRN INTEGER NOT NULL PRIMARY KEY,
  DES_AREA_ABRN VARCHAR(40),
  COD_DITR_SANI SMALLINT,
  COD_AREA_ABRN_ANTG INTEGER
);

-- Street types (the staff and company registers keep a four-character code)
CREATE TABLE IF NOT EXISTS TipoLogradouro (
  TIP_LOGR VARCHAR(4) NOT NULL PRIMARY KEY,
  DES_TIP_LOGR VARCHAR(30),
  SIT_REGT VARCHAR(1)
);
