-- Districts: reference data, written by no screen
CREATE TABLE IF NOT EXISTS distrito (
  CodDistrito INTEGER NOT NULL PRIMARY KEY,
  codLMV VARCHAR(4) NOT NULL,
  Descricao VARCHAR(60)
);
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (0, '0000', 'NAVU CENTRAL / CCZ') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (1, '1000', 'D. S. QUINELO') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (2, '2000', 'D. S. VALDOREL') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (3, '3000', 'D. S. LESTE') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (4, '4000', 'D. S. NORDESTE') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (5, '5000', 'D. S. NOROESTE') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (6, '6000', 'D. S. NORTE') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (7, '7000', 'D. S. OESTE') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (8, '8000', 'D. S. LIRANDEL') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (9, '9000', 'D. S. CAMPO DURIEL') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (10, '10', 'KRVE(Laboratório)') ON CONFLICT DO NOTHING;
-- The central management unit, which gives the laboratory each month's quota
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (11, '11', 'Nível Central - TAVIR') ON CONFLICT DO NOTHING;

-- Coverage areas of each district. The size holds the whole number the area
-- import writes as well as the area in km² that the entomological reports
-- print, hence a decimal.
CREATE TABLE IF NOT EXISTS qe701030 (
  nridedis SMALLINT NOT NULL,
  nrideaab SMALLINT NOT NULL,
  dsideaab VARCHAR(40),
  nrantaab VARCHAR(10),
  tmideaab NUMERIC(12,2),
  PRIMARY KEY (nridedis, nrideaab)
);

-- City blocks; never deleted
CREATE TABLE IF NOT EXISTS qe701008 (
  nridedis SMALLINT NOT NULL,
  nrideaab SMALLINT NOT NULL,
  cdquactm VARCHAR(6) NOT NULL,
  nrsetctm SMALLINT,
  cdzonctm VARCHAR(20),
  nrsetcen VARCHAR(15),
  coo_x FLOAT,
  coo_y FLOAT,
  Tipo VARCHAR(15),
  Status VARCHAR(15),
  InseridoPor INTEGER,
  InseridoEm TIMESTAMP,
  modificadoPor INTEGER,
  modificadoEm TIMESTAMP,
  id_Qe701008_Tipo INTEGER,
  id_qe701008_Status INTEGER,
  id_qe701008_ciclo_vida_quadra INTEGER,
  PRIMARY KEY (nridedis, nrideaab, cdquactm)
);
-- The block lookups of the spraying and canine screens go by area and block
CREATE INDEX IF NOT EXISTS qe701008_area_quadra ON qe701008 (nrideaab, cdquactm);

-- Block type, status and life-cycle names: reference data
CREATE TABLE IF NOT EXISTS qe701008_tipo (
  id_qe701008_tipo INTEGER NOT NULL PRIMARY KEY,
  nome VARCHAR(100),
  descricao VARCHAR(255),
  Ind_Status VARCHAR(15)
);

CREATE TABLE IF NOT EXISTS qe701008_Status (
  id_qe701008_Status INTEGER NOT NULL PRIMARY KEY,
  nome VARCHAR(50),
  descricao VARCHAR(255),
  Ind_Status VARCHAR(15)
);

CREATE TABLE IF NOT EXISTS qe701008_ciclo_vida_quadra (
  id_qe701008_ciclo_vida_quadra INTEGER NOT NULL PRIMARY KEY,
  Nome VARCHAR(100),
  Status VARCHAR(15)
);

-- Local streets that the address reference database lacks
CREATE TABLE IF NOT EXISTS qe701046 (
  idlograd INTEGER NOT NULL PRIMARY KEY,
  tipolograd VARCHAR(3),
  desclograd VARCHAR(50),
  bairrolograd VARCHAR(50)
);

-- Human-case foci of a survey and district (bulletin category "RH")
CREATE TABLE IF NOT EXISTS Raio (
  numInca INTEGER NOT NULL,
  numDistrito INTEGER NOT NULL,
  CodRaio INTEGER NOT NULL,
  Descricao VARCHAR(255),
  cep VARCHAR(10),
  tipoLograd VARCHAR(10),
  CodLogr INTEGER,
  seqlograd INTEGER,
  Logradouro VARCHAR(60),
  Numero INTEGER,
  Complemento VARCHAR(20),
  nrideaab INTEGER,
  Bairro VARCHAR(60),
  cooX FLOAT,
  cooY FLOAT,
  numQuart VARCHAR(7),
  PRIMARY KEY (numInca, numDistrito, CodRaio)
);

-- Census tracts (bulletin category "CE"). The spraying screens also list an
-- observation and a year of each tract.
CREATE TABLE IF NOT EXISTS Censitario (
  NumInca INTEGER NOT NULL,
  NumDistrito INTEGER NOT NULL,
  CodCen INTEGER NOT NULL,
  Nome VARCHAR(50),
  Descricao VARCHAR(255),
  RG INTEGER,
  obs VARCHAR(255),
  ano VARCHAR(4),
  PRIMARY KEY (NumInca, NumDistrito, CodCen)
);

-- Sampling units (bulletin category "AM")
CREATE TABLE IF NOT EXISTS Amostral (
  numinca INTEGER NOT NULL,
  numDistrito INTEGER NOT NULL,
  codAmostral INTEGER NOT NULL,
  nome VARCHAR(200),
  obs VARCHAR(255),
  ano VARCHAR(4),
  PRIMARY KEY (numinca, numDistrito, codAmostral)
);

-- Street types of the central database (not the address database's table of
-- the same name)
CREATE TABLE IF NOT EXISTS TipoLogradouro (
  CodigoTipoLogradouro INTEGER NOT NULL PRIMARY KEY,
  TipoLogradouro VARCHAR(15),
  TipoPadrao VARCHAR(5),
  InseridoPor FLOAT,
  InseridoEm TIMESTAMP,
  ModificadoPor FLOAT,
  ModificadoEm TIMESTAMP
);
