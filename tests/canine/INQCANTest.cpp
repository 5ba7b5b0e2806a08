// The canine survey register on the record-maintenance template: numbering,
// the rules, the modes and the work context.
#include "canine/INQCAN.h"
#include "shell/LookupEdit.h"
#include "tests/shell_registers/Fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace murva;
using canine::TfrmINQCAN;

namespace {

// Gives each test an empty survey table, a direct way to add rows and helpers that work the form
// as a user would.
class INQCAN : public test::RegisterFixture {
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        // Numbering goes on from the surveys present, so the tests that expect number 1 or count
        // rows need an empty table.
        exec("DELETE FROM qe701040");
    }

    // Writes the row directly, without the form's rules or numbering. Type and category are fixed,
    // and the reference year comes from the start date: 2023-03-01 gives "2023".
    void addSurvey(int numinca, const QString &desc, const QDate &inicio, const QDate &fim)
    {
        exec("INSERT INTO qe701040 (numinca, descinca, tipoinca, catinca, dtinicioinca, dtfiminca, AnoReferencia) "
             "VALUES (:n, :d, 'LV', 'Amostral', :i, :f, :a)",
             {{"n", numinca}, {"d", desc}, {"i", inicio.startOfDay()}, {"f", fim.startOfDay()},
              {"a", QString::number(inicio.year())}});
    }

    // A survey typed into the form in insert mode, then OK.
    static void typeSurvey(TfrmINQCAN &f, const QString &desc, const QString &tipo, const QString &cat,
                           const QDate &inicio, const QDate &fim)
    {
        f.dleDes_Inqr_Cani->setText(desc);
        // The text is set as typed, not picked from the list, so the rule tests can also enter
        // empty or blank values.
        f.cbbTip_Endm->setEditText(tipo);
        f.cbbTip_Catg->setEditText(cat);
        f.mseDat_Inic_Inqr_Cani->setDate(inicio);
        f.mseDat_Fim_Inqr_Cani->setDate(fim);
        f.bitAtualizar->click();
    }

    // Mode, key typed and left (the record load).
    static void load(TfrmINQCAN &f, QPushButton *mode, const QString &key)
    {
        // A click on a disabled button does nothing, so when the form is already in a mode this
        // leaves the mode as it is.
        mode->click();
        f.edtNum_Idto_Inqr_Cani->setText(key);
        // Setting the text does not move the focus, so the exit handler that looks up the number
        // is called by hand.
        f.campoChaveExit();
    }

    const QDate jan1{2024, 1, 1};
    const QDate dec31{2024, 12, 31};
};

} // namespace

TEST_F(INQCAN, InsertNumbersFromOneAndWritesTheReferenceYear)
{
    TfrmINQCAN f(nullptr, db());
    f.bitIncluir->click();
    EXPECT_EQ(f.bitAtualizar->text(), "Incluir");
    // In insert mode the number is given by the program, so its field is locked.
    EXPECT_FALSE(f.edtNum_Idto_Inqr_Cani->isEnabled());
    typeSurvey(f, "INQUERITO 2024", "LV", "Censitário", QDate(2024, 3, 1), dec31);
    // Saved without pressing Incluir again, since the form stays in insert mode. Start and end are
    // the same day, which the period rule accepts.
    typeSurvey(f, "INQUERITO 2025", "LTA", "Amostral", QDate(2025, 2, 1), QDate(2025, 2, 1));
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->texts().join('|').toStdString();

    db::Query q(db(), "SELECT numinca, descinca, tipoinca, catinca, dtinicioinca, AnoReferencia FROM qe701040 "
                      "ORDER BY numinca");
    const auto rows = q.exec().rows();
    ASSERT_EQ(rows.size(), 2);
    // The table was empty, so the first survey gets 1 and the next one 2.
    EXPECT_EQ(rows[0]["numinca"].toInt(), 1);
    EXPECT_EQ(rows[0]["catinca"].toString(), "Censitário");
    EXPECT_EQ(db::toDate(rows[0]["dtinicioinca"]), QDate(2024, 3, 1));
    // The reference year follows the start date: 2024-03-01 gives "2024", and the second survey's
    // 2025-02-01 gives "2025".
    EXPECT_EQ(rows[0]["anoreferencia"].toString(), "2024");
    EXPECT_EQ(rows[1]["numinca"].toInt(), 2);
    EXPECT_EQ(rows[1]["anoreferencia"].toString(), "2025");
    // The new survey is current; the form stays in insert mode, emptied.
    EXPECT_EQ(gNumIdtoInqrCani, "2");
    EXPECT_EQ(gDesInqrCani, "INQUERITO 2025");
    // The work context keeps dates as day/month/year text.
    EXPECT_EQ(gDatInicInqr, "01/02/2025");
    EXPECT_EQ(f.ModoCadastro(), 'i');
    EXPECT_TRUE(f.dleDes_Inqr_Cani->text().isEmpty());
    EXPECT_TRUE(f.cbbTip_Endm->currentText().isEmpty());
    EXPECT_TRUE(f.edtNum_Idto_Inqr_Cani->text().isEmpty()) << "the number is not shown";
}

