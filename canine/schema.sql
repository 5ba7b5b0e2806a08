-- Canine surveys
CREATE TABLE IF NOT EXISTS qe701040 (
  numinca INTEGER NOT NULL PRIMARY KEY,
  descinca VARCHAR(40),
  tipoinca VARCHAR(3),
  catinca VARCHAR(15),
  dtinicioinca TIMESTAMP,
  dtfiminca TIMESTAMP,
  AnoReferencia VARCHAR(4)
);

-- Field bulletins. The epidemiological week holds the week's description,
-- which the week register allows up to 40 characters.
CREATE TABLE IF NOT EXISTS qe701041 (
  numboletim INTEGER NOT NULL,
  numdistrito INTEGER NOT NULL,
  numinca INTEGER NOT NULL,
  dtdigboletim TIMESTAMP,
  nrideaab INTEGER,
  dtcoleta TIMESTAMP,
  dtentrega TIMESTAMP,
  cdauxsandig INTEGER,
  cdauxsan1 INTEGER,
  cdauxsan2 INTEGER,
  cdauxsan3 INTEGER,
  nridesep VARCHAR(40),
  catboletim VARCHAR(2),
  numsuperv INTEGER,
  tipomat INTEGER,
  sitboletim INTEGER,
  numproto INTEGER,
  codlab VARCHAR(7),
  emirelat TIMESTAMP,
  RaioCensitario INTEGER,
  id_catboletim INTEGER,
  PRIMARY KEY (numboletim, numdistrito, numinca)
);
-- A protocol's and a laboratory code's bulletins are found by the first
-- columns of their title-click indexes below; an index of those columns
-- alone would cost every bulletin saved and serve nothing more.
DROP INDEX IF EXISTS qe701041_protocolo;
DROP INDEX IF EXISTS qe701041_codlab;
-- The month code inside the laboratory code, as the monthly reports select
-- it, is indexed with the management charts' reading paths
-- (qe701041_mes_codlab); a second index of the same expression cost every
-- bulletin saved.
DROP INDEX IF EXISTS qe701041_mescodlab;
CREATE INDEX IF NOT EXISTS qe701041_coleta ON qe701041 (numinca, numdistrito, dtcoleta);
-- A title click of the general search orders a survey's rows by one of the
-- bulletin's columns, then by the keys: each such order is a range of one
-- of these, so any page after a click is reached by seeking.
CREATE INDEX IF NOT EXISTS qe701041_ordem_numproto ON qe701041 (numinca, numproto, numdistrito, numboletim);
CREATE INDEX IF NOT EXISTS qe701041_ordem_nrideaab ON qe701041 (numinca, nrideaab, numdistrito, numboletim);
CREATE INDEX IF NOT EXISTS qe701041_ordem_dtcoleta ON qe701041 (numinca, dtcoleta, numdistrito, numboletim);
CREATE INDEX IF NOT EXISTS qe701041_ordem_dtentrega ON qe701041 (numinca, dtentrega, numdistrito, numboletim);
CREATE INDEX IF NOT EXISTS qe701041_ordem_codlab ON qe701041 (numinca, codlab, numdistrito, numboletim);
CREATE INDEX IF NOT EXISTS qe701041_ordem_catboletim ON qe701041 (numinca, catboletim, numdistrito, numboletim);
CREATE INDEX IF NOT EXISTS qe701041_ordem_raio ON qe701041 (numinca, RaioCensitario, numdistrito, numboletim);
CREATE INDEX IF NOT EXISTS qe701041_ordem_numsuperv ON qe701041 (numinca, numsuperv, numdistrito, numboletim);
-- A district's user in the order of a coverage area or a supervisor, each
-- of one district: the district's range of an index led by it.
CREATE INDEX IF NOT EXISTS qe701041_distrito_nrideaab ON qe701041 (numinca, numdistrito, nrideaab, numboletim);
CREATE INDEX IF NOT EXISTS qe701041_distrito_numsuperv ON qe701041 (numinca, numdistrito, numsuperv, numboletim);
-- Ordered by an agent's code or name, the staff rows come in that order and
-- each one's bulletins along these; the bulletins of no agent are a range
-- of them too.
CREATE INDEX IF NOT EXISTS qe701041_ordem_cdauxsan1 ON qe701041 (numinca, cdauxsan1, numdistrito, numboletim);
CREATE INDEX IF NOT EXISTS qe701041_ordem_cdauxsan2 ON qe701041 (numinca, cdauxsan2, numdistrito, numboletim);
CREATE INDEX IF NOT EXISTS qe701041_ordem_cdauxsan3 ON qe701041 (numinca, cdauxsan3, numdistrito, numboletim);

