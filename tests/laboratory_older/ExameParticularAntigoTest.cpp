/*
 * Drives the exam screen in two ways: its static rules and database writes are called directly,
 * and the live form is worked through clicks, keys, focus changes and leave handlers. The fixture
 * opens a new form for each test, against a district with one registered block. Results are read
 * back from the fields, from the rows of ExameParticular and from the message texts collected in
 * dialogs. Answers to questions and handlers for modal windows are set before the step that opens
 * them, because that step returns only when the window is done.
 */
#include "laboratory/ExameParticularAntigo.h"
#include "shell/RecordInfo.h"
#include "territory/StreetHandBack.h"
#include "tests/support/TypedNumbers.h"
#include "tests/support/Leave.h"
#include "tests/support/Today.h"
#include "tests/laboratory/LabFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace murva;
using namespace murva::laboratory;

namespace {

TEST(ExameParticularAntigoRules, BlockCepAndLiteralSearch)
{
    // Blanks inside the number go as well as those around it: " 4 56" becomes "456" and is then
    // filled with zeros to five digits.
    EXPECT_EQ(ExameParticularAntigo::formataQuarteirao(" 4 56"), "00456");
    // Five is a minimum width, not a limit: six digits come back uncut.
    EXPECT_EQ(ExameParticularAntigo::formataQuarteirao("123456"), "123456");
    EXPECT_EQ(ExameParticularAntigo::cepSemMascara("12345-678"), "12345678");
    // The text's own _ and % are escaped with a backslash before the outer % signs are put round
    // it. Without that, a typed "A_B" would also match "AXB", which the search dialog's test below
    // checks on real rows.
    EXPECT_EQ(ExameParticularAntigo::padraoContem("A_B%"), "%A\\_B\\%%");
}

class ExameParticularAntigoTest : public test::LabFixture {
protected:
    void SetUp() override
    {
        LabFixture::SetUp();
        // Set before the form is built, and equal to the nridedis of the block inserted next, so
        // that the form works in the district that owns the block.
        gCodDistrito = QStringLiteral("1000");
        // The one block the tests can use. "00456" is accepted because of this row, and "99" is
        // refused because it has none.
        exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm) VALUES (1000, 1, '00456')");
        form = std::make_unique<TfrmExameParticular>();
        form->show();
    }
    void TearDown() override
    {
        // The form goes while the fixture still stands. Left to the member's own destructor, it
        // would outlive LabFixture::TearDown().
        form.reset();
        LabFixture::TearDown();
    }
    void exame(int codigo, const QString &dono)
    {
        // Writes the row past the form, with a fixed dog name and no author or date stamps. Tests
        // that need those columns set them with a further UPDATE.
        exec("INSERT INTO ExameParticular (CodigoExameParticular, Proprietario, NomeCao) VALUES (:c, :p, 'REX')",
             {{"c", codigo}, {"p", dono}});
    }
    std::unique_ptr<TfrmExameParticular> form;
};

// A message box or another window taking the focus is no leaving: the block
// is checked, and the slaughter date hands on to "Gravar", only when the
// field is left for another control.
TEST_F(ExameParticularAntigoTest, FieldsAreCheckedWhenLeftNotWhenAnotherWindowTakesTheFocus)
{
    form->activateWindow();
    // Focus changes reach a widget only in an active window, so the test stops here if the window
    // system does not grant that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->btnNovo->click();
    form->dbeNumeroQuarteirao->setFocus();
    form->dbeNumeroQuarteirao->setText("99");
    // Drops whatever opening the new record may have reported, so the empty list expected below
    // speaks of the focus loss alone.
    dialogs->clear();
    test::focusTakenByAnotherWindow(form->dbeNumeroQuarteirao);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(form->dbeNumeroQuarteirao->text(), "99");
    // This is the real leaving: focus passes to another control of the same form, and the block
    // check runs on "99".
    form->dbeDataSacrificio->setFocus();
    EXPECT_EQ(dialogs->texts(), QStringList{"Quarteirão não Cadastrado"});
    // Focus is put back on the date first, since the refusal just before may have moved it. The
    // simulated loss has to start from this field.
    form->dbeDataSacrificio->setFocus();
    test::focusTakenByAnotherWindow(form->dbeDataSacrificio);
    // Had the loss counted as leaving, the focus would now be on the save button.
    EXPECT_EQ(QApplication::focusWidget(), form->dbeDataSacrificio);
}