TEST_F(INQCAN, NumberTakenByAnotherUserBetweenReadAndInsertGoesToTheNext)
{
    // On SQLite the save's immediate transaction keeps every other writer out
    // between the reading of the number and the insert: no one can take it.
    if (!test::onPostgres())
        GTEST_SKIP() << "writers are serialised on SQLite";
    // With 4 as the highest number, the form's first try is 5.
    addSurvey(4, "ANTIGO", jan1, dec31);
    // A second connection with the same parameters plays the other user, so its insert is not part
    // of the form's own transaction.
    db::Connection other(QStringLiteral("inqcan_other"));
    other.setParams(m_db->params());
    ASSERT_TRUE(other.open());
    TfrmINQCAN f(nullptr, db());
    QList<qint64> tried;
    // The hook runs with the number about to be tried. On the first call the other user takes 5,
    // so the form's insert clashes and it tries 6; later calls only record the number, which lets
    // the retry succeed.
    f.antesDaTentativa = [&](qint64 n) {
        tried << n;
        if (tried.size() == 1)
            db::execute(other.database(),
                        "INSERT INTO qe701040 (numinca, descinca) VALUES (:n, 'DO OUTRO USUARIO')", {{"n", n}});
    };
    f.bitIncluir->click();
    typeSurvey(f, "MEU", "LV", "Amostral", jan1, dec31);
    EXPECT_EQ(tried, (QList<qint64>{5, 6}));
    EXPECT_EQ(scalar("SELECT descinca FROM qe701040 WHERE numinca = 6").toString(), "MEU");
    EXPECT_EQ(scalar("SELECT descinca FROM qe701040 WHERE numinca = 5").toString(), "DO OUTRO USUARIO");
    EXPECT_EQ(gNumIdtoInqrCani, "6");
    // The clash is settled by the retry, without a message to the user.
    EXPECT_TRUE(dialogs->shown().isEmpty());
    other.close();
}

// One refused save: the values typed, the message expected and the name of the control that must
// get the focus.
struct RuleCase {
    // Makes a failing case show its message in the test output.
    friend void PrintTo(const RuleCase &c, std::ostream *os) { *os << c.message; }
    const char *desc;
    const char *tipo;
    const char *cat;
    // 0 puts the end on the start day, which is accepted; -1 puts it on 2023-12-31, a day before
    // the start, which breaks the period rule.
    int fimOffset; // days from the start
    const char *message;
    const char *focus;
};

