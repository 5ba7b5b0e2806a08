/*
 * Drives the sampling-unit, focus and tract forms through their own widgets and slots, then judges
 * them by the dialogs recorded and the rows stored. Lookup data (areas, streets, house
 * coordinates) is seeded through execPadrao and the survey's own tables through exec, in both
 * cases before the form that needs them is built. The current district is the global gNridedis, so
 * a test that needs another one sets it before constructing the form. Modal windows block the call
 * that opens them, so their answers or handlers are prepared beforehand.
 */
#include "territory/Amostral.h"
#include "territory/Raio.h"
#include "tests/territory/Fixture.h"
#include "tests/support/Leave.h"

#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace murva;
using namespace murva::territory;

namespace {
class SurveyRegisters : public test::TerritoryFixture {
protected:
    // Nothing is checked here: a refused save just ends with the form destroyed, and the caller
    // reads the outcome from the last dialog and the table. gNridedis keeps the given district
    // after the return.
    void novaAmostral(const QString &distrito, const QString &ano)
    {
        gNridedis = distrito;
        TfrmAmostral form;
        form.show();
        form.Novo();
        form.dbeAno->setText(ano);
        form.dbeNome->setText("UNIDADE");
        form.Gravar();
    }
    // A new focus typed on street 10, block 45 of area 11.
    static void novoFoco(TfrmRaio &form, const QString &numero)
    {
        form.Novo();
        form.dbeAreaAbrangencia->setText("11");
        form.dbeQuadra->setText("45");
        // setText moves no focus, so the block's leave handler is called by hand; it turns 45 into
        // 00045. The area must already be filled in, because the block is looked up within it.
        form.quadraSaida();
        // Index 0 exists only if the test has put a row in tipoLogradouro before building the
        // form.
        form.dblTipoLogr->setCurrentIndex(0);
        form.dbeCodLograd->setText("10");
        form.dbeLogradouro->setText("DAS FLORES");
        form.dbeBairro->setText("CENTRO");
        form.dbeNumero->setText(numero);
    }
};
} // namespace

TEST_F(SurveyRegisters, SamplingUnitsAreNumberedPerDistrictAndNeedAFourDigitYear)
{
    novaAmostral("2000", "2005");
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso! \rO código do amostral é: 1 ");
    // The same district with another year gets number 2, so a new year does not restart the count.
    // District 4000 then starts again at 1.
    novaAmostral("2000", "2006");
    novaAmostral("4000", "2005");
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso! \rO código do amostral é: 1 ");
    EXPECT_EQ(count("select count(*) from Amostral where numinca = 5 and numDistrito = 2000"), 2);
    EXPECT_EQ(scalar("select max(codAmostral) from Amostral where numDistrito = 2000").toInt(), 2);

    novaAmostral("4000", "98");
    EXPECT_EQ(dialogs->last(), "Formatação errada no campo ano. Ele devera ser de 4 dígitos.");
    // The one row is the 2005 unit saved earlier: the refused year 98 left nothing behind.
    EXPECT_EQ(count("select count(*) from Amostral where numDistrito = 4000"), 1);

    // A change keeps the number; a delete asks first.
    gNridedis = "2000";
    TfrmAmostral form;
    form.show();
    // Three units are stored, but the form lists the two of district 2000. The change and the
    // deletions below act on the current row, so the test stops here if the list is wrong.
    ASSERT_EQ(form.dataset()->recordCount(), 2);
    form.Alterar();
    form.dbeNome->setText("OUTRA");
    form.Gravar();
    EXPECT_EQ(count("select count(*) from Amostral where nome = 'OUTRA' and numDistrito = 2000"), 1);
    // The answer is set before the call because the question is asked and answered inside Deletar.
    // No keeps both rows, Yes leaves one.
    dialogs->answer(ui::No);
    form.Deletar();
    EXPECT_EQ(count("select count(*) from Amostral where numDistrito = 2000"), 2);
    dialogs->answer(ui::Yes);
    form.Deletar();
    EXPECT_EQ(count("select count(*) from Amostral where numDistrito = 2000"), 1);
}

