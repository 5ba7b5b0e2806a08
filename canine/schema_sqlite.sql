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
-- A table already measured gets its new indexes measured too: an index
-- without figures beside measured ones looks far more selective than it is,
-- and the planner would then sort a whole survey through it. A sample of
-- each index is enough; an empty table stays unmeasured.
PRAGMA analysis_limit = 1000;
ANALYZE qe701041;
ANALYZE qe701042;