class INQCANRules : public INQCAN, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(INQCANRules, RefusedSaveWritesNothingAndKeepsTheContext)
{
    const RuleCase c = GetParam();
    // Known values go into the work context first, so a refused save that touched it would show.
    gNumIdtoInqrCani = "3";
    gDesInqrCani = "CORRENTE";
    gDatInicInqr = "01/01/2020";
    TfrmINQCAN f(nullptr, db());
    // The form must be visible and active, or focusWidget below would have no control to report.
    f.show();
    QApplication::setActiveWindow(&f);
    f.bitIncluir->click();
    typeSurvey(f, c.desc, c.tipo, c.cat, jan1, jan1.addDays(c.fimOffset));
    // Comparing the whole list also proves that one message is shown, not one for every rule.
    ASSERT_EQ(dialogs->texts(), QStringList{c.message});
    EXPECT_EQ(count("SELECT count(*) FROM qe701040"), 0);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focus);
    // The fields stay as typed, and the current survey is whole.
    EXPECT_EQ(f.dleDes_Inqr_Cani->text(), c.desc);
    EXPECT_EQ(gNumIdtoInqrCani, "3");
    EXPECT_EQ(gDesInqrCani, "CORRENTE");
    EXPECT_EQ(gDatInicInqr, "01/01/2020");
}

// Each case breaks a single rule and fills the other fields properly, so message and focus can
// come only from that rule. The category case uses a blank, which must count as empty.
INSTANTIATE_TEST_SUITE_P(
    Rules, INQCANRules,
    ::testing::Values(
        RuleCase{"", "LV", "Amostral", 0, "Descrição de Inquérito Canino Inválida.", "dleDes_Inqr_Cani"},
        RuleCase{"X", "", "Amostral", 0, "Tipo de Endemia inválido.", "cbbTip_Endm"},
        RuleCase{"X", "LV", " ", 0, "Tipo de Categoria inválido.", "cbbTip_Catg"},
        RuleCase{"X", "LV", "Amostral", -1, "Período Inválido: data de início maior do que data de fim.",
                 "mseDat_Inic_Inqr_Cani"}));

TEST_F(INQCAN, QueryMakesTheShownSurveyCurrentWithoutWriting)
{
    addSurvey(7, "INQUERITO SETE", QDate(2023, 3, 1), QDate(2023, 11, 30));
    // gNuminca is a separate global from gNumIdtoInqrCani; its value is set so that the end of the
    // test can show it untouched.
    gNuminca = "1";
    TfrmINQCAN f(nullptr, db());
    f.bitConsultar->click();
    EXPECT_EQ(f.bitAtualizar->text(), "OK");
    // OK with no survey on the screen changes nothing.
    f.bitAtualizar->click();
    EXPECT_TRUE(gNumIdtoInqrCani.isEmpty());

    f.edtNum_Idto_Inqr_Cani->setText("7");
    f.campoChaveExit();
    EXPECT_EQ(f.dleDes_Inqr_Cani->text(), "INQUERITO SETE");
    EXPECT_EQ(f.cbbTip_Catg->currentText(), "Amostral");
    // Once a survey is loaded for a query, its number and its fields are locked; OK only makes it
    // current.
    EXPECT_FALSE(f.edtNum_Idto_Inqr_Cani->isEnabled());
    EXPECT_FALSE(f.dleDes_Inqr_Cani->isEnabled());
    f.bitAtualizar->click();
    EXPECT_EQ(gNumIdtoInqrCani, "7");
    EXPECT_EQ(gDesInqrCani, "INQUERITO SETE");
    EXPECT_EQ(gDatInicInqr, "01/03/2023");
    EXPECT_EQ(gDatFimInqr, "30/11/2023");
    EXPECT_EQ(gNuminca, "1") << "the module selection's survey is not changed here";
    // Still the one row added above, so the query neither inserted nor removed anything.
    EXPECT_EQ(count("SELECT count(*) FROM qe701040"), 1);
    EXPECT_EQ(f.ModoCadastro(), 'c');
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

TEST_F(INQCAN, UnknownOrMalformedNumberIsReported)
{
    TfrmINQCAN f(nullptr, db());
    load(f, f.bitAlterar, "99");
    EXPECT_EQ(dialogs->last(), "Número do Inquérito Canino não cadastrado.");
    // The number stays open after a failed lookup, so the user can correct it.
    EXPECT_TRUE(f.edtNum_Idto_Inqr_Cani->isEnabled());
    // Alterar is already active, so the click inside load does nothing and only the new text is
    // looked up. Text that is not a whole number gets its own message instead of "not registered".
    load(f, f.bitAlterar, "9x");
    EXPECT_EQ(dialogs->last(), "'9x' não é um valor inteiro válido.");
}

TEST_F(INQCAN, ChangeUpdatesAndPutsTheKeptKeyBack)
{
    addSurvey(2, "VELHO", jan1, dec31);
    TfrmINQCAN f(nullptr, db());
    f.bitAlterar->click();
    f.edtNum_Idto_Inqr_Cani->setText("2");
    // Kept before the load, so that the form can put "2" back after the save empties it.
    f.GuardaChave();
    f.campoChaveExit();
    EXPECT_EQ(f.dleDes_Inqr_Cani->text(), "VELHO");
    f.dleDes_Inqr_Cani->setText("NOVO");
    f.cbbTip_Endm->setEditText("LTA");
    f.mseDat_Fim_Inqr_Cani->setDate(QDate(2024, 6, 30));
    f.bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty());
    db::Query q(db(), "SELECT descinca, tipoinca, dtfiminca FROM qe701040 WHERE numinca = 2");
    const auto r = q.exec().rows().value(0);
    EXPECT_EQ(r["descinca"].toString(), "NOVO");
    EXPECT_EQ(r["tipoinca"].toString(), "LTA");
    EXPECT_EQ(db::toDate(r["dtfiminca"]), QDate(2024, 6, 30));
    EXPECT_EQ(gNumIdtoInqrCani, "2");
    EXPECT_EQ(gDesInqrCani, "NOVO");
    // Still in change mode: the kept key back, the fields open again.
    EXPECT_EQ(f.ModoCadastro(), 'a');
    EXPECT_EQ(f.edtNum_Idto_Inqr_Cani->text(), "2");
    EXPECT_TRUE(f.edtNum_Idto_Inqr_Cani->isEnabled());
    EXPECT_TRUE(f.dleDes_Inqr_Cani->text().isEmpty());
}

