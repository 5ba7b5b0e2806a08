// The larval module's registers on the record-maintenance template.
#include "entomology/CadastroCodigo.h"
#include "canine/INQCAN.h"
#include "entomology/INQENTO.h"
#include "entomology/PESQ.h"
#include "entomology/Tratamento.h"
#include "shell/LookupEdit.h"
#include "shell/Screens.h"
#include "app/ScreenCatalogue.h"
#include "tests/shell_registers/Fixture.h"
#include "tests/support/TypedCase.h"
#include "tests/support/TypedNumbers.h"
#include "platform/system/Formats.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace murva;
using namespace murva::entomology;

namespace {

// Drives the survey, inquiry, treatment, deposit and zoonosis-type forms through their widgets
// against the fixture's database. A typical test seeds rows, opens a form on db(), clicks a mode
// button, fills fields and clicks bitAtualizar, then checks three outlets: the table, the messages
// gathered in dialogs, and the global strings such as gNridepes that hold the current record. The
// mode button has to come before the fields, since it decides what is open and what OK does.
// Messages pile up in dialogs, so tests clear it between steps when they compare the whole list.
// Where a form is not shown, campoChaveExit() is called by hand to load the record for the typed
// key.
class Larval : public test::RegisterFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the next statement dereferences m_db.
        RegisterFixture::SetUp();
        // The screens' lookups find their tables on the shell's connection.
        shell::setShellConnection(&m_db->connection());
    }

    // Seeds a survey in which only number and description vary. Type LI, 10.5 percent and the
    // period 1 to 28 February 2024 are fixed, and tests that load such a row compare against
    // exactly these values, so changing them here breaks those tests.
    void addSurvey(int n, const QString &desc)
    {
        exec("INSERT INTO qe701001 (nridepes, dsidepes, tpidepes, peamopes, dtinipes, dtfimpes) "
             "VALUES (:n, :d, 'LI', 10.5, :i, :f)",
             {{"n", n}, {"d", desc}, {"i", QDate(2024, 2, 1).startOfDay()}, {"f", QDate(2024, 2, 28).startOfDay()}});
    }
    // Seeds a treatment running through March 2024. The origin is written as given, even one the
    // form's list does not hold, and pesquisa may be 0 for a treatment without a survey.
    void addTreatment(int n, const QString &desc, const QString &origem, int pesquisa)
    {
        exec("INSERT INTO qe701010 (nridetra, dsidetra, tporitra, dtinitra, dtfintra, nridepes) "
             "VALUES (:n, :d, :o, :i, :f, :p)",
             {{"n", n}, {"d", desc}, {"o", origem}, {"i", QDate(2024, 3, 1).startOfDay()},
              {"f", QDate(2024, 3, 31).startOfDay()}, {"p", pesquisa}});
    }

    // Fills the fields of a survey but neither touches the number nor saves, so the caller picks
    // the mode first and clicks OK afterwards. The type goes in as edit text, which lets a test
    // leave it empty. The default period equals that of addSurvey.
    static void typeSurvey(TfrmPESQ &f, const QString &desc, const QString &tipo, const QString &pct,
                           const QString &ini = "01/02/2024", const QString &fim = "28/02/2024")
    {
        f.dledsidepes->setText(desc);
        f.cbbTpidepes->setEditText(tipo);
        f.edtPeamopes->setText(pct);
        f.mseDtinipes->setText(ini);
        f.mseDtfimpes->setText(fim);
    }
};

} // namespace

// ------------------------------------------------------------ numbering

TEST_F(Larval, SurveyNumberFollowsTheLastRowUnshownAndUnannounced)
{
    // The gap between 2 and 9 tells the numbering rules apart: last number plus one gives 10,
    // whereas counting rows would give 4 and filling the first gap would give 3.
    for (int n : {1, 2, 9})
        addSurvey(n, QString("P%1").arg(n));
    TfrmPESQ f(nullptr, db());
    f.bitIncluir->click();
    // In insert mode the number is closed to the user, because the save assigns it.
    EXPECT_FALSE(f.edtNridepes->isEnabled());
    typeSurvey(f, "LIRAA MARCO", "LI", "12,5");
    f.bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(scalar("SELECT dsidepes FROM qe701001 WHERE nridepes = 10").toString(), "LIRAA MARCO");
    EXPECT_DOUBLE_EQ(scalar("SELECT peamopes FROM qe701001 WHERE nridepes = 10").toDouble(), 12.5);
    // The new number is not written back to the field; it comes out only through the global, as
    // text.
    EXPECT_TRUE(f.edtNridepes->text().isEmpty());
    EXPECT_EQ(gNridepes, "10");
    EXPECT_EQ(gDsidepes, "LIRAA MARCO");
    EXPECT_EQ(gDtinipes, "01/02/2024");
    // Still in insert mode, emptied but for the dates.
    EXPECT_EQ(f.ModoCadastro(), 'i');
    EXPECT_TRUE(f.dledsidepes->text().isEmpty());
    EXPECT_TRUE(f.edtPeamopes->text().isEmpty());
    EXPECT_EQ(f.mseDtinipes->text(), "01/02/2024");
}