TEST_F(SurveyRegisters, AFocusTakesItsCoordinatesFromTheAddressDatabase)
{
    // Area 21 belongs to another sanitary district and is here to be left out of the form's list.
    execPadrao("INSERT INTO AreaAbrang (COD_AREA_ABRN, DES_AREA_ABRN, COD_DITR_SANI) VALUES (11, 'ONZE', 1), "
               "(21, 'VINTE E UM', 2)");
    // House numbers are stored as five-digit text, so the typed 100 has to be matched with '00100'
    // to yield 7.5.
    execPadrao("INSERT INTO LogradouroImovel (Num_Logr, Num_Imov, Val_Cood_X, Val_Cood_Y) VALUES (10, '00100', 7.5, -3.5)");
    execPadrao("INSERT INTO tipoLogradouro (TIP_LOGR, DES_TIP_LOGR) VALUES ('RUA', 'RUA')");
    exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm) VALUES (1000, 11, '00045')");
    TfrmRaio form;
    form.show();
    EXPECT_EQ(form.dblDescricaoArea->count(), 1) << "the district's own areas";

    const auto fill = [&](const QString &numero) { novoFoco(form, numero); };
    fill("100");
    EXPECT_EQ(form.dbeQuadra->text(), "00045");
    EXPECT_TRUE(dialogs->texts().isEmpty()) << "a registered block asks nothing";
    QString memo;
    // The notice is open only while Gravar runs, so its text is copied out from inside the
    // handler. Other dialogs are accepted unread.
    onModal([&](QDialog &d) {
        auto *notice = qobject_cast<TfrmInformaCodgo *>(&d);
        if (notice)
            memo = notice->memDescricao->toPlainText();
        return int(QDialog::Accepted);
    });
    form.Gravar();
    // The notice shows the code padded to two digits, while the row holds plain 1.
    EXPECT_TRUE(memo.startsWith("Código do registro : 01\n")) << memo.toStdString();
    EXPECT_DOUBLE_EQ(scalar("select cooX from Raio where CodRaio = 1 and numDistrito = 1000 and numInca = 5").toDouble(),
                     7.5);
    EXPECT_EQ(scalar("select numQuart from Raio where CodRaio = 1").toString(), "00045");

    // Street 10 has coordinates for house 100 alone. The focus is still saved, as number 2, with
    // both coordinates null.
    fill("5000");
    form.Gravar();
    EXPECT_EQ(count("select count(*) from Raio where CodRaio = 2 and cooX is null and cooY is null"), 1)
        << "no house number near enough: no coordinates";

    form.Novo();
    form.Gravar();
    EXPECT_EQ(dialogs->last(), "Falta preencher o código da área de abrangência!");
}