TEST_F(INQCAN, DeleteRefusesASurveyThatBulletinsUse)
{
    addSurvey(1, "COM BOLETIM", jan1, dec31);
    addSurvey(2, "VAZIO", jan1, dec31);
    // A bulletin that points at survey 1 is what makes its deletion refused; survey 2 has none.
    exec("INSERT INTO qe701041 (numboletim, numdistrito, numinca) VALUES (1, 1000, 1)");
    // A number that belongs to neither survey, so a delete that touched the context would be
    // noticed.
    gNumIdtoInqrCani = "9";
    TfrmINQCAN f(nullptr, db());
    load(f, f.bitExcluir, "1");
    f.bitAtualizar->click();
    EXPECT_EQ(dialogs->texts(), QStringList{"Inquérito Canino com boletins cadastrados não pode ser excluído."});
    EXPECT_EQ(count("SELECT count(*) FROM qe701040 WHERE numinca = 1"), 1);

    dialogs->clear();
    // Cancelling clears the loaded survey but keeps the delete mode, so the next number is typed
    // without pressing Excluir again.
    f.bitCancelarClick();
    f.edtNum_Idto_Inqr_Cani->setText("2");
    f.campoChaveExit();
    f.bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << "no question before the delete";
    // The row left is survey 1, which was refused earlier.
    EXPECT_EQ(count("SELECT count(*) FROM qe701040"), 1);
    EXPECT_EQ(gNumIdtoInqrCani, "9") << "a delete leaves the work context";
    EXPECT_EQ(f.ModoCadastro(), 'e');
    EXPECT_TRUE(f.edtNum_Idto_Inqr_Cani->isEnabled());
}

