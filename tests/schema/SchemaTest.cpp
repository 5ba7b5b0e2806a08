/*
 * Tests the schemas of the three databases on the engine under test: that they are created and
 * upgraded once, hold the tables, keys and reference rows expected, keep values unchanged and can
 * be read from one another. The fixture opens the databases without schemas, so a test creates
 * them itself before it uses a table. Most checks go through the db helpers and take their
 * connection from the fixture by schema target. The later tests make a schema out of date on
 * purpose and expect it to be noticed and run again.
 */
#include "platform/db/Dialect.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "tests/schema/SchemaFixture.h"
#include "tests/support/Concurrent.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <atomic>

using namespace murva;

namespace {

// Tables, columns, indexes and row counts of a connection's own database
// (its own schema on PostgreSQL), in a stable order.
QStringList snapshot(const QSqlDatabase &db)
{
    // Each line of the result describes one thing as text, so two snapshots can be compared as
    // plain lists and a difference shows in the failure message.
    QStringList out;
    QStringList tables;
    QSqlQuery q(db);
    // The engines keep their catalogues in different places, so snapshots are comparable between
    // runs on one engine but not between engines.
    if (db::Dialect::of(db).isPostgres()) {
        // The lengths and precisions are null for types that have none; coalesce turns them into
        // 0. Sorting by table and position keeps the order the same from run to run.
        q.exec("SELECT table_name, column_name, data_type, coalesce(character_maximum_length, 0), "
               "coalesce(numeric_precision, 0), coalesce(numeric_scale, 0), is_nullable "
               "FROM information_schema.columns WHERE table_schema = current_schema() "
               "ORDER BY table_name, ordinal_position");
        while (q.next()) {
            QStringList row;
            // The bound is the number of columns selected above and has to change with them.
            for (int i = 0; i < 7; ++i)
                row << q.value(i).toString();
            out << row.join('|');
            // The query gives one row per column, so a table's name comes up many times but is to
            // be counted once.
            if (!tables.contains(q.value(0).toString()))
                tables << q.value(0).toString();
        }
        q.exec("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema() ORDER BY indexname");
        while (q.next())
            out << q.value(0).toString() + '|' + q.value(1).toString();
    } else {
        // SQLite keeps the whole CREATE statement in the sql column, so a changed column, type or
        // key shows up here without reading the columns one by one. Indexes it makes by itself for
        // a key have no statement and give an empty last part.
        q.exec("SELECT type, name, sql FROM sqlite_master ORDER BY type, name");
        while (q.next()) {
            out << q.value(0).toString() + '|' + q.value(1).toString() + '|' + q.value(2).toString();
            if (q.value(0).toString() == "table")
                tables << q.value(1).toString();
        }
    }
    // Row counts catch a script that inserts its reference rows again. The table distrito has 12
    // of them, so a repeated insert without a key to stop it would make the count 24 while the
    // structure stayed the same.
    for (const QString &t : std::as_const(tables))
        out << t + " rows " + db::scalar(db, "SELECT count(*) FROM " + t).toString();
    return out;
}

QStringList columnsOf(const QSqlDatabase &db, const QString &table)
{
    // The condition is never true, so no rows are read, but the result still carries the column
    // names. A failed query gives an empty list, and the caller then reports each expected column
    // as missing.
    QSqlQuery q(db);
    // EXPECT and not ASSERT, because the fatal form of the macro returns without a value and
    // cannot be used in a function that returns one.
    EXPECT_TRUE(q.exec("SELECT * FROM " + table + " WHERE 1 = 0")) << table.toStdString();
    QStringList cols;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        cols << r.fieldName(i).toLower();
    // The names are in lower case by now: PostgreSQL folds unquoted names that way, while SQLite
    // gives them as they were declared. Expected names have to be written in lower case too.
    return cols;
}

// Gives each test its own set of databases and picks the connection that belongs to a schema
// target, so that one loop can run over all three.
class Schema : public ::testing::Test {
protected:
    // The argument false leaves the schemas uncreated, which lets a test watch the first creation
    // itself.
    void SetUp() override { dbs = std::make_unique<test::SystemDatabases>(false); }
    QSqlDatabase of(db::SchemaTarget t)
    {
        // There is no default branch, so a compiler that warns about unhandled enumerators can
        // point here when a target is added. Until it gets a case, a new target would fall through
        // to the central connection.
        switch (t) {
        case db::SchemaTarget::Zsci: return dbs->zsci();
        case db::SchemaTarget::Padrao: return dbs->padrao();
        case db::SchemaTarget::Main: break;
        }
        return dbs->main();
    }
    std::unique_ptr<test::SystemDatabases> dbs;
};

// The order matters where a test builds a list of targets from this array and compares against it
// or counts on its size, which is 3.
const db::SchemaTarget targets[] = {db::SchemaTarget::Main, db::SchemaTarget::Zsci, db::SchemaTarget::Padrao};

} // namespace

// Compares snapshots taken after one and after two full runs, then checks that an ordinary start
// finds nothing to do. The scripts therefore have to be repeatable: a second run may neither fail,
// nor add rows, nor alter a definition.
TEST_F(Schema, CreatesFromEmptyAndASecondRunChangesNothing)
{
    for (db::SchemaTarget t : targets) {
        SCOPED_TRACE(int(t));
        // Without this, a target with no files would pass, since running nothing twice also
        // changes nothing.
        ASSERT_FALSE(db::schemaFiles(t).isEmpty());
        db::runAllSchemas(of(t), t);
        const QStringList first = snapshot(of(t));
        // Two empty snapshots would be equal as well, so a minimum size shows that the catalogue
        // queries found something to compare.
        ASSERT_GE(first.size(), 8);
        db::runAllSchemas(of(t), t);
        EXPECT_EQ(snapshot(of(t)), first) << db::schemaFileName(t).toStdString();
    }
    // Once recorded, a start runs nothing.
    dbs->createSchemas();
    for (db::SchemaTarget t : targets) {
        SCOPED_TRACE(int(t));
        // The return value tells whether the schema was run, so false means that the recorded
        // version was accepted as current.
        EXPECT_FALSE(db::ensureSchema(of(t), t));
    }
}