TEST_F(ExameParticularAntigoTest, NewExamIsNormalisedCheckedAndSaved)
{
    const test::TodayWindow today;
    form->btnNovo->click();
    EXPECT_TRUE(today.holdsText(form->dbeDataDenuncia->text()));
    // The name is trimmed, runs of blanks shrink to one and each word gets a capital, "da"
    // included. The Ã stays a capital while the O after it is lowered, so the expected text is
    // "JoÃo" and not "João".
    form->dbeProprietario->setText("  joÃO   da silva");
    form->sairNome(form->dbeProprietario);
    EXPECT_EQ(form->dbeProprietario->text(), "JoÃo Da Silva");

    form->dbeNumeroQuarteirao->setText("99");
    // A refused block also empties the field, so the wrong number cannot be saved by pressing on.
    EXPECT_FALSE(form->sairQuarteirao());
    EXPECT_EQ(dialogs->last(), "Quarteirão não Cadastrado");
    EXPECT_EQ(form->dbeNumeroQuarteirao->text(), "");
    form->dbeNumeroQuarteirao->setText(" 4 56");
    EXPECT_TRUE(form->sairQuarteirao());
    EXPECT_EQ(form->dbeNumeroQuarteirao->text(), "00456");

    // Seven and nine digits, one on each side of the eight a postal code needs.
    for (const char *cep : {"1234567", "123456789"}) {
        SCOPED_TRACE(cep);
        form->dbeCEP->setText(QString::fromLatin1(cep));
        EXPECT_FALSE(form->sairCep());
        EXPECT_EQ(dialogs->last(), "Cep Invalido!");
        EXPECT_EQ(form->dbeCEP->text(), "");
    }

    // the grid picker's hand-back (tag 3) writes street and postal code
    territory::LogradouroEscolhido rua{10, 0, "R", "RUA DAS FLORES", {}, {}, "12345678"};
    // The hand-back returns true because the form is in the middle of an insertion. The same call
    // after the save returns false.
    EXPECT_TRUE(territory::devolverLogradouro("TfrmPesquisalogradpadrao", "3", rua));
    EXPECT_EQ(form->dbeLogradouro->text(), "RUA DAS FLORES");
    // The picker delivers eight bare digits and the field shows them with the hyphen. The saved
    // row holds the bare digits again.
    EXPECT_EQ(form->dbeCEP->text(), "12345-678");

    form->cbxDestinoAnimal->setCurrentText("5 - Eutanásia Particular");
    ASSERT_TRUE(form->gravar());
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    {
        // Read, then let go: the screen saves on this connection next.
        db::Query q(db(), "SELECT CodigoExameParticular, Proprietario, NumeroQuarteirao, CEP, InseridoPor, DestinoAnimal"
                          " FROM ExameParticular");
        q.exec();
        ASSERT_TRUE(q.next());
        // With no rows in the table the first key is 1.
        EXPECT_EQ(q.value(0).toInt(), 1);
        EXPECT_EQ(q.value(1).toString(), "JoÃo Da Silva");
        // The block is stored as a number, so its leading zeros are lost in the row. The field
        // still shows "00456" after the save, because the zeros are filled in again for display.
        EXPECT_EQ(q.value(2).toInt(), 456);
        EXPECT_EQ(q.value(3).toString(), "12345678");
        EXPECT_EQ(q.value(4).toInt(), 77);
        EXPECT_EQ(q.value(5).toString(), "5 - Eutanásia Particular");
    }
    EXPECT_EQ(form->dbeNumeroQuarteirao->text(), "00456");

    // not editing: the picker writes nothing
    EXPECT_FALSE(territory::devolverLogradouro("TfrmPesquisalogradpadrao", "3", rua));

    // the next one takes the largest key plus one
    exame(7, "OUTRO");
    // The keys present are now 1 and 7. The next one is 8, so the gap from 2 to 6 is not filled.
    form->btnNovo->click();
    form->dbeProprietario->setText("Novo");
    ASSERT_TRUE(form->gravar());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ExameParticular WHERE CodigoExameParticular = 8"), 1);
}