-- Samples, one dog each
CREATE TABLE IF NOT EXISTS qe701042 (
  codamostra VARCHAR(9) NOT NULL,
  numboletim INTEGER NOT NULL,
  numdistrito INTEGER NOT NULL,
  numinca INTEGER NOT NULL,
  cdauxdig INTEGER,
  dtdigsequencia TIMESTAMP,
  num_setr INTEGER,
  nrsetctm SMALLINT,
  numquart VARCHAR(7),
  nompropri VARCHAR(60),
  codlograd INTEGER,
  seqlograd INTEGER,
  tipolograd VARCHAR(3),
  desclograd VARCHAR(50),
  numendprop INTEGER,
  aptocomprop VARCHAR(250),
  CEP VARCHAR(8),
  Cood_X FLOAT,
  Cood_Y FLOAT,
  Cood_obs VARCHAR(30),
  nomecao VARCHAR(100),
  CaoSexo VARCHAR(1),
  tamanhoColeira VARCHAR(20),
  motivorecusa INTEGER,
  outmotivrec VARCHAR(30),
  codamostduvmon VARCHAR(9),
  NumincaDuvMon INTEGER,
  CCZDistrito INTEGER,
  CCZCategoria VARCHAR(20),
  ContraProva VARCHAR(15),
  tpocorlaudo VARCHAR(2),
  dtresultlaudo TIMESTAMP,
  cddiglaudo INTEGER,
  dtdiglaudo TIMESTAMP,
  resultelisa VARCHAR(2),
  resultrifi VARCHAR(2),
  resultamostra VARCHAR(2),
  dtresultamostra TIMESTAMP,
  cddigkrven INTEGER,
  dtdigamostra TIMESTAMP,
  confamostra VARCHAR(2),
  respconfamostra INTEGER,
  dtconfamostra TIMESTAMP,
  LabQualiAmostra VARCHAR(3),
  LabDiluicaoRIFI VARCHAR(30),
  NumLotELISA VARCHAR(15),
  NumLotRIFI VARCHAR(15),
  LabVOREN VARCHAR(10),
  VOREN_resultado_final VARCHAR(2),
  LabSemComAmostra VARCHAR(1),
  LabAmostraDevolvida VARCHAR(1),
  emirelat TIMESTAMP,
  Situacao VARCHAR(3),
  PRIMARY KEY (codamostra, numboletim, numdistrito, numinca)
);
-- A bulletin's samples are read by its key, and a survey's samples walked
-- in the search's order (district, bulletin, sample) from the index alone:
-- the scroll bar's index of a year's result is one pass over it. It stands
-- for the bulletin's index without the sample, which it serves as well.
CREATE INDEX IF NOT EXISTS qe701042_ordem ON qe701042 (numinca, numdistrito, numboletim, codamostra);
DROP INDEX IF EXISTS qe701042_boletim;
-- The general search's collar count reads the sizes of a district's samples
-- from the index alone.
CREATE INDEX IF NOT EXISTS qe701042_coleira ON qe701042 (numinca, numdistrito, numboletim, tamanhoColeira);
-- A survey's sample by its code, and its samples in the order of their codes
-- then district and bulletin (a title click), from one index.
DROP INDEX IF EXISTS qe701042_amostra;
CREATE INDEX IF NOT EXISTS qe701042_ordem_codamostra ON qe701042 (numinca, codamostra, numdistrito, numboletim);
-- Ordered by the VOREN result's text, the result types come in that order
-- and each one's samples along this; the samples of no type are a range of
-- it too.
CREATE INDEX IF NOT EXISTS qe701042_ordem_voren ON qe701042 (numinca, VOREN_resultado_final, numdistrito, numboletim, codamostra);
-- The older bulletin screen asks, over every survey, whether a district's
-- bulletin has any sample
CREATE INDEX IF NOT EXISTS qe701042_distrito_boletim ON qe701042 (numdistrito, numboletim);
-- A title click of the general search orders a survey's samples by one
-- column, then by district, bulletin and sample: each such order is a range
-- of one of these, read from the index alone, so the first page, any page
-- after it and the scroll bar's index are reached by seeking. The owner's
-- also finds a survey's samples by their owner (the older sample query).
CREATE INDEX IF NOT EXISTS qe701042_ordem_nompropri ON qe701042 (numinca, nompropri, numdistrito, numboletim, codamostra);
DROP INDEX IF EXISTS qe701042_proprietario;
CREATE INDEX IF NOT EXISTS qe701042_ordem_nomecao ON qe701042 (numinca, nomecao, numdistrito, numboletim, codamostra);
CREATE INDEX IF NOT EXISTS qe701042_ordem_numboletim ON qe701042 (numinca, numboletim, numdistrito, codamostra);
CREATE INDEX IF NOT EXISTS qe701042_ordem_numquart ON qe701042 (numinca, numquart, numdistrito, numboletim, codamostra);
CREATE INDEX IF NOT EXISTS qe701042_ordem_codlograd ON qe701042 (numinca, codlograd, numdistrito, numboletim, codamostra);
CREATE INDEX IF NOT EXISTS qe701042_ordem_desclograd ON qe701042 (numinca, desclograd, numdistrito, numboletim, codamostra);
CREATE INDEX IF NOT EXISTS qe701042_ordem_numendprop ON qe701042 (numinca, numendprop, numdistrito, numboletim, codamostra);
CREATE INDEX IF NOT EXISTS qe701042_ordem_aptocomprop ON qe701042 (numinca, aptocomprop, numdistrito, numboletim, codamostra);
CREATE INDEX IF NOT EXISTS qe701042_ordem_devolvida ON qe701042 (numinca, LabAmostraDevolvida, numdistrito, numboletim, codamostra);
CREATE INDEX IF NOT EXISTS qe701042_ordem_dtconfamostra ON qe701042 (numinca, dtconfamostra, numdistrito, numboletim, codamostra);
CREATE INDEX IF NOT EXISTS qe701042_ordem_coleira ON qe701042 (numinca, tamanhoColeira, numdistrito, numboletim, codamostra);
-- A district's user clicks the same titles over his district alone. Where
-- a column's values keep the districts apart (each district's own block
-- numbers, sample codes that begin with the district's digit, the names of
-- the streets each lying in one district, a column empty in every row, the
-- last of a few values), the index above holds one district's rows in one
-- stretch, and a page read from either end of it would pass over every
-- other district's entries first: each such column is also indexed after
-- the survey and the district, a range of which is the district's order.
CREATE INDEX IF NOT EXISTS qe701042_distrito_codamostra ON qe701042 (numinca, numdistrito, codamostra, numboletim);
CREATE INDEX IF NOT EXISTS qe701042_distrito_numquart ON qe701042 (numinca, numdistrito, numquart, numboletim, codamostra);
CREATE INDEX IF NOT EXISTS qe701042_distrito_aptocomprop ON qe701042 (numinca, numdistrito, aptocomprop, numboletim, codamostra);
CREATE INDEX IF NOT EXISTS qe701042_distrito_devolvida ON qe701042 (numinca, numdistrito, LabAmostraDevolvida, numboletim, codamostra);
CREATE INDEX IF NOT EXISTS qe701042_distrito_coleira ON qe701042 (numinca, numdistrito, tamanhoColeira, numboletim, codamostra);
CREATE INDEX IF NOT EXISTS qe701042_distrito_desclograd ON qe701042 (numinca, numdistrito, desclograd, numboletim, codamostra);
-- The laboratory's result is no clickable title of the search; ordered by
-- it, the district's positives were gathered and sorted before the page.
DROP INDEX IF EXISTS qe701042_ordem_resultamostra;

