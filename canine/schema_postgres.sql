-- The general search's name filters ("contains", case and accents folded by
-- murva_fold) use trigram indexes of the folded names. A server without the
-- pg_trgm extension searches without them.
/* optional */ CREATE EXTENSION IF NOT EXISTS pg_trgm;
/* optional */ CREATE INDEX IF NOT EXISTS qe701042_nompropri_trgm ON qe701042 USING gin (murva_fold(nompropri) gin_trgm_ops);
/* optional */ CREATE INDEX IF NOT EXISTS qe701042_nomecao_trgm ON qe701042 USING gin (murva_fold(nomecao) gin_trgm_ops);
/* optional */ CREATE INDEX IF NOT EXISTS qe701042_desclograd_trgm ON qe701042 USING gin (murva_fold(desclograd) gin_trgm_ops);
-- The planner weighs the new indexes by the statistics of their expressions.
ANALYZE qe701042;