// Checks that the listed columns are present, not that they are the only ones. A column added to a
// table needs no change here; one renamed or removed makes its case fail.
TEST_F(Schema, EveryDatabaseHoldsItsTablesWithTheColumnsTheirReadersUse)
{
    dbs->createSchemas();
    struct Case {
        db::SchemaTarget target;
        const char *table;
        QStringList columns;
    };
    // The columns are spelled as the tables spell them, including forms such as inseriodo_em,
    // data_leberacao and modificadiem. Correcting one here alone would make the test fail.
    // TipoLogradouro stands twice, for two different tables of that name in the central and the
    // address database.
    const Case cases[] = {
        {db::SchemaTarget::Main, "qe701006", {"cdauxsan", "nridedis", "nmauxsan", "cdsensan", "bloqueado", "controle", "codusuariogrupo", "distrito", "bm", "id_conselho", "codigoconselho", "responsaveltecnico"}},
        {db::SchemaTarget::Main, "assinatura", {"cdauxsan", "nridedis", "imagen"}},
        {db::SchemaTarget::Main, "ControleVer", {"codcontrolever", "ver", "descricao", "data", "script"}},
        {db::SchemaTarget::Main, "UsuarioGrupoFrm", {"codusuariogrupofrm", "codusuariogrupo", "codformulario", "visualizar"}},
        {db::SchemaTarget::Main, "formulario", {"codformulario", "tag", "modulo"}},
        {db::SchemaTarget::Main, "vinculo", {"codvinculo", "descricao", "observacao"}},
        {db::SchemaTarget::Main, "Cargo", {"codcargo", "descricao", "atribuicao", "codigocargo"}},
        {db::SchemaTarget::Main, "Empresa", {"codempresa", "razaosocial", "logradourotipo", "fax"}},
        {db::SchemaTarget::Main, "Vacina", {"codvacina", "nome"}},
        {db::SchemaTarget::Main, "Curso", {"codcurso", "dtinicio", "dtfim"}},
        {db::SchemaTarget::Main, "UsuarioVacina", {"codusuariovacina", "cdauxsan", "nridedis", "codvacina", "ano"}},
        {db::SchemaTarget::Main, "UsuarioCurso", {"codusuariocurso", "codcurso", "codtipotreinamento"}},
        {db::SchemaTarget::Main, "distrito", {"coddistrito", "codlmv", "descricao"}},
        {db::SchemaTarget::Main, "qe701030", {"nridedis", "nrideaab", "dsideaab", "nrantaab", "tmideaab"}},
        {db::SchemaTarget::Main, "qe701008", {"nridedis", "nrideaab", "cdquactm", "nrsetctm", "cdzonctm", "nrsetcen", "coo_x", "coo_y", "id_qe701008_tipo"}},
        {db::SchemaTarget::Main, "qe701008_ciclo_vida_quadra", {"id_qe701008_ciclo_vida_quadra", "nome", "status"}},
        {db::SchemaTarget::Main, "qe701046", {"idlograd", "tipolograd", "desclograd", "bairrolograd"}},
        {db::SchemaTarget::Main, "Raio", {"numinca", "numdistrito", "codraio", "descricao", "tipolograd", "numquart", "coox"}},
        {db::SchemaTarget::Main, "Censitario", {"numinca", "numdistrito", "codcen", "nome", "rg", "obs", "ano"}},
        {db::SchemaTarget::Main, "Amostral", {"numinca", "numdistrito", "codamostral", "nome", "obs", "ano"}},
        {db::SchemaTarget::Main, "TipoLogradouro", {"codigotipologradouro", "tipologradouro", "tipopadrao"}},
        {db::SchemaTarget::Main, "qe701040", {"numinca", "descinca", "tipoinca", "anoreferencia"}},
        {db::SchemaTarget::Main, "qe701041", {"numboletim", "numdistrito", "numinca", "nridesep", "numproto", "codlab", "raiocensitario", "numsuperv"}},
        {db::SchemaTarget::Main, "qe701042", {"codamostra", "resultamostra", "confamostra", "voren_resultado_final", "labsemcomamostra", "tamanhocoleira", "cood_x", "situacao"}},
        {db::SchemaTarget::Main, "tablog", {"id_tablog", "dtatividade", "descricao"}},
        {db::SchemaTarget::Main, "qe701044", {"numinca", "numproto", "mes", "codigocota"}},
        {db::SchemaTarget::Main, "laboratorio_cota", {"id_laboratorio_cota", "qt_cota", "transacao", "operacao", "nridedis_operacao"}},
        {db::SchemaTarget::Main, "qe701047", {"codigocota", "cotames", "cotaano", "cota9000", "cotaccz", "cotatotal", "cotagastaccz", "liberadolabccz"}},
        {db::SchemaTarget::Main, "LiberaAlteracaoBoletim", {"id_liberaalteracaoboletim", "dtlimite"}},
        {db::SchemaTarget::Main, "mes_codLab", {"mes_int", "mes_char", "mes_descricao"}},
        {db::SchemaTarget::Main, "monitoracao", {"codmonitoracao", "codtipoocormonit", "dataocorencia", "codamostra", "numinca"}},
        {db::SchemaTarget::Main, "tipoOcorMonit", {"codtipoocormonit", "nome"}},
        {db::SchemaTarget::Main, "qe701045", {"numinca", "codlab", "dtcodlab", "codigocota"}},
        {db::SchemaTarget::Main, "exame", {"id_exame", "inseriodo_em", "id_informacaoposresultado", "id_lote_exame"}},
        {db::SchemaTarget::Main, "Exame_Tipo_qualidade_amostra", {"id_tipo_qualidade_amostra", "id_exame"}},
        {db::SchemaTarget::Main, "Tipo_qualidade_amostra", {"id_tipo_qualidade_amostra", "nome", "ind_ativacao"}},
        {db::SchemaTarget::Main, "Tipo_Resultado", {"id_tipo_resultado", "nome", "descricao", "ind_inativo"}},
        {db::SchemaTarget::Main, "tipo_metodo_exame", {"id_tipo_metodo_exame", "nome"}},
        {db::SchemaTarget::Main, "Tipo_resultado_tipo_metodo_exame", {"id_tipo_resultado", "id_tipo_metodo_exame"}},
        {db::SchemaTarget::Main, "tipo_amostra", {"id_tipo_amostra", "nome", "ind_inativo", "ind_digitacao_distrito"}},
        {db::SchemaTarget::Main, "tipo_metodo_exame_tipo_amostra", {"numdistrito"}},
        {db::SchemaTarget::Main, "digita_result_distrito", {"id_digita_result_distrito", "numdistrito"}},
        {db::SchemaTarget::Main, "resultado_exame", {"resultado_1", "resultado_2", "resultado_final"}},
        {db::SchemaTarget::Main, "lote_exame", {"id_lote_exame", "numero_lote", "data_validade", "ind_inativo"}},
        {db::SchemaTarget::Main, "lote_exame_distrito", {"id_lote_exame", "numdistrito"}},
        {db::SchemaTarget::Main, "InformacaoPosResultado", {"id_informacaoposresultado", "nome", "descricao"}},
        {db::SchemaTarget::Main, "qe701043", {"codhistorico", "tpocorlaudo", "dtresultlaudo", "codtipohistorico", "modificadodistrito"}},
        {db::SchemaTarget::Main, "TipoHistorico", {"codtipohistorico", "nome", "ultimaocorrencia"}},
        {db::SchemaTarget::Main, "LabParticular", {"codlab", "nomelab", "deslogradouro"}},
        {db::SchemaTarget::Main, "ExameParticular", {"codexpar", "numinca", "resulteliza", "codigoexameparticular", "proprietario", "destinoanimal"}},
        {db::SchemaTarget::Main, "labLote", {"numlote", "dtvalidade", "fabricante", "numlicenca"}},
        {db::SchemaTarget::Main, "EntregaCao", {"codigoentregacao", "atendimentotelhora", "agentesanitario"}},
        {db::SchemaTarget::Main, "coleira_lote", {"id_coleira_lote", "qt_coleira_dispencada", "status_registro"}},
        {db::SchemaTarget::Main, "Coleira_Distrito", {"id_coleira_distrito", "data_disponivel", "confirma_recebimento_distrito"}},
        {db::SchemaTarget::Main, "Coleira_Lote_Coleira_Distrito", {"id_coleira_distrito", "id_coleira_lote"}},
        {db::SchemaTarget::Main, "coleira_saldo", {"id_coleira_saldo", "qt_coleira_grande_pronta"}},
        {db::SchemaTarget::Main, "Coleira_transacoes", {"id_coleira_transacoes", "operacao", "nridedis_destino", "dataoperacao", "modificadoem", "observacao"}},
        {db::SchemaTarget::Main, "Coleira_Planejamento_Equipe", {"qt_coleiro_grande", "data_leberacao", "status_registro"}},
        {db::SchemaTarget::Main, "coleira_banco", {"id_coleira_banco", "coddistritoatrual", "coddistritoanterior"}},
        {db::SchemaTarget::Main, "parametro", {"nome_parametro", "valor_parametro"}},
        {db::SchemaTarget::Main, "censitario_coleira", {"numinca", "numdistrito", "id_censitario_coleira", "nome", "descricao", "motificadopor"}},
        {db::SchemaTarget::Main, "Troca_coleira", {"id_troca_coleira", "nome"}},
        {db::SchemaTarget::Main, "qe701050", {"num_idto_oper", "des_oper", "dat_inic_oper", "dat_fim_oper", "numinca"}},
        {db::SchemaTarget::Main, "qe701051", {"numbole", "num_idto_oper", "nridedis", "numdist", "semepid", "modificadiem", "codcadastravelinq", "outra_intercorrencia"}},
        {db::SchemaTarget::Main, "qe701052", {"seqbole", "codamp", "codampinq", "quacarg", "situacaoboletim", "nrsetctm", "coo_end_x", "coo_end_y", "coo_obs"}},
        {db::SchemaTarget::Main, "Borrifacao_Categoria", {"id_borrifacao_categoria", "nome", "ind_ativacao"}},
        {db::SchemaTarget::Main, "intercorrencia", {"id_intercorrencia", "nome_intercorrencia", "status"}},
        {db::SchemaTarget::Main, "qe701001", {"nridepes", "dsidepes", "tpidepes", "peamopes"}},
        {db::SchemaTarget::Main, "qe701002", {"nrideati", "nridetur", "cdsupati", "dtdigati"}},
        {db::SchemaTarget::Main, "qe701003", {"nrideamo", "tpuniamo", "tpexiamo"}},
        {db::SchemaTarget::Main, "qe701004", {"nrideexa", "idlocexa", "nraegexa", "nralbexa", "nroutexa"}},
        {db::SchemaTarget::Main, "qe701005", {"nridelog", "nrendenp", "dscomenp"}},
        {db::SchemaTarget::Main, "qe701007", {"nrideano", "nridesep", "dtinisep", "dtfimsep", "dsidesep"}},
        {db::SchemaTarget::Main, "qe701009", {"tpidemod", "nrideser", "dtfimqua"}},
        {db::SchemaTarget::Main, "qe701010", {"nridetra", "tporitra", "nridepes"}},
        {db::SchemaTarget::Main, "qe701011", {"nrideatt", "tpidetra", "cdsupatt", "dtdigatt"}},
        {db::SchemaTarget::Main, "qe701012", {"nrideloc", "tpuniloc", "qtlarloc", "qtaduloc", "cdpenloc"}},
        {db::SchemaTarget::Main, "qe701013", {"nrendent", "dscoment", "tpsitent"}},
        {db::SchemaTarget::Main, "qe701020", {"nridedep", "dsidedep"}},
        {db::SchemaTarget::Main, "qe701021", {"nridezoo", "dsidezoo"}},
        {db::SchemaTarget::Main, "InqueritoEntomologico", {"num_idto_inqr_entl", "des_inqr_entl", "tip_endm", "tip_cate", "dat_inic_inqr", "dat_fim_inqr"}},
        {db::SchemaTarget::Zsci, "zsci0010", {"cdideuns", "nmfanuns", "cdidedts"}},
        {db::SchemaTarget::Zsci, "zsci0080", {"cdidebai", "nmidebai"}},
        {db::SchemaTarget::Zsci, "zsci0090", {"cdidelgr", "ctidelgr", "nmidelgr"}},
        {db::SchemaTarget::Zsci, "zsci2030", {"cdidelgr", "cdidebai", "nrinilgr", "nrfimlgr"}},
        {db::SchemaTarget::Padrao, "pesquisalograd", {"num_logr", "num_sequ_logr", "tip_logr", "nom_logr", "num_bair", "tip_bair", "nom_bair", "ind_bair_cord"}},
        {db::SchemaTarget::Padrao, "testada", {"num_setr", "num_qudr", "ind_lado_logr", "num_logr", "num_bair_ofic", "sit_regt"}},
        {db::SchemaTarget::Padrao, "LogradouroNome", {"num_logr", "num_sequ_logr", "nom_fnet_logr"}},
        {db::SchemaTarget::Padrao, "Logradouro", {"num_logr", "tip_logr", "nom_logr"}},
        {db::SchemaTarget::Padrao, "Bairro", {"num_bair", "nom_bair", "sit_regt", "tip_clss_bair"}},
        {db::SchemaTarget::Padrao, "BairroLogradouro", {"num_logr", "num_bair"}},
        {db::SchemaTarget::Padrao, "CEPLogradouro", {"num_cep", "num_logr"}},
        {db::SchemaTarget::Padrao, "LogradouroImovel", {"num_logr", "num_imov", "val_cood_x", "val_cood_y", "cod_area_abrn", "cod_ditr_sani"}},
        {db::SchemaTarget::Padrao, "AreaAbrang", {"cod_area_abrn", "des_area_abrn", "cod_ditr_sani", "cod_area_abrn_antg"}},
        {db::SchemaTarget::Padrao, "TipoLogradouro", {"tip_logr", "des_tip_logr", "sit_regt"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        // Read once for each table. When the table is missing, the list is empty and the trace
        // names the table beside each failure.
        const QStringList have = columnsOf(of(c.target), c.table);
        for (const QString &col : c.columns)
            EXPECT_TRUE(have.contains(col)) << c.table << "." << col.toStdString();
    }
    // The address and register tables live in their own databases only.
    EXPECT_FALSE(db::tableExists(dbs->main(), "LogradouroImovel"));
    // On SQLite the other databases are attached to this connection, so a check that searched
    // those as well would find the table and fail here.
    EXPECT_FALSE(db::tableExists(dbs->main(), "zsci0090"));
    EXPECT_FALSE(db::tableExists(dbs->padrao(), "qe701042"));
}

// Checks rows that the schema scripts insert themselves, both their values and their order by key.
// Code that looks up a district or month depends on these exact texts.
TEST_F(Schema, FixedReferenceRowsAreThere)
{
    dbs->createSchemas();
    QSqlDatabase db = dbs->main();
    QStringList lmv;
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT codLMV FROM distrito ORDER BY CodDistrito"));
    while (q.next())
        lmv << q.value(0).toString();
    // Compared as text and in key order, so the different widths count: the first ten codes have
    // four characters, the last two are just 10 and 11.
    EXPECT_EQ(lmv, QStringList({"0000", "1000", "2000", "3000", "4000", "5000", "6000", "7000", "8000", "9000", "10", "11"}));

    QStringList months;
    // The same query object is used again; exec discards the earlier result.
    ASSERT_TRUE(q.exec("SELECT mes_char FROM mes_codLab ORDER BY mes_int"));
    while (q.next())
        months << q.value(0).toString();
    // The position in this list is the month number, as the rows are sorted by mes_int. The lookup
    // that follows relies on it: substr counts from 1, so two characters from position 2 of
    // 3ST0042 are ST, the ninth entry, and the result is 9.
    EXPECT_EQ(months, QStringList({"JA", "FV", "MR", "AB", "MA", "JN", "JL", "AG", "ST", "OT", "NV", "DZ"}));
    // Reports pick a month out of a laboratory code by its two letters.
    EXPECT_EQ(db::scalar(db, "SELECT mes_int FROM mes_codLab WHERE mes_char = substr(:c, 2, 2)", {{"c", "3ST0042"}}).toInt(), 9);
    // The row for type 2 has to come from the script, since the audit insert used in the duplicate
    // key test refers to that type.
    EXPECT_EQ(db::scalar(db, "SELECT count(*) FROM tipoOcorMonit WHERE CodTipoOcorMonit = 2").toInt(), 1);
}

namespace {
// One statement to be run twice against one database; the second run has to break a key.
struct KeyCase {
    // Used just to name the case in a failure message.
    const char *family;
    db::SchemaTarget target;
    // May contain :k for a column outside the key under test. It is then given another value on
    // the second run.
    const char *insert;
};
} // namespace

// Runs each insert twice and expects the second to fail, and to fail as a key violation and not as
// some other database error. Callers can tell a duplicate from other failures only if the schema
// has the key and the error is classified correctly.
TEST_F(Schema, ADuplicateKeyIsRefusedAsAKeyViolationInEveryFamily)
{
    dbs->createSchemas();
    // Rows stay in the tables from one case to the next, so a new case must not collide with an
    // earlier one on its first insert. The two ExameParticular cases both use 4, but in different
    // key columns, and so do not disturb each other.
    const KeyCase cases[] = {
        {"staff", db::SchemaTarget::Main, "INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (7, 1000, 'ANA')"},
        {"signature", db::SchemaTarget::Main, "INSERT INTO assinatura (cdauxsan, nridedis) VALUES (7, 1000)"},
        {"profile", db::SchemaTarget::Main, "INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome) VALUES (3, 'P')"},
        {"staff register", db::SchemaTarget::Main, "INSERT INTO UsuarioVacina (CodUsuarioVacina, cdauxsan) VALUES (0, 7)"},
        {"coverage area", db::SchemaTarget::Main, "INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (3000, 3001, 'A')"},
        {"block", db::SchemaTarget::Main, "INSERT INTO qe701008 (nridedis, nrideaab, cdquactm) VALUES (3000, 3001, '00012')"},
        {"focus", db::SchemaTarget::Main, "INSERT INTO Raio (numInca, numDistrito, CodRaio) VALUES (1, 1000, 1)"},
        {"survey", db::SchemaTarget::Main, "INSERT INTO qe701040 (numinca, descinca) VALUES (1, 'I')"},
        {"bulletin", db::SchemaTarget::Main, "INSERT INTO qe701041 (numboletim, numdistrito, numinca) VALUES (15, 1000, 1)"},
        {"sample", db::SchemaTarget::Main, "INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca) VALUES ('1A15', 15, 1000, 1)"},
        {"protocol", db::SchemaTarget::Main, "INSERT INTO qe701044 (numinca, numproto, numdistrito) VALUES (1, 1, 1000)"},
        {"quota month", db::SchemaTarget::Main, "INSERT INTO qe701047 (CodigoCota, numinca, cotames, cotaAno) VALUES (1, 1, '3', 2026)"},
        {"audit", db::SchemaTarget::Main, "INSERT INTO monitoracao (CodMonitoracao, CodTipoOcorMonit) VALUES (1, 2)"},
        {"laboratory code", db::SchemaTarget::Main, "INSERT INTO qe701045 (numinca, codlab) VALUES (1, '1JA0001')"},
        {"exam", db::SchemaTarget::Main, "INSERT INTO exame (Id_exame, Codamostra) VALUES (1, '1A15')"},
        {"result code", db::SchemaTarget::Main, "INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome) VALUES (:k, 'PO')"},
        {"decision table", db::SchemaTarget::Main, "INSERT INTO resultado_exame (id_resultado_exame, id_tipo_metodo_exame_1, resultado_1, id_tipo_metodo_exame_2, resultado_2) VALUES (:k, 1, 'RE', 2, 'NR')"},
        {"animal history", db::SchemaTarget::Main, "INSERT INTO qe701043 (CodHistorico, codamostra, numboletim, numdistrito, numinca) VALUES (1, '1A15', 15, 1000, 1)"},
        {"private exam", db::SchemaTarget::Main, "INSERT INTO ExameParticular (CodExPar, numinca) VALUES (4, 1)"},
        {"older private exam", db::SchemaTarget::Main, "INSERT INTO ExameParticular (CodigoExameParticular) VALUES (4)"},
        {"collar ledger", db::SchemaTarget::Main, "INSERT INTO coleira_transacoes (id_coleira_transacoes, operacao) VALUES (1, 'Perda')"},
        {"collar area", db::SchemaTarget::Main, "INSERT INTO censitario_coleira (NumInca, NumDistrito, Id_censitario_coleira) VALUES (1, 1000, 1)"},
        {"setting", db::SchemaTarget::Main, "INSERT INTO parametro (nome_parametro, valor_parametro) VALUES ('intra', '1.00')"},
        {"operation", db::SchemaTarget::Main, "INSERT INTO qe701050 (NUM_IDTO_OPER, DES_OPER) VALUES (1, 'O')"},
        {"spraying bulletin", db::SchemaTarget::Main, "INSERT INTO qe701051 (numbole, num_idto_oper, nridedis) VALUES (5, 1, 1000)"},
        {"first-generation spraying bulletin", db::SchemaTarget::Main, "INSERT INTO qe701051 (numbole, num_idto_oper, numdist) VALUES (5, 1, :k)"},
        {"sprayed property", db::SchemaTarget::Main, "INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis) VALUES ('1A5', 5, 1, 1000)"},
        {"first-generation sprayed property", db::SchemaTarget::Main, "INSERT INTO qe701052 (seqbole, numbole, num_idto_oper) VALUES ('1A5', 5, 1)"},
        {"spraying category", db::SchemaTarget::Main, "INSERT INTO Borrifacao_Categoria (id_Borrifacao_Categoria, nome) VALUES (1, 'AM')"},
        {"larval survey", db::SchemaTarget::Main, "INSERT INTO qe701001 (nridepes, dsidepes) VALUES (1, 'P')"},
        {"survey bulletin", db::SchemaTarget::Main, "INSERT INTO qe701002 (nridepes, nrideati) VALUES (1, 1)"},
        {"tube", db::SchemaTarget::Main, "INSERT INTO qe701004 (nridepes, nrideati, nrideamo, nrideexa) VALUES (1, 1, 1, 10)"},
        {"week", db::SchemaTarget::Main, "INSERT INTO qe701007 (nrideano, nridesep) VALUES (2026, 12)"},
        {"completed block", db::SchemaTarget::Main, "INSERT INTO qe701009 (tpidemod, nrideser, nridedis, nrideaab, cdquactm) VALUES (1, 1, 1000, 1001, '00012')"},
        {"treated property", db::SchemaTarget::Main, "INSERT INTO qe701012 (nridetra, nrideatt, nrideloc) VALUES (1, 1, 1)"},
        {"inquiry", db::SchemaTarget::Main, "INSERT INTO InqueritoEntomologico (NUM_IDTO_INQR_ENTL) VALUES (1)"},
        {"register street", db::SchemaTarget::Zsci, "INSERT INTO zsci0090 (cdidelgr, nmidelgr) VALUES (10, 'A')"},
        {"address street", db::SchemaTarget::Padrao, "INSERT INTO pesquisalograd (NUM_LOGR, NUM_SEQU_LOGR, NUM_BAIR) VALUES (10, 1, 2)"},
        {"geocoded number", db::SchemaTarget::Padrao, "INSERT INTO LogradouroImovel (Num_Logr, Num_Imov) VALUES (10, '00120')"},
        {"coverage area of the address database", db::SchemaTarget::Padrao, "INSERT INTO AreaAbrang (COD_AREA_ABRN) VALUES (3001)"},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.family);
        QSqlDatabase db = of(c.target);
        // A column bound as :k differs between the two rows, so only the
        // unique constraint under test can refuse the second.
        const bool varies = QString(c.insert).contains(":k");
        // The first row has to go in, or the refusal of the second would prove nothing. For the
        // result code the rows are (1, 'PO') and (2, 'PO'): the ids differ, so it is the repeated
        // name that must be refused.
        ASSERT_NO_THROW(db::execute(db, c.insert, varies ? QVariantMap{{"k", 1}} : QVariantMap{}));
        // Caught by hand and not with EXPECT_THROW, because the exception itself is needed to ask
        // what kind of error it was.
        try {
            db::execute(db, c.insert, varies ? QVariantMap{{"k", 2}} : QVariantMap{});
            // Reached when the second insert did not throw, which means that the key is missing or
            // covers other columns.
            ADD_FAILURE() << "duplicate accepted";
        } catch (const db::DbError &e) {
            // A refusal for another reason, such as a missing column or a value not allowed, also
            // arrives as a DbError but must not pass for a duplicate.
            EXPECT_TRUE(e.isKeyViolation()) << db::databaseMessage(e).toStdString();
        }
    }
}

// Two tables hold rows of an older and a newer layout, each with its own key columns. A row fills
// the columns of one layout and leaves out those of the other, and neither key may get in the way
// of the other layout's rows.
TEST_F(Schema, TheTwoKeyLayoutsOfOneTableLiveSideBySide)
{
    dbs->createSchemas();
    QSqlDatabase db = dbs->main();
    // A first-generation bulletin and current bulletins of two districts,
    // all numbered 5 in operation 1.
    db::execute(db, "INSERT INTO qe701051 (numbole, num_idto_oper, numdist) VALUES (5, 1, 1000)");
    // The numbers equal those of the row before, but the district is in nridedis and not in
    // numdist, so this row falls under the other key. The next one differs from it in the district
    // alone and must be accepted too.
    db::execute(db, "INSERT INTO qe701051 (numbole, num_idto_oper, nridedis) VALUES (5, 1, 1000)");
    db::execute(db, "INSERT INTO qe701051 (numbole, num_idto_oper, nridedis) VALUES (5, 1, 2000)");
    // The same pair for the properties: the text 1A5 and the numbers 5 and 1 are repeated, and
    // what separates the rows is which district column is filled.
    db::execute(db, "INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, numdist) VALUES ('1A5', 5, 1, 1000)");
    db::execute(db, "INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis) VALUES ('1A5', 5, 1, 1000)");
    // One older and two current bulletins. A refused insert would already have thrown, so the
    // count guards against a row that replaced another.
    EXPECT_EQ(db::scalar(db, "SELECT count(*) FROM qe701051 WHERE numbole = 5").toInt(), 3);
    // The first generation numbers within the operation, whatever the district.
    EXPECT_THROW(db::execute(db, "INSERT INTO qe701051 (numbole, num_idto_oper, numdist) VALUES (5, 1, 2000)"), db::DbError);

    // Private exams of both screens, each under its own key.
    db::execute(db, "INSERT INTO ExameParticular (CodExPar, numinca, NomeCao) VALUES (1, 1, 'REX')");
    // CodExPar 1 comes again under numinca 2, so the number is unique within numinca and not over
    // the whole table.
    db::execute(db, "INSERT INTO ExameParticular (CodExPar, numinca, NomeCao) VALUES (1, 2, 'TOTO')");
    // The same number 1 in CodigoExameParticular does not clash with CodExPar 1, as the two
    // columns belong to different keys.
    db::execute(db, "INSERT INTO ExameParticular (CodigoExameParticular, NomeCao) VALUES (1, 'LULU')");
    // This row and the one before both leave out CodExPar and numinca. Two rows without the other
    // layout's key must not count as duplicates of each other.
    db::execute(db, "INSERT INTO ExameParticular (CodigoExameParticular, NomeCao) VALUES (2, 'BIDU')");
    EXPECT_EQ(db::scalar(db, "SELECT count(*) FROM ExameParticular").toInt(), 4);
}

// Writes values of each kind through bound parameters and reads them back, looking for what a
// driver or column type could lose: seconds, accents, decimals, zero bytes and the difference
// between empty and null.
TEST_F(Schema, ValuesRoundTripUnchanged)
{
    dbs->createSchemas();
    QSqlDatabase db = dbs->main();
    const QDate day(2026, 3, 10);
    // Two seconds before midnight. The period queried below ends at 23:59:59 of the same day and
    // has to take it in; one that ended at the start of that day would miss it.
    const QDateTime stamp(QDate(2026, 3, 11), QTime(23, 59, 58));
    db::execute(db, "INSERT INTO qe701041 (numboletim, numdistrito, numinca, dtcoleta, dtdigboletim) VALUES (1, 1000, 1, :d, :t)",
                {{"d", day}, {"t", stamp}});
    // Read through toDate and toDateTime because SQLite has no date type of its own, so the raw
    // value need not come back as a date.
    EXPECT_EQ(db::toDate(db::scalar(db, "SELECT dtcoleta FROM qe701041")), day);
    EXPECT_EQ(db::toDateTime(db::scalar(db, "SELECT dtdigboletim FROM qe701041")), stamp);
    // A period that ends at the last second of its day includes the stamp.
    EXPECT_EQ(db::scalar(db, "SELECT count(*) FROM qe701041 WHERE dtdigboletim BETWEEN :a AND :b",
                         {{"a", QDateTime(day, QTime(0, 0))}, {"b", QDateTime(QDate(2026, 3, 11), QTime(23, 59, 59))}})
                  .toInt(),
              1);

    // Mixes capitals, small letters and several kinds of accent, so that a wrong text encoding
    // anywhere on the way changes the string.
    const QString accented = "JOÃO DA CONCEIÇÃO - ÁÉÍÓÚ âêô àü ñ";
    db::execute(db, "INSERT INTO qe701006 (cdauxsan, nridedis, Nome) VALUES (1, 0, :n)", {{"n", accented}});
    EXPECT_EQ(db::scalar(db, "SELECT Nome FROM qe701006").toString(), accented);
    // The fold expression lowers the letters and drops the accents, so CONCEIÇÃO becomes conceicao
    // and matches. The pattern has to be written folded already, since just the column is folded
    // here.
    EXPECT_EQ(db::scalar(db, "SELECT count(*) FROM qe701006 WHERE " + db::Dialect::of(db).fold("Nome") + " LIKE :p",
                         {{"p", "%conceicao%"}})
                  .toInt(),
              1);

    // One value with decimals and one whole number go into the same column, to show that neither
    // is rounded or changed in kind.
    db::execute(db, "INSERT INTO qe701030 (nridedis, nrideaab, tmideaab) VALUES (1000, 1001, :a)", {{"a", 1234.56}});
    db::execute(db, "INSERT INTO qe701030 (nridedis, nrideaab, tmideaab) VALUES (1000, 1002, 12)");
    EXPECT_EQ(db::scalar(db, "SELECT tmideaab FROM qe701030 WHERE nrideaab = 1001").toDouble(), 1234.56);
    EXPECT_EQ(db::scalar(db, "SELECT tmideaab FROM qe701030 WHERE nrideaab = 1002").toInt(), 12);
    // The sum is worked out by the database: 1234.56 + 12 = 1246.56. The comparison is exact, so a
    // column or driver that kept fewer digits would fail it.
    EXPECT_EQ(db::scalar(db, "SELECT sum(tmideaab) FROM qe701030").toDouble(), 1246.56);

    // The length 8 has to be given. The third byte is zero, and without a length the text would
    // end there, leaving just the two letters BM.
    QByteArray picture("BM\x00\x01\x02\xff\xfe\x80", 8);
    // Brings the picture to 70008 bytes, more than a 16-bit length can count (65535), so a column
    // or driver with such a limit would cut it short.
    picture += QByteArray(70000, '\x7f');
    db::execute(db, "INSERT INTO assinatura (cdauxsan, nridedis, imagen) VALUES (1, 0, :i)", {{"i", picture}});
    EXPECT_EQ(db::scalar(db, "SELECT imagen FROM assinatura").toByteArray(), picture);

    // One column gets an empty text and the other a null of text type. QString("") is empty but
    // not null in Qt, which is what keeps the two apart when they are bound.
    db::execute(db, "INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca, Situacao, confamostra) "
                    "VALUES ('1A1', 1, 1000, 1, :vazio, :nulo)",
                {{"vazio", QString("")}, {"nulo", QVariant(QMetaType::fromType<QString>())}});
    const QVariant empty = db::scalar(db, "SELECT Situacao FROM qe701042");
    const QVariant null = db::scalar(db, "SELECT confamostra FROM qe701042");
    // An empty text that came back as null would be a loss, though toString gives the same empty
    // result for both; hence the separate isNull checks.
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(empty.toString(), "");
    EXPECT_TRUE(null.isNull());
    // Asks the database itself as well, so that the difference is known to be stored and not just
    // made up on reading.
    EXPECT_EQ(db::scalar(db, "SELECT count(*) FROM qe701042 WHERE Situacao = '' AND confamostra IS NULL").toInt(), 1);
}

// Shows that the central connection can read the tables of the other two databases under
// translated names and join them with its own. The rows are written through the databases' own
// connections, so finding them proves that both ways lead to the same table.
TEST_F(Schema, CrossDatabaseNamesReachTheOtherDatabases)
{
    dbs->createSchemas();
    const db::Dialect d = db::Dialect::of(dbs->main());
    // The two dots between database and table become one. The database part is lowered, as in
    // ZSCI01 to zsci01, while the table part keeps its letters as written.
    EXPECT_EQ(d.otherTable("padrao..areaabrang"), "padrao.areaabrang");
    EXPECT_EQ(d.otherTable("ZSCI01..ZSCI0090"), "zsci01.ZSCI0090");
    EXPECT_EQ(d.otherTable(db::Dialect::padraoDatabase(), "AreaAbrang"), "padrao.AreaAbrang");
    // A name without a database in front refers to the connection's own table and comes back
    // unchanged.
    EXPECT_EQ(d.otherTable("qe701041"), "qe701041");

    // Written through their own connections...
    db::execute(dbs->padrao(), "INSERT INTO AreaAbrang (COD_AREA_ABRN, DES_AREA_ABRN, COD_DITR_SANI) VALUES (3001, 'VILA ÁGUA', 3)");
    db::execute(dbs->padrao(), "INSERT INTO TipoLogradouro (TIP_LOGR, DES_TIP_LOGR) VALUES ('RUA', 'RUA')");
    db::execute(dbs->zsci(), "INSERT INTO zsci0090 (cdidelgr, ctidelgr, nmidelgr) VALUES (77, 'AV', 'DO CONTORNO')");
    // ...read from the main connection, joined with its own tables.
    QSqlDatabase main = dbs->main();
    // The values are chosen to meet in the joins below: 3001 is the area code inserted above, and
    // 77 in the next row is the street's cdidelgr.
    db::execute(main, "INSERT INTO qe701041 (numboletim, numdistrito, numinca, nrideaab) VALUES (1, 3000, 1, 3001)");
    db::execute(main, "INSERT INTO qe701013 (nridetra, nrideatt, nrideloc, nridelog) VALUES (1, 1, 1, 77)");
    // The table was created as AreaAbrang and is asked for here in small letters. Unquoted table
    // names match whatever their case on both engines.
    EXPECT_EQ(db::scalar(main, "SELECT a.DES_AREA_ABRN FROM qe701041 b JOIN " + d.otherTable("padrao..areaabrang")
                                   + " a ON a.COD_AREA_ABRN = b.nrideaab")
                  .toString(),
              "VILA ÁGUA");
    EXPECT_EQ(db::scalar(main, "SELECT l.nmidelgr FROM qe701013 e JOIN " + d.otherTable("ZSCI01..ZSCI0090")
                                   + " l ON l.cdidelgr = e.nridelog")
                  .toString(),
              "DO CONTORNO");

    // The central database's street types are not the address database's.
    EXPECT_EQ(db::scalar(main, "SELECT count(*) FROM TipoLogradouro").toInt(), 0);
    // The one row is the RUA inserted through the address connection. The count of 0 before it
    // shows that the bare name stays with the central database's own table.
    EXPECT_EQ(db::scalar(main, "SELECT count(*) FROM " + d.otherTable(db::Dialect::padraoDatabase(), "TipoLogradouro")).toInt(), 1);

    // A connection opened later reaches them the same way.
    db::Connection again(dbs->mainConnection().name() + "_again");
    again.setParams(dbs->mainConnection().params());
    // Has to come before open, so that the new connection has the address database from the start.
    // Just this one is attached, and just this one is read below.
    again.attach(db::Dialect::padraoDatabase(), dbs->padraoConnection().params().database);
    ASSERT_TRUE(again.open());
    EXPECT_EQ(db::scalar(again.database(), "SELECT count(*) FROM " + d.otherTable("padrao..AreaAbrang")).toInt(), 1);
}


// Workstations started together on a server a new program upgrades: one of
// them runs the schema, the others wait for it and find it current; none
// fails and one version row holds the new version. Three rounds, as the
// failure showed in one round of three at most.
TEST_F(Schema, WorkstationsUpgradingTogetherAllStartAndOneRunsTheSchema)
{
    // The schema has to be current once, because each round then makes it old by hand.
    dbs->createSchemas();
    QSqlDatabase main = dbs->main();
    // Each round starts from the state the round before left behind, so an upgrade that did not
    // finish would also spoil the next one.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The older program's schema: another version, and without an index
        // the new one adds.
        db::execute(main, "UPDATE murva_schema SET hash = 'antigo'");
        // The index exists at this point in the second and third rounds only if the round before
        // created it again. Dropping it therefore also checks that the schema was really run and
        // not just marked as new.
        db::executeDirect(main, "DROP INDEX qe701042_ordem_codamostra");
        // Atomic, because the callbacks of several writers may add to it at the same moment.
        std::atomic<int> ran{0};
        // Four writers start from the central connection's parameters, with names made from the
        // prefix. What goes wrong in them comes back as a list of texts, so that the failures can
        // be reported here.
        const QStringList errors = test::runWritersAtOnce(
            dbs->mainConnection().params(), 4, dbs->mainConnection().name() + "_ws", [&ran](int, QSqlDatabase db) {
                // True is expected for one writer alone. The others should get false after
                // waiting, as by then the recorded version is the new one.
                if (db::ensureSchema(db, db::SchemaTarget::Main))
                    ++ran;
            });
        EXPECT_TRUE(errors.join(QString()).isEmpty()) << errors.join(" | ").toStdString();
        // 0 would mean that the old version was not noticed, more than 1 that a waiting writer did
        // not look at the version again before it ran the schema.
        EXPECT_EQ(ran.load(), 1);
        // The upgrade has to change the existing row; a new row for each version would leave two
        // here.
        EXPECT_EQ(db::scalar(main, "SELECT count(*) FROM murva_schema").toInt(), 1);
        EXPECT_EQ(db::scalar(main, "SELECT hash FROM murva_schema").toString(),
                  db::schemaVersion(db::SchemaTarget::Main));
        // Checks the outcome the way a start does, by version and tables together, and not by the
        // version row alone.
        EXPECT_TRUE(db::staleSchemas(main, {db::SchemaTarget::Main}).isEmpty());
    }
}

