-- A table already measured gets its new indexes measured too: an index
-- without figures beside measured ones looks far more selective than it is.
-- A sample of each index is enough; an empty table stays unmeasured.
PRAGMA analysis_limit = 1000;
ANALYZE qe701052;
