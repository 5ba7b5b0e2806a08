// The parameter dialogs, the dispatch and the life of a report's export.
#include "tests/entomology_reports/Fixture.h"

#include "shell/MainForm.h"
#include "tests/support/Leave.h"

#include <QComboBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <optional>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace murva;
using namespace murva::entomology;

namespace {
using Fixture = test::LarvalReports;

// Adds nothing to the fixture but gives the suite its own name. A test here usually sets onModal,
// which then stands in for the user in the dialogs that open.
class Dialogs : public Fixture {};

TEST_F(Dialogs, DateOutsideTheWorkPeriodIsRefusedWithTheModuleWordingAndTheBoundPutBack)
{
    struct Case {
        int modulo;
        int report;
        QString before, after, message;
    };
    // Each date lies one day outside the work period: survey 7 runs from 10/01 to 20/01 and
    // treatment 4 from 01/02 to 28/02.
    for (const Case &c : {Case{1, 361, "09/01/2011", "21/01/2011", "Esta data não faz parte do intervalo desta Pesquisa Larvária."},
                          Case{2, 374, "31/01/2011", "01/03/2011", "Esta data não faz parte do intervalo deste Tratamento Antivetorial."}}) {
        SCOPED_TRACE(c.report);
        gModulo = c.modulo;
        dialogs.clear();
        QString caption;
        // The reference cast throws if another kind of dialog opens, so a wrong dialog fails the
        // test at once.
        onModal = [&](QDialog &d) {
            auto &f = dynamic_cast<TfrmParam342 &>(d);
            caption = f.windowTitle();
            EXPECT_TRUE(f.grbData->isEnabled());
            const QString ini = f.mseDtini->text(), fim = f.mseDtfim->text();
            // the bounds themselves are accepted
            EXPECT_TRUE(f.mseDtiniExit());
            // The end date may equal the start date, so a period of one day is accepted. The
            // original end is put back next, because the checks below compare with it.
            f.mseDtfim->setText(ini);
            EXPECT_TRUE(f.mseDtfimExit());
            f.mseDtfim->setText(fim);
            // setText does not move the focus, so the exit check is called by hand. It has to
            // return false and restore the date that was there before.
            f.mseDtini->setText(c.before);
            EXPECT_FALSE(f.mseDtiniExit());
            EXPECT_EQ(f.mseDtini->text(), ini);
            f.mseDtfim->setText(c.after);
            EXPECT_FALSE(f.mseDtfimExit());
            EXPECT_EQ(f.mseDtfim->text(), fim);
            // February has no 31st, so this fails as a date before the period is looked at, and
            // the message differs from the two above.
            f.mseDtini->setText("31/02/2011");
            EXPECT_FALSE(f.mseDtiniExit());
            EXPECT_EQ(f.mseDtini->text(), ini);
            return int(QDialog::Rejected);
        };
        ASSERT_TRUE(openNumberedReport(c.report));
        EXPECT_EQ(caption, "QE701342   -   Parâmetro    Relatório nº " + QString::number(c.report));
        // Exactly three messages in this order also prove that the accepted bounds raised none.
        EXPECT_EQ(dialogs.texts(), (QStringList{c.message, c.message, "Data Inválida"}));
    }
}

// A date typed short is read as every date field reads it ("150111" is
// 15/01/2011), where the exit check read it before the field wrote the
// year out and put the old date back with "Data Inválida".
TEST_F(Dialogs, ADateTypedShortIsReadAsEveryDateFieldReadsIt)
{
    gModulo = 1;
    QStringList shown;
    onModal = [&](QDialog &d) {
        auto &f = dynamic_cast<TfrmParam342 &>(d);
        for (QLineEdit *e : {f.mseDtini, f.mseDtfim}) {
            e->clear();
            // The cursor goes to the start so that the six digits fill the field from its first
            // position.
            e->setCursorPosition(0);
            QTest::keyClicks(e, "150111");
            test::leaveField(e);
            shown << e->text();
        }
        return int(QDialog::Rejected);
    };
    // Module 1 makes 10/01 to 20/01 the accepted period. The typed date lies inside it, so a
    // message here could come only from misreading the digits.
    ASSERT_TRUE(openNumberedReport(361));
    EXPECT_EQ(shown, (QStringList{"15/01/2011", "15/01/2011"}));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.last().toStdString();
}

// The district list's drop-down, a message box or another window taking the
// focus from the dialog's fields is no leaving: the district and the dates
// are checked when they are left for another control.
TEST_F(Dialogs, TheDistrictAndTheDatesAreCheckedWhenLeftNotWhenTheListOpens)
{
    // The dialog is built and shown directly, not through the modal handler, because the test has
    // to send focus events to a window that stays open.
    TfrmParam342 f;
    f.setWindowModality(Qt::ApplicationModal);
    f.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &f);
    // Both fields are made invalid before the loop, so an unwanted check of either one would show
    // as a message.
    f.cbxDsidedis->setCurrentIndex(-1);
    f.mseDtini->setText("31/02/2011");
    const std::pair<QWidget *, QString> casos[] = {
        {f.cbxDsidedis, "Preenchimento obrigatório para Distrito Sanitário."}, {f.mseDtini, "Data Inválida"}};
    for (const auto &[campo, mensagem] : casos) {
        SCOPED_TRACE(campo->objectName().toStdString());
        dialogs.clear();
        // Qt gives this reason when a popup such as a combo box list takes the focus, so the event
        // looks the same as opening the list.
        QFocusEvent paraALista(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(campo, &paraALista);
        test::focusTakenByAnotherWindow(campo);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.last().toStdString();
        // A real move to another control follows on the same field. Its own message must come
        // exactly once, which shows the silence above was not a missing check.
        test::leaveField(campo);
        EXPECT_EQ(dialogs.texts(), QStringList{mensagem});
    }
}

TEST_F(Dialogs, DistrictPreselectionAndTheMissingDistrict)
{
    struct Case {
        int report;
        QString codDistrito;
        QString expected;
    };
    // Report 303 has no entry for all districts, so code 0000 falls back to the first one, 1000.
    // Report 301 has that entry and selects it.
    for (const Case &c : {Case{303, "5000", "5000 - D. S. NOROESTE"}, Case{303, "0000", "1000 - D. S. QUINELO"},
                          Case{301, "0000", "0000 - Todos Distritos"}, Case{301, "3000", "3000 - D. S. LESTE"}}) {
        SCOPED_TRACE(c.report);
        gCodDistrito = c.codDistrito;
        QString chosen;
        int count = 0;
        onModal = [&](QDialog &d) {
            auto &f = dynamic_cast<TfrmParam342 &>(d);
            chosen = f.cbxDsidedis->currentText();
            count = f.cbxDsidedis->count();
            return int(QDialog::Rejected);
        };
        openNumberedReport(c.report);
        EXPECT_EQ(chosen, c.expected);
        // Nine districts, plus the entry for all of them where the report offers it.
        EXPECT_EQ(count, c.report == 303 ? 9 : 10);
    }

    dialogs.clear();
    onModal = [&](QDialog &d) {
        auto &f = dynamic_cast<TfrmParam342 &>(d);
        // No district is selected when OK is clicked, so one message must appear and no preview
        // may follow.
        f.cbxDsidedis->setCurrentIndex(-1);
        f.bitAtualizar->click();
        return int(QDialog::Rejected);
    };
    openNumberedReport(344);
    EXPECT_EQ(dialogs.texts(), QStringList{"Preenchimento obrigatório para Distrito Sanitário."});
    EXPECT_TRUE(previews.isEmpty());
}

TEST_F(Dialogs, Param391EnablesOkOnlyForAChoiceWithRowsAndGuardsTheDistrict)
{
    // District 2000 gets an area but no staff, while the only agent added here belongs to 3000.
    // That makes one choice empty and the other filled for the same district.
    area(2000, 2001, "VILA A");
    staff(11, 3000, "ZECA");
    // Replaces the SUP that the fixture sets, because the district is locked for this profile.
    gCdatisan_2 = "OPE";
    gCodDistrito = "2000";
    gIdxDistrito = 2;
    onModal = [&](QDialog &d) {
        auto &f = dynamic_cast<TfrmParam391 &>(d);
        EXPECT_EQ(f.windowTitle(), "QE701391   -   Parâmetro    Relatório nº 392");
        EXPECT_FALSE(f.cbxDsidedis->isEnabled());
        EXPECT_EQ(f.cbxDsidedis->currentText(), "2000 - D. S. VALDOREL");
        EXPECT_EQ(f.grbModulo->title(), "Pesquisa Larvária");
        EXPECT_FALSE(f.bitAtualizar->isEnabled());
        f.rdbAgente->click(); // no agent in district 2000
        EXPECT_FALSE(f.bitAtualizar->isEnabled());
        // The area added above gives one row, and a choice with rows is what enables OK.
        f.rdbArea->click();
        EXPECT_TRUE(f.bitAtualizar->isEnabled());
        EXPECT_EQ(f.dbgQuarteirao->rowCount(), 1);
        // another district only for a supervisor
        f.cbxDsidedis->setCurrentIndex(2);
        // Disabling the combo box stops the user but not code, so the test can still change the
        // district. OK must therefore check the profile again when it is clicked.
        f.bitAtualizar->click();
        EXPECT_EQ(dialogs.last(), "Acesso não Permitido para este Perfil de Usuário");
        f.cbxDsidedis->setCurrentIndex(-1);
        f.bitAtualizar->click();
        EXPECT_EQ(dialogs.last(), "Preenchimento Obrigatório");
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(openNumberedReport(392));
    // A single dialog was opened, so none of the refused clicks led to a preview.
    EXPECT_EQ(modals, QStringList{"frmParam391"});
}

TEST_F(Dialogs, MenuItem302ProducesReport302)
{
    area(1000, 1001, "JARDIM");
    block(1000, 1001, "00012");
    gCodDistrito = "1000";
    gIdxDistrito = 1;
    shell::TfrmMENU menu;
    int number = 0;
    // A handler set by the test replaces the fixture's recording of previews, so it has to note
    // the preview title itself.
    onModal = [&](QDialog &d) -> int {
        if (auto *f = dynamic_cast<TfrmParam391 *>(&d)) {
            // The number is read while the dialog is open, to show that the menu item had set it
            // by then.
            number = gNumRelatorio;
            f->rdbArea->click();
            f->bitAtualizar->click();
            return int(QDialog::Rejected);
        }
        if (auto *pv = qobject_cast<QPrintPreviewDialog *>(&d))
            previews << pv->windowTitle();
        return int(QDialog::Rejected);
    };
    menu.choose(menu.item(menu.MainMenu1, "302 - &Quarteirão por Área de Abrangência"));
    EXPECT_EQ(number, 302);
    EXPECT_EQ(previews, QStringList{"QE701302"});
    // The last three fields are the constants that block() writes for every block.
    EXPECT_EQ(exportLines(302), QStringList{"1000;1001;00012;Z1;310;4"});
}

TEST_F(Dialogs, EveryReportOfTheTableHasItsRequest)
{
    EXPECT_EQ(numberedReports().size(), 36);
    int exporting = 0;
    for (const ReportInfo &r : numberedReports()) {
        exporting += r.exportPath.isEmpty() ? 0 : 1;
        const shell::ScreenRequest req = reportRequest(r.number);
        EXPECT_FALSE(req.screen.isEmpty()) << r.number;
    }
    EXPECT_EQ(exporting, 30);
    // The code does not always follow from the number: 393 gives 394, and 3612 gives 361 with a
    // suffix _2.
    EXPECT_EQ(reportCode(393), "QE701394");
    EXPECT_EQ(reportCode(3612), "QE701361_2");
    EXPECT_EQ(reportRequest(3732).values.value("districtEnabled"), QVariant(false));
    EXPECT_EQ(reportRequest(341).values.value("periodEnabled"), QVariant(true));
    EXPECT_EQ(reportRequest(366).values.value("positivesEnabled"), QVariant(false));
    // A code without a district name comes back as the bare number, while 7000 gets its name.
    EXPECT_EQ(districtCaption(1500), "1500");
    EXPECT_EQ(districtCaption(7000), "7000 - D. S. OESTE");
    ReportParams p;
    p.districtItem = "0000 - Todos Distritos";
    // The entry for all districts becomes the range 1000 to 9000, whereas a single district gives
    // the same value at both ends.
    EXPECT_EQ(p.rangeFrom(), 1000);
    EXPECT_EQ(p.rangeTo(), 9000);
    p.districtItem = "4000 - D. S. NORDESTE";
    EXPECT_EQ(p.rangeFrom(), 4000);
    EXPECT_EQ(p.rangeTo(), 4000);
    p.periodStart = "10/01/2011";
    p.periodEnd = "20/01/2011";
    EXPECT_EQ(p.periodFrom(), dt("10/01/2011"));
    EXPECT_EQ(p.periodTo().date(), QDate(2011, 1, 20));
    // The end reaches into the last minute of the day, so a record made at 18:00 on the 20th still
    // falls inside. A bound at midnight would lose that whole day.
    EXPECT_EQ(p.periodTo().time().hour(), 23);
    EXPECT_EQ(p.periodTo().time().minute(), 59);
}

// The treatment reports by unit type print on letter; every report's
// preview keeps only its system menu, but 360's (and 303's).
TEST_F(Dialogs, EachReportPrintsOnItsPaperAndItsPreviewHasItsButtons)
{
    const struct {
        int number;
        QPageSize::PageSizeId paper;
        bool minMax;
    } cases[] = {{373, QPageSize::Letter, false}, {3732, QPageSize::Letter, false}, {374, QPageSize::Letter, false},
                 {376, QPageSize::Letter, false}, {375, QPageSize::A4, false},     {340, QPageSize::A4, false},
                 {360, QPageSize::A4, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        ReportParams p = params(c.number);
        // No dialog runs here to fill in the period, so reports that take one get their dates from
        // the test.
        if (reportInfo(c.number)->period != PeriodOption::None) {
            p.periodStart = "01/02/2011";
            p.periodEnd = "28/02/2011";
        }
        // It stays empty if no preview opens, which tells a missing preview apart from a wrong
        // paper size.
        std::optional<QPageSize::PageSizeId> paper;
        Qt::WindowFlags flags;
        onModal = [&](QDialog &d) -> int {
            if (auto *pv = qobject_cast<QPrintPreviewDialog *>(&d)) {
                paper = pv->printer()->pageLayout().pageSize().id();
                flags = pv->windowFlags();
            }
            return int(QDialog::Rejected);
        };
        // Goes straight to the report, past the parameter dialog, so the preview is the dialog the
        // handler looks for.
        produceReport(p, nullptr);
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.last().toStdString();
        ASSERT_TRUE(paper.has_value());
        EXPECT_EQ(*paper, c.paper);
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minMax);
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.minMax);
        EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    }
    EXPECT_TRUE(reportInfo(303)->previewKeepsIcons);
}

// ------------------------------------------------------------ export

TEST_F(Dialogs, PreviewThenPrintWritesEachRowOnceAndCreatesTheFolder)
{
    exec("INSERT INTO qe701020 (nridedep, dsidedep) VALUES (1, 'PNEU'), (2, 'VASO')");
    ASSERT_FALSE(QDir(home.path() + "/Arquivo_exportado").exists());
    // With onModal unset the fixture's handler triggers the print action of the preview, then
    // sends the print dialog to a PDF file in the test's home.
    printFromPreview = true;
    ASSERT_TRUE(openNumberedReport(304));
    EXPECT_EQ(previews, QStringList{"QE701304"});
    EXPECT_TRUE(QFile::exists(home.path() + "/impresso.pdf"));
    // Preview and print together must leave two lines for two rows; four would mean that printing
    // exported them again.
    EXPECT_EQ(exportLines(304), (QStringList{"1;PNEU", "2;VASO"}));
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // a run that fails leaves the earlier file as it was
    staff(8, 0, "DORA");
    printFromPreview = false;
    ASSERT_TRUE(openNumberedReport(320));
    EXPECT_EQ(exportLines(320), QStringList{"8;DORA;EFETIVO;OPE"});
    // An empty district code cannot be converted to a number, so the run stops with a message and
    // the line written before has to survive.
    gCodDistrito = "";
    openNumberedReport(320);
    EXPECT_EQ(dialogs.last(), "'' não é um valor inteiro válido.");
    EXPECT_EQ(exportLines(320), QStringList{"8;DORA;EFETIVO;OPE"});
}

TEST_F(Dialogs, EmptyWorkNumberGivesTheConversionMessageAndNoReport)
{
    gNridepes = "";
    onModal = [&](QDialog &d) -> int {
        if (auto *f = dynamic_cast<TfrmParam342 *>(&d)) {
            f->bitAtualizar->click();
            return int(QDialog::Rejected);
        }
        // Any dialog other than the parameter one is noted by its title, so the empty list below
        // rules out a preview as well as other windows.
        previews << d.windowTitle();
        return int(QDialog::Rejected);
    };
    openNumberedReport(340);
    EXPECT_EQ(dialogs.texts(), QStringList{"'' não é um valor inteiro válido."});
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_FALSE(QFile::exists(exportPath(340)));
}

} // namespace

