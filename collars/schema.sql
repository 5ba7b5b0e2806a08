-- Collar batches received by the central level; never removed
CREATE TABLE IF NOT EXISTS coleira_lote (
  Id_Coleira_Lote INTEGER NOT NULL PRIMARY KEY,
  Numero_Lote VARCHAR(50),
  Fabricante VARCHAR(200),
  Data_Recebimento TIMESTAMP,
  Data_Validade TIMESTAMP,
  Qt_Coleira_recebida INTEGER,
  Qt_Coleira_dispencada INTEGER,
  Status_Registro VARCHAR(20)
);

-- Distributions of a batch to a district
CREATE TABLE IF NOT EXISTS Coleira_Distrito (
  Id_Coleira_Distrito INTEGER NOT NULL PRIMARY KEY,
  CodDistrito INTEGER,
  Quantidade_Coleira INTEGER,
  Data_Disponivel VARCHAR(20),
  Status_Registro VARCHAR(20),
  Qt_Coleira_despencada_equipe INTEGER,
  confirma_recebimento_distrito VARCHAR(3)
);
CREATE INDEX IF NOT EXISTS Coleira_Distrito_distrito ON Coleira_Distrito (CodDistrito);

-- Link of each distribution to its batch
CREATE TABLE IF NOT EXISTS Coleira_Lote_Coleira_Distrito (
  Id_Coleira_Distrito INTEGER NOT NULL,
  id_coleira_lote INTEGER NOT NULL,
  PRIMARY KEY (Id_Coleira_Distrito, id_coleira_lote)
);
CREATE INDEX IF NOT EXISTS Coleira_Lote_Coleira_Distrito_lote ON Coleira_Lote_Coleira_Distrito (id_coleira_lote);

-- Current balances: the district stock row (cdauxsan empty) and the team rows
CREATE TABLE IF NOT EXISTS coleira_saldo (
  id_coleira_saldo INTEGER NOT NULL PRIMARY KEY,
  nridedis INTEGER,
  cdauxsan INTEGER,
  qt_coleira_pequena_pronta INTEGER,
  qt_coleira_media_pronta INTEGER,
  qt_coleira_grande_pronta INTEGER,
  status_registro VARCHAR(20),
  inseridoPor INTEGER,
  inseridoEm TIMESTAMP
);
-- One stock row per district and one balance row per team: a second row
-- would split a balance that every movement reads as one
CREATE UNIQUE INDEX IF NOT EXISTS coleira_saldo_distrito_unico ON coleira_saldo (nridedis) WHERE cdauxsan IS NULL;
CREATE UNIQUE INDEX IF NOT EXISTS coleira_saldo_equipe_unico ON coleira_saldo (nridedis, cdauxsan) WHERE cdauxsan IS NOT NULL;

-- The movement ledger, one row per movement; rows are never deleted
CREATE TABLE IF NOT EXISTS coleira_transacoes (
  id_coleira_transacoes INTEGER NOT NULL PRIMARY KEY,
  nridedis INTEGER,
  cdauxsan INTEGER,
  qt_coleira_pequena INTEGER,
  qt_coleira_media INTEGER,
  qt_coleira_grande INTEGER,
  qt_coleira_pequena_pronta INTEGER,
  qt_coleira_media_pronta INTEGER,
  qt_coleira_grande_pronta INTEGER,
  operacao VARCHAR(50),
  status_registro VARCHAR(20),
  id_coleira_lote INTEGER,
  nridedis_anterior INTEGER,
  inseridoPor INTEGER,
  InseridoEm TIMESTAMP,
  id_coleira_saldo INTEGER,
  Id_Coleira_Distrito INTEGER,
  observacao VARCHAR(255),
  nridedis_destino INTEGER,
  dataOperacao TIMESTAMP,
  modificadoPor INTEGER,
  modificadoEM TIMESTAMP,
  confirma_recebimento_distrito VARCHAR(3)
);
CREATE INDEX IF NOT EXISTS coleira_transacoes_equipe ON coleira_transacoes (nridedis, cdauxsan, operacao, status_registro);
CREATE INDEX IF NOT EXISTS coleira_transacoes_destino ON coleira_transacoes (nridedis_destino, operacao);
-- The hub's sums per team and kind over a period, read from the index alone
CREATE INDEX IF NOT EXISTS coleira_transacoes_periodo ON coleira_transacoes (nridedis, operacao, InseridoEm,
  status_registro, cdauxsan, qt_coleira_pequena_pronta, qt_coleira_media_pronta, qt_coleira_grande_pronta);

