-- Laboratory-code register: one code per survey
CREATE TABLE IF NOT EXISTS qe701045 (
  numinca INTEGER NOT NULL,
  codlab VARCHAR(7) NOT NULL,
  dtcodlab TIMESTAMP,
  cdauxsan INTEGER,
  CodigoCota INTEGER,
  PRIMARY KEY (codlab, numinca)
);

-- Exams of a sample, at most two, first and second by Id_exame
CREATE TABLE IF NOT EXISTS exame (
  Id_exame INTEGER NOT NULL PRIMARY KEY,
  Codamostra VARCHAR(9),
  Numboletim INTEGER,
  Numdistrito INTEGER,
  Numinca INTEGER,
  Id_Tipo_resultado INTEGER,
  Dtresultamostra TIMESTAMP,
  Confamostra VARCHAR(2),
  Respconfamostra INTEGER,
  Diluicao VARCHAR(15),
  Id_lote_exame INTEGER,
  Sem_amostra VARCHAR(3),
  Id_tipo_metodo_exame INTEGER,
  Id_tipo_amostra INTEGER,
  Inserido_por INTEGER,
  Inseriodo_em TIMESTAMP,
  Modificado_por INTEGER,
  Modificado_em TIMESTAMP,
  Id_informacaoPosResultado INTEGER
);
CREATE INDEX IF NOT EXISTS exame_amostra ON exame (Numinca, Numdistrito, Numboletim, Codamostra);

-- Quality marks of a sample, saved with its second exam
CREATE TABLE IF NOT EXISTS Exame_Tipo_qualidade_amostra (
  Numinca INTEGER,
  Numdistrito INTEGER,
  Numboletim INTEGER,
  Id_tipo_qualidade_amostra INTEGER,
  Codamostra VARCHAR(9),
  Id_exame INTEGER
);
CREATE INDEX IF NOT EXISTS Exame_Tipo_qualidade_amostra_amostra ON Exame_Tipo_qualidade_amostra (Numinca, Numdistrito, Numboletim, Codamostra);

CREATE TABLE IF NOT EXISTS Tipo_qualidade_amostra (
  Id_tipo_qualidade_amostra INTEGER NOT NULL PRIMARY KEY,
  Nome VARCHAR(100),
  ind_ativacao VARCHAR(15)
);

-- Result types; the two-letter code is unique
CREATE TABLE IF NOT EXISTS Tipo_Resultado (
  Id_Tipo_resultado INTEGER NOT NULL PRIMARY KEY,
  nome VARCHAR(2),
  descricao VARCHAR(50),
  ind_inativo VARCHAR(3),
  inserido_por INTEGER,
  Inserido_em TIMESTAMP,
  Modificado_Por INTEGER,
  Modificado_em TIMESTAMP
);
CREATE UNIQUE INDEX IF NOT EXISTS Tipo_Resultado_nome ON Tipo_Resultado (nome);

CREATE TABLE IF NOT EXISTS tipo_metodo_exame (
  id_tipo_metodo_exame INTEGER NOT NULL PRIMARY KEY,
  nome VARCHAR(50),
  descricao VARCHAR(250),
  ind_inativo VARCHAR(3),
  inserido_por INTEGER,
  inserido_em TIMESTAMP,
  modificado_por INTEGER,
  modificado_em TIMESTAMP
);

-- Results a method may give; rewritten whole for a method
-- ordem: the place of the result in its method's list, as the links were
-- written; the screens list a method's results in it.
CREATE TABLE IF NOT EXISTS Tipo_resultado_tipo_metodo_exame (
  Id_Tipo_resultado INTEGER,
  id_tipo_metodo_exame INTEGER,
  ordem INTEGER
);
CREATE INDEX IF NOT EXISTS Tipo_resultado_tipo_metodo_exame_metodo ON Tipo_resultado_tipo_metodo_exame (id_tipo_metodo_exame);
-- Databases made before the column: their links take the order of the
-- result keys, which is as near to the written order as they tell.
ALTER TABLE Tipo_resultado_tipo_metodo_exame ADD COLUMN ordem INTEGER;
UPDATE Tipo_resultado_tipo_metodo_exame SET ordem =
  (SELECT count(*) FROM Tipo_resultado_tipo_metodo_exame x
    WHERE x.id_tipo_metodo_exame = Tipo_resultado_tipo_metodo_exame.id_tipo_metodo_exame
      AND x.Id_Tipo_resultado <= Tipo_resultado_tipo_metodo_exame.Id_Tipo_resultado)
  WHERE ordem IS NULL;