// The version row alone does not make a schema current: a table dropped by
// hand in any of the three databases makes its schema stale, found by the
// one statement on the central connection, and made again.
TEST_F(Schema, ATableDroppedByHandMakesItsSchemaRunAgain)
{
    dbs->createSchemas();
    // The array is copied into a list because staleSchemas takes a list of targets and answers
    // with those that need a run.
    const QList<db::SchemaTarget> all(std::begin(targets), std::end(targets));
    // Nothing may be stale before the first drop, or the single target expected in the loop would
    // not show what the drop caused.
    EXPECT_TRUE(db::staleSchemas(dbs->main(), all).isEmpty());
    // One table from each database, so that the check made from the central connection has to look
    // into all three.
    const struct {
        db::SchemaTarget target;
        const char *table;
    } cases[] = {{db::SchemaTarget::Main, "conselho"},
                 {db::SchemaTarget::Zsci, "zsci0090"},
                 {db::SchemaTarget::Padrao, "TipoLogradouro"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        db::executeDirect(of(c.target), QStringLiteral("DROP TABLE ") + c.table);
        // The list must hold the damaged schema and no other. The question is put to the central
        // connection, whichever database lost the table.
        EXPECT_EQ(db::staleSchemas(dbs->main(), all), QList<db::SchemaTarget>{c.target});
        // Run on the database's own connection. The version row is still the current one here, so
        // true shows that the missing table alone was enough to start the run.
        EXPECT_TRUE(db::ensureSchema(of(c.target), c.target));
        EXPECT_TRUE(db::tableExists(of(c.target), c.table));
        // Back to a clean state before the next case, which again expects a single stale target.
        EXPECT_TRUE(db::staleSchemas(dbs->main(), all).isEmpty());
    }
    // A database never set up counts as stale, not as an error.
    test::SystemDatabases empty(false);
    // All three targets are listed. The query must cope with version rows and tables that do not
    // exist yet, as on a first start.
    EXPECT_EQ(db::staleSchemas(empty.main(), all).size(), 3);
}

namespace {

// A new session carries the connection's settings from its first statement:
// isolation, lock wait, date order, its schema, the workstation's name, and
// the fold function on both engines.
TEST_F(Schema, ASessionStartsWithItsSettingsInItsSchema)
{
    // Also creates the zsci schema that the new session below is expected to start in.
    dbs->createSchemas();
    // A copy, so the changes made below apply to the sessions opened here and leave the fixture's
    // own connection as it was.
    db::ConnectionParams p = dbs->zsciConnection().params();
    // Read back on PostgreSQL as read uncommitted, which is not that server's default, so a
    // setting that was never sent would be noticed.
    p.isolation = 0;
    // An unusual number on purpose: a default would hardly be the same, and the server shows it
    // again as 1234ms.
    p.lockWaitMs = 1234;
    // The blank, the backslash and the accented letters have to survive being put into a setting,
    // so a quoting mistake would change the text read back below.
    p.clientHost = QStringLiteral("SALA 2\\ESTAÇÃO");
    // Qt keeps connections by name, and opening a second one under a name in use would replace the
    // first, hence the suffix.
    db::Connection session(dbs->zsciConnection().name() + "_settings");
    session.setParams(p);
    ASSERT_TRUE(session.open()) << session.lastError().text().toStdString();
    QSqlDatabase db = session.database();
    // The function belongs to the session on both engines, so it is checked before the part that
    // is for PostgreSQL alone.
    EXPECT_EQ(db::scalar(db, "SELECT murva_fold('Atribuição')").toString(), "atribuicao");
    // What follows reads server settings and schemas through PostgreSQL functions that SQLite does
    // not have.
    if (db::Dialect::of(db).isSqlite())
        return;
    // The session has to start in the schema given in its parameters, as statements name their
    // tables without one.
    EXPECT_EQ(db::scalar(db, "SELECT current_schema()").toString(), "zsci01");
    EXPECT_EQ(db::scalar(db, "SELECT current_setting('default_transaction_isolation')").toString(), "read uncommitted");
    EXPECT_EQ(db::scalar(db, "SELECT current_setting('lock_timeout')").toString(), "1234ms");
    // ISO governs how dates are written out, DMY how an ambiguous text is read. So 03/04/2026 in
    // the cast below is 3 April and not 4 March.
    EXPECT_EQ(db::scalar(db, "SELECT current_setting('datestyle')").toString(), "ISO, DMY");
    EXPECT_EQ(db::scalar(db, "SELECT current_setting('murva.host_name')").toString(), "SALA 2\\ESTAÇÃO");
    // Day first in a date typed as text.
    EXPECT_EQ(db::scalar(db, "SELECT CAST('03/04/2026' AS DATE)").toDate(), QDate(2026, 4, 3));

    // A schema the server lacks is made at the first connection to it.
    db::ConnectionParams nova = p;
    // The other settings stay as in p; the schema name alone differs, and nothing in this test has
    // created it beforehand.
    nova.schema = QStringLiteral("sessao_nova");
    db::Connection first(dbs->zsciConnection().name() + "_new_schema");
    first.setParams(nova);
    ASSERT_TRUE(first.open()) << first.lastError().text().toStdString();
    // PostgreSQL accepts a search path that names a missing schema, and current_schema would then
    // not give this name. Getting it back shows that the schema was made.
    EXPECT_EQ(db::scalar(first.database(), "SELECT current_schema()").toString(), "sessao_nova");
    // A schema name that is no identifier is refused, never reached.
    nova.schema = QStringLiteral("x; DROP");
    // Opening has to return false, not throw. The name holds a semicolon and a blank, so it could
    // not stand unquoted in a statement as one identifier.
    db::Connection refused(dbs->zsciConnection().name() + "_refused");
    refused.setParams(nova);
    EXPECT_FALSE(refused.open());
}

} // namespace
