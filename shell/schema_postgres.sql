-- What the staff's tables declare in this engine's own words; the rest is
-- in schema.sql.
-- "begins with" a name, without regard to case or accents: a range of the
-- folded name in the characters' own order, holding what the lookups list
-- and filter so that a page is read from the index alone
CREATE INDEX IF NOT EXISTS qe701006_nome_dobrado ON qe701006 (murva_fold(nmauxsan) COLLATE "C", nmauxsan, cdauxsan,
  nridedis);

CREATE TABLE IF NOT EXISTS assinatura (
  cdauxsan INTEGER NOT NULL,
  nridedis INTEGER NOT NULL,
  imagen BYTEA,
  PRIMARY KEY (cdauxsan, nridedis)
);
