/*
 * Gives each test its own database and context, and reads printed reports back as text. The insert
 * helpers write rows with bound values, and the static readers search the placed items of a
 * finished document. Modal forms go through one handler that notes their names and then asks
 * `onModal`. A derived SetUp must call this one first, since its inserts need the tables.
 */
#pragma once
// A fresh database with every table handed to the shell as its main
// connection, the canine survey 1 of 2012 as the work context, boxes
// recorded and every modal form (the previews) returning at once.
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/DataModule.h"
#include "shell/ShellHooks.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QDialog>
#include <QString>
#include <gtest/gtest.h>

namespace murva::test {

class StatisticsFixture : public ::testing::Test {
protected:
    // The context is reset before the globals are set, and the tables exist before survey()
    // inserts.
    void SetUp() override
    {
        shell::resetContext();
        tdb.createSchema();
        // The shell gets a pointer into `tdb`, so TearDown withdraws it before that member is
        // destroyed.
        shell::setShellConnection(&tdb.connection());
        survey(1, "INQUERITO 2012", "2012");
        gNuminca = QStringLiteral("1");
        gDescinca = QStringLiteral("INQUERITO 2012");
        gDtinicioinca = QStringLiteral("01/01/2012");
        gDtfiminca = QStringLiteral("31/12/2012");
        // `onModal` is looked up when a form opens, so a test may set it at any time after SetUp.
        // The lambda holds `this` and must be removed in TearDown.
        ui::setModalHandler([this](QDialog &d) {
            modals << d.objectName();
            return onModal ? onModal(d) : int(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        ui::setModalHandler({});
        shell::setShellConnection(nullptr);
        shell::resetContext();
    }

    QSqlDatabase db() { return tdb.db(); }
    // Keys in `binds` are the placeholder names without the colon.
    void exec(const QString &sql, const QVariantMap &binds = {}) { db::execute(db(), sql, binds); }

    void survey(int numinca, const QString &desc, const QString &ano)
    {
        exec("INSERT INTO qe701040 (numinca, descinca, AnoReferencia) VALUES (:i, :d, :a)",
             {{"i", numinca}, {"d", desc}, {"a", ano}});
    }
    // A bulletin; an empty `codlab` is stored as null.
    void bulletin(int numinca, int dist, int num, const QString &codlab, const QString &cat = "CE", int area = 0,
                  const QVariant &proto = 1, const QDateTime &coleta = QDateTime(QDate(2012, 3, 10), QTime()))
    {
        // An area of 0 is stored as null. The default collection time is an empty QTime, which Qt
        // turns into midnight.
        exec("INSERT INTO qe701041 (numinca, numdistrito, numboletim, codlab, catboletim, nrideaab, numproto, dtcoleta) "
             "VALUES (:i, :d, :b, :c, :cat, :a, :p, :dt)",
             {{"i", numinca}, {"d", dist}, {"b", num}, {"c", codlab.isEmpty() ? QVariant() : QVariant(codlab)},
              {"cat", cat}, {"a", area ? QVariant(area) : QVariant()}, {"p", proto}, {"dt", coleta}});
    }
    // By default a sample is confirmed, not returned and follows no other; the code has no default
    // and must be set.
    struct Sample {
        QString code;
        QString result;
        QVariant conf = QStringLiteral("OK");
        QString returned = "0";
        QString withSample = "1";
        QVariant follows;
        QString dog = "REX";
        QString street = "RUA A";
        int number = 10;
        QDateTime typed = QDateTime(QDate(2012, 3, 11), QTime(9, 0));
    };
    void sample(int numinca, int dist, int bol, const Sample &s)
    {
        // An empty result becomes null. Owner, street type and complement are constants, hence
        // JOSE, RUA and CASA in expected addresses.
        exec("INSERT INTO qe701042 (numinca, numdistrito, numboletim, codamostra, resultamostra, confamostra, "
             "LabAmostraDevolvida, LabSemComAmostra, codamostduvmon, nomecao, nompropri, tipolograd, desclograd, "
             "numendprop, aptocomprop, dtdigsequencia) VALUES (:i, :d, :b, :c, :r, :cf, :dv, :sc, :f, :n, 'JOSE', 'RUA', "
             ":st, :nu, 'CASA', :t)",
             {{"i", numinca}, {"d", dist}, {"b", bol}, {"c", s.code}, {"r", s.result.isEmpty() ? QVariant() : QVariant(s.result)},
              {"cf", s.conf}, {"dv", s.returned}, {"sc", s.withSample}, {"f", s.follows}, {"n", s.dog}, {"st", s.street},
              {"nu", s.number}, {"t", s.typed}});
    }
    // Short form for survey 1: the first number is the district. A null `conf` makes the sample
    // unconfirmed.
    void sample(int dist, int bol, const QString &code, const QString &result, const QVariant &conf = QStringLiteral("OK"))
    {
        Sample s;
        s.code = code;
        s.result = result;
        s.conf = conf;
        sample(1, dist, bol, s);
    }

    // Texts of the items of that name, page after page.
    static QStringList texts(const report::Document &doc, const QString &name)
    {
        // Order and repeats are kept, so comparing the list also checks how often an item prints.
        // An unknown name gives an empty list.
        QStringList out;
        for (const report::Page &p : doc.pages)
            for (const report::PlacedItem &it : p.items)
                if (it.name == name)
                    out << it.text;
        return out;
    }
    static QStringList texts(const report::Page &p, const QString &name)
    {
        QStringList out;
        for (const report::PlacedItem &it : p.items)
            if (it.name == name)
                out << it.text;
        return out;
    }
    // Returns the first match or null. The pointer leads into `doc`, which must outlive it.
    static const report::Page *pageWith(const report::Document &doc, const QString &text)
    {
        for (const report::Page &p : doc.pages)
            if (p.hasText(text))
                return &p;
        return nullptr;
    }
    // The text printed right of a label on the same line (a table's value).
    static QString beside(const report::Page &p, const QString &label)
    {
        const report::PlacedItem *found = nullptr;
        for (const report::PlacedItem &it : p.items)
            if (it.text == label) {
                found = &it;
                break;
            }
        if (!found)
            return QStringLiteral("<none>");
        const report::PlacedItem *best = nullptr;
        // Tops less than 0.5 apart count as one line, and the nearest item to the right wins: with
        // the label at 10 and others at 40 and 90, the one at 40.
        for (const report::PlacedItem &it : p.items)
            if (&it != found && qAbs(it.rect.top() - found->rect.top()) < 0.5 && it.rect.left() > found->rect.left()
                && (!best || it.rect.left() < best->rect.left()))
                best = &it;
        return best ? best->text : QStringLiteral("<none>");
    }

    TestDatabase tdb;
    FakeDialogs dialogs;
    QStringList modals;
    std::function<int(QDialog &)> onModal;
};

} // namespace murva::test