-- Deletion log of the field-activity screen
CREATE TABLE IF NOT EXISTS tablog (
  id_tablog INTEGER NOT NULL PRIMARY KEY,
  cdauxsan INTEGER,
  nridedis INTEGER,
  dtAtividade TIMESTAMP,
  numinca INTEGER,
  numboletim INTEGER,
  codamostra VARCHAR(9),
  descricao VARCHAR(100)
);

-- Protocols: packages of bulletins sent to the laboratory
CREATE TABLE IF NOT EXISTS qe701044 (
  numinca INTEGER NOT NULL,
  numproto INTEGER NOT NULL,
  numdistrito INTEGER,
  dataproto TIMESTAMP,
  cdauxsan INTEGER,
  mes INTEGER,
  codigoCota INTEGER,
  PRIMARY KEY (numinca, numproto)
);
-- A district's protocols of a quota month
CREATE INDEX IF NOT EXISTS qe701044_mes ON qe701044 (numinca, numdistrito, mes);

-- Quota ledger: two rows per movement sharing one movement number
CREATE TABLE IF NOT EXISTS laboratorio_cota (
  id_laboratorio_cota INTEGER NOT NULL PRIMARY KEY,
  nridedis INTEGER,
  numinca INTEGER,
  mes INTEGER,
  qt_cota INTEGER,
  inserido_por INTEGER,
  inserido_em TIMESTAMP,
  transacao INTEGER,
  operacao VARCHAR(20),
  nridedis_operacao INTEGER
);
CREATE INDEX IF NOT EXISTS laboratorio_cota_saldo ON laboratorio_cota (numinca, mes, nridedis);
CREATE INDEX IF NOT EXISTS laboratorio_cota_transacao ON laboratorio_cota (transacao);