TEST_F(INQCAN, AnotherDatabaseErrorOnInsertIsShownAndKeepsTheFields)
{
    // A column the form does not fill, which the database requires.
    ddl("DROP TABLE qe701040");
    // The required column has no default and the form does not know it, so every insert fails for
    // a reason other than a taken number. Such an error must reach the user and not be treated as
    // a clash to retry.
    ddl("CREATE TABLE qe701040 (numinca INTEGER NOT NULL PRIMARY KEY, descinca VARCHAR(40), tipoinca VARCHAR(3), "
        "catinca VARCHAR(15), dtinicioinca TIMESTAMP, dtfiminca TIMESTAMP, AnoReferencia VARCHAR(4), "
        "obrigatoria INTEGER NOT NULL)");
    TfrmINQCAN f(nullptr, db());
    f.bitIncluir->click();
    typeSurvey(f, "RECUSADO", "LV", "Amostral", jan1, dec31);
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown()[0].kind, ui::Kind::Error);
    EXPECT_EQ(count("SELECT count(*) FROM qe701040"), 0);
    // The typed values stay in the form, so the user does not have to enter them again.
    EXPECT_EQ(f.dleDes_Inqr_Cani->text(), "RECUSADO");
    EXPECT_EQ(f.cbbTip_Endm->currentText(), "LV");
    EXPECT_TRUE(gNumIdtoInqrCani.isEmpty());
}

TEST_F(INQCAN, ModesCancelAndFinalize)
{
    TfrmINQCAN f(nullptr, db());
    EXPECT_FALSE(f.bitAtualizar->isEnabled());
    EXPECT_FALSE(f.cbbTip_Endm->isEnabled());
    // A form that has just been opened proposes this category.
    EXPECT_EQ(f.cbbTip_Catg->currentText(), "Geral");
    f.bitAlterar->click();
    EXPECT_EQ(f.bitAtualizar->text(), "Alterar");
    // While a mode is active the other modes and Sair are locked; only Finalizar, below, opens
    // them again.
    for (QPushButton *b : {f.bitIncluir, f.bitAlterar, f.bitExcluir, f.bitConsultar, f.bitSair})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Gives the combo a value, so that the cancel has something to clear.
    f.cbbTip_Endm->setCurrentIndex(0);
    f.bitCancelar->click();
    // Cancelar empties the fields but stays in the mode, unlike Finalizar, which leaves it.
    EXPECT_EQ(f.ModoCadastro(), 'a');
    EXPECT_TRUE(f.cbbTip_Endm->currentText().isEmpty());
    EXPECT_TRUE(f.edtNum_Idto_Inqr_Cani->isEnabled());
    f.bitFinalizar->click();
    for (QPushButton *b : {f.bitIncluir, f.bitAlterar, f.bitExcluir, f.bitConsultar, f.bitSair})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(f.bitAtualizar->isEnabled());
    EXPECT_FALSE(f.edtNum_Idto_Inqr_Cani->isEnabled());
    EXPECT_FALSE(f.dleDes_Inqr_Cani->isEnabled());
    // The combos keep their state, empty.
    EXPECT_TRUE(f.cbbTip_Endm->isEnabled());
    EXPECT_TRUE(f.cbbTip_Catg->currentText().isEmpty());
    // After Finalizar another mode can be chosen, and the confirm button takes that mode's
    // caption.
    f.bitExcluir->click();
    EXPECT_EQ(f.bitAtualizar->text(), "Excluir");
}

TEST_F(INQCAN, KeptKeySurvivesClosingAndReopening)
{
    {
        TfrmINQCAN f(nullptr, db());
        f.bitConsultar->click();
        f.edtNum_Idto_Inqr_Cani->setText("12");
        f.bitFinalizar->click();
        f.bitConsultar->click(); // keeps the key text, now empty
        f.edtNum_Idto_Inqr_Cani->setText("12");
        // Replaces the empty key kept by the click above with "12".
        f.GuardaChave();
    }
    // The first form was destroyed at the end of the block, so the key and the mode found here
    // were kept outside the form object.
    TfrmINQCAN g(nullptr, db());
    EXPECT_EQ(g.ChaveGuardada(), "12");
    EXPECT_EQ(g.ModoCadastro(), 'c');
    g.edtNum_Idto_Inqr_Cani->setText("5");
    // Alterar keeps the text present at the click, "5". The "6" typed afterwards is not kept, so
    // RestauraChave brings back "5".
    g.bitAlterar->click();
    g.edtNum_Idto_Inqr_Cani->setText("6");
    g.RestauraChave();
    EXPECT_EQ(g.edtNum_Idto_Inqr_Cani->text(), "5") << "Alterar kept the text it found";
}

