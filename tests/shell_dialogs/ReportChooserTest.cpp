/*
 * Exercises the report chooser from opening to preview, then the shared screens opened by name and
 * the utility form. A tag selects the report; the preview button writes the chosen period and
 * district into global strings and opens the report through the screen catalogue or a callback
 * from the caller. Stub reports registered by the fixture copy the request and those globals at
 * the moment they are opened. Modal forms are driven by one global handler, which has to be set
 * before the form opens, and message boxes are caught by a fake whose texts the tests compare.
 */
#include "platform/system/Formats.h"
#include "platform/ui/ModalRunner.h"
#include "shell/About.h"
#include "shell/Context.h"
#include "shell/ReportChooser.h"
#include "shell/Screens.h"
#include "shell/ShellScreens.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"
#include "shell/Utility.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/Guards.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace murva;
using namespace murva::shell;

namespace {

// The reports the chooser opens, as stubs that record how they were opened
// and what they could read while their preview ran.
struct Opened {
    ScreenRequest request;
    QString inicial, final, distrito, combo;
    bool chooserHidden = false;
};

class ReportChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The survey limits have to be set before a chooser is built, because its date pickers
        // take their start values and their range from them.
        gDtinicioinca = QStringLiteral("01/01/2024");
        gDtfiminca = QStringLiteral("31/12/2024");
        // Emptied so that values left by an earlier test cannot pass for ones written by the
        // chooser.
        gDataInicialRel = gDataFinalRel = gDistritoRel = QString();
        // All four stubs share one recorder, so request.screen is what tells a test which report
        // was opened. They capture this and are owned by the fixture.
        for (const char *report : {"TfrmRelAmostrasDevolvidas", "TfrmRelPendenciaCanina",
                                   "TfrmRelacaoAnimalEutanasiado", "TfrmUsuarioRelGeral"})
            stubs.push_back(std::make_unique<ScopedScreen>(QLatin1String(report),
                                                           [this](const ScreenRequest &r) { opened << record(r); }));
    }
    void TearDown() override { ui::setModalHandler({}); }

    static Opened record(const ScreenRequest &r)
    {
        // Filled by position, so the order must match the fields of Opened; combo is left empty
        // for the next step. The globals are copied now because a later run overwrites them.
        // Without a parent, chooserHidden is false.
        Opened o{r, gDataInicialRel, gDataFinalRel, gDistritoRel, {}, r.parent && r.parent->isHidden()};
        // The cast gives null for no parent or one of another type, and combo then stays empty.
        if (auto *chooser = qobject_cast<TfrmSelRelPrincipal *>(r.parent))
            o.combo = chooser->cbbDistrito->currentText();
        return o;
    }

    // Runs the chooser with the tag, sets its controls and presses the
    // preview button.
    void run(int tag, QDate inicio, QDate fim, const QString &distrito, bool periodo = true)
    {
        // An invalid date or a null string leaves its control at the start value, as in run(55,
        // {}, {}, {}). An empty string that is not null would still be typed into the combo.
        ui::setModalHandler([&](QDialog &d) {
            auto &form = static_cast<TfrmSelRelPrincipal &>(d);
            EXPECT_EQ(frmSelRelPrincipal, &form);
            if (inicio.isValid())
                form.dtpInicio->setDate(inicio);
            if (fim.isValid())
                form.dtpFim->setDate(fim);
            // Sets the text without needing a matching list entry, which lets a case enter " 12 ".
            if (!distrito.isNull())
                form.cbbDistrito->setEditText(distrito);
            form.bitVisualizar->click();
            // Read before the handler returns, so it shows what the button did and not what the
            // end of the modal run does.
            stillOpen = form.isVisible();
            return form.result();
        });
        abrirSelRelPrincipal(tag, periodo);
    }

    test::FakeDialogs dialogs;
    std::vector<std::unique_ptr<ScopedScreen>> stubs;
    QList<Opened> opened;
    bool stillOpen = false;
};

} // namespace

TEST(ReportChooserUnbuilt, ReportNotYetInTheCatalogueKeepsTheChooserOpen)
{
    // The fixture below registers its report stubs only while each of its tests runs.
    ASSERT_FALSE(hasScreen(QStringLiteral("TfrmRelPendenciaCanina")));
    test::FakeDialogs dialogs;
    bool stillOpen = false;
    ui::setModalHandler([&](QDialog &d) {
        auto &form = static_cast<TfrmSelRelPrincipal &>(d);
        form.bitVisualizar->click();
        stillOpen = form.isVisible();
        return form.result();
    });
    // The last argument is the title the message names. The test with an unknown tag passes none
    // and gets the form's own title instead.
    abrirSelRelPrincipal(1, true, nullptr, {}, QStringLiteral("Pendência Canina"));
    // A plain TEST has no TearDown here, so the handler, which refers to locals, is removed by
    // hand.
    ui::setModalHandler({});
    EXPECT_TRUE(stillOpen);
    // Said as every command without a built screen says it.
    EXPECT_EQ(dialogs.texts(), QStringList{"Tela ainda não disponível nesta versão do sistema:\rPendência Canina"});
}

