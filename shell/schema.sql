-- Staff, users, signatures and councils
CREATE TABLE IF NOT EXISTS qe701006 (
  cdauxsan INTEGER NOT NULL,
  nridedis SMALLINT NOT NULL,
  nmauxsan VARCHAR(40),
  Nome VARCHAR(60),
  tpvinsan VARCHAR(10),
  cdatisan VARCHAR(3),
  -- wide enough for a salted password hash
  cdsensan VARCHAR(128),
  Bloqueado VARCHAR(3),
  Controle VARCHAR(1),
  UltimaOperacao VARCHAR(1),
  CodUsuarioGrupo INTEGER,
  GrupoUsuario INTEGER,
  Distrito INTEGER,
  Vinculo INTEGER,
  Empresa INTEGER,
  Cargo INTEGER,
  Lotacao INTEGER,
  Apelido VARCHAR(40),
  Sexo VARCHAR(1),
  DataNascimento TIMESTAMP,
  CPF VARCHAR(15),
  CI VARCHAR(14),
  OrgaoEspeditor VARCHAR(10),
  PIS VARCHAR(15),
  Ctps VARCHAR(15),
  BM VARCHAR(10),
  Escolaridade VARCHAR(70),
  Id_conselho INTEGER,
  CodigoConselho VARCHAR(50),
  ResponsavelTecnico VARCHAR(3),
  LogradouroTipo VARCHAR(4),
  Logradouro VARCHAR(60),
  Numero INTEGER,
  Complemento VARCHAR(30),
  Bairro VARCHAR(50),
  Cidade VARCHAR(60),
  UF VARCHAR(2),
  CEP VARCHAR(10),
  ReferenciaEndereco VARCHAR(60),
  Telefone1 VARCHAR(14),
  Telefone2 VARCHAR(14),
  DtEntrada TIMESTAMP,
  DtSaida TIMESTAMP,
  InseridoPor INTEGER,
  InseridoEm TIMESTAMP,
  ModificadoPor INTEGER,
  ModificadoEm TIMESTAMP,
  PRIMARY KEY (cdauxsan, nridedis)
);

-- the login's and the pickers' name lookups
CREATE INDEX IF NOT EXISTS qe701006_nmauxsan ON qe701006 (nmauxsan);
-- The folded-name index and the signatures' table are declared in each
-- engine's own file (schema_sqlite.sql, schema_postgres.sql): the
-- characters' own order and a picture's type are spelt differently.

CREATE TABLE IF NOT EXISTS conselho (
  Id_conselho INTEGER NOT NULL PRIMARY KEY,
  Nome VARCHAR(150)
);

-- The central version row, maintained by hand in the database
CREATE TABLE IF NOT EXISTS ControleVer (
  CodControleVer INTEGER NOT NULL PRIMARY KEY,
  Ver INTEGER,
  Descricao VARCHAR(200),
  Data TIMESTAMP,
  script TEXT
);

-- Permission profiles and their rights
CREATE TABLE IF NOT EXISTS UsuarioGrupo (
  CodUsuarioGrupo INTEGER NOT NULL PRIMARY KEY,
  Nome VARCHAR(50),
  Descricao TEXT,
  ind_inativo VARCHAR(6),
  InseridoPor INTEGER,
  InseridoEm TIMESTAMP,
  ModificadoPor INTEGER,
  ModificadoEm TIMESTAMP
);

CREATE TABLE IF NOT EXISTS UsuarioGrupoFrm (
  CodUsuarioGrupoFrm INTEGER NOT NULL PRIMARY KEY,
  CodUsuarioGrupo INTEGER,
  CodFormulario INTEGER,
  Inserir VARCHAR(3),
  Alterar VARCHAR(3),
  Excluir VARCHAR(3),
  Consultar VARCHAR(3),
  Visualizar VARCHAR(3),
  TipoFrm VARCHAR(15)
);
CREATE INDEX IF NOT EXISTS UsuarioGrupoFrm_grupo ON UsuarioGrupoFrm (CodUsuarioGrupo);