TEST_F(INQCAN, KeysMoveBetweenFieldsAndExitsSkipTowardsCancel)
{
    addSurvey(3, "TRES", jan1, dec31);
    TfrmINQCAN f(nullptr, db());
    f.show();
    QApplication::setActiveWindow(&f);
    f.bitAlterar->click();
    // Choosing the mode puts the focus on the number, where the keyboard steps below start.
    ASSERT_EQ(QApplication::focusWidget(), f.edtNum_Idto_Inqr_Cani);
    // Leaving towards Cancelar does not look the number up.
    f.edtNum_Idto_Inqr_Cani->setText("99");
    // There is no survey 99, so a lookup would have shown a message; the empty dialog list proves
    // that it was skipped.
    f.bitCancelar->setFocus();
    EXPECT_TRUE(dialogs->shown().isEmpty());
    f.bitCancelar->click();

    // Up moves back from the number; Enter leaves it, which loads the survey.
    f.edtNum_Idto_Inqr_Cani->setFocus();
    // Only leaving the field is checked, not which control comes before it.
    QTest::keyClick(f.edtNum_Idto_Inqr_Cani, Qt::Key_Up);
    EXPECT_NE(QApplication::focusWidget(), f.edtNum_Idto_Inqr_Cani);
    f.edtNum_Idto_Inqr_Cani->setFocus();
    f.edtNum_Idto_Inqr_Cani->setText("3");
    // Here the exit handler is not called by hand: Enter moves the focus, and the loss of focus
    // loads the survey.
    QTest::keyClick(f.edtNum_Idto_Inqr_Cani, Qt::Key_Return);
    EXPECT_EQ(f.dleDes_Inqr_Cani->text(), "TRES") << "Enter left the key field, which loaded the survey";
    EXPECT_EQ(QApplication::focusWidget(), f.dleDes_Inqr_Cani);

    // In a combo the arrows choose items; Enter moves on.
    f.cbbTip_Endm->setFocus();
    // Starting from the first item, one step down must reach "LTA" while the focus stays in the
    // combo.
    f.cbbTip_Endm->setCurrentIndex(0);
    QTest::keyClick(f.cbbTip_Endm, Qt::Key_Down);
    EXPECT_EQ(f.cbbTip_Endm->currentText(), "LTA");
    EXPECT_EQ(QApplication::focusWidget(), f.cbbTip_Endm);
    QTest::keyClick(f.cbbTip_Endm, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.cbbTip_Catg);
    QTest::keyClick(f.cbbTip_Catg, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), f.cbbTip_Catg);
}

TEST_F(INQCAN, DescriptionLookupFillsTheSurvey)
{
    addSurvey(8, "CAMPANHA OITO", QDate(2022, 5, 2), QDate(2022, 9, 30));
    // The form below is built without a connection of its own, so the shell's connection must be
    // set first.
    shell::setShellConnection(&m_db->connection());
    TfrmINQCAN f;
    f.bitConsultar->click();
    f.dleDes_Inqr_Cani->setText("OITO");
    // Part of the description is enough: "OITO" finds "CAMPANHA OITO", and the pick fills number,
    // description and dates.
    f.dleDes_Inqr_Cani->DoLookUp(f.dleDes_Inqr_Cani->text());
    EXPECT_EQ(f.edtNum_Idto_Inqr_Cani->text(), "8");
    EXPECT_EQ(f.dleDes_Inqr_Cani->text(), "CAMPANHA OITO");
    EXPECT_EQ(f.mseDat_Inic_Inqr_Cani->date(), QDate(2022, 5, 2));
    // This differs from loading by number in query mode, which locks the number field.
    EXPECT_TRUE(f.edtNum_Idto_Inqr_Cani->isEnabled()) << "a pick does not lock the number";
    // OK after a pick makes the survey current, just as after a typed number.
    f.bitAtualizar->click();
    EXPECT_EQ(gNumIdtoInqrCani, "8");
}