TEST_F(ReportChooserTest, PickersStartAtTheSurveyAndStayInsideIt)
{
    TfrmSelRelPrincipal form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Seleção de Relatório"));
    EXPECT_EQ(form.cbbDistrito->currentText(), QStringLiteral("Todos"));
    EXPECT_EQ(form.cbbDistrito->count(), 11);
    EXPECT_EQ(form.cbbDistrito->itemText(10), QStringLiteral("0000 - CCZ"));
    EXPECT_EQ(form.dtpInicio->date(), QDate(2024, 1, 1));
    EXPECT_EQ(form.dtpFim->date(), QDate(2024, 12, 31));
    for (QDateEdit *d : {form.dtpInicio, form.dtpFim}) {
        SCOPED_TRACE(d->objectName().toStdString());
        EXPECT_EQ(d->minimumDate(), QDate(2024, 1, 1));
        EXPECT_EQ(d->maximumDate(), QDate(2024, 12, 31));
    }
}

TEST_F(ReportChooserTest, StartAfterEndIsRefusedAndTheChooserStays)
{
    // A marker: if a refused period still wrote the district, this text would be gone.
    gDistritoRel = QStringLiteral("antes");
    // Both dates lie inside the survey, so only their order is wrong.
    run(100, QDate(2024, 3, 10), QDate(2024, 3, 2), QStringLiteral("1000 - D.S.Quinelo"));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, ui::Kind::Information);
    EXPECT_EQ(dialogs.last(), QStringLiteral("A data de inicial não pode ser maior que a final."));
    // The period was written before the check; the district was not.
    EXPECT_EQ(gDataInicialRel, QStringLiteral("10/03/2024"));
    EXPECT_EQ(gDataFinalRel, QStringLiteral("02/03/2024"));
    EXPECT_EQ(gDistritoRel, QStringLiteral("antes"));
}

TEST_F(ReportChooserTest, EachTagOpensItsReportWithPeriodAndDistrict)
{
    const struct {
        int tag;
        QDate inicio, fim;
        QString distrito;
        const char *report;
        const char *expectedDistrito;
        const char *expectedInicial, *expectedFinal;
    } cases[] = {
        // Dates compare as dates: "15/01" is not after "02/03".
        {100, {2024, 1, 15}, {2024, 3, 2}, QStringLiteral("Todos"), "TfrmRelAmostrasDevolvidas", "Todos", "15/01/2024", "02/03/2024"},
        {1, {2024, 5, 5}, {2024, 5, 5}, QStringLiteral("0000 - CCZ"), "TfrmRelPendenciaCanina", "0000", "05/05/2024", "05/05/2024"},
        {7, {2024, 2, 1}, {2024, 2, 29}, QStringLiteral("  Todos  "), "TfrmRelacaoAnimalEutanasiado", "Todos", "01/02/2024", "29/02/2024"},
        {320, {2024, 6, 1}, {2024, 7, 1}, QStringLiteral("9000 - D.S.Campo Duriel"), "TfrmUsuarioRelGeral", "9000", "01/06/2024", "01/07/2024"},
        {100, {2024, 6, 1}, {2024, 7, 1}, QStringLiteral(" 12 "), "TfrmRelAmostrasDevolvidas", "12", "01/06/2024", "01/07/2024"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.tag) + ", " + c.distrito.toStdString());
        // All cases share one fixture, so the previous record has to go before the count is
        // checked.
        opened.clear();
        run(c.tag, c.inicio, c.fim, c.distrito);
        ASSERT_EQ(opened.size(), 1) << c.tag;
        const Opened &o = opened.first();
        EXPECT_EQ(o.request.screen, QLatin1String(c.report));
        EXPECT_TRUE(o.request.preview);
        EXPECT_EQ(o.request.values.value("tag").toInt(), c.tag);
        EXPECT_TRUE(o.chooserHidden);                 // hidden, not freed, while the preview runs
        EXPECT_EQ(o.combo, c.distrito);               // the report can read the combo
        EXPECT_EQ(o.inicial, QLatin1String(c.expectedInicial));
        EXPECT_EQ(o.final, QLatin1String(c.expectedFinal));
        EXPECT_EQ(o.distrito, QLatin1String(c.expectedDistrito));
        EXPECT_FALSE(stillOpen);                      // closed once the preview closed
    }
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(ReportChooserTest, UnknownTagOpensNothing)
{
    // With nothing set, the pickers keep the survey's dates, so the period is valid and the run
    // gets as far as choosing a report.
    run(55, {}, {}, {});
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(dialogs.texts(), QStringList{"Tela ainda não disponível nesta versão do sistema:\rSeleção de Relatório"});
    // Unlike a refused period, an unknown tag leaves the district written, here the combo's start
    // value.
    EXPECT_EQ(gDistritoRel, QStringLiteral("Todos"));
}

