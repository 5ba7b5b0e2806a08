-- Insecticide operations
CREATE TABLE IF NOT EXISTS qe701050 (
  NUM_IDTO_OPER INTEGER NOT NULL PRIMARY KEY,
  DES_OPER VARCHAR(50),
  DAT_INIC_OPER TIMESTAMP,
  DAT_FIM_OPER TIMESTAMP,
  numinca INTEGER
);

-- Daily spraying bulletins. Two key layouts share the table: the current
-- screens key a bulletin on (numbole, num_idto_oper, nridedis); the
-- first-generation screens leave nridedis empty, keep the district in
-- numdist and number bulletins within the operation, so their key is
-- (numbole, num_idto_oper) among the rows without nridedis. Each layout's key
-- is a unique index, so a first-generation and a current bulletin may share a
-- number. The week holds the week's description (up to 40 characters).
CREATE TABLE IF NOT EXISTS qe701051 (
  numbole INTEGER NOT NULL,
  num_idto_oper INTEGER NOT NULL,
  nridedis INTEGER,
  numdist INTEGER,
  areabrg INTEGER,
  datborr TIMESTAMP,
  agesani INTEGER,
  semepid VARCHAR(40),
  catbole VARCHAR(2),
  numsupe INTEGER,
  numsitu INTEGER,
  numdigi INTEGER,
  datdigi TIMESTAMP,
  emirela TIMESTAMP,
  CodCadastravel INTEGER,
  ModificadoPor INTEGER,
  ModificadiEm TIMESTAMP,
  id_Borrifacao_Categoria INTEGER,
  CodCadastravelInq INTEGER,
  id_intercorrencia INTEGER,
  outra_intercorrencia VARCHAR(255)
);
CREATE UNIQUE INDEX IF NOT EXISTS qe701051_chave ON qe701051 (numbole, num_idto_oper, nridedis);
CREATE UNIQUE INDEX IF NOT EXISTS qe701051_chave_primeira ON qe701051 (numbole, num_idto_oper) WHERE nridedis IS NULL;
CREATE INDEX IF NOT EXISTS qe701051_data ON qe701051 (num_idto_oper, datborr);
-- A title click of the spraying search on a bulletin's column orders the
-- houses by it, then by their key: the bulletins are read in that order along
-- one of these, each with its houses in key order (qe701052_boletim_casas).
CREATE INDEX IF NOT EXISTS qe701051_ordem_areabrg ON qe701051 (areabrg, num_idto_oper, numbole, nridedis);
CREATE INDEX IF NOT EXISTS qe701051_ordem_datborr ON qe701051 (datborr, num_idto_oper, numbole, nridedis);
CREATE INDEX IF NOT EXISTS qe701051_ordem_agesani ON qe701051 (agesani, num_idto_oper, numbole, nridedis);
CREATE INDEX IF NOT EXISTS qe701051_ordem_semepid ON qe701051 (semepid, num_idto_oper, numbole, nridedis);
CREATE INDEX IF NOT EXISTS qe701051_ordem_catbole ON qe701051 (catbole, num_idto_oper, numbole, nridedis);
CREATE INDEX IF NOT EXISTS qe701051_ordem_numsupe ON qe701051 (numsupe, num_idto_oper, numbole, nridedis);
CREATE INDEX IF NOT EXISTS qe701051_ordem_numdigi ON qe701051 (numdigi, num_idto_oper, numbole, nridedis);
CREATE INDEX IF NOT EXISTS qe701051_ordem_datdigi ON qe701051 (datdigi, num_idto_oper, numbole, nridedis);