-- The collar hub counts the collars each team of a district put on dogs in a
-- period, over the bulletins of every survey: both sides of that join are
-- read from these indexes alone
CREATE INDEX IF NOT EXISTS qe701041_coleta_equipe ON qe701041 (numdistrito, dtcoleta, numsuperv, numinca, numboletim);
CREATE INDEX IF NOT EXISTS qe701042_coleira ON qe701042 (numinca, numdistrito, numboletim, tamanhoColeira);

-- The older per-batch model
CREATE TABLE IF NOT EXISTS coleira_planejamento_equipe (
  Id_Coleira_Planejamento_Equipe INTEGER NOT NULL PRIMARY KEY,
  Id_Coleira_Distrito INTEGER,
  Id_Coleira_Lote INTEGER,
  cdauxsan INTEGER,
  nridedis SMALLINT,
  Qt_Coleira INTEGER,
  Qt_Coleiro_Grande INTEGER,
  Qt_Coleira_Media INTEGER,
  Qt_Coleira_Pequena INTEGER,
  Qt_Coleira_Grande_Pronta INTEGER,
  Qt_Coleira_Media_Pronta INTEGER,
  Qt_Coleira_Pequena_Pronta INTEGER,
  Status_Registro VARCHAR(20),
  Data_Leberacao TIMESTAMP,
  Operacao VARCHAR(50),
  InseridoPor INTEGER,
  InseridoEm TIMESTAMP
);
CREATE INDEX IF NOT EXISTS coleira_planejamento_equipe_distrito ON coleira_planejamento_equipe (nridedis, Data_Leberacao);

CREATE TABLE IF NOT EXISTS coleira_banco (
  id_coleira_banco INTEGER NOT NULL PRIMARY KEY,
  Id_Coleira_Planejamento_Equipe INTEGER,
  Id_Coleira_Distrito INTEGER,
  Id_Coleira_Lote INTEGER,
  cdauxsan INTEGER,
  nridedis SMALLINT,
  Qt_Coleira INTEGER,
  Qt_Coleiro_Grande INTEGER,
  Qt_Coleira_Media INTEGER,
  Qt_Coleira_Pequena INTEGER,
  Qt_Coleira_Grande_Pronta INTEGER,
  Qt_Coleira_Media_Pronta INTEGER,
  Qt_Coleira_Pequena_Pronta INTEGER,
  Status_Registro VARCHAR(20),
  Data_Leberacao TIMESTAMP,
  Operacao VARCHAR(50),
  InseridoPor INTEGER,
  InseridoEm TIMESTAMP,
  CodDistritoAtrual INTEGER,
  CodDistritoAnterior INTEGER
);

-- Named settings: the collar-size indices of each district and the spraying
-- bonus weights
CREATE TABLE IF NOT EXISTS parametro (
  nome_parametro VARCHAR(100) NOT NULL PRIMARY KEY,
  valor_parametro VARCHAR(255)
);

-- Census-plus-collar areas (bulletin category "CC") and collar-exchange
-- areas ("TC") of a district in a survey
CREATE TABLE IF NOT EXISTS censitario_coleira (
  NumInca INTEGER NOT NULL,
  NumDistrito INTEGER NOT NULL,
  Id_censitario_coleira INTEGER NOT NULL,
  Nome VARCHAR(100),
  Descricao VARCHAR(255),
  RG INTEGER,
  InseridoPor INTEGER,
  InseridoEm TIMESTAMP,
  MotificadoPor INTEGER,
  ModificadoEm TIMESTAMP,
  PRIMARY KEY (NumInca, NumDistrito, Id_censitario_coleira)
);

CREATE TABLE IF NOT EXISTS troca_coleira (
  NumInca INTEGER NOT NULL,
  NumDistrito INTEGER NOT NULL,
  Id_troca_coleira INTEGER NOT NULL,
  Nome VARCHAR(100),
  Descricao VARCHAR(255),
  RG INTEGER,
  InseridoPor INTEGER,
  InseridoEm TIMESTAMP,
  MotificadoPor INTEGER,
  ModificadoEm TIMESTAMP,
  PRIMARY KEY (NumInca, NumDistrito, Id_troca_coleira)
);