TEST_F(SurveyRegisters, ACentralUsersTractTakesTheNextNumberOfItsDistrictAndACitedOneStays)
{
    exec("INSERT INTO Censitario (NumInca, NumDistrito, CodCen, Nome, RG) VALUES (5, 3000, 1, 'A', 3), (5, 1000, 7, 'B', 1)");
    // District "0" stands for the central user, who sees the tracts of every district once the
    // list is refreshed.
    gNridedis = "0";
    TfrmCensitario form;
    form.show();
    EXPECT_EQ(form.dataset()->recordCount(), 0) << "a central user starts with an empty list";
    form.Atualizar();
    EXPECT_EQ(form.dataset()->recordCount(), 2);
    form.Novo();
    // The saves that follow are refused one reason at a time: name, then district, then number of
    // dogs. The same new record stays open throughout, so each step adds just the missing value.
    form.Gravar();
    EXPECT_EQ(dialogs->last(), "Falta digitar o nome!");
    // The refused field turns yellow and takes the focus; leaving it,
    // untouched, gives it its colour back.
    EXPECT_TRUE(form.dbeNome->styleSheet().contains("yellow"));
    // Focus events need an active window; without one, leaving the field would not restore its
    // colour.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.dbeNome->setFocus();
    form.dbeRg->setFocus();
    EXPECT_TRUE(form.dbeNome->styleSheet().isEmpty()) << form.dbeNome->styleSheet().toStdString();
    form.dbeNome->setText("NOVO");
    form.Gravar();
    EXPECT_EQ(dialogs->last(), "Selecione o distrito!");
    // The district is picked by the key stored with the item, not by its displayed text.
    form.dblDistrito->setCurrentIndex(form.dblDistrito->findData("3000"));
    form.Gravar();
    EXPECT_EQ(dialogs->last(), "Informe a quantidade de animais no censo canino!");
    form.dbeRg->setText("12");
    form.Gravar();
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    // District 3000 already had tract 1 and district 1000 had tract 7. The new tract gets 2, not
    // 8, so the highest number is taken within the chosen district.
    EXPECT_EQ(count("select count(*) from Censitario where NumDistrito = 3000 and CodCen = 2 and NumInca = 5"), 1);

    // This bulletin cites tract 1 of district 3000, which is what blocks the deletion below.
    exec("INSERT INTO qe701041 (numboletim, numdistrito, numinca, catboletim, raiocensitario) VALUES (1, 3000, 5, 'RH', 1)");
    form.Atualizar();
    // CodCen alone is enough to find the row: the list holds 1 and 2 of district 3000 and 7 of
    // district 1000.
    ASSERT_TRUE(form.dataset()->locate("CodCen", 1));
    form.Deletar();
    EXPECT_EQ(dialogs->last(), "Este censitário faz parte de algum boletim, razão pela qual não é possível exclui-lo!");
    EXPECT_EQ(count("select count(*) from Censitario where NumDistrito = 3000"), 2);
}

// A focus takes the coordinates of its own house number, none when the
// address database has none for that number (a neighbour on the same side is
// not the case's house); the postal code is kept as its eight digits; the
// notice opens 170 high with its details hidden, and "Detalhes >>>" shows them
// at 360 and hides them again at 170.
TEST_F(SurveyRegisters, AFocusKeepsItsOwnHousesCoordinatesAndThePostalCodesDigits)
{
    execPadrao("INSERT INTO AreaAbrang (COD_AREA_ABRN, DES_AREA_ABRN, COD_DITR_SANI) VALUES (11, 'ONZE', 1)");
    // House 3 is the street's sole entry. The second case, house 5, is odd too and two numbers
    // away, so a nearest-house search would wrongly give it 3.5.
    execPadrao("INSERT INTO LogradouroImovel (Num_Logr, Num_Imov, Val_Cood_X, Val_Cood_Y) VALUES (10, '00003', 3.5, -3.5)");
    execPadrao("INSERT INTO tipoLogradouro (TIP_LOGR, DES_TIP_LOGR) VALUES ('RUA', 'RUA')");
    exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm) VALUES (1000, 11, '00045')");
    TfrmRaio form;
    form.show();
    struct Caso {
        const char *numero, *cep;
        QVariant x, cepGuardado;
    };
    // An empty QVariant means the column must be null.
    const QList<Caso> casos{{"3", "12345678", 3.5, "12345678"}, {"5", "", QVariant(), QVariant()}};
    for (int i = 0; i < casos.size(); ++i) {
        const Caso &c = casos.at(i);
        SCOPED_TRACE(c.numero);
        novoFoco(form, c.numero);
        form.dbeCEP->setText(c.cep);
        QList<QPair<int, bool>> alturas; // height, details shown
        // The handler writes to this turn's list by reference, so each turn installs its own
        // before saving.
        onModal([&](QDialog &d) {
            auto *notice = qobject_cast<TfrmInformaCodgo *>(&d);
            if (notice) {
                // isHidden reads the memo's own flag, which does not depend on the notice itself
                // being on screen.
                const auto ver = [&] { alturas << qMakePair(notice->height(), !notice->memDescricao->isHidden()); };
                ver();
                notice->btnDetalhes->click();
                ver();
                notice->btnDetalhes->click();
                ver();
            }
            return int(QDialog::Accepted);
        });
        form.Gravar();
        const QString where = QStringLiteral(" from Raio where CodRaio = %1 and numDistrito = 1000").arg(i + 1);
        EXPECT_EQ(scalar("select cooX" + where).isNull(), c.x.isNull());
        EXPECT_EQ(scalar("select cooX" + where).toDouble(), c.x.toDouble());
        EXPECT_EQ(scalar("select cep" + where).isNull(), c.cepGuardado.isNull());
        if (!c.cepGuardado.isNull())
            EXPECT_EQ(scalar("select cep" + where).toString(), c.cepGuardado.toString());
        EXPECT_EQ(alturas, (QList<QPair<int, bool>>{{170, false}, {360, true}, {170, false}}));
    }
}


