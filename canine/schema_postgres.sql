-- The general search's name filters ("contains", case and accents folded by
-- murva_fold) compare folded names kept beside the samples' names, as on the
-- embedded engine: no row is folded while searching, and the planner weighs
-- the filter by the statistics of a real column. A trigger keeps them; a
-- database that had the samples before these columns gets them filled here.
ALTER TABLE qe701042 ADD COLUMN nompropri_busca TEXT;
ALTER TABLE qe701042 ADD COLUMN nomecao_busca TEXT;
ALTER TABLE qe701042 ADD COLUMN desclograd_busca TEXT;
CREATE OR REPLACE FUNCTION qe701042_busca() RETURNS trigger AS $$ BEGIN NEW.nompropri_busca := murva_fold(NEW.nompropri); NEW.nomecao_busca := murva_fold(NEW.nomecao); NEW.desclograd_busca := murva_fold(NEW.desclograd); RETURN NEW; END $$ LANGUAGE plpgsql;
CREATE OR REPLACE TRIGGER qe701042_busca BEFORE INSERT OR UPDATE OF nompropri, nomecao, desclograd ON qe701042 FOR EACH ROW EXECUTE FUNCTION qe701042_busca();
UPDATE qe701042 SET nompropri_busca = murva_fold(nompropri), nomecao_busca = murva_fold(nomecao), desclograd_busca = murva_fold(desclograd)
  WHERE (nompropri IS NOT NULL AND nompropri_busca IS NULL) OR (nomecao IS NOT NULL AND nomecao_busca IS NULL)
     OR (desclograd IS NOT NULL AND desclograd_busca IS NULL);
-- Trigram indexes of the folded names serve "contains". A server without the
-- pg_trgm extension searches without them.
/* optional */ CREATE EXTENSION IF NOT EXISTS pg_trgm;
DROP INDEX IF EXISTS qe701042_nompropri_trgm;
DROP INDEX IF EXISTS qe701042_nomecao_trgm;
DROP INDEX IF EXISTS qe701042_desclograd_trgm;
/* optional */ CREATE INDEX IF NOT EXISTS qe701042_nompropri_busca_trgm ON qe701042 USING gin (nompropri_busca gin_trgm_ops);
/* optional */ CREATE INDEX IF NOT EXISTS qe701042_nomecao_busca_trgm ON qe701042 USING gin (nomecao_busca gin_trgm_ops);
/* optional */ CREATE INDEX IF NOT EXISTS qe701042_desclograd_busca_trgm ON qe701042 USING gin (desclograd_busca gin_trgm_ops);
-- The planner weighs the new indexes by the statistics of their columns.
ANALYZE qe701042;