TEST_F(Larval, EnterInTheSurveyDescriptionSearchesAndStays)
{
    addSurvey(2, "LIRAA FEVEREIRO");
    addSurvey(3, "LIRAA MARCO");
    struct Case {
        const char *name;
        // A pointer to member lets each row of the table name its mode button before any form
        // exists; it is bound to the fresh form when clicked.
        QPushButton *TfrmPESQ::*mode;
        QString typed;
        QString number; // what the search put in the number field
    };
    // With surveys 2 and 3 seeded, "FEVEREIRO" finds "LIRAA FEVEREIRO", so the search matches
    // inside the description and not just at its start. "LIRAA" fits both rows and needs the
    // window to decide.
    const Case cases[] = {
        {"a new description finds nothing", &TfrmPESQ::bitIncluir, "LEVANTAMENTO NOVO", ""},
        {"one survey found is taken", &TfrmPESQ::bitConsultar, "FEVEREIRO", "2"},
        {"two found: the one picked in the window", &TfrmPESQ::bitConsultar, "LIRAA", "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmPESQ f(nullptr, db());
        f.show();
        // Focus events reach the widgets only in the active window, and this test is about where
        // the focus goes.
        QApplication::setActiveWindow(&f);
        (f.*c.mode)->click();
        int windows = 0;
        // Plays the user in the search window. The cast to a reference throws if some other dialog
        // opens, so a wrong window cannot pass as the search.
        onModal([&](QDialog &d) {
            ++windows;
            auto &w = dynamic_cast<shell::TfrmSearch &>(d);
            // Rows count from zero, so this picks the second one, survey 3. Taking the first would
            // not show that the selection is honoured.
            w.dbgrList->setCurrentIndex(w.dbgrList->model()->index(1, 0));
            return int(QDialog::Accepted);
        });
        f.dledsidepes->setFocus();
        f.dledsidepes->setText(c.typed);
        QTest::keyClick(f.dledsidepes, Qt::Key_Return);
        // Number "3" marks the one case with two matches; with none or one the search must finish
        // without opening a window.
        EXPECT_EQ(windows, c.number == "3" ? 1 : 0);
        EXPECT_EQ(f.edtNridepes->text(), c.number);
        // The description and the dates have no key navigation: Enter
        // searches and the focus stays.
        EXPECT_EQ(f.focusWidget(), f.dledsidepes);
        // The mode decides whether the dates are open, so this part runs only where they can take
        // the focus.
        if (f.mseDtinipes->isEnabled()) {
            f.mseDtinipes->setFocus();
            // The key goes to the widget that really holds the focus, which may be a child of the
            // date field. Pending events are then processed so that a queued focus move would show
            // up before the check.
            QTest::keyClick(f.focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_TRUE(f.focusWidget() == f.mseDtinipes || f.mseDtinipes->isAncestorOf(f.focusWidget()))
                << (f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "none");
        }
        EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->texts().join("|").toStdString();
        // The handler refers to this round's windows counter, so it is removed before that
        // variable goes out of scope.
        onModal({});
    }
}

// Stages the collision through the form's antesDaTentativa hook. The table is empty, so the form
// first tries 1; the hook inserts a row with 1 from a second connection, the form's own insert
// fails on it, and the next attempt stores 2 without a message.
TEST_F(Larval, InquiryNumberTakenByAnotherUserIsRetried)
{
    // On SQLite the save's immediate transaction keeps every other writer out
    // between the reading of the number and the insert: no one can take it.
    if (!test::onPostgres())
        GTEST_SKIP() << "writers are serialised on SQLite";
    // The rival needs a connection of its own name, with the same parameters, so that its row is
    // written outside the form's transaction.
    db::Connection other(QStringLiteral("inqento_other"));
    other.setParams(m_db->params());
    ASSERT_TRUE(other.open());
    TfrmINQENTO f(nullptr, db());
    QList<qint64> tried;
    // Called with the number of each attempt. Only the first call inserts a rival row; doing so
    // every time would make each retry collide as well.
    f.antesDaTentativa = [&](qint64 n) {
        tried << n;
        if (tried.size() == 1)
            db::execute(other.database(),
                        "INSERT INTO InqueritoEntomologico (NUM_IDTO_INQR_ENTL, DES_INQR_ENTL) VALUES (:n, 'OUTRO')",
                        {{"n", n}});
    };
    f.bitIncluir->click();
    f.dleDes_Inqr_Ento->setText("INQ ENTO");
    f.cbbTip_Endm->setEditText("LV");
    f.cbbTip_Catg->setEditText("Raio Canino");
    f.mseDat_Inic_Inqr_Ento->setDate(QDate(2024, 5, 1));
    f.mseDat_Fim_Inqr_Ento->setDate(QDate(2024, 5, 1)); // equal days pass
    f.bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(tried, (QList<qint64>{1, 2}));
    EXPECT_EQ(scalar("SELECT DES_INQR_ENTL FROM InqueritoEntomologico WHERE NUM_IDTO_INQR_ENTL = 2").toString(),
              "INQ ENTO");
    EXPECT_EQ(count("SELECT count(*) FROM qe701045"), 0) << "the inquiry never goes to the bulletin table";
    EXPECT_EQ(gNumIdtoInqrEntl, "2");
    EXPECT_EQ(gDesInqrEntl, "INQ ENTO");
    EXPECT_EQ(gDatInicInqr, "01/05/2024") << "the period pair shared with the canine survey";
    EXPECT_TRUE(f.edtNum_Idto_Inqr_Ento->text().isEmpty());
    other.close();
}

// The two inquiry registers share one shape, each with its own search
// columns and case rule: the canine survey lists its description first and
// types it in upper case; the entomological inquiry lists it last and keeps
// it as typed.
TEST_F(Larval, EachInquiryRegisterListsAndCasesItsDescriptionByItsOwnRule)
{
    {
        SCOPED_TRACE("entomological inquiry");
        TfrmINQENTO f(nullptr, db());
        // List equality includes the order, so this also pins the description to the last column.
        EXPECT_EQ(f.dleDes_Inqr_Ento->listFields(),
                  (QStringList{"NUM_IDTO_INQR_ENTL", "TIP_ENDM", "TIP_CATE", "DAT_INIC_INQR", "DAT_FIM_INQR",
                               "DES_INQR_ENTL"}));
        f.bitIncluir->click();
        f.dleDes_Inqr_Ento->setFocus();
        // Typed key by key, because a case rule shows itself in typing; setText bypasses a
        // validator and would prove less.
        QTest::keyClicks(f.dleDes_Inqr_Ento, "Inq verao");
        EXPECT_EQ(f.dleDes_Inqr_Ento->text(), "Inq verao");
        f.cbbTip_Endm->setEditText("LV");
        f.cbbTip_Catg->setEditText("Amostral");
        // The dates are not filled in here, so the save has to pass with the period the form
        // itself provides.
        f.bitAtualizar->click();
        EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(scalar("SELECT DES_INQR_ENTL FROM InqueritoEntomologico").toString(), "Inq verao");
    }
    {
        SCOPED_TRACE("canine survey");
        canine::TfrmINQCAN f(nullptr, db());
        auto *descricao = f.findChild<shell::TDBLookUpEdit *>("dleDes_Inqr_Cani");
        // Stops the test before a null pointer is used, should the object name no longer match.
        ASSERT_NE(descricao, nullptr);
        EXPECT_EQ(descricao->listFields(),
                  (QStringList{"descinca", "numinca", "tipoinca", "catinca", "dtinicioinca", "dtfiminca"}));
        // No mode button was clicked on this form, and a disabled field ignores keys, so it is
        // enabled by hand.
        descricao->setEnabled(true);
        QTest::keyClicks(descricao, "Inq");
        EXPECT_EQ(descricao->text(), "INQ");
    }
}

TEST_F(Larval, InquiryPeriodEndingBeforeItStartsIsRefused)
{
    // A marker value: the refused save must leave the global period as it was, and this date could
    // not come from the form's fields.
    gDatInicInqr = "01/01/2020";
    TfrmINQENTO f(nullptr, db());
    f.bitIncluir->click();
    f.dleDes_Inqr_Ento->setText("X");
    f.cbbTip_Endm->setEditText("LV");
    f.cbbTip_Catg->setEditText("Amostral");
    // The period ends one day before it starts, the smallest case that fails; equal days are
    // accepted by the retry test above.
    f.mseDat_Inic_Inqr_Ento->setDate(QDate(2024, 5, 2));
    f.mseDat_Fim_Inqr_Ento->setDate(QDate(2024, 5, 1));
    f.bitAtualizar->click();
    EXPECT_EQ(dialogs->texts(), QStringList{"Período Inválido: data de início maior do que data de fim."});
    EXPECT_EQ(count("SELECT count(*) FROM InqueritoEntomologico"), 0);
    EXPECT_EQ(gDatInicInqr, "01/01/2020");
}

TEST_F(Larval, DepositNumberIsAnnouncedAndNotTypable)
{
    TfrmDeposito f(nullptr, db());
    f.bitIncluir->click();
    EXPECT_FALSE(f.edtNridedep->isEnabled());
    f.dleDsidedep->setText("PNEU");
    f.bitAtualizar->click();
    // Unlike the survey, this register tells the user the number it assigned, here 1 for an empty
    // table.
    EXPECT_EQ(dialogs->texts(), QStringList{"Nº do Depósito: 1"});
    EXPECT_EQ(scalar("SELECT dsidedep FROM qe701020 WHERE nridedep = 1").toString(), "PNEU");
    EXPECT_EQ(f.ModoCadastro(), 'i');
    EXPECT_TRUE(f.dleDsidedep->text().isEmpty());
    dialogs->clear();
    // The form is still in insert mode with its fields emptied, so a second OK meets the check on
    // the missing description.
    f.bitAtualizar->click();
    EXPECT_EQ(dialogs->texts(), QStringList{"Descrição do Depósito Inválida"});

    // Consultar: OK empties the screen and waits for the next number.
    dialogs->clear();
    f.bitFinalizar->click();
    f.bitConsultar->click();
    f.edtNridedep->setText("1");
    // The form was never shown, so no focus change would trigger the key's exit handling; the call
    // loads the record directly.
    f.campoChaveExit();
    EXPECT_EQ(f.dleDsidedep->text(), "PNEU");
    f.bitAtualizar->click();
    EXPECT_TRUE(f.edtNridedep->text().isEmpty());
    EXPECT_TRUE(f.edtNridedep->isEnabled());
    f.edtNridedep->setText("7");
    f.campoChaveExit();
    EXPECT_EQ(dialogs->texts(), QStringList{"Depósito não Cadastrado"});
}

TEST_F(Larval, ControlActionTakesTheTypedNumberOnce)
{
    exec("INSERT INTO qe701021 (nridezoo, dsidezoo) VALUES (3, 'BORRIFACAO')");
    TfrmTipoZoo f(nullptr, db());
    f.bitIncluir->click();
    // Here the user supplies the number, so the field is open in insert mode, the opposite of the
    // deposit register.
    EXPECT_TRUE(f.edtNridezoo->isEnabled());
    // The first exit has an empty key and the second the seeded number 3, which yields the two
    // messages below in that order.
    f.campoChaveExit();
    f.edtNridezoo->setText("3");
    f.campoChaveExit();
    EXPECT_EQ(dialogs->texts(),
              (QStringList{"Código do Tipo de Zoonoses Inválido", "Tipo de Zoonoses já Cadastrada."}));
    dialogs->clear();
    f.dleDsidezoo->setText("NEBULIZACAO");
    f.bitAtualizar->click(); // the existing number: the database refuses it
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown()[0].kind, ui::Kind::Error);
    // A save the database refuses keeps the typed text, so the next step needs to correct only the
    // number.
    EXPECT_EQ(f.dleDsidezoo->text(), "NEBULIZACAO");
    dialogs->clear();
    f.edtNridezoo->setText("4");
    f.bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty());
    EXPECT_EQ(scalar("SELECT dsidezoo FROM qe701021 WHERE nridezoo = 4").toString(), "NEBULIZACAO");
    EXPECT_TRUE(f.edtNridezoo->text().isEmpty());

    // In Consultar the record stays shown after OK.
    f.bitFinalizar->click();
    f.bitConsultar->click();
    f.edtNridezoo->setText("9");
    // Leftover text for the lookup to clear: number 9 does not exist, and its failure must not
    // leave an old description beside it.
    f.dleDsidezoo->setText("RESTO");
    f.campoChaveExit();
    EXPECT_EQ(dialogs->last(), "Tipo de Zoonoses não Cadastrado");
    EXPECT_TRUE(f.dleDsidezoo->text().isEmpty());
    f.edtNridezoo->setText("3");
    f.campoChaveExit();
    f.bitAtualizar->click();
    EXPECT_EQ(f.dleDsidezoo->text(), "BORRIFACAO");
}

