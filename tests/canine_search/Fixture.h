/*
 * Seeds a new database, drives the search form as a user would and reads its grid back. The
 * constructor chooses the database, SetUp installs the connection, survey 1 and the modal handler,
 * and TearDown removes them again. Tests choose the user before open(), because showing the form
 * runs its presets. search(), codes() and column() work through form, so they need open() first.
 */
#pragma once
// The general canine search on a fresh database of the engine under test:
// survey 1 of 2026 as the work context, boxes recorded and every modal form
// driven by the test (or accepted at once).
#include "canine/MultiplosCodigoCategoria.h"
#include "canine/PesquisaGeral4.h"
#include "platform/db/Query.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/DataModule.h"
#include "shell/Screens.h"
#include "shell/ShellHooks.h"
#include "tests/support/FakeDialogs.h"
#include "tests/schema/SchemaFixture.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace murva::test {

class SearchFixture : public ::testing::Test {
protected:
    // With the address database too (the export geocodes), or the central one only.
    explicit SearchFixture(bool address = false)
    {
        // Just one of sys and tdb is filled, and conn borrows its connection. A TestDatabase is
        // given its schema by an explicit call before any row can go in.
        if (address) {
            sys = std::make_unique<SystemDatabases>();
            conn = &sys->mainConnection();
        } else {
            tdb = std::make_unique<TestDatabase>();
            tdb->createSchema();
            conn = &tdb->connection();
        }
    }
    void SetUp() override
    {
        // The context is global and outlives a test object, so it is reset before this test's own
        // values are set.
        shell::resetContext();
        shell::setShellConnection(conn);
        survey(1, QDate(2026, 1, 1), QDate(2026, 12, 31));
        gNuminca = QStringLiteral("1");
        central();
        // Each dialog is noted by object name, then answered by onModal, or accepted when that is
        // empty. The lambda holds this, so TearDown has to take it out before the fixture dies.
        ui::setModalHandler([this](QDialog &d) {
            modals << d.objectName();
            return onModal ? onModal(d) : int(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        // The form goes first, while the connection and context it was opened with are still in
        // place.
        form.reset();
        ui::setModalHandler({});
        shell::setShellConnection(nullptr);
        shell::resetContext();
    }

    QSqlDatabase db() { return conn->database(); }
    void exec(const QString &sql, const QVariantMap &binds = {}) { db::execute(db(), sql, binds); }

    void central()
    {
        gNridedis = QStringLiteral("0");
        gCdauxsan = QStringLiteral("1");
        gNmauxsan = QStringLiteral("SUPERVISOR");
    }
    void distrito(int d)
    {
        // Changes only the user globals. The survey in gNuminca stays as it was, and a form
        // already open is not told.
        gNridedis = QString::number(d);
        gCdauxsan = QStringLiteral("7");
        gNmauxsan = QStringLiteral("DIGITADOR");
    }

    void survey(int numinca, const QDate &ini, const QDate &fim)
    {
        // Both dates are bound as the start of their day, so a survey ending on 31 December 2026
        // is stored with that day's midnight. SetUp has already taken number 1; tests add others
        // from 2.
        exec("INSERT INTO qe701040 (numinca, descinca, dtinicioinca, dtfiminca) VALUES (:i, :d, :a, :b)",
             {{"i", numinca}, {"d", QStringLiteral("INQUERITO %1").arg(numinca)}, {"a", ini.startOfDay()},
              {"b", fim.startOfDay()}});
    }
    struct Bulletin {
        int numinca = 1;
        int dist = 1000;
        int num = 1;
        QString cat = "CE";
        // A QVariant left unset is written as NULL.
        QVariant raio;
        QVariant tipomat;
        // With a null QTime, Qt takes midnight of the date.
        QDateTime coleta = QDateTime(QDate(2026, 3, 10), QTime());
        // Not derived from coleta: a test that moves the collection date keeps week 10 unless it
        // sets this too.
        QVariant semana = QStringLiteral("10");
    };
    void bulletin(const Bulletin &b)
    {
        exec("INSERT INTO qe701041 (numinca, numdistrito, numboletim, catboletim, RaioCensitario, tipomat, dtcoleta, "
             "nridesep) VALUES (:i, :d, :b, :c, :r, :t, :dt, :s)",
             {{"i", b.numinca}, {"d", b.dist}, {"b", b.num}, {"c", b.cat}, {"r", b.raio}, {"t", b.tipomat},
              {"dt", b.coleta}, {"s", b.semana}});
    }
    void bulletin(int dist, int num, const QDateTime &coleta = QDateTime(QDate(2026, 3, 10), QTime()))
    {
        Bulletin b;
        b.dist = dist;
        b.num = num;
        b.coleta = coleta;
        bulletin(b);
    }
    // No bulletin is created along with a sample. numinca, dist and bol must match one inserted
    // with bulletin(), or the search leaves the sample out of its rows.
    struct Sample {
        QString code;
        int numinca = 1;
        int dist = 1000;
        int bol = 1;
        QVariant result;
        QVariant conf;
        QVariant confirmed;  // dtconfamostra
        QVariant voren;      // VOREN_resultado_final
        QString owner = "JOSE";
        QString dog = "REX";
        QVariant block;
        QVariant street;
        QVariant number;
        QVariant area;
        QVariant collar;
    };
    void sample(const Sample &s)
    {
        exec("INSERT INTO qe701042 (numinca, numdistrito, numboletim, codamostra, resultamostra, confamostra, "
             "dtconfamostra, VOREN_resultado_final, nompropri, nomecao, numquart, codlograd, numendprop, "
             "tamanhoColeira, desclograd) VALUES (:i, :d, :b, :c, :r, :cf, :dc, :v, :o, :n, :q, :lg, :nu, :col, 'RUA A')",
             {{"i", s.numinca}, {"d", s.dist}, {"b", s.bol}, {"c", s.code}, {"r", s.result}, {"cf", s.conf},
              {"dc", s.confirmed}, {"v", s.voren}, {"o", s.owner}, {"n", s.dog}, {"q", s.block}, {"lg", s.street},
              {"nu", s.number}, {"col", s.collar}});
    }
    void sample(const QString &code, int dist = 1000, int bol = 1)
    {
        Sample s;
        s.code = code;
        s.dist = dist;
        s.bol = bol;
        sample(s);
    }

    // The form, shown (its presets run), on the test database.
    canine::TfrmPesquisaGeral_4 &open()
    {
        // There is no Qt parent, so form is the sole owner. A second open() destroys the earlier
        // form, and references to it must not be used afterwards.
        form = std::make_unique<canine::TfrmPesquisaGeral_4>(nullptr, db());
        // Must be set before show(), which then runs the show event without putting a window on
        // the screen.
        form->setAttribute(Qt::WA_DontShowOnScreen, true);
        form->show();
        return *form;
    }
    // Runs the search, waits for its status figures (and so its count), and
    // returns the sample codes of the grid, in order.
    QStringList search()
    {
        form->bmpPesquisa->click();
        form->esperaPaineis();
        return codes();
    }
    QStringList codes()
    {
        QStringList out;
        auto *m = form->qryPesquisa();
        for (int r = 0; r < m->rowCount(); ++r)
            out << db::trimmed(m->value(r, "codamostra"));
        return out;
    }
    int column(const QString &title)
    {
        auto *m = form->qryPesquisa();
        // The title has to match exactly, trailing spaces included, as in "1º Amostra ". The first
        // match wins, and an unknown title gives -1.
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == title)
                return c;
        return -1;
    }

    // Members are destroyed in reverse order, so form, declared last, still goes before the
    // databases if TearDown did not run.
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<SystemDatabases> sys;
    db::Connection *conn = nullptr;
    FakeDialogs dialogs;
    QStringList modals;
    std::function<int(QDialog &)> onModal;
    std::unique_ptr<canine::TfrmPesquisaGeral_4> form;
};

} // namespace murva::test
