-- A table already measured gets these indexes measured too: an index
-- without figures beside measured ones looks far more selective than it is,
-- and the planner would then sort a whole table through it. Each is measured
-- alone, in full (a sample gives figures that disagree with the others').
-- A table never measured stays so: figures for these alone would make its
-- other indexes look the more selective ones.
ANALYZE qe701052_ordem_seqbole;
ANALYZE qe701052_ordem_numquat;
ANALYZE qe701052_ordem_nomprop;
ANALYZE qe701052_ordem_codlogr;
ANALYZE qe701052_ordem_tiplogr;
ANALYZE qe701052_ordem_deslogr;
ANALYZE qe701052_ordem_numende;
ANALYZE qe701052_ordem_numapto;
ANALYZE qe701052_ordem_quacarg;
ANALYZE qe701052_ordem_proutil;
ANALYZE qe701052_ordem_obsborr;
ANALYZE qe701052_ordem_texto_motirec;
ANALYZE qe701052_ordem_texto_uniborr;
ANALYZE qe701052_ordem_texto_sitbol;
ANALYZE qe701052_ordem_nridedis;
ANALYZE qe701052_ordem_nrsetctm;
DELETE FROM sqlite_stat1 WHERE idx IN ('qe701052_ordem_seqbole', 'qe701052_ordem_numquat', 'qe701052_ordem_nomprop', 'qe701052_ordem_codlogr', 'qe701052_ordem_tiplogr', 'qe701052_ordem_deslogr', 'qe701052_ordem_numende', 'qe701052_ordem_numapto', 'qe701052_ordem_quacarg', 'qe701052_ordem_proutil', 'qe701052_ordem_obsborr',
  'qe701052_ordem_texto_motirec', 'qe701052_ordem_texto_uniborr', 'qe701052_ordem_texto_sitbol',
  'qe701052_ordem_nridedis', 'qe701052_ordem_nrsetctm')
  AND NOT EXISTS (SELECT 1 FROM sqlite_stat1 WHERE tbl = 'qe701052' AND idx = 'qe701052_chave');
ANALYZE qe701051_ordem_areabrg;
ANALYZE qe701051_ordem_datborr;
ANALYZE qe701051_ordem_agesani;
ANALYZE qe701051_ordem_semepid;
ANALYZE qe701051_ordem_catbole;
ANALYZE qe701051_ordem_numsupe;
ANALYZE qe701051_ordem_numdigi;
ANALYZE qe701051_ordem_datdigi;
DELETE FROM sqlite_stat1 WHERE idx IN ('qe701051_ordem_areabrg', 'qe701051_ordem_datborr', 'qe701051_ordem_agesani', 'qe701051_ordem_semepid', 'qe701051_ordem_catbole', 'qe701051_ordem_numsupe', 'qe701051_ordem_numdigi', 'qe701051_ordem_datdigi')
  AND NOT EXISTS (SELECT 1 FROM sqlite_stat1 WHERE tbl = 'qe701051' AND idx = 'qe701051_chave');
ANALYZE sqlite_schema;