namespace {

// Every hidden item's report opens its dialog with the options its item sets.
TEST_F(Dialogs, TheCatalogueOpensEachReportAsItsItemDoes)
{
    for (const ReportInfo &r : numberedReports()) {
        SCOPED_TRACE(r.number);
        QString dialog;
        bool period = false, positives = false, district = false;
        QString ini;
        onModal = [&](QDialog &d) -> int {
            dialog = d.objectName();
            if (auto *f = dynamic_cast<TfrmParam342 *>(&d)) {
                period = f->grbData->isEnabled();
                positives = f->rdgPositiv->isEnabled();
                district = f->grbDistrito->isEnabled();
                ini = f->mseDtini->text();
            }
            return int(QDialog::Rejected);
        };
        modals.clear();
        // Reports with this opener are left out, as this test covers those that open a parameter
        // dialog.
        if (r.opener == Opener::Menu)
            continue;
        ASSERT_TRUE(openNumberedReport(r.number));
        EXPECT_EQ(gNumRelatorio, r.number);
        // This dialog has none of the options read above, so checking its name is enough.
        if (r.opener == Opener::Param391) {
            EXPECT_EQ(dialog, "frmParam391");
            continue;
        }
        EXPECT_EQ(dialog, "frmParam342");
        // The three options are compared with the report's own table entry, so a new entry is
        // covered without a change here.
        EXPECT_EQ(period, r.period != PeriodOption::None);
        EXPECT_EQ(positives, r.positivity);
        EXPECT_EQ(district, !r.districtDisabled);
        if (r.period != PeriodOption::None) // prefilled with the survey's or the treatment's first day
            EXPECT_EQ(ini, r.period == PeriodOption::Survey ? "10/01/2011" : "01/02/2011");
    }
}

} // namespace
