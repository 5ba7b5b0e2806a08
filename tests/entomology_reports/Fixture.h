/*
 * Prepares the state a report test runs in, and gives helpers to write rows and read back results.
 * SetUp fills the work context and installs one modal handler, which a test steers through onModal
 * or printFromPreview. Rows go in through helpers such as area() and block(); a report built by
 * make() from params() reads them, and its pages and file come back through texts() and
 * exportLines(). A derived fixture has to call this SetUp before relying on the context, and
 * TearDown removes what SetUp installed globally.
 */
#pragma once
// The three databases of an installation (the street and address registers
// reachable from the main connection), a data folder of the test's own, the
// larval survey 7 and the treatment 4 as the work context, boxes recorded,
// previews closed at once unless a test prints from them.
#include "entomology/EntomologyScreens.h"
#include "entomology/ReportDialogs.h"
#include "entomology/ReportFrame.h"
#include "platform/db/Query.h"
#include "platform/files/ExportText.h"
#include "platform/report/Report.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "tests/schema/SchemaFixture.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempHome.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <gtest/gtest.h>

namespace murva::test {

class LarvalReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test leaves the screen catalogue as it found it, so each one
        // registers the screens it opens.
        entomology::registerEntomologyScreens();
        shell::resetContext();
        // The shell keeps a pointer to a connection that belongs to this fixture, so TearDown has
        // to clear it before dbs is destroyed.
        shell::setShellConnection(&dbs.mainConnection());
        gModulo = 1;
        gCodDistrito = QStringLiteral("0000");
        gIdxDistrito = 0;
        gCdatisan_2 = QStringLiteral("SUP");
        survey(7, "LIRA JANEIRO", "10/01/2011", "20/01/2011");
        treatment(4, "TRATAMENTO 4", "01/02/2011", "28/02/2011");
        // These globals repeat the rows of survey 7 and treatment 4 inserted above. Change both
        // together, or the dialogs and the reports will work with different periods.
        gNridepes = "7";
        gDsidepes = "LIRA JANEIRO";
        gDtinipes = "10/01/2011";
        gDtfimpes = "20/01/2011";
        gNridetra = "4";
        gDsidetra = "TRATAMENTO 4";
        gDtinitra = "01/02/2011";
        gDtfintra = "28/02/2011";
        // The handler captures this, so it must not outlive the fixture; TearDown replaces it with
        // an empty one.
        ui::setModalHandler([this](QDialog &d) -> int {
            modals << d.objectName();
            // The name is recorded in any case, but a test's own handler then decides alone:
            // previews and printFromPreview have no effect unless it deals with them itself.
            if (onModal)
                return onModal(d);
            if (auto *pv = qobject_cast<QPrintPreviewDialog *>(&d)) {
                previews << pv->windowTitle();
                if (printFromPreview) {
                    // Printing opens a print dialog that comes back through this same handler, in
                    // the branch below. The result is read after that has finished.
                    pv->findChild<QAction *>(QStringLiteral("actImprimir"))->trigger();
                    return pv->result();
                }
                return int(QDialog::Rejected);
            }
            if (auto *pd = qobject_cast<QPrintDialog *>(&d)) {
                // Printing to a PDF file needs no printer on the machine, and the file in the
                // test's home is proof that something was printed.
                pd->printer()->setOutputFormat(QPrinter::PdfFormat);
                pd->printer()->setOutputFileName(QDir(home.path()).filePath(QStringLiteral("impresso.pdf")));
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        ui::setModalHandler({});
        shell::setShellConnection(nullptr);
        shell::resetContext();
    }

    QSqlDatabase db() { return dbs.main(); }
    void exec(const QString &sql, const QVariantMap &binds = {}) { db::execute(db(), sql, binds); }
    static QDateTime dt(const QString &ddmmyyyy, const QTime &t = QTime(0, 0))
    {
        // Text in another format gives an invalid date and no error. Without a time the moment is
        // midnight.
        return QDateTime(QDate::fromString(ddmmyyyy, QStringLiteral("dd/MM/yyyy")), t);
    }

    void survey(int n, const QString &d, const QString &ini, const QString &fim)
    {
        exec("INSERT INTO qe701001 (nridepes, dsidepes, tpidepes, peamopes, dtinipes, dtfimpes) VALUES (:n, :d, 'LI', 10, :i, :f)",
             {{"n", n}, {"d", d}, {"i", dt(ini)}, {"f", dt(fim)}});
    }
    void treatment(int n, const QString &d, const QString &ini, const QString &fim)
    {
        // The treatment always refers to survey 7, which SetUp inserts just before treatment 4.
        exec("INSERT INTO qe701010 (nridetra, dsidetra, tporitra, dtinitra, dtfintra, nridepes) VALUES (:n, :d, 'FOCAL', :i, :f, 7)",
             {{"n", n}, {"d", d}, {"i", dt(ini)}, {"f", dt(fim)}});
    }
    void area(int dis, int aab, const QString &desc, const QString &ant = "01")
    {
        exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab, nrantaab, tmideaab) VALUES (:d, :a, :s, :n, 1.5)",
             {{"d", dis}, {"a", aab}, {"s", desc}, {"n", ant}});
    }
    void block(int dis, int aab, const QString &code)
    {
        // Zone, sector and the last number are the same for every block; report 302 exports them
        // as Z1;310;4, so changing them breaks that test.
        exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, cdzonctm, nrsetcen, nrsetctm) VALUES (:d, :a, :c, 'Z1', '310', 4)",
             {{"d", dis}, {"a", aab}, {"c", code}});
    }
    void staff(int code, int dis, const QString &name)
    {
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, tpvinsan, cdatisan) VALUES (:c, :d, :n, 'EFETIVO', 'OPE')",
             {{"c", code}, {"d", dis}, {"n", name}});
    }
    // A survey bulletin and its properties on the blocks given.
    void surveyBulletin(int num, int dis, int aab, const QStringList &blocks, int pesq = 7)
    {
        exec("INSERT INTO qe701002 (nridepes, nrideati, nridedis, nrideaab, cdauxsan, dtreaati) VALUES (:p, :b, :d, :a, 1, :t)",
             {{"p", pesq}, {"b", num}, {"d", dis}, {"a", aab}, {"t", dt("12/01/2011")}});
        // One property for each list entry, numbered from 1. Repeating a code puts several
        // properties on one block: {"00001", "00001", "00002"} gives two on the first and one on
        // the second.
        for (int i = 0; i < blocks.size(); ++i)
            exec("INSERT INTO qe701003 (nridepes, nrideati, nrideamo, cdquactm, tpuniamo) VALUES (:p, :b, :m, :c, 'R')",
                 {{"p", pesq}, {"b", num}, {"m", i + 1}, {"c", blocks.at(i)}});
    }
    void completed(int mod, int serie, int dis, int aab, const QString &code)
    {
        // Module 1 stands for a survey and 2 for a treatment, with the work number in the second
        // argument. The fixed 15/01/2011 10:30 appears in the export lines of reports 340 and 350.
        exec("INSERT INTO qe701009 (tpidemod, nrideser, nridedis, nrideaab, cdquactm, dtfimqua) VALUES (:m, :s, :d, :a, :c, :t)",
             {{"m", mod}, {"s", serie}, {"d", dis}, {"a", aab}, {"c", code}, {"t", dt("15/01/2011", QTime(10, 30))}});
    }

    entomology::ReportParams params(int number, const QString &district = "0000 - Todos Distritos")
    {
        entomology::ReportParams p;
        p.number = number;
        // The module is taken at the time of the call, so set gModulo first. The period stays
        // empty, and a test that needs one fills it in.
        p.module = gModulo;
        p.districtItem = district;
        return p;
    }
    std::unique_ptr<entomology::NumberedReport> make(const entomology::ReportParams &p)
    {
        auto rep = entomology::makeReport(p, db());
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one. The test goes on after a failure, with a null report.
        EXPECT_NE(rep, nullptr) << p.number;
        return rep;
    }
    QString exportPath(int number) { return entomology::exportFile(*entomology::reportInfo(number)); }
    QStringList exportLines(int number)
    {
        QFile f(exportPath(number));
        // A missing file gives this marker and an empty file gives an empty list, so a test can
        // tell the two apart.
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<no file>")};
        const QString text = files::fromWindows1252(f.readAll());
        QStringList lines = text.split(QStringLiteral("\r\n"));
        // Splitting "a\r\nb\r\n" gives a, b and an empty piece after the last line end. Just that
        // one is dropped, so an extra blank line in a file still shows.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    static QStringList texts(const report::Page &p, const QString &name)
    {
        QStringList out;
        // Texts come in the order in which they were placed on the page, so tests can check the
        // sequence of rows as well as their values.
        for (const report::PlacedItem &it : p.items)
            if (it.name == name)
                out << it.text;
        return out;
    }
    static QStringList texts(const report::Document &doc, const QString &name)
    {
        QStringList out;
        for (const report::Page &p : doc.pages)
            out += texts(p, name);
        return out;
    }
    // The report's own captions, headings and totals' captions print whole,
    // and no two texts meet; a cut caption or an overprint is named.
    static QStringList cutOrOverprinted(const report::Document &doc, const QStringList &captionFields = {})
    {
        QStringList out;
        for (const report::Page &p : doc.pages) {
            // A cut data field is not reported unless its name is in captionFields, while labels
            // are checked without being listed.
            for (const report::PlacedItem &it : p.items)
                if (it.clipped && (it.kind == report::ItemKind::Label || captionFields.contains(it.name)))
                    out << QStringLiteral("cut: ") + it.fullText;
            for (const auto &[a, b] : p.overprints())
                out << QStringLiteral("over: ") + a->text + QStringLiteral(" / ") + b->text;
        }
        return out;
    }

    // Members are destroyed in reverse order, so the databases go last, after the home folder and
    // the recorded dialogs.
    SystemDatabases dbs;
    TempHome home;
    FakeDialogs dialogs;
    QStringList modals;
    QStringList previews;
    bool printFromPreview = false;
    // Lambdas stored here often hold references to locals of the test, so a test that opens
    // dialogs in a loop sets a new one on each pass.
    std::function<int(QDialog &)> onModal;
};

} // namespace murva::test