// ------------------------------------------------------------ larval survey

TEST_F(Larval, SurveyFirstDayNotBeforeTheSystemsStart)
{
    TfrmPESQ f(nullptr, db());
    // The date checks run as a field loses the focus, so the form has to be visible and active for
    // them to fire.
    f.show();
    QApplication::setActiveWindow(&f);
    f.bitIncluir->click();
    f.mseDtinipes->setFocus();
    // One day before the limit. Moving to the other date triggers the check, which also brings the
    // focus back; 01/01/1998 itself is accepted further down.
    f.mseDtinipes->setText("31/12/1997");
    f.mseDtfimpes->setFocus();
    EXPECT_EQ(dialogs->texts(), QStringList{"Data inicial menor que de implantação"});
    EXPECT_EQ(QApplication::focusWidget(), f.mseDtinipes);
    dialogs->clear();
    f.mseDtinipes->setText("01/01/1998");
    f.mseDtfimpes->setFocus();
    EXPECT_TRUE(dialogs->shown().isEmpty());
    // Now the last day falls one day before the first, and the message is about their order, not
    // about the system's start date.
    f.mseDtfimpes->setText("31/12/1997");
    f.dledsidepes->setFocus();
    EXPECT_EQ(dialogs->texts(), QStringList{"Data final menor do que data Início"});

    // Cancelar with an invalid date in the field shows nothing.
    dialogs->clear();
    f.mseDtinipes->setFocus();
    f.mseDtinipes->setText("45/13/2024");
    // Moving the focus to Cancelar already leaves the date field, so the check must stay silent at
    // this step and not just at the click.
    f.bitCancelar->setFocus();
    f.bitCancelar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
}

