/*
 * Gives chart tests a database to fill and a record of what the screens then do. SetUp points the
 * shell, the report previewer and the message boxes at objects the fixture owns. A test inserts
 * rows through the helpers, drives a form, then reads the dialogs and laid-out documents. These
 * hooks outlive a single test, so TearDown has to undo them before the next one runs.
 */
#pragma once
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "statistics/ChartForm.h"
#include "statistics/DesempenhoDados.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>

namespace murva::test {

// A fresh database with every table, the current survey 1, a data folder of
// the test's own, the boxes recorded and the reports laid out instead of
// previewed.
class ChartsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell::resetContext();
        home = std::make_unique<TempHome>();
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        shell::setShellConnection(&m_db->connection());
        dialogs = std::make_unique<FakeDialogs>();
        gNuminca = QStringLiteral("1");
        gDescinca = QStringLiteral("INQUÉRITO 2024");
        gNmauxsan = QStringLiteral("MARIA");
        gDsidedis = QStringLiteral("0000 - NAVU CENTRAL / CCZ");
        // Runs each report at once and keeps its name and pages at the same index of the two
        // lists. The lambda holds this fixture's pointer, so TearDown must replace it.
        statistics::setReportPreviewer([this](report::Report &r, QWidget *) {
            shownReports << r.name();
            documents.append(r.run());
        });
    }
    void TearDown() override
    {
        // Empty functions drop the previewer, and any clock or modal handler a test installed,
        // whose captures end with the test.
        statistics::setReportPreviewer({});
        statistics::setClock({});
        ui::setModalHandler({});
        // The shell holds a pointer into m_db, so it is cleared before the database is destroyed.
        shell::setShellConnection(nullptr);
        dialogs.reset();
        m_db.reset();
        home.reset();
        shell::resetContext();
    }

    QSqlDatabase db() { return m_db->db(); }
    void exec(const QString &sql, const QVariantMap &values = {}) { db::execute(db(), sql, values); }

    // A bulletin of a survey and district.
    void bulletin(int numboletim, int district, const QString &codlab, const QVariantMap &more = {}, int numinca = 1)
    {
        // An empty codlab is bound as null, and so is a key absent from `more`. Keys are matched
        // exactly, in lower case.
        QVariantMap v{{"b", numboletim}, {"d", district}, {"i", numinca}, {"c", codlab.isEmpty() ? QVariant() : codlab},
                      {"e", more.value("dtentrega")}, {"p", more.value("numproto")}, {"k", more.value("dtcoleta")}};
        exec("INSERT INTO qe701041 (numboletim, numdistrito, numinca, codlab, dtentrega, numproto, dtcoleta) "
             "VALUES (:b, :d, :i, :c, :e, :p, :k)",
             v);
    }
    // A sample of that bulletin; `columns` sets further columns.
    void sample(const QString &code, int numboletim, int district, const QVariantMap &columns = {}, int numinca = 1)
    {
        QVariantMap v{{"codamostra", code}, {"numboletim", numboletim}, {"numdistrito", district}, {"numinca", numinca},
                      {"nomecao", "REX"}, {"confamostra", "OK"}, {"labsemcomamostra", "1"}, {"labamostradevolvida", "0"}};
        // Lower-casing lets a caller's "LabSemComAmostra" replace the default "labsemcomamostra";
        // otherwise the INSERT would name that column twice.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            v.insert(it.key().toLower(), it.value());
        QStringList names, binds;
        // Names and placeholders come from one pass over the map, so each column lines up with its
        // value.
        for (auto it = v.cbegin(); it != v.cend(); ++it) {
            names << it.key();
            binds << ":" + it.key();
        }
        exec("INSERT INTO qe701042 (" + names.join(',') + ") VALUES (" + binds.join(',') + ")", v);
    }
    // A quota row of a survey: the unit quotas in bar order (1000..9000, CCZ).
    void quota(int codigo, int numinca, const QString &mes, int ano, const QList<int> &quotas)
    {
        QVariantMap v{{"c", codigo}, {"i", numinca}, {"m", mes}, {"a", ano}};
        QStringList cols{"cota1000", "cota2000", "cota3000", "cota4000", "cota5000", "cota6000", "cota7000",
                         "cota8000", "cota9000", "cotaCCZ"};
        QStringList binds;
        for (int i = 0; i < cols.size(); ++i) {
            // value(i) yields 0 past the end of the list, so {} stores ten zero quotas.
            v.insert(QStringLiteral("q%1").arg(i), quotas.value(i));
            binds << QStringLiteral(":q%1").arg(i);
        }
        exec("INSERT INTO qe701047 (CodigoCota, numinca, cotames, cotaAno, " + cols.join(',') + ") VALUES (:c, :i, :m, :a, "
                 + binds.join(',') + ")",
             v);
    }
    void labCode(const QString &codlab, int codigoCota, int numinca = 1)
    {
        exec("INSERT INTO qe701045 (numinca, codlab, CodigoCota) VALUES (:i, :c, :q)",
             {{"i", numinca}, {"c", codlab}, {"q", codigoCota}});
    }
    // The clock the printed tables read.
    void clockAt(const QDateTime &t)
    {
        // The connection passed in is ignored: every call returns the same t until TearDown.
        statistics::setClock([t](const QSqlDatabase &) { return t; });
    }

    std::unique_ptr<TempHome> home;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeDialogs> dialogs;
    QStringList shownReports;
    QList<report::Document> documents;
};

// Without a time it is midnight: at(2024, 5, 1) is the first instant after April.
inline QDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return QDateTime(QDate(y, m, d), QTime(h, mi, s)); }

} // namespace murva::test
