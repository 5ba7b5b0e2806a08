/*
 * Tests the local streets kept in qe701046 by way of two registers. TfrmCadLograd adds, changes
 * and deletes with a single OK button whose meaning depends on the button pressed before it, and
 * it also serves as a picker that hands a street to a calling screen; TfrmCadastraLograd edits the
 * rows through a dataset and has a search dialog. Each test inserts or adds the streets it needs,
 * so the expected codes and counts follow from its own rows. An answer to a question is set before
 * the call that asks it.
 */
#include "territory/CadLograd.h"
#include "territory/StreetTargets.h"
#include "tests/territory/Fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace murva;
using namespace murva::territory;

namespace {
class LocalStreets : public test::TerritoryFixture {
protected:
    // Adds a street the way a user does. The include button must be pressed first, as it gives OK
    // its meaning. The form is left in that state so the caller can look at it, and Finalizar has
    // to be called before the next use.
    void include(TfrmCadLograd &form, const QString &tipo, const QString &nome, const QString &bairro)
    {
        form.btnincluir->click();
        form.txttipolograd->setEditText(tipo);
        form.txtlograd->setText(nome);
        form.txtbairro->setText(bairro);
        form.btnok->click();
    }
};
} // namespace

TEST_F(LocalStreets, IncludingAddsWithTheNextCodeAndRefusesTheSameStreetTwice)
{
    TfrmCadLograd form;
    form.btnincluir->click();
    // OK carries the current mode in its caption.
    EXPECT_EQ(form.btnok->text(), "&Incluir");
    // Type, name and neighbourhood are checked in that order, one message for each press, and what
    // was already typed stays in place between presses.
    form.btnok->click();
    EXPECT_EQ(dialogs->last(), "Tipo de Logradouro Inválido");
    form.txttipolograd->setEditText("RUA");
    form.btnok->click();
    EXPECT_EQ(dialogs->last(), "Logradouro Inválido");
    form.txtlograd->setText("DAS FLORES");
    form.btnok->click();
    EXPECT_EQ(dialogs->last(), "Bairro Inválido Inválido");
    // Leaves the include mode without saving; the count of 1 further down would otherwise be 2.
    form.Finalizar();

    include(form, "RUA", "DAS FLORES", "CENTRO");
    EXPECT_EQ(dialogs->last(), "Logradouro Adicionado com Sucesso");
    // The table was empty, so the first code given is 1.
    EXPECT_EQ(scalar("select idlograd from qe701046 where desclograd = 'DAS FLORES'").toInt(), 1);
    EXPECT_EQ(form.txtconsultlograd->text(), "DAS FLORES") << "the search runs on the new name";
    EXPECT_EQ(form.queZPDR->rowCount(), 1);
    // The edits are emptied after a street is added, ready for another one.
    EXPECT_TRUE(form.txtlograd->text().isEmpty());
    form.Finalizar();

    // The comparison ignores case, so the same street in small letters is refused and no row is
    // added.
    include(form, "rua", "das flores", "centro");
    EXPECT_EQ(dialogs->last(), "O Logradouro Especificado já Existe");
    EXPECT_EQ(count("select count(*) from qe701046"), 1);
    form.Finalizar();

    // The neighbourhood is part of what makes a street the same: an equal type and name in another
    // one is a new street, with code 1 + 1 = 2.
    include(form, "RUA", "DAS FLORES", "SAVASSI");
    EXPECT_EQ(dialogs->last(), "Logradouro Adicionado com Sucesso");
    EXPECT_EQ(scalar("select idlograd from qe701046 where bairrolograd = 'SAVASSI'").toInt(), 2);
}