// A day that is no date is named by the field being left: leaving the last
// day names the last day and keeps the focus there.
TEST_F(Larval, LeavingTheLastDayWithABadFirstDayNamesTheLastDay)
{
    TfrmPESQ f(nullptr, db());
    f.show();
    QApplication::setActiveWindow(&f);
    f.bitIncluir->click();
    f.mseDtinipes->setText("45/13/2024");
    f.mseDtfimpes->setFocus();
    // Drops anything raised by moving into the last day, so the single message expected below can
    // come only from leaving it.
    dialogs->clear();
    f.mseDtfimpes->setText("31/01/2024");
    f.dledsidepes->setFocus();
    // The last day, 31/01/2024, is a valid date; the fault lies in the first day, yet the field
    // being left is the one named.
    EXPECT_EQ(dialogs->texts(), QStringList{"Data final inválida"});
    EXPECT_EQ(QApplication::focusWidget(), f.mseDtfimpes);

    // The counterpart on a fresh form: the same bad day, but this time the first day is the field
    // being left, so it is named and keeps the focus.
    TfrmPESQ g(nullptr, db());
    g.show();
    QApplication::setActiveWindow(&g);
    g.bitIncluir->click();
    g.mseDtinipes->setFocus();
    g.mseDtinipes->setText("45/13/2024");
    dialogs->clear();
    g.dledsidepes->setFocus();
    EXPECT_EQ(dialogs->texts(), QStringList{"Data inicial Inválida"});
    EXPECT_EQ(QApplication::focusWidget(), g.mseDtinipes);
}