-- Monthly quota columns of a survey, one row per month
CREATE TABLE IF NOT EXISTS qe701047 (
  CodigoCota INTEGER NOT NULL,
  numinca INTEGER NOT NULL,
  cotames VARCHAR(10),
  cotaAno INTEGER,
  cota1000 INTEGER,
  cota2000 INTEGER,
  cota3000 INTEGER,
  cota4000 INTEGER,
  cota5000 INTEGER,
  cota6000 INTEGER,
  cota7000 INTEGER,
  cota8000 INTEGER,
  cota9000 INTEGER,
  cotaCCZ INTEGER,
  CotaTotal INTEGER,
  CotaGasta1000 INTEGER,
  CotaGasta2000 INTEGER,
  CotaGasta3000 INTEGER,
  CotaGasta4000 INTEGER,
  CotaGasta5000 INTEGER,
  CotaGasta6000 INTEGER,
  CotaGasta7000 INTEGER,
  CotaGasta8000 INTEGER,
  CotaGasta9000 INTEGER,
  CotaGastaCCZ INTEGER,
  LiberadoLab1000 FLOAT,
  LiberadoLab2000 FLOAT,
  LiberadoLab3000 FLOAT,
  LiberadoLab4000 FLOAT,
  LiberadoLab5000 FLOAT,
  LiberadoLab6000 FLOAT,
  LiberadoLab7000 FLOAT,
  LiberadoLab8000 FLOAT,
  LiberadoLab9000 FLOAT,
  LiberadoLabCCZ FLOAT,
  InseridoPor INTEGER,
  InseridoEm TIMESTAMP,
  ModificadoPor INTEGER,
  ModificadoEm TIMESTAMP,
  PRIMARY KEY (numinca, CodigoCota)
);
-- At most one row per survey, month and year
CREATE UNIQUE INDEX IF NOT EXISTS qe701047_mes ON qe701047 (numinca, cotames, cotaAno);