TEST_F(LocalStreets, ChangeAndDeleteNeedALoadedStreet)
{
    exec("INSERT INTO qe701046 VALUES (4, 'RUA', 'ALFA', 'CENTRO')");
    TfrmCadLograd form;
    // The fields are typed by hand and no row was loaded, so there is no code to change by. Street
    // 4 must stay ALFA.
    form.btnalterar->click();
    form.txttipolograd->setEditText("AVE");
    form.txtlograd->setText("BETA");
    form.txtbairro->setText("CENTRO");
    form.btnok->click();
    EXPECT_EQ(dialogs->last(), "Registro não encontrado!");
    EXPECT_EQ(scalar("select desclograd from qe701046").toString(), "ALFA");

    // A row loaded from the list (No to the hand-back question) is changed.
    form.txtconsultlograd->setText("al");
    // The list is searched by the beginning of the name in any case, so "al" finds ALFA.
    form.Verificar();
    dialogs->answer(ui::No);
    form.linhaEscolhida();
    // The code of the loaded row is kept in this field, which was empty in the failed attempt
    // above.
    EXPECT_EQ(form.txtidlograd->text(), "4");
    form.txtlograd->setText("BETA");
    form.btnok->click();
    EXPECT_EQ(scalar("select desclograd from qe701046 where idlograd = 4").toString(), "BETA");

    // Ends the change mode so that the next OK deletes.
    form.Finalizar();
    form.btnexcluir->click();
    // The street is called BETA by now, and a delete needs it loaded from the list just as a
    // change does.
    form.txtconsultlograd->setText("BE");
    form.Verificar();
    dialogs->answer(ui::No);
    form.linhaEscolhida();
    form.btnok->click();
    EXPECT_EQ(count("select count(*) from qe701046"), 0);
}

TEST_F(LocalStreets, ALocalStreetArrivesAsCodeZeroSequenceZero)
{
    exec("INSERT INTO qe701046 VALUES (1, 'TRV', 'DO SOL', 'CENTRO')");
    // Plays the calling screen. The receiver finds the edits by object name, so these names must
    // match the ones it looks for.
    QWidget sequencias;
    for (const char *name : {"txtCodLograd", "txtseqlograd", "txttipolograd", "txtdesclograd", "txtNum"}) {
        auto *e = new QLineEdit(&sequencias);
        e->setObjectName(QString::fromLatin1(name));
    }
    sequencias.findChild<QLineEdit *>("txtdesclograd")->setText("DO S");
    // The function tells whether the caller takes a street at the moment; here it always does.
    EditsStreetTarget target(&sequencias, [] { return true; });
    // Declared after the target, so it is destroyed before it and never outlives what it points
    // to.
    DestinoConectado plug("TfrmSequencias", &target);

    TfrmCadLograd picker;
    // The tag tells the picker which caller it serves, so it is set before the picker is shown and
    // takes over the name typed there.
    picker.setTag(1);
    picker.show();
    EXPECT_EQ(picker.txtconsultlograd->text(), "DO S") << "the caller's typed name";
    picker.Verificar();
    // Yes hands the street back, where No in the test above only loaded it.
    dialogs->answer(ui::Yes);
    picker.linhaEscolhida();
    EXPECT_EQ(dialogs->last(), "Deseja Preencher os Dados de Logradouro com os Dados Atuais ?");
    EXPECT_EQ(sequencias.findChild<QLineEdit *>("txtCodLograd")->text(), "0");
    EXPECT_EQ(sequencias.findChild<QLineEdit *>("txtseqlograd")->text(), "0");
    EXPECT_EQ(sequencias.findChild<QLineEdit *>("txttipolograd")->text(), "TRV");
    EXPECT_EQ(sequencias.findChild<QLineEdit *>("txtdesclograd")->text(), "DO SOL");

    picker.txtconsultlograd->setText("NADA");
    picker.Verificar();
    EXPECT_EQ(dialogs->last(), "Logradouro não cadastrado");
}