// The street is searched by Enter in its name or code field, never by Tab;
// the block and the postal code are checked at every leave, typed or not.
TEST_F(SurveyRegisters, AFocusSearchesTheStreetOnEnterAndChecksBlockAndPostalCodeAtEveryLeave)
{
    execPadrao("INSERT INTO AreaAbrang (COD_AREA_ABRN, DES_AREA_ABRN, COD_DITR_SANI) VALUES (11, 'ONZE', 1)");
    execPadrao("INSERT INTO tipoLogradouro (TIP_LOGR, DES_TIP_LOGR) VALUES ('RUA', 'RUA')");
    // Number 10 ties the street's name, neighbourhood and postal code together across these
    // tables; the search follows it to fill the other fields.
    execPadrao("INSERT INTO LogradouroNome (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR) VALUES (10, 1, 'RUA', "
               "'SANTOS DUMONT')");
    execPadrao("INSERT INTO Bairro (NUM_BAIR, NOM_BAIR) VALUES (1, 'CENTRO')");
    execPadrao("INSERT INTO BairroLogradouro (NUM_LOGR, NUM_BAIR) VALUES (10, 1)");
    execPadrao("INSERT INTO CEPLogradouro (NUM_CEP, NUM_LOGR) VALUES ('30100000', 10)");
    exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm) VALUES (1000, 11, '00045')");
    TfrmRaio form;
    // Leaving a field is a focus event, so the window must really be active before keys are sent.
    ASSERT_TRUE(test::showActive(form));
    form.Novo();
    const auto key = test::pressIn;

    // Tab after a name moves on and keeps the name; Enter searches it.
    form.dbeLogradouro->setFocus();
    QTest::keyClicks(form.dbeLogradouro, QStringLiteral("SANTOS"));
    key(form.dbeLogradouro, Qt::Key_Tab);
    EXPECT_EQ(form.dbeLogradouro->text(), "SANTOS");
    EXPECT_TRUE(form.dbeCodLograd->text().isEmpty());
    // One street matches the partial name, so it is filled in directly, with no list to choose
    // from.
    key(form.dbeLogradouro, Qt::Key_Return);
    EXPECT_EQ(form.dbeLogradouro->text(), "SANTOS DUMONT");
    EXPECT_EQ(form.dbeCodLograd->text(), "10");
    EXPECT_EQ(form.dbeBairro->text(), "CENTRO");
    EXPECT_NE(form.focusWidget(), form.dbeLogradouro) << "Enter then moves on";

    // The code likewise: Tab leaves the name empty, Enter fills it.
    form.dbeLogradouro->clear();
    // Code 10 stays in its field, so the name and neighbourhood that come back can only come from
    // the search by code.
    form.dbeBairro->clear();
    key(form.dbeCodLograd, Qt::Key_Tab);
    EXPECT_TRUE(form.dbeLogradouro->text().isEmpty());
    key(form.dbeCodLograd, Qt::Key_Return);
    EXPECT_EQ(form.dbeLogradouro->text(), "SANTOS DUMONT");
    EXPECT_EQ(form.dbeBairro->text(), "CENTRO");

    // A block left untouched is padded and looked up all the same; a postal
    // code left untouched is searched all the same.
    form.dbeAreaAbrangencia->setText("11");
    // setText leaves the field's modified flag off, which makes this a block nobody typed. 99 is
    // not registered, as the area has just 00045.
    form.dbeQuadra->setText("99");
    dialogs->clear();
    dialogs->answer(ui::Yes);
    key(form.dbeQuadra, Qt::Key_Tab);
    EXPECT_EQ(form.dbeQuadra->text(), "00099");
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(dialogs->last().startsWith("O quarteirão não esta cadastrado nesta área de abrangência!"));
    form.dbeCEP->setText("99999999");
    // Emptying the record lets the next check prove that this leave gave exactly one message.
    dialogs->clear();
    key(form.dbeCEP, Qt::Key_Tab);
    EXPECT_EQ(dialogs->texts(), QStringList{"CEP não encontrado!"});
}