TEST_F(ReportChooserTest, CallerSuppliedTargetAndDisabledPickers)
{
    // The user register's print action: pickers disabled, the period still
    // taken from them (the survey's dates), the report opened by the caller.
    QList<ScreenRequest> mine;
    ui::setModalHandler([&](QDialog &d) {
        auto &form = static_cast<TfrmSelRelPrincipal &>(d);
        EXPECT_FALSE(form.dtpInicio->isEnabled());
        EXPECT_FALSE(form.dtpFim->isEnabled());
        // Chosen by index instead of typed text; this entry yields the code 3000 checked at the
        // end.
        form.cbbDistrito->setCurrentIndex(3);
        form.bitVisualizar->click();
        return form.result();
    });
    // The callback takes the place of the catalogue: the stub registered for the same report is
    // not called, yet the request names that report and the globals are written as usual.
    abrirSelRelPrincipal(320, false, nullptr, [&](const ScreenRequest &r) { mine << r; });
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].screen, QStringLiteral("TfrmUsuarioRelGeral"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(gDataInicialRel, QStringLiteral("01/01/2024"));
    EXPECT_EQ(gDataFinalRel, QStringLiteral("31/12/2024"));
    EXPECT_EQ(gDistritoRel, QStringLiteral("3000"));
}

TEST_F(ReportChooserTest, MenuOpensTheSharedScreensByName)
{
    // The calls to openScreen below look the chooser and the about form up by name, so the
    // registration comes first.
    registerShellScreens();
    // The menu's "605 - Amostras Devolvidas" asks for the chooser with tag 100.
    ui::setModalHandler([](QDialog &d) {
        // One handler serves both forms opened in this test and tells them apart by type.
        if (auto *chooser = qobject_cast<TfrmSelRelPrincipal *>(&d)) {
            EXPECT_EQ(chooser->tag(), 100);
            chooser->bitVisualizar->click();
        } else {
            EXPECT_NE(qobject_cast<TFRMSobre *>(&d), nullptr);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Sobre"));
            static_cast<TFRMSobre &>(d).btnOK->click();
        }
        return d.result();
    });
    ScreenRequest chooser;
    chooser.screen = QStringLiteral("TfrmSelRelPrincipal");
    chooser.formNumber = 605;
    // The tag travels in the request under this key and comes out as chooser->tag().
    chooser.values = {{QStringLiteral("tag"), 100}};
    ASSERT_TRUE(openScreen(chooser));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].request.screen, QStringLiteral("TfrmRelAmostrasDevolvidas"));

    ScreenRequest sobre;
    sobre.screen = QStringLiteral("TFRMSobre");
    EXPECT_TRUE(openScreen(sobre));
}

TEST_F(ReportChooserTest, UtilityFormOpensTheUserRegisterAndEndsTheProgram)
{
    // Set before the form is built; its title and its two status panels show these values.
    gNmauxsan = QStringLiteral("ANA");
    gDsidedis = QStringLiteral("0000 - NAVU CENTRAL / CCZ");
    gStatusInquerito = QStringLiteral("Inquérito 12");
    int ended = 0;
    // Stands in for ending the process: closing the form only raises the counter, so the test can
    // go on and check it.
    setTerminator([&ended] { ++ended; });
    // Declared after ended, so it is destroyed first and the terminator is emptied while the
    // counter it refers to still exists.
    const test::Restore terminador([] {
        setTerminator({});
        clearTerminated();
    });
    QStringList asked;
    const ScopedScreen usuario(QStringLiteral("TfrmUsuario"), [&asked](const ScreenRequest &r) { asked << r.screen; });

    TfrmUtilitarioSistema form;
    ui::setModalHandler([&](QDialog &) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Utilitário do Sistema - Usuário logado: ANA "));
        EXPECT_EQ(form.stbUtilitario->panelText(0), gDsidedis);
        EXPECT_EQ(form.stbUtilitario->panelText(1), gStatusInquerito);
        form.actCadastroUsuario->trigger();
        // Checked between the two actions to show that opening the user register does not end the
        // program; closing the form does, exactly once.
        EXPECT_EQ(ended, 0);
        form.actFechar->trigger();
        return form.result();
    });
    ui::execModal(form);
    EXPECT_EQ(asked, QStringList{QStringLiteral("TfrmUsuario")});
    EXPECT_EQ(ended, 1);
}