-- Change releases of protocolled bulletins
CREATE TABLE IF NOT EXISTS LiberaAlteracaoBoletim (
  id_LiberaAlteracaoBoletim INTEGER NOT NULL PRIMARY KEY,
  numboletim INTEGER,
  numdistrito INTEGER,
  numinca INTEGER,
  dtLimite TIMESTAMP,
  inserido_por INTEGER,
  inserido_em TIMESTAMP
);
CREATE INDEX IF NOT EXISTS LiberaAlteracaoBoletim_boletim ON LiberaAlteracaoBoletim (numinca, numboletim, numdistrito);

-- Month codes of the laboratory code: reference data
CREATE TABLE IF NOT EXISTS mes_codLab (
  mes_int INTEGER NOT NULL PRIMARY KEY,
  mes_char VARCHAR(2) NOT NULL,
  mes_descricao VARCHAR(20)
);
CREATE UNIQUE INDEX IF NOT EXISTS mes_codLab_char ON mes_codLab (mes_char);
INSERT INTO mes_codLab (mes_int, mes_char, mes_descricao) VALUES (1, 'JA', 'JANEIRO') ON CONFLICT DO NOTHING;
INSERT INTO mes_codLab (mes_int, mes_char, mes_descricao) VALUES (2, 'FV', 'FEVEREIRO') ON CONFLICT DO NOTHING;
INSERT INTO mes_codLab (mes_int, mes_char, mes_descricao) VALUES (3, 'MR', 'MARÇO') ON CONFLICT DO NOTHING;
INSERT INTO mes_codLab (mes_int, mes_char, mes_descricao) VALUES (4, 'AB', 'ABRIL') ON CONFLICT DO NOTHING;
INSERT INTO mes_codLab (mes_int, mes_char, mes_descricao) VALUES (5, 'MA', 'MAIO') ON CONFLICT DO NOTHING;
INSERT INTO mes_codLab (mes_int, mes_char, mes_descricao) VALUES (6, 'JN', 'JUNHO') ON CONFLICT DO NOTHING;
INSERT INTO mes_codLab (mes_int, mes_char, mes_descricao) VALUES (7, 'JL', 'JULHO') ON CONFLICT DO NOTHING;
INSERT INTO mes_codLab (mes_int, mes_char, mes_descricao) VALUES (8, 'AG', 'AGOSTO') ON CONFLICT DO NOTHING;
INSERT INTO mes_codLab (mes_int, mes_char, mes_descricao) VALUES (9, 'ST', 'SETEMBRO') ON CONFLICT DO NOTHING;
INSERT INTO mes_codLab (mes_int, mes_char, mes_descricao) VALUES (10, 'OT', 'OUTUBRO') ON CONFLICT DO NOTHING;
INSERT INTO mes_codLab (mes_int, mes_char, mes_descricao) VALUES (11, 'NV', 'NOVEMBRO') ON CONFLICT DO NOTHING;
INSERT INTO mes_codLab (mes_int, mes_char, mes_descricao) VALUES (12, 'DZ', 'DEZEMBRO') ON CONFLICT DO NOTHING;

-- Audit of certificate printing
CREATE TABLE IF NOT EXISTS monitoracao (
  CodMonitoracao INTEGER NOT NULL PRIMARY KEY,
  CodTipoOcorMonit INTEGER,
  cdauxsan INTEGER,
  nridedis SMALLINT,
  dataOcorencia TIMESTAMP,
  codAmostra VARCHAR(9),
  numinca INTEGER
);
CREATE INDEX IF NOT EXISTS monitoracao_amostra ON monitoracao (numinca, codAmostra);
CREATE INDEX IF NOT EXISTS monitoracao_unidade ON monitoracao (nridedis, cdauxsan);

-- Kinds of audited occurrence; 2 is the printed certificate that the canine
-- search records
CREATE TABLE IF NOT EXISTS tipoOcorMonit (
  CodTipoOcorMonit INTEGER NOT NULL PRIMARY KEY,
  nome VARCHAR(100)
);
INSERT INTO tipoOcorMonit (CodTipoOcorMonit, nome) VALUES (2, 'IMPRESSÃO DE LAUDO') ON CONFLICT DO NOTHING;
