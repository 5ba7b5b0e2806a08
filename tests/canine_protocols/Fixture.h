/*
 * Gives the canine tests an isolated world: a new database, known login values, a recorder for
 * dialogs and a list that collects laid-out reports. SetUp points the application's global
 * connection, context and preview hook at objects the fixture owns, and TearDown takes those links
 * away before the objects go. In between, tests seed rows with the add helpers, which write
 * straight to the tables and skip the checks of the screens, and read results back through count
 * and scalar.
 */
#pragma once
#include "canine/Visualizar.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/Report.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QDialog>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace murva::test {

// A fresh database as the screens' main connection, a user of district 7000
// logged in on survey 5 (year 2025), boxes recorded and reports laid out in
// place of their previews.
class CanineFixture : public ::testing::Test {
protected:
    // The order matters: the context is reset before the values below are set, and the schema has
    // to exist before addSurvey inserts. The preview hook captures this, so it may not outlive the
    // fixture.
    void SetUp() override
    {
        shell::resetContext();
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        shell::setShellConnection(&m_db->connection());
        dialogs = std::make_unique<FakeDialogs>();
        gCdauxsan = QStringLiteral("77");
        gNridedis = QStringLiteral("7000");
        gCodDistrito = QStringLiteral("7000");
        gIdxDistrito = 7;
        gNuminca = QStringLiteral("5");
        gNumIdtoInqrCani = QStringLiteral("5");
        addSurvey(5, 2025);
        canine::gVisualizarRelatorio = [this](report::Report &r) {
            previews.append(r.run());
            titles.append(r.title());
        };
    }
    // The open-transaction check needs m_db's connection name, so it runs first. The hook, the
    // modal handler and the shell's raw pointer into m_db are then cleared before m_db is
    // destroyed; the other way round they would dangle.
    void TearDown() override
    {
        EXPECT_FALSE(db::Transaction::isOpenOn(m_db->connectionName())) << "a transaction was left open";
        canine::gVisualizarRelatorio = nullptr;
        ui::setModalHandler({});
        shell::setShellConnection(nullptr);
        dialogs.reset();
        m_db.reset();
        shell::resetContext();
    }

    QSqlDatabase db() { return m_db->db(); }
    void exec(const QString &sql, const QVariantMap &values = {}) { db::execute(db(), sql, values); }
    QVariant scalar(const QString &sql, const QVariantMap &values = {}) { return db::scalar(db(), sql, values); }
    qlonglong count(const QString &sql, const QVariantMap &values = {}) { return scalar(sql, values).toLongLong(); }
    void onModal(std::function<int(QDialog &)> handler) { ui::setModalHandler(std::move(handler)); }

    void addSurvey(int numinca, int ano)
    {
        exec("INSERT INTO qe701040 (numinca, descinca, AnoReferencia) VALUES (:n, :d, :a)",
             {{"n", numinca}, {"d", QStringLiteral("INQUERITO %1").arg(ano)}, {"a", QString::number(ano)}});
    }

    // The defaults describe a bulletin of district 7000 in survey 5 that is in no protocol, since
    // a null numproto marks it as free. Tests fill it with designated initialisers, which must
    // follow the declaration order, so moving a field breaks them.
    struct Bulletin {
        int numboletim = 1;
        int distrito = 7000;
        int numinca = 5;
        int amostras = 1;
        QVariant numproto = QVariant();
        QVariant codlab = QVariant();
        QVariant tipomat = 1;
        QString categoria = QStringLiteral("AM");
        QDate entrega = QDate(2025, 11, 20);
        QDate coleta = QDate(2025, 11, 10);
        int sitboletim = 0;
        QVariant supervisor = 501;
        int area = 7001;
    };
    // A bulletin with its samples, coded digit, letter, bulletin number.
    void addBulletin(const Bulletin &b)
    {
        exec("INSERT INTO qe701041 (numboletim, numdistrito, numinca, nrideaab, dtcoleta, dtentrega, cdauxsan1, "
             "cdauxsan2, nridesep, catboletim, numsuperv, tipomat, sitboletim, numproto, codlab) VALUES "
             "(:b, :d, :i, :a, :c, :e, 11, 12, '45', :cat, :s, :t, :sit, :p, :lab)",
             {{"b", b.numboletim}, {"d", b.distrito}, {"i", b.numinca}, {"a", b.area},
              {"c", QDateTime(b.coleta, QTime(0, 0))}, {"e", QDateTime(b.entrega, QTime(0, 0))},
              {"cat", b.categoria}, {"s", b.supervisor}, {"t", b.tipomat}, {"sit", b.sitboletim},
              {"p", b.numproto}, {"lab", b.codlab}});
        // District 7000, first sample, bulletin 1 gives "7A1". Beyond 26 samples the letter runs
        // on into the characters after Z (the 31st is '_'), which still keeps the codes distinct.
        for (int i = 0; i < b.amostras; ++i)
            addSample(b, QString::number(b.distrito / 1000) + QChar('A' + i) + QString::number(b.numboletim),
                      QStringLiteral("CAO%1").arg(i + 1));
    }
    // The keys of extra are pasted into the statement as column names, while the values are bound
    // under the same name prefixed with x_, so they cannot clash with placeholders such as :c. A
    // key must not repeat one of the fixed columns.
    void addSample(const Bulletin &b, const QString &codigo, const QString &cao, const QVariantMap &extra = {})
    {
        QString cols = "codamostra, numboletim, numdistrito, numinca, nomecao, nompropri, numquart, Situacao";
        QString vals = ":c, :b, :d, :i, :n, 'DONO', '00012', 'E'";
        QVariantMap v{{"c", codigo}, {"b", b.numboletim}, {"d", b.distrito}, {"i", b.numinca}, {"n", cao}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
            cols += ", " + it.key();
            vals += ", :x_" + it.key();
            v.insert("x_" + it.key(), it.value());
        }
        exec("INSERT INTO qe701042 (" + cols + ") VALUES (" + vals + ")", v);
    }
    // Writes the protocol row alone. Samples are charged to its month through bulletins whose
    // numproto names it.
    void addProtocol(int numproto, int distrito, int mes, int numinca = 5, const QDateTime &quando = QDateTime(QDate(2025, 11, 12), QTime(10, 0)))
    {
        exec("INSERT INTO qe701044 (numinca, numproto, numdistrito, dataproto, cdauxsan, mes) VALUES (:i, :p, :d, :q, 77, :m)",
             {{"i", numinca}, {"p", numproto}, {"d", distrito}, {"q", quando}, {"m", mes}});
    }
    // The id is the highest one plus 1, so 1 on an empty table, and serves as transacao too. The
    // row has no counterpart in another unit, and qt may be negative to lower a balance.
    void addLedger(int unidade, int numinca, int mes, int qt)
    {
        const qlonglong id = count("SELECT coalesce(max(id_laboratorio_cota), 0) + 1 FROM laboratorio_cota");
        exec("INSERT INTO laboratorio_cota (id_laboratorio_cota, nridedis, numinca, mes, qt_cota, transacao, operacao) "
             "VALUES (:k, :u, :i, :m, :q, :k, 'CREDITO')",
             {{"k", id}, {"u", unidade}, {"i", numinca}, {"m", mes}, {"q", qt}});
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeDialogs> dialogs;
    // The preview hook appends to this list and to titles together, so the same index in both
    // belongs to the same report.
    QList<report::Document> previews;
    QStringList titles;
};

// Texts of every page of a document.
inline QStringList allTexts(const report::Document &doc)
{
    QStringList out;
    for (const report::Page &p : doc.pages)
        out << p.texts();
    return out;
}

} // namespace murva::test