TEST_F(LocalStreets, TheSecondRegisterKeepsTheCodeOnChangeAndRefusesAStreetInUse)
{
    // With 3 as the highest code, the street added below gets 4.
    exec("INSERT INTO qe701046 VALUES (3, 'RUA', 'GAMA', 'CENTRO')");
    TfrmCadastraLograd form;
    form.show();
    ASSERT_EQ(form.dataset()->recordCount(), 1);
    form.Alterar();
    form.dbeDescricao->setText("GAMA NOVA");
    form.Gravar();
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(scalar("select desclograd from qe701046 where idlograd = 3").toString(), "GAMA NOVA");

    form.Novo();
    form.dbeTipo->setText("AVE");
    form.dbeDescricao->setText("DELTA");
    form.dbeBairro->setText("CENTRO");
    form.Gravar();
    EXPECT_EQ(scalar("select idlograd from qe701046 where desclograd = 'DELTA'").toInt(), 4);

    // The sample refers to its street by code 0 and the name DELTA, as local streets arrive in
    // other screens. The row's own code 4 does not appear in it, so the use can be recognised only
    // by the name.
    exec("INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca, codlograd, desclograd) "
         "VALUES ('1A1', 1, 1000, 5, 0, 'DELTA')");
    form.Atualizar();
    ASSERT_TRUE(form.dataset()->locate("idlograd", 4));
    form.Deletar();
    EXPECT_EQ(dialogs->last(), "Algum cadastro utilizou este logradouro. \rO registro não poderá ser excluído!");
    ASSERT_TRUE(form.dataset()->locate("idlograd", 3));
    // Street 3 is used by no sample, so the deletion gets as far as its question. DELTA is the one
    // row left.
    dialogs->answer(ui::Yes);
    form.Deletar();
    EXPECT_EQ(dialogs->last(), "Registro excluído com sucesso!");
    EXPECT_EQ(count("select count(*) from qe701046"), 1);
}

// The second register is captioned as itself alone; in its search dialog a
// typist's Enter walks the option and the text and only the button searches.
TEST_F(LocalStreets, TheSecondRegistersSearchMovesOnWithEnterUntilItsButton)
{
    exec("INSERT INTO qe701046 VALUES (3, 'RUA', 'GAMA', 'CENTRO'), (4, 'AVE', 'DELTA', 'SAVASSI')");
    TfrmCadastraLograd form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Cadastro de Logradouro");
    ASSERT_EQ(form.dataset()->recordCount(), 2);

    TfrmCadastraLogradConsulta consulta(&form);
    consulta.show();
    consulta.activateWindow();
    // Without an active window there is no focus widget, and the steps below could not be
    // recorded.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&consulta));
    QStringList steps;
    // Presses Enter and notes where it led. The events are processed first so that a focus change
    // has taken place, and the result is asked before the focus because an accepted dialog has
    // none worth recording.
    const auto press = [&](QWidget *w) {
        QTest::keyClick(w, Qt::Key_Return);
        QApplication::processEvents();
        QWidget *f = QApplication::focusWidget();
        steps << (consulta.result() == QDialog::Accepted ? QStringLiteral("closed")
                                                         : f ? f->objectName() : QStringLiteral("-"));
    };
    consulta.cbbOpcao->setFocus();
    // Two steps down reach the name option; the assertion makes sure of it before Enter is
    // pressed.
    QTest::keyClick(consulta.cbbOpcao, Qt::Key_Down);
    QTest::keyClick(consulta.cbbOpcao, Qt::Key_Down);
    ASSERT_EQ(consulta.cbbOpcao->currentText(), "LOGRADOURO");
    press(consulta.cbbOpcao);
    // Part of the name in small letters is enough to find DELTA.
    QTest::keyClicks(consulta.edtTexto, "delt");
    press(consulta.edtTexto);
    EXPECT_EQ(form.dataset()->recordCount(), 2) << "nothing searched before the button";
    press(consulta.btnOK);
    EXPECT_EQ(steps, QStringList({"edtTexto", "btnOK", "closed"}));
    ASSERT_EQ(form.dataset()->recordCount(), 1);
    EXPECT_EQ(form.dataset()->value("desclograd").toString(), "DELTA");
    EXPECT_TRUE(dialogs->texts().isEmpty());
}
