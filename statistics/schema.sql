-- Reading paths of the management charts over the canine survey's tables.
-- A survey's bulletins of one laboratory month (the month code inside the
-- laboratory code), as the sample-quality update selects them.
CREATE INDEX IF NOT EXISTS qe701041_mes_codlab ON qe701041 (numinca, substr(codlab, 2, 2));
-- A survey's samples typed in a period, counted by district.
CREATE INDEX IF NOT EXISTS qe701042_digitacao ON qe701042 (numinca, dtdigsequencia, numdistrito);
-- The laboratory codes received under a monthly quota.
CREATE INDEX IF NOT EXISTS qe701045_cota ON qe701045 (CodigoCota, codlab);
-- A bulletin's samples with the columns the quality counts read, so that
-- they are counted from the index alone.
CREATE INDEX IF NOT EXISTS qe701042_qualidade ON qe701042 (numinca, numdistrito, numboletim, confamostra,
  labsemcomamostra, labamostradevolvida, labqualiamostra, nomecao, codamostra);