// The exam's numbers are whole, as the screen shows them: each field takes
// digits only and stores what it shows ("1,5" was stored as nothing).
TEST_F(ExameParticularAntigoTest, TheNumbersStoreWhatTheirFieldsShow)
{
    const test::ProgramFormats formats;
    for (const test::TypedNumber &c : test::typedIntoAWholeNumber()) {
        SCOPED_TRACE(c.typed.toStdString());
        // Leaves one row per round, which lets the SELECT below do without a WHERE.
        exec("DELETE FROM ExameParticular");
        form->btnNovo->click();
        form->dbeProprietario->setText("DONO");
        // Real key presses are needed here: setText() does not pass through the filter that keeps
        // other characters out, as the last part of this test uses on purpose.
        QTest::keyClicks(form->dbeNumeroLogradouro, c.typed);
        QTest::keyClicks(form->dbeAreaAbrangencia, c.typed);
        EXPECT_EQ(form->dbeNumeroLogradouro->text(), c.shows);
        EXPECT_EQ(form->dbeAreaAbrangencia->text(), c.shows);
        ASSERT_TRUE(form->gravar()) << dialogs->texts().join("|").toStdString();
        {
            db::Query q(db(), "SELECT NumeroLogradouro, AreaAbrangencia FROM ExameParticular");
            q.exec();
            ASSERT_TRUE(q.next());
            EXPECT_DOUBLE_EQ(q.value(0).toDouble(), *c.stored);
            EXPECT_DOUBLE_EQ(q.value(1).toDouble(), *c.stored);
        }
        // The expected text is built from the stored number and not from c.shows, as the number is
        // what has to survive the save.
        EXPECT_EQ(form->dbeNumeroLogradouro->text(), QString::number(qint64(*c.stored)));
    }
    // One typed by no key (a value put there by the screen) that is no whole
    // number stops the save in the conversion's words.
    form->btnNovo->click();
    form->dbeProprietario->setText("OUTRO");
    form->dbeNumeroLogradouro->setText("1,5");
    dialogs->clear();
    EXPECT_FALSE(form->gravar());
    EXPECT_EQ(dialogs->texts(), QStringList{"'1,5' não é um valor inteiro válido."});
    // The refusal comes before anything is written, so no half-filled exam is left behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ExameParticular WHERE Proprietario = 'OUTRO'"), 0);
}

// The street-type list shows the type's name and stores its short code, as
// the address database's streets carry it.
TEST_F(ExameParticularAntigoTest, StreetTypeIsStoredAsItsShortCode)
{
    exec("INSERT INTO TipoLogradouro (CodigoTipoLogradouro, TipoLogradouro, TipoPadrao) VALUES (1, 'AVENIDA', 'AV')");
    exec("INSERT INTO TipoLogradouro (CodigoTipoLogradouro, TipoLogradouro, TipoPadrao) VALUES (2, 'RUA', 'R')");
    // The form from SetUp() was built before these types existed, so a new one is needed for its
    // list to hold them. The new form is constructed before the assignment destroys the old one.
    form = std::make_unique<TfrmExameParticular>();
    form->show();
    struct Caso {
        const char *nome;
        const char *guardado; // as an older row holds it
        const char *mostrado;
        const char *regravado;
    };
    // "R" is found in the list and shown by name. "TV" has no entry, so the code itself is shown
    // and must come back unchanged: opening and saving an old exam may not wipe its street type.
    const Caso casos[] = {
        {"short code", "R", "RUA", "R"},
        {"a type the list lacks", "TV", "TV", "TV"},
    };
    exame(1, "ANA");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec("UPDATE ExameParticular SET TipoLogradouro = :t", {{"t", c.guardado}});
        form->atualizar();
        // Checked before editing starts, so it covers how a stored code is shown when a row is
        // merely loaded.
        EXPECT_EQ(form->dblTipoLogradouro->currentText(), c.mostrado);
        form->btnAlterar->click();
        ASSERT_TRUE(form->gravar());
        // Blanks around the stored code are dropped before comparing, so padding in the column
        // makes no difference.
        EXPECT_EQ(scalar("SELECT TipoLogradouro FROM ExameParticular").toString().trimmed(), c.regravado);
    }

    form->btnAlterar->click();
    // Chosen by the name on show, "AVENIDA", while the row must receive "AV".
    form->dblTipoLogradouro->setCurrentIndex(form->dblTipoLogradouro->findText("AVENIDA"));
    ASSERT_TRUE(form->gravar());
    EXPECT_EQ(scalar("SELECT TipoLogradouro FROM ExameParticular").toString().trimmed(), "AV");
    EXPECT_EQ(form->dblTipoLogradouro->currentText(), "AVENIDA");
}

TEST_F(ExameParticularAntigoTest, ClosingAnUnfinishedEdit)
{
    exame(1, "ANA");
    form->atualizar();
    form->btnAlterar->click();
    form->dbeProprietario->setText("MUDADO");
    // The question asks whether to continue the operation, so Yes keeps the window open and the
    // edit alive, and No closes it and drops the change.
    dialogs->answer(ui::Yes);
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->estado(), TfrmExameParticular::Estado::Alteracao);
    EXPECT_EQ(dialogs->last(),
              "Operação de Inserção ou Alteração ainda não foi concluida.\n                Deseja continuar a operação!");
    dialogs->answer(ui::No);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(scalar("SELECT Proprietario FROM ExameParticular").toString(), "ANA");
}

