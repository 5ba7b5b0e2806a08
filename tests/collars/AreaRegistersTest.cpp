// The census-plus-collar and collar-exchange registers.
#include "collars/CensitarioColeira.h"
#include "tests/collars/Fixture.h"
#include "tests/support/FailWrites.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

using namespace murva;
using namespace murva::collars;

namespace {

// Drives the two area registers, TfrmCensitarioColeira and TfrmTrocaColeira, by their captions and
// fields, then reads the result back from the tables, the form's dataset and the recorded dialogs.
// Two globals steer the forms: gNuminca is the survey new rows are written under, and gNridedis is
// the user's district, with "0" for the central level. The tests that act as the central level set
// gNridedis before they build the form. SetUp puts survey 7 in place after the base fixture has
// run, so rows seeded under another survey must stay out of the results.
class AreaRegisters : public test::CollarFixture {
protected:
    void SetUp() override
    {
        CollarFixture::SetUp();
        gNuminca = QStringLiteral("7");
    }
    // Goes through a whole new record, from &Novo to &Gravar, but does not check that the save
    // went through: callers read the last dialog or the table. A district that the list does not
    // offer makes findData return -1, which leaves the combo box with nothing selected.
    void cadastrar(TfrmCensitarioColeira &f, const QString &nome, const QString &distrito, const QString &rg = "40")
    {
        f.trigger("&Novo");
        f.dbeNome->setText(nome);
        f.dblDistrito->setCurrentIndex(f.dblDistrito->findData(distrito));
        f.dbeRG->setText(rg);
        f.trigger("&Gravar");
    }
};

// Both captions end with the user's name.
TEST_F(AreaRegisters, CaptionsEndWithTheUsersName)
{
    TfrmCensitarioColeira cc(nullptr, db());
    cc.show();
    EXPECT_EQ(cc.windowTitle(), "642 - Cadastro de \"CC - Censitario + Coleira\". Usuário:SUPERVISOR");
    TfrmTrocaColeira tc(nullptr, db());
    tc.show();
    EXPECT_EQ(tc.windowTitle(), "643 - Cadastro de \"TC - Troca de coleira. Usuário: SUPERVISOR");
}

TEST_F(AreaRegisters, NumberedPerDistrictAndSurvey)
{
    // Each seeded row shares only one half of the key with the new records: number 9 has their
    // district but survey 6, number 5 has their survey but district 2000. Numbering by district
    // alone would go on at 10 and by survey alone at 6, so the 1 and 2 expected below need both.
    exec("INSERT INTO censitario_coleira (NumInca, NumDistrito, Id_censitario_coleira, Nome, RG) VALUES "
         "(6, 3000, 9, 'OUTRO INQUERITO', 1), (7, 2000, 5, 'OUTRO DISTRITO', 1)");
    gNridedis = "0";
    TfrmCensitarioColeira f(nullptr, db());
    cadastrar(f, "AREA 1", "3000");
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso!");
    cadastrar(f, "AREA 2", "3000");
    EXPECT_EQ(scalar("SELECT Id_censitario_coleira FROM censitario_coleira WHERE Nome = 'AREA 1'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT Id_censitario_coleira FROM censitario_coleira WHERE Nome = 'AREA 2'").toInt(), 2);
    EXPECT_EQ(scalar("SELECT NumInca FROM censitario_coleira WHERE Nome = 'AREA 2'").toInt(), 7);

    // A change is written by the record's key.
    f.trigger("&Alterar");
    // The record being changed is AREA 2, the one just saved. AREA 1 has the same survey and
    // district, so its RG staying at 40 shows that the number is part of the key used.
    f.dbeRG->setText("99");
    f.trigger("&Gravar");
    EXPECT_EQ(scalar("SELECT RG FROM censitario_coleira WHERE Nome = 'AREA 2'").toInt(), 99);
    EXPECT_EQ(scalar("SELECT RG FROM censitario_coleira WHERE Nome = 'AREA 1'").toInt(), 40);

    // The central level sees every district of the survey after a refresh.
    f.trigger("&Atualizar");
    // The three are AREA 1, AREA 2 and the seeded row of district 2000; the row of survey 6 stays
    // out.
    EXPECT_EQ(f.dataset()->recordCount(), 3);
}

// The central level is offered the nine districts, not a management unit
// of the districts table; Enter moves on from every field, "Distrito:" too.
TEST_F(AreaRegisters, CentralSeesTheNineDistrictsAndEnterMovesOn)
{
    gNridedis = "0";
    TfrmCensitarioColeira f(nullptr, db());
    f.show();
    f.activateWindow();
    // Keyboard focus is only given within an active window, so the focus checks below would mean
    // nothing without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(f.dblDistrito->count(), 9);
    EXPECT_EQ(f.dblDistrito->findText("Nível Central - TAVIR"), -1);
    f.trigger("&Novo");
    for (QWidget *w : std::initializer_list<QWidget *>{f.dbeNome, f.dblDistrito}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_NE(f.focusWidget(), w) << w->objectName().toStdString();
    }
    // The last pass of the loop pressed Enter in the district list, so the focus must now be in
    // the field after it.
    EXPECT_EQ(f.focusWidget(), f.dbeRG);
}

TEST_F(AreaRegisters, DistrictUserKeepsOnlyItsDistrictAndChecksInOrder)
{
    TfrmTrocaColeira f(nullptr, db());
    ASSERT_EQ(f.dblDistrito->count(), 1);
    // The list holds only the user's own district, so a foreign one is added by hand to reach the
    // check made on saving.
    f.dblDistrito->addItem("D. S. VALDOREL", "2000"); // whatever the list offers
    // Each attempt has a single fault: first the name, then the district, then the animal count. A
    // refused save keeps the record open, which is why the later attempts press &Gravar without a
    // new &Novo.
    cadastrar(f, "", "1000");
    EXPECT_EQ(dialogs.last(), "Falta digitar o nome!");
    f.dbeNome->setText("AREA");
    f.dblDistrito->setCurrentIndex(f.dblDistrito->findData("2000"));
    f.trigger("&Gravar");
    EXPECT_EQ(dialogs.last(), "Não é permitido realizar cadastro para outro distrito.");
    f.dblDistrito->setCurrentIndex(f.dblDistrito->findData("1000"));
    f.dbeRG->clear();
    f.trigger("&Gravar");
    EXPECT_EQ(dialogs.last(), "Informe a quantidade de animais no censo canino!");
    f.dbeRG->setText("12");
    f.trigger("&Gravar");
    // Number 1 and a total of one row show that the three refused attempts wrote nothing and used
    // up no number.
    EXPECT_EQ(scalar("SELECT count(*) FROM troca_coleira WHERE NumDistrito = 1000 AND Id_troca_coleira = 1").toInt(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM troca_coleira").toInt(), 1);
}

TEST_F(AreaRegisters, OnlyTheFormsOwnBulletinCategoryBlocksADelete)
{
    exec("INSERT INTO censitario_coleira (NumInca, NumDistrito, Id_censitario_coleira, Nome, RG) VALUES (7, 1000, 1, 'A', 1)");
    exec("INSERT INTO troca_coleira (NumInca, NumDistrito, Id_troca_coleira, Nome, RG) VALUES (7, 1000, 1, 'A', 1)");
    // Both registers hold number 1 of the same district and survey, so the bulletin's category
    // 'CC' is all that ties it to the first register and not to the second.
    exec("INSERT INTO qe701041 (numboletim, numdistrito, numinca, catboletim, RaioCensitario) VALUES (1, 1000, 7, 'CC', 1)");
    TfrmCensitarioColeira cc(nullptr, db());
    ASSERT_EQ(cc.dataset()->recordCount(), 1);
    cc.trigger("&Deletar");
    EXPECT_EQ(dialogs.last(), "Este censitário faz parte de algum boletim, razão pela qual não é possível exclui-lo!");
    EXPECT_EQ(scalar("SELECT count(*) FROM censitario_coleira").toInt(), 1);

    TfrmTrocaColeira tc(nullptr, db());
    ASSERT_EQ(tc.dataset()->recordCount(), 1);
    // Declining the confirmation must leave the row in place; the same delete is then repeated
    // with a Yes.
    dialogs.answer(ui::No);
    tc.trigger("&Deletar");
    EXPECT_EQ(scalar("SELECT count(*) FROM troca_coleira").toInt(), 1);
    dialogs.answer(ui::Yes);
    tc.trigger("&Deletar");
    EXPECT_EQ(scalar("SELECT count(*) FROM troca_coleira").toInt(), 0);
    EXPECT_EQ(tc.dataset()->recordCount(), 0);
    tc.Deletar(); // its action is disabled then
    EXPECT_EQ(dialogs.last(), "Nenhum registro localizado para exclusão.");
}

} // namespace

// A save that fails leaves the form as the user left it: no number, survey
// or district put into the new record, so that saving again numbers it anew.
TEST_F(AreaRegisters, AFailedSaveLeavesTheNewRecordAsTypedAndTheNextSaveNumbersIt)
{
    gNridedis = "0";
    TfrmCensitarioColeira f(nullptr, db());
    // The returned value identifies the simulated failure and has to be kept, since stopFailing
    // needs it to lift the failure again.
    const QString falha = test::failWrites(db(), "censitario_coleira", "INSERT");
    cadastrar(f, "AREA 1", "3000");
    EXPECT_EQ(dialogs.last(), "Erro ao tentar gravar.");
    EXPECT_TRUE(dialogs.shown().last().details.startsWith(test::failureText()));
    EXPECT_EQ(scalar("SELECT count(*) FROM censitario_coleira").toInt(), 0);
    // The second save below relies on the record still being open, so there is no point in going
    // on without it.
    ASSERT_TRUE(f.dataset()->isEditing());
    EXPECT_TRUE(f.dataset()->value("Id_censitario_coleira").isNull());
    EXPECT_TRUE(f.dataset()->value("NumInca").isNull());
    EXPECT_EQ(f.dbeNome->text(), "AREA 1");

    test::stopFailing(db(), "censitario_coleira", falha);
    // Only &Gravar is pressed, so this saves the same record with the name still in it. It gets
    // number 1 because the failed attempt left no row behind.
    f.trigger("&Gravar");
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso!");
    EXPECT_EQ(scalar("SELECT Id_censitario_coleira FROM censitario_coleira WHERE Nome = 'AREA 1'").toInt(), 1);
    EXPECT_EQ(f.dataset()->value("Id_censitario_coleira").toInt(), 1);
    EXPECT_EQ(f.dataset()->value("NumInca").toInt(), 7);
}