TEST_F(Larval, RefusedSurveyInsertLeavesTheCurrentSurveyWhole)
{
    // Marker values for the current survey. Both refusals below, the missing type and the
    // percentage that does not convert, must leave them untouched.
    gNridepes = "4";
    gDsidepes = "ATUAL";
    gDtinipes = "01/01/2024";
    gDtfimpes = "31/01/2024";
    TfrmPESQ f(nullptr, db());
    f.bitIncluir->click();
    // Everything but the type is valid, so the type check is the one that must answer.
    typeSurvey(f, "NOVA", "", "10", "01/06/2024", "30/06/2024");
    f.bitAtualizar->click();
    EXPECT_EQ(dialogs->texts(), QStringList{"Tipo de Pesquisa Inválida"});
    // The template's checks speak in plain boxes, without icon and title.
    EXPECT_EQ(dialogs->shown().value(0).kind, ui::Kind::Plain);
    EXPECT_EQ(gNridepes, "4");
    EXPECT_EQ(gDsidepes, "ATUAL");
    EXPECT_EQ(gDtinipes, "01/01/2024");
    EXPECT_EQ(gDtfimpes, "31/01/2024");
    EXPECT_EQ(count("SELECT count(*) FROM qe701001"), 0);
    // A percentage that is not a number fails the save with its conversion.
    dialogs->clear();
    // With a type given, the save gets past that check and reaches the conversion of the
    // percentage.
    typeSurvey(f, "NOVA", "PE", "dez");
    f.bitAtualizar->click();
    EXPECT_EQ(dialogs->texts(), QStringList{"'dez' não é um valor numérico válido."});
    EXPECT_EQ(count("SELECT count(*) FROM qe701001"), 0);
    EXPECT_EQ(gDsidepes, "ATUAL");
}