TEST_F(ExameParticularAntigoTest, DeleteAndRecordInformation)
{
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (77, 1000, 'MARIA')");
    exame(1, "ANA");
    // The insertion stamp is set and the modification stamp stays null, which is why the second
    // label is expected to be hidden.
    exec("UPDATE ExameParticular SET InseridoPor = 77, InseridoEm = :t", {{"t", QDateTime(QDate(2026, 3, 1), QTime(9, 30))}});
    form->atualizar();
    QString inserido;
    // Starts at the value the test rejects, so it fails if the dialog never opens.
    bool modificadoVisivel = true;
    onModal([&](QDialog &d) {
        auto &info = static_cast<shell::TfrmInformacoesRegistro &>(d);
        inserido = info.lblInseridoPor->text();
        // Asks whether the label is shown relative to its dialog, which does not depend on the
        // dialog itself being on screen.
        modificadoVisivel = info.lblModificadoPor->isVisibleTo(&info);
        return 0;
    });
    form->informacoes();
    EXPECT_TRUE(inserido.contains("MARIA"));
    EXPECT_FALSE(modificadoVisivel);

    dialogs->answer(ui::No);
    form->btnDeletar->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ExameParticular"), 1);
    dialogs->answer(ui::Yes);
    form->btnDeletar->click();
    EXPECT_EQ(dialogs->last(),
              "Este registro será excluído definitivamente, e não poderá ser recuperado!\"Deseja continuar a exclusão?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ExameParticular"), 0);
}

TEST_F(ExameParticularAntigoTest, SearchDialogFindsLiterally)
{
    // Placed first on purpose: if the underscore of "A_B" worked as a wildcard, the search would
    // stop at this row.
    exame(1, "AXB SOUZA");
    exame(2, "ANA A_B");
    QStringList mensagens;
    int linhaAchada = -1;
    onModal([&](QDialog &d) {
        auto &c = static_cast<TfrmExameParticularConsulta &>(d);
        // Each click runs into the next check: no field chosen, then a text of blanks only, then a
        // text no row holds. The fourth finds its row and adds no message.
        c.bmpLocalizar->click();
        c.cbbParametroProcura->setCurrentIndex(0);
        c.edtParametro->setText("  ");
        c.bmpLocalizar->click();
        c.edtParametro->setText("ZZZ");
        c.bmpLocalizar->click();
        c.edtParametro->setText("A_B");
        c.bmpLocalizar->click();
        // Read while the dialog is still open, which shows that the form's grid moves at once and
        // not on closing.
        linhaAchada = form->linhaAtual();
        mensagens = dialogs->texts();
        return 0;
    });
    form->btnConsultar->click();
    EXPECT_EQ(mensagens, QStringList({"Falta selecionar o campo procurado.", "Falta digitar o texto da procura.",
                                      "Registro não encontrado!"}));
    // Rows count from 0, so 1 is the second exam.
    EXPECT_EQ(linhaAchada, 1);
    EXPECT_EQ(form->dbeProprietario->text(), "ANA A_B");
}

// The exam's writes, called as the screen calls them, without a window.
TEST_F(ExameParticularAntigoTest, TheExamsWritesWorkWithoutTheScreen)
{
    // Nothing below may rely on a form. TearDown() resets the empty pointer again, which does
    // nothing.
    form.reset();
    exame(4, "ANA");
    const QVariantMap valores{{"proprietario", "BIA"}, {"nomecao", "TOTO"}, {"numeroquarteirao", 456.0},
                              {"datacoleta", QDateTime(QDate(2024, 3, 2), QTime(0, 0))}};
    // The -1 asks for a new exam, whose code is the largest plus one: 4 is there, so 5 is
    // returned. The last argument goes to InseridoPor here, and to ModificadoPor when an existing
    // code is given.
    const qint64 novo = ExameParticularAntigo::grava(db(), valores, -1, 77.0);
    EXPECT_EQ(novo, 5) << "the next code";
    EXPECT_EQ(count("SELECT COUNT(*) FROM ExameParticular WHERE CodigoExameParticular = 5 AND Proprietario = 'BIA' "
                    "AND NomeCao = 'TOTO' AND NumeroQuarteirao = 456 AND InseridoPor = 77 AND InseridoEm IS NOT NULL "
                    "AND ModificadoPor IS NULL"),
              1);

    // With an existing code the row is changed in place and that same code is returned.
    EXPECT_EQ(ExameParticularAntigo::grava(db(), {{"proprietario", "CIDA"}, {"nomecao", "TOTO"}}, 4, 78.0), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ExameParticular WHERE CodigoExameParticular = 4 AND Proprietario = 'CIDA' "
                    "AND ModificadoPor = 78 AND ModificadoEm IS NOT NULL"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ExameParticular WHERE Proprietario = 'BIA'"), 1) << "the other exam untouched";

    // A column the table lacks: nothing is written.
    EXPECT_THROW(ExameParticularAntigo::grava(db(), {{"proprietario", "DORA"}, {"naoexiste", 1}}, -1, 77.0),
                 db::DbError);
    // Still the exams 4 and 5: the known column did not get through on its own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ExameParticular"), 2);

    ExameParticularAntigo::exclui(db(), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ExameParticular"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ExameParticular WHERE CodigoExameParticular = 5"), 1);
}

} // namespace