TEST_F(SurveyRegisters, AFocusStreetNamedByTwoStreetsIsChosenInTheListByItsNavigator)
{
    // Both names begin with "SANTOS 1", so the search cannot settle on one street and has to open
    // the list.
    execPadrao("INSERT INTO LogradouroNome (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR) VALUES (1, 1, 'RUA', 'SANTOS 1')");
    execPadrao("INSERT INTO LogradouroNome (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR) VALUES (13, 1, 'RUA', 'SANTOS 13')");
    execPadrao("INSERT INTO Bairro (NUM_BAIR, NOM_BAIR) VALUES (2, 'BAIRRO 2')");
    execPadrao("INSERT INTO Bairro (NUM_BAIR, NOM_BAIR) VALUES (14, 'BAIRRO 14')");
    execPadrao("INSERT INTO BairroLogradouro (NUM_LOGR, NUM_BAIR) VALUES (1, 2)");
    execPadrao("INSERT INTO BairroLogradouro (NUM_LOGR, NUM_BAIR) VALUES (13, 14)");
    execPadrao("INSERT INTO CEPLogradouro (NUM_CEP, NUM_LOGR) VALUES ('30000001', 1)");
    execPadrao("INSERT INTO CEPLogradouro (NUM_CEP, NUM_LOGR) VALUES ('30000013', 13)");
    TfrmRaio form;
    ASSERT_TRUE(test::showActive(form));
    form.Novo();
    QString lista;
    ui::setModalHandler([&](QDialog &d) {
        lista = d.objectName();
        auto *nav = d.findChild<QWidget *>("dbnNavegador");
        // A dialog without the navigator is rejected, so the checks below fail instead of a null
        // pointer being used.
        if (!nav)
            return int(QDialog::Rejected);
        // The last row is made current first, because closing the list takes the current row as
        // the choice.
        nav->findChild<QPushButton *>("btnUltimo")->click();
        d.findChild<QPushButton *>("btnFechar")->click();
        return d.result();
    });
    form.dbeLogradouro->setFocus();
    // Typed in small letters on purpose: the search must find the upper-case names regardless of
    // case.
    QTest::keyClicks(form.dbeLogradouro, QStringLiteral("santos 1"));
    test::pressIn(form.dbeLogradouro, Qt::Key_Return);
    // The handler refers to a local variable, so it is removed as soon as the search is over.
    ui::setModalHandler({});
    EXPECT_EQ(lista, "frmApresentaCodEnd");
    EXPECT_EQ(form.dbeLogradouro->text(), "SANTOS 13") << "the list's last row, reached by its navigator";
    EXPECT_EQ(form.dbeCodLograd->text(), "13");
    EXPECT_EQ(form.dbeBairro->text(), "BAIRRO 14");
    // Only the digits are compared, whether or not the field shows a hyphen.
    EXPECT_EQ(form.dbeCEP->text().remove('-'), "30000013");
}
