/*
 * Gives each test its own database with schema and base rows, and points the process-wide shell
 * context, connection and dialog hooks at it. Derived fixtures steer the setup through two virtual
 * switches, one adding two linked address databases, the other leaving out the base rows. The
 * helpers then write and read through the same central connection, using the district, survey and
 * staff codes that the setup stored. Teardown detaches the global hooks while the objects behind
 * them still exist.
 */
#pragma once
#include "canine/AtividadeCampo.h"
#include "collars/CanineCollarUse.h"
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace murva::test {

// District 1000, survey 7 (1/1/2026 to 31/12/2026), typist 1; staff 11, 12
// agents, 20 an active supervisor with a team balance of 5 of each size,
// 21 an inactive one.
class FieldFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell::resetContext();
        collars::registrarUsoColeirasCanino();
        if (comEnderecos()) {
            // The address databases beside the central one, for the street lookups.
            m_zsci = std::make_unique<db::Connection>(tdb.connectionName() + QStringLiteral("_zsci"));
            m_padrao = std::make_unique<db::Connection>(tdb.connectionName() + QStringLiteral("_padrao"));
            // A copy of the central parameters. Under Sqlite only the file name changes, so each
            // address database gets its own file in the temporary directory.
            db::ConnectionParams own = tdb.params();
            if (own.engine == db::Engine::Sqlite) {
                own.database = m_dir.filePath(QStringLiteral("MURva_ZSCI.sqlite"));
                m_zsci->setParams(own);
                own.database = m_dir.filePath(QStringLiteral("DadosPadrao.sqlite"));
                m_padrao->setParams(own);
            }
            ASSERT_TRUE(db::linkOtherDatabases(tdb.connection(), *m_zsci, *m_padrao));
            // A failed assertion leaves SetUp at once, so nothing below runs. GoogleTest then
            // skips the test body but still calls TearDown.
            ASSERT_TRUE(m_zsci->open() && m_padrao->open() && tdb.connection().open());
            db::ensureSchema(m_zsci->database(), db::SchemaTarget::Zsci);
            db::ensureSchema(m_padrao->database(), db::SchemaTarget::Padrao);
        }
        tdb.createSchema();
        shell::setShellConnection(&tdb.connection());
        gCdauxsan = QStringLiteral("1");
        gNridedis = QStringLiteral("1000");
        gNuminca = QStringLiteral("7");
        dialogs = std::make_unique<FakeDialogs>();
        // The service receives a raw pointer while the fixture keeps ownership, so TearDown must
        // clear it before dialogs is destroyed.
        ui::setDialogService(dialogs.get());
        // No test waits on a form: an unexpected one is closed at once.
        ui::setModalHandler([](QDialog &) { return int(QDialog::Rejected); });
        // Leaving here keeps the schema, globals and dialog hooks but no rows, so saldo() returns
        // an empty string until the test adds a balance.
        if (!comCadastros())
            return;
        // The bind keys omit the colon used in the SQL. The end date is stored as midnight at the
        // start of 31 December.
        exec("INSERT INTO qe701040 (numinca, descinca, tipoinca, dtinicioinca, dtfiminca) VALUES (7, 'INQ 7', 'IC', :a, :b)",
             {{"a", QDateTime(QDate(2026, 1, 1), QTime(0, 0))}, {"b", QDateTime(QDate(2026, 12, 31), QTime(0, 0))}});
        exec("INSERT INTO qe701040 (numinca, descinca, tipoinca, dtinicioinca, dtfiminca) VALUES (8, 'TROCA', 'CL', :a, :b)",
             {{"a", QDateTime(QDate(2026, 1, 1), QTime(0, 0))}, {"b", QDateTime(QDate(2026, 12, 31), QTime(0, 0))}});
        usuario(1, 1000, "DIGITADOR");
        usuario(11, 1000, "ANA SILVA");
        usuario(12, 1000, "BRUNO COSTA");
        usuario(20, 1000, "CARLA SUPERV");
        usuario(21, 1000, "DIEGO INATIVO", "E");
        // Keyed by the same supervisor and district that saldo() filters on, so its first reading
        // is "5,5,5".
        exec("INSERT INTO coleira_saldo (id_coleira_saldo, nridedis, cdauxsan, qt_coleira_pequena_pronta, "
             "qt_coleira_media_pronta, qt_coleira_grande_pronta, status_registro) VALUES (1, 1000, 20, 5, 5, 5, 'ATIVO')");
        exec("INSERT INTO Censitario (CodCen, numDistrito, numInca) VALUES (3, 1000, 7)");
        exec("INSERT INTO Amostral (CodAmostral, numDistrito, numInca) VALUES (3, 1000, 7)");
        // Area 1 is the one boletim() refers to in nrideaab.
        exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (1000, 1, 'AREA UM')");
        exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome) VALUES (1, 'SANGUE')");
        exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome) VALUES (2, 'NENHUMA')");
        // Only sample type 1 is tied to an examination method; type 2 has no such row.
        exec("INSERT INTO tipo_metodo_exame_tipo_amostra (id_tipo_metodo_exame, id_tipo_amostra, numDistrito) VALUES (1, 1, 1000)");
    }
    // A fixture that needs the address reference database says so.
    virtual bool comEnderecos() const { return false; }
    // A fixture that fills the databases itself leaves out the rows above.
    virtual bool comCadastros() const { return true; }
    // Runs before the members are destroyed, so no global hook is left pointing at a dead object.
    void TearDown() override
    {
        ui::setDialogService(nullptr);
        ui::setModalHandler({});
        shell::setShellConnection(nullptr);
        shell::resetContext();
    }

    QSqlDatabase db() { return tdb.db(); }
    // The db:: prefix still reaches the namespace despite the method db(), because a name before
    // :: is never looked up as a function.
    QVariant scalar(const QString &sql, const QVariantMap &binds = {}) { return db::scalar(db(), sql, binds); }
    void exec(const QString &sql, const QVariantMap &binds = {}) { db::execute(db(), sql, binds); }
    void usuario(int codigo, int distrito, const QString &nome, const QString &controle = QStringLiteral("A"))
    {
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Controle) VALUES (:c, :d, :n, :ct)",
             {{"c", codigo}, {"d", distrito}, {"n", nome}, {"ct", controle}});
    }
    // Builds a new object on each call with the codes SetUp put in the globals, so nothing held
    // inside it carries over between calls.
    canine::AtividadeCampo campo() { return canine::AtividadeCampo(db(), 1000, 7, 1); }
    // The team's ready collars "P,M,G".
    QString saldo()
    {
        db::Query q(db(), "SELECT qt_coleira_pequena_pronta, qt_coleira_media_pronta, qt_coleira_grande_pronta "
                          "FROM coleira_saldo WHERE cdauxsan = 20 AND nridedis = 1000");
        q.exec();
        // No balance row gives an empty string, which a test can tell apart from "0,0,0".
        if (!q.next())
            return {};
        return QStringLiteral("%1,%2,%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
    }
    // Counts the whole table without a district or supervisor filter.
    int movimentos() { return scalar("SELECT count(*) FROM coleira_transacoes").toInt(); }
    // A stored bulletin of supervisor 20.
    QVariantMap boletim(int n, const QString &cat = QStringLiteral("AM"))
    {
        QVariantMap b{{"numboletim", n}, {"nrideaab", 1}, {"dtcoleta", QDateTime(QDate(2026, 3, 2), QTime(0, 0))},
                      {"dtentrega", QDateTime(QDate(2026, 3, 5), QTime(0, 0))}, {"cdauxsan1", 11}, {"cdauxsan2", 12},
                      {"catboletim", cat}, {"numsuperv", 20}, {"tipomat", 1}, {"raiocensitario", 3}};
        // Saves before returning, so the caller gets the map for a bulletin already submitted to
        // storage.
        campo().gravarBoletim(b, true);
        return b;
    }
    QVariantMap amostra(const QString &codigo, const QString &coleira)
    {
        // Only builds the map; unlike boletim(), it stores nothing.
        return {{"codamostra", codigo}, {"num_setr", 1}, {"numquart", "00012"}, {"nompropri", "JOAO"}, {"codlograd", 10},
                {"seqlograd", 1}, {"tipolograd", "R"}, {"desclograd", "DAS FLORES"}, {"numendprop", 5},
                {"nomecao", "REX"}, {"caosexo", "M"}, {"tamanhocoleira", coleira}};
    }

    // Members are destroyed in reverse order, so the connections go before this directory removes
    // their files.
    QTemporaryDir m_dir;
    TestDatabase tdb;
    // Stays null, like m_padrao, unless comEnderecos() returns true.
    std::unique_ptr<db::Connection> m_zsci;
    std::unique_ptr<db::Connection> m_padrao;
    std::unique_ptr<FakeDialogs> dialogs;
};

} // namespace murva::test
