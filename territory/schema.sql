-- Districts: reference data, written by no screen
CREATE TABLE IF NOT EXISTS distrito (
  CodDistrito INTEGER NOT NULL PRIMARY KEY,
  codLMV VARCHAR(4) NOT NULL,
  Descricao VARCHAR(60)
);
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (0, '0000', 'NAVU CENTRAL / CCZ') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (1, '1000', 'D. S. QUINELO') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (2, '2000', 'D. S. VALDOREL') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (3, '3000', 'D. S. LESTE') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (4, '4000', 'D. S. NORDESTE') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (5, '5000', 'D. S. NOROESTE') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (6, '6000', 'D. S. NORTE') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (7, '7000', 'D. S. OESTE') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (8, '8000', 'D. S. LIRANDEL') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (9, '9000', 'D. S. CAMPO DURIEL') ON CONFLICT DO NOTHING;
INSERT INTO distrito (CodDistrito, codLMV, Descricao) VALUES (10, '10', 'KRVE(Laboratório)') ON CONFLICT DO NOTHING;