CREATE TABLE IF NOT EXISTS formulario (
  CodFormulario INTEGER NOT NULL PRIMARY KEY,
  Nome VARCHAR(100),
  NomeAntigo VARCHAR(80),
  NomeReal VARCHAR(100),
  Descricao VARCHAR(255),
  TipoFrm VARCHAR(15),
  Tag INTEGER,
  Modulo VARCHAR(20)
);

-- Employment links and job titles of the staff
CREATE TABLE IF NOT EXISTS vinculo (
  CodVinculo INTEGER NOT NULL PRIMARY KEY,
  descricao VARCHAR(60),
  observacao VARCHAR(100),
  InseridoPor INTEGER,
  InseridoEm TIMESTAMP,
  ModificadoPor INTEGER,
  ModificadoEm TIMESTAMP
);

CREATE TABLE IF NOT EXISTS Cargo (
  CodCargo INTEGER NOT NULL PRIMARY KEY,
  Descricao VARCHAR(60),
  Atribuicao VARCHAR(200),
  CodigoCargo VARCHAR(15),
  InseridoPor INTEGER,
  InseridoEm TIMESTAMP,
  ModificadoPor INTEGER,
  ModificadoEm TIMESTAMP
);

-- Employers of the staff
CREATE TABLE IF NOT EXISTS Empresa (
  codEmpresa INTEGER NOT NULL PRIMARY KEY,
  razaoSocial VARCHAR(70),
  nomeFantasia VARCHAR(60),
  CNPJ VARCHAR(16),
  inscricaoEstadual VARCHAR(16),
  cep VARCHAR(10),
  LogradouroTipo VARCHAR(4),
  logradouro VARCHAR(60),
  numero INTEGER,
  complemento VARCHAR(30),
  bairro VARCHAR(50),
  cidade VARCHAR(60),
  UF VARCHAR(2),
  telefone1 VARCHAR(10),
  telefone2 VARCHAR(10),
  fax VARCHAR(10),
  InseridoPor INTEGER,
  InseridoEm TIMESTAMP,
  ModificadoPor INTEGER,
  ModificadoEm TIMESTAMP
);

-- Vaccines and courses of the staff
CREATE TABLE IF NOT EXISTS Vacina (
  CodVacina INTEGER NOT NULL PRIMARY KEY,
  Nome VARCHAR(60),
  Descricao VARCHAR(250),
  InseridoPor INTEGER,
  InseridoEm TIMESTAMP,
  ModificadoPor INTEGER,
  ModificadoEm TIMESTAMP
);

CREATE TABLE IF NOT EXISTS Curso (
  CodCurso INTEGER NOT NULL PRIMARY KEY,
  Nome VARCHAR(70),
  Descricao VARCHAR(255),
  DtInicio TIMESTAMP,
  DtFim TIMESTAMP,
  InseridoPor INTEGER,
  InseridoEm TIMESTAMP,
  ModificadoPor INTEGER,
  ModificadoEm TIMESTAMP
);

-- Codes counted from 0 by the lowest-free-code rule
CREATE TABLE IF NOT EXISTS UsuarioVacina (
  CodUsuarioVacina INTEGER NOT NULL PRIMARY KEY,
  cdauxsan INTEGER,
  nridedis SMALLINT,
  CodVacina INTEGER,
  DtVacina TIMESTAMP,
  Ano VARCHAR(4)
);
CREATE INDEX IF NOT EXISTS UsuarioVacina_pessoa ON UsuarioVacina (cdauxsan, nridedis, CodVacina, Ano);

CREATE TABLE IF NOT EXISTS UsuarioCurso (
  CodUsuarioCurso INTEGER NOT NULL PRIMARY KEY,
  cdauxsan INTEGER,
  nridedis SMALLINT,
  CodTipoTreinamento INTEGER,
  CodCurso INTEGER
);
CREATE INDEX IF NOT EXISTS UsuarioCurso_pessoa ON UsuarioCurso (cdauxsan, nridedis, CodCurso);