-- Sprayed properties of a bulletin, with the same two key layouts. The
-- address coordinates and their note are filled by the geocoded export.
CREATE TABLE IF NOT EXISTS qe701052 (
  seqbole VARCHAR(10) NOT NULL,
  numbole INTEGER NOT NULL,
  num_idto_oper INTEGER NOT NULL,
  nridedis INTEGER,
  numdist INTEGER,
  codamp VARCHAR(10),
  CodampInq INTEGER,
  numquat VARCHAR(7),
  nomprop VARCHAR(60),
  codlogr INTEGER,
  seqlogr INTEGER,
  tiplogr VARCHAR(3),
  deslogr VARCHAR(50),
  numende INTEGER,
  numapto VARCHAR(10),
  quacarg FLOAT,
  proutil VARCHAR(25),
  uniborr INTEGER,
  motirec INTEGER,
  obsborr VARCHAR(50),
  numdigi INTEGER,
  datdigi TIMESTAMP,
  CodCadastravel INTEGER,
  SituacaoBoletim INTEGER,
  nrsetctm SMALLINT,
  coo_end_X FLOAT,
  coo_end_Y FLOAT,
  coo_OBS VARCHAR(80)
);
CREATE UNIQUE INDEX IF NOT EXISTS qe701052_chave ON qe701052 (seqbole, numbole, num_idto_oper, nridedis);
CREATE UNIQUE INDEX IF NOT EXISTS qe701052_chave_primeira ON qe701052 (seqbole, numbole, num_idto_oper) WHERE nridedis IS NULL;
DROP INDEX IF EXISTS qe701052_boletim;
-- A title click of the spraying search orders the sprayed properties by one
-- of their columns, then by their key: each such order is a range of one of
-- these, so any page after a click is reached by seeking. The district's
-- also gives a bulletin's houses in key order. A click on the bulletin's
-- number reads the bulletins along their key, each with its houses.
CREATE INDEX IF NOT EXISTS qe701052_ordem_seqbole ON qe701052 (seqbole, num_idto_oper, numbole, nridedis);
CREATE INDEX IF NOT EXISTS qe701052_ordem_nridedis ON qe701052 (nridedis, num_idto_oper, numbole, seqbole);
CREATE INDEX IF NOT EXISTS qe701052_ordem_nrsetctm ON qe701052 (nrsetctm, num_idto_oper, numbole, nridedis, seqbole);
CREATE INDEX IF NOT EXISTS qe701052_ordem_numquat ON qe701052 (numquat, num_idto_oper, numbole, nridedis, seqbole);
CREATE INDEX IF NOT EXISTS qe701052_ordem_nomprop ON qe701052 (nomprop, num_idto_oper, numbole, nridedis, seqbole);
CREATE INDEX IF NOT EXISTS qe701052_ordem_codlogr ON qe701052 (codlogr, num_idto_oper, numbole, nridedis, seqbole);
CREATE INDEX IF NOT EXISTS qe701052_ordem_tiplogr ON qe701052 (tiplogr, num_idto_oper, numbole, nridedis, seqbole);
CREATE INDEX IF NOT EXISTS qe701052_ordem_deslogr ON qe701052 (deslogr, num_idto_oper, numbole, nridedis, seqbole);
CREATE INDEX IF NOT EXISTS qe701052_ordem_numende ON qe701052 (numende, num_idto_oper, numbole, nridedis, seqbole);
CREATE INDEX IF NOT EXISTS qe701052_ordem_numapto ON qe701052 (numapto, num_idto_oper, numbole, nridedis, seqbole);
CREATE INDEX IF NOT EXISTS qe701052_ordem_quacarg ON qe701052 (quacarg, num_idto_oper, numbole, nridedis, seqbole);
CREATE INDEX IF NOT EXISTS qe701052_ordem_proutil ON qe701052 (proutil, num_idto_oper, numbole, nridedis, seqbole);
CREATE INDEX IF NOT EXISTS qe701052_ordem_obsborr ON qe701052 (obsborr, num_idto_oper, numbole, nridedis, seqbole);
-- The search shows the refusal, the sprayed unit and the situation as texts
-- made of their codes, and a click orders by those texts: each is indexed as
-- the very expression the search writes (an engine matches it as written).
-- The search reads each text from here, so that it is written once.
CREATE INDEX IF NOT EXISTS qe701052_ordem_texto_motirec ON qe701052 ((CASE motirec WHEN 0 THEN '0 - Casa Fechada' WHEN 1 THEN '1 - Casa Recusada' ELSE '' END), num_idto_oper, numbole, nridedis, seqbole);
CREATE INDEX IF NOT EXISTS qe701052_ordem_texto_uniborr ON qe701052 ((CASE uniborr WHEN 0 THEN '0 - Intra' WHEN 1 THEN '1 - Peri' WHEN 2 THEN '2 - Intra e peri' ELSE '' END), num_idto_oper, numbole, nridedis, seqbole);
CREATE INDEX IF NOT EXISTS qe701052_ordem_texto_sitbol ON qe701052 ((CASE SituacaoBoletim WHEN 0 THEN '0 - Casa trabalhada' WHEN 1 THEN '1 - Não trabalhada' ELSE '' END), num_idto_oper, numbole, nridedis, seqbole);
-- Left by an earlier version: the district's index gives a bulletin's houses
-- in key order, the bulletins' key the order of their number, and no click
-- orders by the other columns (the grid shows the codes' texts).
DROP INDEX IF EXISTS qe701052_boletim_casas;
DROP INDEX IF EXISTS qe701052_ordem_numbole;
DROP INDEX IF EXISTS qe701052_ordem_codamp;
DROP INDEX IF EXISTS qe701052_ordem_codampinq;
DROP INDEX IF EXISTS qe701052_ordem_uniborr;
DROP INDEX IF EXISTS qe701052_ordem_motirec;
DROP INDEX IF EXISTS qe701052_ordem_situacaoboletim;

-- Spraying-bulletin categories
CREATE TABLE IF NOT EXISTS Borrifacao_Categoria (
  id_Borrifacao_Categoria INTEGER NOT NULL PRIMARY KEY,
  nome VARCHAR(100),
  descricao TEXT,
  ind_ativacao VARCHAR(15),
  inseridoPor INTEGER,
  inseridoEm TIMESTAMP,
  ModificadoPor INTEGER,
  ModificadoEm TIMESTAMP
);

-- Incidents of a spraying day
CREATE TABLE IF NOT EXISTS intercorrencia (
  id_intercorrencia INTEGER NOT NULL PRIMARY KEY,
  nome_intercorrencia VARCHAR(80),
  desc_intercorrencia VARCHAR(255),
  inserido_por INTEGER,
  inserido_em TIMESTAMP,
  modificado_por INTEGER,
  modificado_em TIMESTAMP,
  status VARCHAR(10)
);

-- A title click of the spraying search on the agent's name reads the staff
-- in the order of that name, each one's bulletins along
-- qe701051_ordem_agesani, each with its houses.
CREATE INDEX IF NOT EXISTS qe701006_ordem_nome ON qe701006 (upper(nmauxsan), nridedis, cdauxsan);

-- A title click of the spraying search on the operation's name reads the
-- operations in the order of that name, each one's bulletins along
-- qe701051_ordem_oper in the order of their number and district, each with
-- its houses.
CREATE INDEX IF NOT EXISTS qe701050_ordem_nome ON qe701050 (DES_OPER, NUM_IDTO_OPER);
CREATE INDEX IF NOT EXISTS qe701051_ordem_oper ON qe701051 (num_idto_oper, numbole, nridedis);