// The sample's percentage is a decimal written with the comma: "2.5" is
// refused in the conversion's words, never stored as 25.
TEST_F(Larval, TheSamplePercentageStoresWhatItsFieldShowsOrIsRefused)
{
    const test::ProgramFormats formats;
    for (const test::TypedNumber &c : test::typedIntoADecimal()) {
        SCOPED_TRACE(c.typed.toStdString());
        // The queries below have no WHERE clause, so each case must start with an empty table to
        // read back its own row.
        exec("DELETE FROM qe701001");
        dialogs->clear();
        {
            // The form lives only in this block, so the later reading comes from the table and not
            // from a field still holding the typed text.
            TfrmPESQ f(nullptr, db());
            f.bitIncluir->click();
            typeSurvey(f, "LIRAA MARCO", "LI", "");
            // Real key presses let the field accept or drop characters, which is why what it shows
            // is compared separately from what was typed.
            QTest::keyClicks(f.edtPeamopes, c.typed);
            EXPECT_EQ(f.edtPeamopes->text(), c.shows);
            f.bitAtualizar->click();
        }
        // A case without a stored value is one the save must refuse: one error box, no row, and
        // nothing to read back.
        if (!c.stored) {
            EXPECT_EQ(dialogs->texts(), QStringList{c.refusal});
            EXPECT_EQ(dialogs->shown().value(0).kind, ui::Kind::Error);
            EXPECT_EQ(count("SELECT count(*) FROM qe701001"), 0);
            continue;
        }
        EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
        EXPECT_DOUBLE_EQ(scalar("SELECT peamopes FROM qe701001").toDouble(), *c.stored);
        // Closes the circle with a second form: the stored number, loaded through its key, must
        // appear in the program's decimal format.
        TfrmPESQ again(nullptr, db());
        again.bitConsultar->click();
        again.edtNridepes->setText(scalar("SELECT nridepes FROM qe701001").toString());
        again.campoChaveExit();
        EXPECT_EQ(again.edtPeamopes->text(), sys::formatDecimal(*c.stored));
    }
}

TEST_F(Larval, QueryAndOkMakeASurveyCurrentWithoutWriting)
{
    addSurvey(5, "LIRAA");
    TfrmPESQ f(nullptr, db());
    f.bitConsultar->click();
    f.edtNridepes->setText("5");
    f.campoChaveExit();
    EXPECT_EQ(f.cbbTpidepes->currentText(), "LI");
    // The seeded 10.5 is shown with a decimal comma and two places.
    EXPECT_EQ(f.edtPeamopes->text(), "10,50");
    EXPECT_EQ(f.mseDtfimpes->text(), "28/02/2024");
    f.bitAtualizar->click();
    EXPECT_EQ(gNridepes, "5");
    EXPECT_EQ(gDsidepes, "LIRAA");
    EXPECT_EQ(gDtinipes, "01/02/2024");
    EXPECT_EQ(gDtfimpes, "28/02/2024");
    EXPECT_EQ(f.ModoCadastro(), 'c');
    EXPECT_EQ(count("SELECT count(*) FROM qe701001"), 1);
    EXPECT_TRUE(dialogs->shown().isEmpty());
    // Enabled by hand so that the next lookup does not depend on whether OK reopened the number.
    f.edtNridepes->setEnabled(true);
    f.edtNridepes->setText("6");
    f.campoChaveExit();
    EXPECT_EQ(dialogs->texts(), QStringList{"Número da Pesquisa Larvária não Cadastrado"});
    EXPECT_EQ(dialogs->shown().value(0).kind, ui::Kind::Plain);
}