-- Biological materials (also the bulletin's tipomat)
CREATE TABLE IF NOT EXISTS tipo_amostra (
  id_tipo_amostra INTEGER NOT NULL PRIMARY KEY,
  nome VARCHAR(40),
  descricao VARCHAR(200),
  ind_inativo VARCHAR(3),
  Ind_digitacao_distrito VARCHAR(3),
  inserido_por INTEGER,
  inserido_em TIMESTAMP
);

-- Methods offered for a material in a district
CREATE TABLE IF NOT EXISTS tipo_metodo_exame_tipo_amostra (
  id_tipo_metodo_exame INTEGER,
  id_tipo_amostra INTEGER,
  numDistrito INTEGER
);
CREATE INDEX IF NOT EXISTS tipo_metodo_exame_tipo_amostra_amostra ON tipo_metodo_exame_tipo_amostra (id_tipo_amostra, numDistrito);

-- Districts that type their own exam results
CREATE TABLE IF NOT EXISTS digita_result_distrito (
  id_digita_result_distrito INTEGER NOT NULL PRIMARY KEY,
  numdistrito INTEGER
);

-- Final-result decision table: one row per ordered pair of exams
CREATE TABLE IF NOT EXISTS resultado_exame (
  id_resultado_exame INTEGER NOT NULL PRIMARY KEY,
  id_tipo_metodo_exame_1 INTEGER,
  resultado_1 VARCHAR(2),
  id_tipo_metodo_exame_2 INTEGER,
  resultado_2 VARCHAR(2),
  resultado_final VARCHAR(2),
  Inserido_por INTEGER,
  Inserido_em TIMESTAMP
);
CREATE UNIQUE INDEX IF NOT EXISTS resultado_exame_par ON resultado_exame (id_tipo_metodo_exame_1, resultado_1, id_tipo_metodo_exame_2, resultado_2);

-- Exam-kit batches and the districts that may use them
CREATE TABLE IF NOT EXISTS lote_exame (
  Id_lote_exame INTEGER NOT NULL PRIMARY KEY,
  Numero_lote VARCHAR(50),
  Data_validade TIMESTAMP,
  Nome_fabricante VARCHAR(100),
  Numero_licenca VARCHAR(50),
  id_tipo_metodo_exame INTEGER,
  Inserido_em TIMESTAMP,
  Inserido_por INTEGER,
  Modificado_em TIMESTAMP,
  Modificado_por INTEGER,
  ind_inativo VARCHAR(15)
);

CREATE TABLE IF NOT EXISTS lote_exame_distrito (
  id_lote_exame INTEGER,
  NumDistrito INTEGER
);
CREATE INDEX IF NOT EXISTS lote_exame_distrito_lote ON lote_exame_distrito (id_lote_exame);

-- Post-result information an exam can carry; the description is unique
CREATE TABLE IF NOT EXISTS InformacaoPosResultado (
  Id_informacaoPosResultado INTEGER NOT NULL PRIMARY KEY,
  Descricao VARCHAR(100),
  ind_inativo VARCHAR(6),
  Inserido_Por INTEGER,
  Inserido_Em TIMESTAMP,
  Modificado_Por INTEGER,
  Modificado_Em TIMESTAMP,
  Nome VARCHAR(50)
);
CREATE UNIQUE INDEX IF NOT EXISTS InformacaoPosResultado_descricao ON InformacaoPosResultado (Descricao);

-- History (destination) of a sampled animal
CREATE TABLE IF NOT EXISTS qe701043 (
  CodHistorico INTEGER NOT NULL,
  codamostra VARCHAR(9) NOT NULL,
  numboletim INTEGER NOT NULL,
  numdistrito INTEGER NOT NULL,
  numinca INTEGER NOT NULL,
  tpocorlaudo VARCHAR(3),
  dtvisitalaudo TIMESTAMP,
  dtresultlaudo TIMESTAMP,
  Cddiglaudo INTEGER,
  dtdiglaudo TIMESTAMP,
  numdistritoDig INTEGER,
  CodTipoHistorico INTEGER,
  ModificadoPor INTEGER,
  ModificadoEm TIMESTAMP,
  ModificadoDistrito INTEGER,
  PRIMARY KEY (CodHistorico, codamostra, numboletim, numdistrito, numinca)
);
CREATE INDEX IF NOT EXISTS qe701043_amostra ON qe701043 (numinca, codamostra);

CREATE TABLE IF NOT EXISTS TipoHistorico (
  CodTipoHistorico INTEGER NOT NULL PRIMARY KEY,
  Nome VARCHAR(60),
  Descricao VARCHAR(255),
  UltimaOcorrencia VARCHAR(3),
  InseridoPor INTEGER,
  InseridoEm TIMESTAMP,
  ModificadoPor INTEGER,
  ModificadoEm TIMESTAMP
);

-- Private laboratories
CREATE TABLE IF NOT EXISTS LabParticular (
  CodLab INTEGER NOT NULL PRIMARY KEY,
  NomeLab VARCHAR(100),
  CNPJ VARCHAR(14),
  Bairro VARCHAR(50),
  tipoLogr VARCHAR(3),
  desLogradouro VARCHAR(60),
  numLogr INTEGER,
  complemento VARCHAR(10),
  cep VARCHAR(10),
  cidade VARCHAR(60),
  UF VARCHAR(2),
  InseridoPor INTEGER,
  InseridoEm TIMESTAMP,
  ModificadoPor INTEGER,
  ModificadoEm TIMESTAMP
);

-- Exams done by private laboratories. Two generations of screens share the
-- table with two column sets and two keys: the current one keys its rows on
-- (CodExPar, numinca), the older one on CodigoExameParticular. Each key is a
-- unique index; a row of one generation leaves the other's key empty, which
-- neither index counts.
CREATE TABLE IF NOT EXISTS ExameParticular (
  CodExPar INTEGER,
  numinca INTEGER,
  NomeCao VARCHAR(50),
  NomeProprietario VARCHAR(100),
  -- user codes: integers for the current screen, whole numbers for the older
  InseridoPor INTEGER,
  InseridoEm TIMESTAMP,
  ModificadoPor INTEGER,
  ModificadoEm TIMESTAMP,
  DtExame TIMESTAMP,
  DtColeta TIMESTAMP,
  DtEntradaCCZ TIMESTAMP,
  DtEutanasia TIMESTAMP,
  MaterialColetado VARCHAR(20),
  TipoExame VARCHAR(20),
  CodLab INTEGER,
  ResultEliza VARCHAR(2),
  ResultRifi VARCHAR(2),
  ResultAmostra VARCHAR(2),
  nridedis INTEGER,
  nrideaab INTEGER,
  cdquactm VARCHAR(6),
  codX VARCHAR(10),
  codY VARCHAR(10),
  TipoLogr VARCHAR(3),
  DescLogr VARCHAR(60),
  NumLogr INTEGER,
  CompLogr VARCHAR(20),
  Bairro VARCHAR(50),
  codLogr VARCHAR(10),
  CEP VARCHAR(9),
  EntidadeEutanasia VARCHAR(40),
  numKitRifi VARCHAR(15),
  numKitElisa VARCHAR(15),
  -- the older screen's columns
  CodigoExameParticular FLOAT,
  Proprietario VARCHAR(100),
  DataDenuncia TIMESTAMP,
  Clinica VARCHAR(100),
  DataColeta TIMESTAMP,
  DataResultado TIMESTAMP,
  DataSacrificio TIMESTAMP,
  Logradouro VARCHAR(50),
  TipoLogradouro VARCHAR(15),
  NumeroLogradouro FLOAT,
  ComplementoLogradouro VARCHAR(40),
  NumeroQuarteirao FLOAT,
  CodigoLogradouro FLOAT,
  SeguenciaLogradouro INTEGER,
  DataExameParticular TIMESTAMP,
  Laboratorio VARCHAR(100),
  AreaAbrangencia FLOAT,
  DestinoAnimal VARCHAR(50)
);
CREATE UNIQUE INDEX IF NOT EXISTS ExameParticular_chave ON ExameParticular (CodExPar, numinca);
CREATE UNIQUE INDEX IF NOT EXISTS ExameParticular_chave_antiga ON ExameParticular (CodigoExameParticular);

-- Batches of the older result screen, read only
CREATE TABLE IF NOT EXISTS labLote (
  numLote VARCHAR(15),
  dtValidade TIMESTAMP,
  Fabricante VARCHAR(100),
  NumLicenca VARCHAR(50)
);

-- Dogs handed over at the control centre (an unfinished screen's table)
CREATE TABLE IF NOT EXISTS EntregaCao (
  CodigoEntregaCao FLOAT NOT NULL PRIMARY KEY,
  NomeSolicitante VARCHAR(100),
  TipoLogradouro VARCHAR(15),
  Logradouro VARCHAR(50),
  ComplementoLogradouro VARCHAR(40),
  NumeroLogradouro FLOAT,
  CodigoLogradouro FLOAT,
  SeguenciaLogradouro INTEGER,
  RG VARCHAR(15),
  Bairro VARCHAR(50),
  CEP VARCHAR(9),
  DataResultado TIMESTAMP,
  DataSacrificio TIMESTAMP,
  Clinica VARCHAR(100),
  Laboratorio VARCHAR(100),
  Celular VARCHAR(15),
  Telefone VARCHAR(15),
  NomeCao VARCHAR(50),
  Raca VARCHAR(50),
  Cor VARCHAR(20),
  Sexo VARCHAR(1),
  InseridoPor FLOAT,
  InseridoEm TIMESTAMP,
  ModificadoPor FLOAT,
  ModificadoEm TIMESTAMP,
  Situacao VARCHAR(2),
  AtendimentoTelNome VARCHAR(100),
  AtendimentoTelData TIMESTAMP,
  AtendimentoTelHora TIMESTAMP,
  AgenteSanitario FLOAT
);

-- Samples still waiting for the laboratory's confirmation, by bulletin: the
-- result entry's pending tree reads them from this index alone
CREATE INDEX IF NOT EXISTS qe701042_pendente ON qe701042 (numinca, numdistrito, numboletim, codamostra, nomecao, confamostra)
  WHERE confamostra IS NULL OR TRIM(confamostra) = '';
