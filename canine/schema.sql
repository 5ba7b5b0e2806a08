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