TEST_F(Larval, ChangeAndDeleteStayInTheirModes)
{
    addSurvey(5, "LIRAA");
    TfrmPESQ f(nullptr, db());
    f.bitAlterar->click();
    f.edtNridepes->setText("5");
    f.campoChaveExit();
    // Only the percentage changes, from the seeded 10.5 to 20; the remaining fields are saved as
    // campoChaveExit loaded them.
    f.edtPeamopes->setText("20");
    f.bitAtualizar->click();
    EXPECT_DOUBLE_EQ(scalar("SELECT peamopes FROM qe701001 WHERE nridepes = 5").toDouble(), 20.0);
    EXPECT_EQ(f.ModoCadastro(), 'a');
    EXPECT_TRUE(f.dledsidepes->text().isEmpty());
    f.bitFinalizar->click();
    f.bitExcluir->click();
    f.edtNridepes->setText("5");
    f.campoChaveExit();
    // OK deletes the loaded record without asking first; the empty message list at the end
    // confirms it.
    f.bitAtualizar->click();
    EXPECT_EQ(count("SELECT count(*) FROM qe701001"), 0);
    EXPECT_EQ(f.ModoCadastro(), 'e');
    EXPECT_TRUE(f.edtNridepes->text().isEmpty());
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

TEST_F(Larval, KeptKeysOfEachScreenClassStayApartAcrossReopening)
{
    {
        // Both forms are destroyed at the end of this block, so what the new ones report must have
        // been kept outside the instances. The key is typed before the mode button is clicked.
        TfrmPESQ p(nullptr, db());
        p.edtNridepes->setText("11");
        p.bitConsultar->click();
        TfrmTratamento t(nullptr, db());
        t.edtNridetra->setText("22");
        t.bitAlterar->click();
    }
    TfrmPESQ p(nullptr, db());
    TfrmTratamento t(nullptr, db());
    // Different keys and modes, "11" with 'c' and "22" with 'a', would expose any storage shared
    // between the two classes.
    EXPECT_EQ(p.ChaveGuardada(), "11");
    EXPECT_EQ(p.ModoCadastro(), 'c');
    EXPECT_EQ(t.ChaveGuardada(), "22");
    EXPECT_EQ(t.ModoCadastro(), 'a');
}

// ------------------------------------------------------------ treatment

TEST_F(Larval, TreatmentOriginIsRequiredAndNumberFollowsTheMaximum)
{
    addSurvey(2, "PESQ DOIS");
    // Number 7 alone in the table makes the next one 8, the maximum plus one.
    addTreatment(7, "ANTIGO", "PE", 2);
    TfrmTratamento f(nullptr, db());
    EXPECT_EQ(f.bitAtualizar->text(), "&OK");
    f.bitIncluir->click();
    f.dleDsidetra->setText("BLOQUEIO");
    f.mseDtinitra->setText("01/04/2024");
    f.mseDtfintra->setText("30/04/2024");
    f.edtNridepes->setText("2");
    f.bitAtualizar->click();
    EXPECT_EQ(dialogs->texts(), QStringList{"Tipo de Origem de Tratamento Antivetorial Inválido"});
    dialogs->clear();
    // Index 2 is the entry "Pos LI", as the stored value below shows.
    f.cbbTporitra->setCurrentIndex(2);
    f.bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(scalar("SELECT tporitra FROM qe701010 WHERE nridetra = 8").toString(), "Pos LI");
    EXPECT_EQ(gNridetra, "8");
    EXPECT_EQ(gDtfintra, "30/04/2024");
}

TEST_F(Larval, TreatmentLoadsAnUnknownOriginAsNoneAndSurveyZeroAsEmpty)
{
    addSurvey(2, "PESQ DOIS");
    addTreatment(1, "COM PESQUISA", "PE", 2);
    // An origin missing from the form's list together with survey 0, so that both fallbacks are
    // exercised by one record.
    addTreatment(3, "OUTRA ORIGEM", "Outro", 0);
    TfrmTratamento f(nullptr, db());
    f.bitConsultar->click();
    f.edtNridetra->setText("1");
    f.campoChaveExit();
    EXPECT_EQ(f.dleDsidetra->text(), "COM PESQUISA");
    EXPECT_EQ(f.cbbTporitra->currentText(), "PE");
    EXPECT_EQ(f.edtNridepes->text(), "2");
    // The treatment stores only the survey's number; this text comes from survey 2 itself.
    EXPECT_EQ(f.dleDsidepes->text(), "PESQ DOIS");
    EXPECT_TRUE(f.edtNridetra->isEnabled()) << "the number stays open on this screen";

    // Loaded over treatment 1 without clearing the form, so an origin or survey left from that
    // record would show here.
    f.edtNridetra->setText("3");
    f.campoChaveExit();
    EXPECT_EQ(f.dleDsidetra->text(), "OUTRA ORIGEM");
    EXPECT_EQ(f.cbbTporitra->currentIndex(), -1);
    EXPECT_TRUE(f.edtNridepes->text().isEmpty());
    EXPECT_TRUE(f.dleDsidepes->text().isEmpty());
    // In Consultar, OK makes the record shown the current one, as on the survey form.
    f.bitAtualizar->click();
    EXPECT_EQ(gNridetra, "3");
    EXPECT_EQ(gDtinitra, "01/03/2024");

    // An unknown number empties the description and nothing else.
    f.edtNridetra->setText("99");
    f.campoChaveExit();
    EXPECT_TRUE(f.dleDsidetra->text().isEmpty());
}

// ------------------------------------------------------------ reach

TEST_F(Larval, CatalogueOpensTheRegistersByName)
{
    // Screens are opened by name below, so they have to be registered first.
    app::registerScreens();
    QStringList opened;
    // Notes which form opened and ends it at once with 0, the value of QDialog::Rejected, so that
    // no window waits for a user.
    onModal([&](QDialog &d) {
        opened << d.objectName();
        return 0;
    });
    const auto open = [](const QString &screen) {
        return shell::openScreen(shell::ScreenRequest{screen, {}, 0, false, false, {}, nullptr});
    };
    for (const char *screen : {"TfrmSemEpid", "TfrmPESQ", "TfrmTratamento", "TfrmDeposito", "TfrmTipoZoo"})
        EXPECT_TRUE(open(screen)) << screen;
    EXPECT_EQ(opened, (QStringList{"frmSemEpid", "frmPESQ", "frmTratamento", "frmDeposito", "frmTipoZoo"}));
    EXPECT_TRUE(dialogs->shown().isEmpty());
    // The inquiry warns first.
    opened.clear();
    EXPECT_TRUE(open("TfrmINQENTO"));
    EXPECT_EQ(dialogs->texts(),
              QStringList{"ATENÇÃO! Função em desenvolvimento. Favor não utilizar até a sua liberação."});
    EXPECT_EQ(opened, QStringList{"frmINQENTO"});
    // Command 601 is the calendar.
    bool found = false;
    for (const app::CatalogueEntry &e : app::catalogue())
        if (e.formNumber == 601) {
            found = true;
            EXPECT_EQ(e.screen, "TfrmSemEpid");
        }
    // Without this flag the loop would pass silently if no entry carried 601.
    EXPECT_TRUE(found);
}

TEST_F(Larval, EmptyTablesStartAtOneByLastRowOrByMaximum)
{
    TfrmPESQ p(nullptr, db()); // reads the last row
    p.bitIncluir->click();
    // The survey is saved first because the treatment below refers to it as number 1, which is
    // what an empty table must assign.
    typeSurvey(p, "PRIMEIRA", "PE", "5");
    p.bitAtualizar->click();
    TfrmTratamento t(nullptr, db()); // reads the maximum
    t.bitIncluir->click();
    t.dleDsidetra->setText("PRIMEIRO");
    t.cbbTporitra->setCurrentIndex(0);
    t.mseDtinitra->setText("01/04/2024");
    t.mseDtfintra->setText("02/04/2024");
    t.edtNridepes->setText("1");
    t.bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(scalar("SELECT nridepes FROM qe701001").toInt(), 1);
    EXPECT_EQ(scalar("SELECT nridetra FROM qe701010").toInt(), 1);
    EXPECT_EQ(scalar("SELECT nridepes FROM qe701010").toInt(), 1);
}

// The description lookups of the larval survey, the treatment and the two code registers keep the
// letters as typed.
TEST_F(Larval, TheDescriptionLookupsKeepTheCaseTyped)
{
    // Collects the object names of the lookup fields found in a form, so a lookup added later is
    // covered without editing the test.
    const auto nomes = [](const QWidget &f) {
        QStringList n;
        for (const auto *e : f.findChildren<shell::TDBLookUpEdit *>())
            n << e->objectName();
        return n;
    };
    TfrmPESQ pesquisa(nullptr, db());
    TfrmTratamento tratamento(nullptr, db());
    TfrmDeposito deposito(nullptr, db());
    TfrmTipoZoo tipoZoo(nullptr, db());
    // The element type is spelled out because the four addresses have different pointer types and
    // no common one would be deduced.
    for (const QWidget *f : std::initializer_list<const QWidget *>{&pesquisa, &tratamento, &deposito, &tipoZoo}) {
        SCOPED_TRACE(f->metaObject()->className());
        // An empty list of names would let the next check pass without testing anything.
        ASSERT_FALSE(nomes(*f).isEmpty());
        EXPECT_EQ(test::upperCaseEdits(*f, nomes(*f)), QStringList());
    }
}
