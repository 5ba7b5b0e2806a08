-- The general search's name filters compare folded names (case and accents
-- removed, murva_fold) kept beside the samples' names, so that no row is
-- folded while searching. Triggers keep them; a database that had the
-- samples before these columns gets them filled here.
ALTER TABLE qe701042 ADD COLUMN nompropri_busca VARCHAR(60);
ALTER TABLE qe701042 ADD COLUMN nomecao_busca VARCHAR(100);
ALTER TABLE qe701042 ADD COLUMN desclograd_busca VARCHAR(50);
CREATE TRIGGER IF NOT EXISTS qe701042_busca_inclui AFTER INSERT ON qe701042 BEGIN UPDATE qe701042 SET nompropri_busca = murva_fold(new.nompropri), nomecao_busca = murva_fold(new.nomecao), desclograd_busca = murva_fold(new.desclograd) WHERE rowid = new.rowid; END;
CREATE TRIGGER IF NOT EXISTS qe701042_busca_altera AFTER UPDATE OF nompropri, nomecao, desclograd ON qe701042 BEGIN UPDATE qe701042 SET nompropri_busca = murva_fold(new.nompropri), nomecao_busca = murva_fold(new.nomecao), desclograd_busca = murva_fold(new.desclograd) WHERE rowid = new.rowid; END;
UPDATE qe701042 SET nompropri_busca = murva_fold(nompropri), nomecao_busca = murva_fold(nomecao), desclograd_busca = murva_fold(desclograd)
  WHERE (nompropri IS NOT NULL AND nompropri_busca IS NULL) OR (nomecao IS NOT NULL AND nomecao_busca IS NULL)
     OR (desclograd IS NOT NULL AND desclograd_busca IS NULL);
-- A table already measured gets these indexes measured too: an index
-- without figures beside measured ones looks far more selective than it is,
-- and the planner would then sort a whole table through it. Each is measured
-- alone, in full (a sample gives figures that disagree with the others').
-- A table never measured stays so: figures for these alone would make its
-- other indexes look the more selective ones.
ANALYZE qe701041_ordem_numproto;
ANALYZE qe701041_ordem_nrideaab;
ANALYZE qe701041_ordem_dtcoleta;
ANALYZE qe701041_ordem_dtentrega;
ANALYZE qe701041_ordem_codlab;
ANALYZE qe701041_ordem_catboletim;
ANALYZE qe701041_ordem_raio;
ANALYZE qe701041_ordem_numsuperv;
ANALYZE qe701041_distrito_nrideaab;
ANALYZE qe701041_distrito_numsuperv;
ANALYZE qe701042_ordem_nompropri;
ANALYZE qe701042_ordem_nomecao;
ANALYZE qe701042_ordem_numboletim;
ANALYZE qe701042_ordem_numquart;
ANALYZE qe701042_ordem_codlograd;
ANALYZE qe701042_ordem_desclograd;
ANALYZE qe701042_ordem_numendprop;
ANALYZE qe701042_ordem_aptocomprop;
ANALYZE qe701042_ordem_devolvida;
ANALYZE qe701042_ordem_dtconfamostra;
ANALYZE qe701042_ordem_coleira;
ANALYZE qe701041_ordem_cdauxsan1;
ANALYZE qe701041_ordem_cdauxsan2;
ANALYZE qe701041_ordem_cdauxsan3;
ANALYZE qe701042_ordem_codamostra;
ANALYZE qe701042_ordem_voren;
ANALYZE qe701042_distrito_codamostra;
ANALYZE qe701042_distrito_numquart;
ANALYZE qe701042_distrito_aptocomprop;
ANALYZE qe701042_distrito_devolvida;
ANALYZE qe701042_distrito_coleira;
ANALYZE qe701042_distrito_desclograd;
DELETE FROM sqlite_stat1 WHERE idx IN ('qe701041_ordem_numproto', 'qe701041_ordem_nrideaab', 'qe701041_ordem_dtcoleta', 'qe701041_ordem_dtentrega', 'qe701041_ordem_codlab', 'qe701041_ordem_catboletim', 'qe701041_ordem_raio', 'qe701041_ordem_numsuperv', 'qe701041_distrito_nrideaab', 'qe701041_distrito_numsuperv', 'qe701041_ordem_cdauxsan1', 'qe701041_ordem_cdauxsan2', 'qe701041_ordem_cdauxsan3')
  AND NOT EXISTS (SELECT 1 FROM sqlite_stat1 WHERE tbl = 'qe701041' AND idx = 'sqlite_autoindex_qe701041_1');
DELETE FROM sqlite_stat1 WHERE idx IN ('qe701042_ordem_nompropri', 'qe701042_ordem_nomecao', 'qe701042_ordem_numboletim', 'qe701042_ordem_numquart', 'qe701042_ordem_codlograd', 'qe701042_ordem_desclograd', 'qe701042_ordem_numendprop', 'qe701042_ordem_aptocomprop', 'qe701042_ordem_devolvida', 'qe701042_ordem_dtconfamostra', 'qe701042_ordem_coleira', 'qe701042_ordem_codamostra', 'qe701042_ordem_voren', 'qe701042_distrito_codamostra', 'qe701042_distrito_numquart', 'qe701042_distrito_aptocomprop', 'qe701042_distrito_devolvida', 'qe701042_distrito_coleira', 'qe701042_distrito_desclograd')
  AND NOT EXISTS (SELECT 1 FROM sqlite_stat1 WHERE tbl = 'qe701042' AND idx = 'sqlite_autoindex_qe701042_1');
ANALYZE sqlite_schema;
