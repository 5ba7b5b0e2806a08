// The older sample entry "030": the letter proposal, sector and block
// rules, the locks, the stored address and coordinates, one survey for every
// statement, and the result group with its batch picker.
#include "tests/canine_older/Fixture.h"

#include "canine/SequenciaColeta.h"
#include "canine/Sequencias.h"
#include "tests/support/Leave.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QFocusEvent>

using namespace murva;
using namespace murva::canine;

namespace {

// Hands over bulletin 15 through the globals, as the screen expects when it opens. SetUp only
// names the bulletin; each test inserts the row it needs.
class SequenciasTest : public test::OlderCanineFixture {
protected:
    void SetUp() override
    {
        OlderCanineFixture::SetUp();
        gNumbole = QStringLiteral("15");
        gCatbole = QStringLiteral("AM");
        gNumsitu = QStringLiteral("0");
        gTipomat = QStringLiteral("1");
    }
    std::unique_ptr<TfrmSequencias> abrir()
    {
        auto f = std::make_unique<TfrmSequencias>(db());
        // The area is set before the form is shown and matches the nrideaab that boletim writes.
        f->areaBoletim = QStringLiteral("71");
        f->show();
        return f;
    }
    // Fills the fields the tests need for a save. The block is typed with a blank on purpose, so
    // that its normalising can be checked, and index 1 of the sex list is F.
    static void endereco(TfrmSequencias &f, const QString &numero)
    {
        f.txtsetor->setText("07");
        f.txtQuart->setText("4 7");
        f.txtProprietario->setText("JOSE");
        f.txtCodLograd->setText("10");
        f.txtseqlograd->setText("1");
        f.txttipolograd->setText("RUA");
        f.txtdesclograd->setText("DAS FLORES");
        f.txtNum->setText(numero);
        f.txtNomeCao->setText("TOTO");
        f.cbbSexo->setCurrentIndex(1);
    }
    // Asks the data class directly, so a proposal can be checked without opening the screen.
    std::optional<QChar> letra(int numboletim) { return SequenciaColeta(db(), 5, 7000).proximaLetra(numboletim); }
};

// Fourteen samples, A to N, fill a bulletin. The proposal is checked when it is empty, half full
// at F and full.
TEST_F(SequenciasTest, TheProposalRunsFromAToNAndRefusesAFullBulletin)
{
    boletim(15);
    EXPECT_EQ(letra(15), QChar('A'));
    for (char c = 'A'; c <= 'F'; ++c)
        amostra(15, QStringLiteral("7") + QChar(c) + "15");
    EXPECT_EQ(letra(15), QChar('G'));
    for (char c = 'G'; c <= 'N'; ++c)
        amostra(15, QStringLiteral("7") + QChar(c) + "15");
    EXPECT_FALSE(letra(15));
    auto f = abrir();
    f->Incluir();
    EXPECT_EQ(dialogs->last(), "Amostras para o boletim completas");
    // The refused inclusion must not leave the screen in insert mode.
    EXPECT_TRUE(f->modo().isNull());
}

TEST_F(SequenciasTest, EveryStatementKeepsToTheCurrentSurvey)
{
    // The hand-over survey numbers of the old screen may differ: the
    // current survey rules the proposal, the load and the writes.
    gNuminca_2 = QStringLiteral("6");
    boletim(15, 2);
    // Bulletin 15 also exists in survey 6, with samples A to E. If the proposal looked there it
    // would be F, and if it counted both surveys the result would be wrong as well.
    boletim(15, 5, {}, 6);
    // Survey 5 holds 7A15 and 7B15, so C is next.
    EXPECT_EQ(letra(15), QChar('C'));
    auto f = abrir();
    dialogs->answer(ui::Yes);
    f->Incluir();
    EXPECT_EQ(f->txtCodAmostra->text(), "7C15");
    endereco(*f, "5");
    // Answering No to the question after saving ends the entry instead of going on to the next
    // dog.
    dialogs->answer(ui::No);
    f->Ok();
    EXPECT_EQ(count("SELECT count(*) FROM qe701042 WHERE codamostra = '7C15' AND numinca = 5"), 1);
    // 7C15 was already among the five samples of survey 6, so a count of 1 shows that the save
    // added nothing there.
    EXPECT_EQ(count("SELECT count(*) FROM qe701042 WHERE codamostra = '7C15' AND numinca = 6"), 1);
}

// Two dogs are saved in a row from one screen: 7A15 with house number 100 and 7B15 without a
// number. Both are then read back.
TEST_F(SequenciasTest, InsertStoresTheBlockPaddedAndCoordinatesOnlyWithAHouseNumber)
{
    // The register keeps the house number padded as 00100, while the user types 100, so the lookup
    // has to match the two forms.
    execPadrao("INSERT INTO LogradouroImovel (Num_Logr, Num_Imov, Val_Cood_X, Val_Cood_Y) VALUES (10, '00100', 7.5, -3.5)");
    boletim(15);
    auto f = abrir();
    dialogs->answer(ui::Yes);
    f->Incluir();
    endereco(*f, "100");
    f->QuadraSaida();
    // The blank in "4 7" is dropped and the rest is padded with zeros to five digits.
    EXPECT_EQ(f->txtQuart->text(), "00047");
    dialogs->answer(ui::Yes); // continue with the next dog of the house
    f->Ok();
    // After the first save the next letter is proposed, the block stays and the dog's name is
    // emptied.
    EXPECT_EQ(f->txtCodAmostra->text(), "7B15");
    EXPECT_EQ(f->txtQuart->text(), "00047");
    EXPECT_TRUE(f->txtNomeCao->text().isEmpty());
    // The central unit may leave the number out; then no coordinates.
    gDsidedis = kDistritoCentral;
    f->txtNum->clear();
    f->txtNomeCao->setText("MEL");
    f->cbbSexo->setCurrentIndex(0);
    dialogs->answer(ui::No);
    f->Ok();
    const auto a = SequenciaColeta(db(), 5, 7000).ler("7A15");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->value("numquart").toString(), "00047");
    EXPECT_EQ(a->value("num_setr").toInt(), 7);
    // The coordinates come from the street register through street code 10 and number 100; they
    // are not typed on the screen.
    EXPECT_DOUBLE_EQ(a->value("cood_x").toDouble(), 7.5);
    EXPECT_EQ(a->value("situacao").toString(), "A");
    const auto b = SequenciaColeta(db(), 5, 7000).ler("7B15");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->value("cood_x").isNull());
    // A house number left out is stored as null, not as zero.
    EXPECT_TRUE(b->value("numendprop").isNull());
    // Index 0 of the sex list, chosen for the second dog, is M.
    EXPECT_EQ(b->value("caosexo").toString(), "M");
    EXPECT_TRUE(gNumbole.isEmpty());
}

// Runs the same save for an ordinary and a follow-up bulletin and compares what is kept and where
// the focus lands.
TEST_F(SequenciasTest, TheNextDogOfTheHouseKeepsTheSexAndStartsWhereItsBulletinBegins)
{
    // A follow-up bulletin begins each dog at its previous sample; any
    // other begins at the block.
    boletim(9, 0, {}, 6);
    // The earlier sample that the follow-up bulletin refers to, stored in survey 6.
    amostra(9, "7A9", {}, 6);
    struct Caso {
        const char *categoria, *foco;
    };
    int numero = 15;
    for (const Caso &c : {Caso{"AM", "txtQuart"}, Caso{"MO", "txtCodAmostDuv"}}) {
        SCOPED_TRACE(c.categoria);
        // The hand-over globals are set again on each pass, because finishing an entry can empty
        // them. The passes use bulletins 16 and 17.
        gNumbole = QString::number(++numero);
        gCatbole = QString::fromLatin1(c.categoria);
        gNumsitu = QStringLiteral("0");
        boletim(numero);
        auto f = abrir();
        dialogs->answer(ui::Yes);
        f->Incluir();
        endereco(*f, "5");
        // The group for the previous sample is open for some categories only, and where it is open
        // both the code and its survey have to be given.
        if (f->GroupBox4->isEnabled()) {
            f->txtCodAmostDuv->setText("7A9");
            // The survey list keeps the survey number as item data, so the entry is found by 6 and
            // not by its text.
            f->dblInquerito->setCurrentIndex(f->dblInquerito->findData(6));
        }
        dialogs->answer(ui::Yes);
        f->Ok();
        EXPECT_EQ(f->txtCodAmostra->text(), QStringLiteral("7B%1").arg(numero));
        // The sex carries over from the first dog, while the name must be typed anew.
        EXPECT_EQ(f->cbbSexo->currentText(), "F");
        EXPECT_TRUE(f->txtNomeCao->text().isEmpty());
        ASSERT_TRUE(f->focusWidget());
        EXPECT_EQ(f->focusWidget()->objectName(), c.foco);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM qe701042 WHERE codamostra = '7A%1'").arg(numero)), 1);
    }
}

// Checks the block rules directly on the data class first, then the sector rules through the
// screen's leave handler.
TEST_F(SequenciasTest, SectorAndBlockChecksOnTheBlockRegister)
{
    exec("INSERT INTO qe701008_Status (id_qe701008_Status, nome) VALUES (1, 'ATIVO'), (2, 'INATIVO')");
    // Four blocks, each for one outcome: 00010 fits, 00011 is inactive, 00012 lies in sector 8 and
    // 00013 in area 72. Block 00099 is left out on purpose.
    exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, nrsetctm, id_qe701008_Status) VALUES "
         "(7000, 71, '00010', 7, 1), (7000, 71, '00011', 7, 2), (7000, 71, '00012', 8, 1), (7000, 72, '00013', 7, 1)");
    const SequenciaColeta s(db(), 5, 7000);
    struct Caso {
        const char *setor, *quadra, *mensagem;
    };
    // An empty message means the block is accepted. Area 71 and sector 07 stay the same
    // throughout, so the block alone decides the result.
    for (const Caso &c : {Caso{"07", "00010", ""}, Caso{"07", "00011", "Quadra inativa!"},
                          Caso{"07", "00012", "Quadra em outro setor!"}, Caso{"07", "00013", "Quadra em outro área!"},
                          Caso{"07", "00099", "Quadra não cadastrada!!"}}) {
        SCOPED_TRACE(c.quadra);
        EXPECT_EQ(s.conferirQuadra(71, c.setor, c.quadra), c.mensagem) << c.quadra;
    }
    auto f = abrir();
    f->txtsetor->setText("7");
    f->SetorSaida();
    // Sector 7 exists in the register, and leaving the field pads it to two digits.
    EXPECT_EQ(f->txtsetor->text(), "07");
    f->txtsetor->setText("9");
    f->SetorSaida();
    EXPECT_EQ(dialogs->last(), "Setor não cadastrado!");
    // Sector 8 exists, but in area 71 alone. With the bulletin in area 72 the message names the
    // area, unlike that for sector 9, which no block has.
    f->areaBoletim = "72";
    f->txtsetor->setText("8");
    f->SetorSaida();
    EXPECT_EQ(dialogs->last(), "Setor não cadastrado na área 72 !");
    EXPECT_TRUE(f->txtsetor->text().isEmpty());
}

// The same confirmed sample is opened by two levels: ADM gets the warning and a disabled button,
// SUP gets neither.
TEST_F(SequenciasTest, AConfirmedResultLocksTheSampleBelowSup)
{
    boletim(15);
    // The two sector columns differ on purpose, 3 against 9, to show which one the screen
    // displays.
    amostra(15, "7A15", {{"confamostra", "OK"}, {"nrsetctm", 3}, {"num_setr", 9}});
    for (const char *nivel : {"ADM", "SUP"}) {
        SCOPED_TRACE(nivel);
        gCdatisan_2 = QString::fromLatin1(nivel);
        // A new screen is opened after the level is set, so each pass starts without the lock of
        // the previous one.
        auto f = abrir();
        f->Modo('a');
        f->txtCodAmostra->setText("7A15");
        // Without this the warning from the ADM pass would still be recorded when SUP is checked.
        dialogs->clear();
        f->CodigoSaida();
        const bool travado = gCdatisan_2 == "ADM";
        EXPECT_EQ(dialogs->texts().contains(
                      "Resultado da Amostra Confirmada - Não será possível excluir ou alterar o registro"),
                  travado);
        EXPECT_EQ(f->btnOk->isEnabled(), !travado) << nivel;
        EXPECT_EQ(f->txtsetor->text(), "03"); // shown from the register's sector
    }
}

// The bulletin carries a laboratory code, which blocks the deletion until gNmauxsanSupervisor
// holds a name.
TEST_F(SequenciasTest, ASampleOfACodedBulletinIsDeletedOnlyOnBehalfAndTakesItsExams)
{
    boletim(15, 2, {{"codlab", "7JN0001"}});
    exame(1, 15, "7A15");
    // The exam of the neighbouring sample shows whether the deletion reaches beyond 7A15.
    exame(2, 15, "7B15");
    auto f = abrir();
    f->Modo('e');
    f->txtCodAmostra->setText("7A15");
    f->CodigoSaida();
    EXPECT_EQ(dialogs->last(), "Este registro não pode ser excluído!");
    EXPECT_FALSE(f->btnOk->isEnabled());

    gNmauxsanSupervisor = QStringLiteral("SUPERVISOR");
    // The refusal disabled the button, so the screen is cleared and put back in delete mode before
    // the code is read again.
    f->LimparCampos();
    f->Modo('e');
    f->txtCodAmostra->setText("7A15");
    f->CodigoSaida();
    ASSERT_TRUE(f->btnOk->isEnabled());
    // The seeded sample has no address, so the fields are filled by hand before Ok.
    f->txtseqlograd->setText("1");
    f->txtCodLograd->setText("10");
    f->txtQuart->setText("1");
    f->txttipolograd->setText("RUA");
    f->txtdesclograd->setText("A");
    f->txtNum->setText("1");
    f->txtProprietario->setText("P");
    dialogs->answer(ui::Yes);
    f->Ok();
    EXPECT_EQ(count("SELECT count(*) FROM qe701042 WHERE numboletim = 15"), 1);
    // The exam and its quality row must go along with the sample, or they would refer to one that
    // no longer exists.
    EXPECT_EQ(count("SELECT count(*) FROM exame WHERE Codamostra = '7A15'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Exame_Tipo_qualidade_amostra WHERE Codamostra = '7A15'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM exame WHERE Codamostra = '7B15'"), 1);
}

// Three codes each break one part: the letter P, a first digit that does not belong to district
// 7000, and bulletin 16 instead of 15.
TEST_F(SequenciasTest, ACodeOutOfConformityIsRefused)
{
    boletim(15);
    auto f = abrir();
    f->Modo('a');
    for (const char *codigo : {"7P15", "8A15", "7A16"}) {
        SCOPED_TRACE(codigo);
        // The field is enabled again on each pass, so that a state left by the previous refusal
        // does not affect the next code.
        f->txtCodAmostra->setEnabled(true);
        f->txtCodAmostra->setText(codigo);
        f->CodigoSaida();
        EXPECT_EQ(dialogs->last(), "Código de amostra fora de conformidade") << codigo;
    }
    EXPECT_TRUE(codigoConforme("7A150", "7000", "15")); // only the bulletin's length is compared
    // The full validation is stricter: 7A150 passes the conformity check for bulletin 15 but is
    // still refused here.
    EXPECT_EQ(validarAmostra(DadosAmostra{"7A150", "15"}, false, "0", "AM", "7000", "X").mensagem, "Amostra inválida.");
}

// A number left empty has the screen's words; one typed that is no number
// stops the save with the conversion error, which moves no focus.
TEST(SequenciasRules, AnEmptyNumberHasItsWordsAndAnUnreadableOneTheConversionError)
{
    // A complete sample that passes validation. Each case changes one field of a copy, so the
    // message can come from that field alone.
    DadosAmostra base;
    base.codamostra = "7A15";
    base.numboletim = "15";
    base.setor = "07";
    base.quadra = "00012";
    base.proprietario = "P";
    base.codlograd = "10";
    base.tipolograd = "RUA";
    base.desclograd = "A";
    base.numero = "1";
    base.nomecao = "REX";
    base.sexo = "M";
    // Falha tests as false when there is no failure. If the base itself failed, the cases below
    // would prove nothing.
    ASSERT_FALSE(validarAmostra(base, false, "0", "AM", "7000", "X"));
    struct Caso {
        // A pointer to member lets one loop set a different field for each case.
        QString DadosAmostra::*campo;
        const char *texto;
        const char *mensagem;
        bool conversao;
    };
    const Caso casos[] = {
        {&DadosAmostra::codlograd, "", "Código do Logradouro Obritatório", false},
        {&DadosAmostra::codlograd, "1O", "'1O' não é um valor inteiro válido.", true},
        {&DadosAmostra::numero, "", "Número da Residência Inválido", false},
        {&DadosAmostra::numero, "12A", "'12A' não é um valor inteiro válido.", true},
        {&DadosAmostra::setor, "O7", "'O7' não é um valor inteiro válido.", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        DadosAmostra d = base;
        d.*c.campo = QString::fromUtf8(c.texto);
        const Falha f = validarAmostra(d, false, "0", "AM", "7000", "X");
        EXPECT_EQ(f.mensagem, QString::fromUtf8(c.mensagem));
        // The flag separates a conversion error from a rule of the screen, so a caller can treat
        // the two differently.
        EXPECT_EQ(f.conversao, c.conversao);
    }
    // A central user may leave the house number empty, never type a wrong one.
    DadosAmostra central = base;
    // The second argument marks the central user. It lifts the demand for a house number but not
    // the check that a typed one is a number.
    central.numero = "";
    EXPECT_FALSE(validarAmostra(central, true, "0", "AM", "7000", "X"));
    central.numero = "S/N";
    EXPECT_EQ(validarAmostra(central, true, "0", "AM", "7000", "X").mensagem, "'S/N' não é um valor inteiro válido.");
}

// Editing one half of a street found before drops the other half; Up and
// Down leave the street name.
TEST_F(SequenciasTest, EditingTheStreetCodeOrNameEmptiesTheOtherHalf)
{
    boletim(15);
    auto f = abrir();
    // Sends the key straight to the widget, so the handler runs whether or not the window is
    // active.
    const auto tecla = [](QWidget *w, int key, const QString &texto = {}) {
        QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &ev);
    };
    struct Caso {
        int key;
        const char *texto;
        bool apaga;
    };
    // What counts is the key and not the text it produces: F2 and Delete type nothing and still
    // empty the other half, while Left and Shift do not.
    for (const Caso &c : {Caso{Qt::Key_Backspace, "\b", true}, Caso{Qt::Key_Delete, "", true}, Caso{Qt::Key_5, "5", true},
                          Caso{Qt::Key_A, "a", true}, Caso{Qt::Key_F2, "", true}, Caso{Qt::Key_Left, "", false},
                          Caso{Qt::Key_Shift, "", false}}) {
        // The address is filled again before each key, because the previous one may have emptied
        // part of it.
        endereco(*f, "12");
        tecla(f->txtdesclograd, c.key, QString::fromLatin1(c.texto));
        EXPECT_EQ(f->txtCodLograd->text().isEmpty(), c.apaga) << c.key;
        EXPECT_EQ(f->txtseqlograd->text().isEmpty(), c.apaga) << c.key;
        EXPECT_EQ(f->txttipolograd->text().isEmpty(), c.apaga) << c.key;
        endereco(*f, "12");
        // The same keys in the code field work the other way: the name goes, and the sequence and
        // type go with it.
        tecla(f->txtCodLograd, c.key, QString::fromLatin1(c.texto));
        EXPECT_EQ(f->txtdesclograd->text().isEmpty(), c.apaga) << c.key;
        EXPECT_EQ(f->txtseqlograd->text().isEmpty(), c.apaga) << c.key;
        EXPECT_EQ(f->txttipolograd->text().isEmpty(), c.apaga) << c.key;
    }
    f->Modo('i');
    f->txtdesclograd->setFocus();
    QWidget *antes = f->focusWidget();
    tecla(f->txtdesclograd, Qt::Key_Down);
    EXPECT_NE(f->focusWidget(), antes);
    // The loop ends with Shift, which empties nothing, so the name is still filled here and Down
    // must not change it.
    EXPECT_EQ(f->txtdesclograd->text(), "DAS FLORES");
}

// The street's Enter looks it up and then moves on; with nothing to look up
// it moves on at once. The status bar: the survey, then the district.
TEST_F(SequenciasTest, StreetEnterLooksUpThenMovesOnAndTheStatusBarHasTwoPanels)
{
    // One street that both searches can find, by code 10 and by the beginning of its name.
    execPadrao("INSERT INTO pesquisalograd (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, NUM_BAIR, NOM_BAIR) VALUES "
               "(10, 1, 'R', 'DAS FLORES', 1, 'CENTRAL')");
    boletim(15);
    auto f = abrir();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    ASSERT_EQ(f->StatusBar1->panelCount(), 2);
    EXPECT_EQ(f->StatusBar1->panelText(0), "Inquérito Canino Nº5:INQUERITO 2025");
    EXPECT_EQ(f->StatusBar1->panelText(1), "7000 - D. S. OESTE");
    f->Modo('i');
    QStringList abertos;
    // Records the class of each dialog that opens and rejects it, so the lookup ends without a
    // choice.
    onModal([&](QDialog &d) {
        abertos << QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    });
    for (QLineEdit *campo : {f->txtCodLograd, f->txtdesclograd}) {
        SCOPED_TRACE(campo->objectName().toStdString());
        // Each field is tried empty first and then with something to look up.
        for (const char *texto : {"", campo == f->txtCodLograd ? "10" : "DAS F"}) {
            abertos.clear();
            campo->setText(QString::fromLatin1(texto));
            campo->setFocus();
            QTest::keyClick(campo, Qt::Key_Return);
            QCoreApplication::processEvents();
            // An empty field opens no dialog and a filled one opens exactly one.
            EXPECT_EQ(abertos.size(), *texto ? 1 : 0) << abertos.join(',').toStdString();
            // The focus moves on in both cases, even though the lookup was rejected.
            EXPECT_NE(f->focusWidget(), campo) << texto;
        }
    }
}

// Adds what the result group needs: a district that types results, two methods for serum, their
// batches and results, and bulletin 15 with one sample.
class GrupoResultadoTest : public SequenciasTest {
protected:
    void SetUp() override
    {
        SequenciasTest::SetUp();
        // This row is what makes the group appear for district 7000; a later test deletes it to
        // see the group hidden.
        exec("INSERT INTO digita_result_distrito (id_digita_result_distrito, numdistrito) VALUES (1, 7000)");
        exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (12, 'ELISA'), (3, 'DPP')");
        exec("INSERT INTO tipo_metodo_exame_tipo_amostra (id_tipo_metodo_exame, id_tipo_amostra, numDistrito) VALUES "
             "(12, 1, 7000), (3, 1, 7000)");
        // Batch L-C belongs to method 1, so reading "12" as 1 would offer the wrong batch. Method
        // 3 has none.
        exec("INSERT INTO lote_exame (Id_lote_exame, Numero_lote, id_tipo_metodo_exame) VALUES "
             "(1, 'L-A', 12), (2, 'L-B', 12), (3, 'L-C', 1)");
        exec("INSERT INTO lote_exame_distrito (id_lote_exame, NumDistrito) VALUES (1, 7000), (2, 7000), (3, 7000)");
        exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome) VALUES (1, 'RE'), (2, 'NR')");
        exec("INSERT INTO Tipo_resultado_tipo_metodo_exame (Id_Tipo_resultado, id_tipo_metodo_exame) VALUES (1, 12), (2, 12)");
        boletim(15, 1);
    }
    // The screen active, changing sample 7A15 of bulletin 15.
    std::unique_ptr<TfrmSequencias> abrirAtivaNaAmostra()
    {
        auto f = abrir();
        f->activateWindow();
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns the screen.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        f->Modo('a');
        f->txtCodAmostra->setText("7A15");
        f->CodigoSaida();
        return f;
    }
};

TEST_F(GrupoResultadoTest, MethodTwelveListsItsBatchesAndTwoOpenThePicker)
{
    // The method's id is read up to its first blank: 12, not 1.
    EXPECT_EQ(GrupoResultado::idMetodo("12 - ELISA"), 12);
    // Batches are limited by both method and district, and L-C stays out because of its method.
    EXPECT_EQ(GrupoResultado(db()).lotes(12, 7000), (QStringList{"L-A", "L-B"}));
    auto f = abrir();
    EXPECT_TRUE(f->grbResultdo->isVisibleTo(f.get()));
    f->Modo('a');
    f->txtCodAmostra->setText("7A15");
    f->CodigoSaida();
    // The sample is serum, and both methods are linked to that type. The list shows each one as
    // its id, a dash and its name.
    ASSERT_EQ(f->cbbMetodo->count(), 2);
    EXPECT_EQ(f->cbbMetodo->itemText(1), "12 - ELISA");
    EXPECT_EQ(f->cbbSegundaColeta->count(), 2);
    f->cbbMetodo->setCurrentIndex(1);
    QStringList vistos;
    onModal([&](QDialog &d) {
        auto &p = dynamic_cast<TfrmNumeroLote &>(d);
        for (int i = 0; i < p.DBGrid1->rowCount(); ++i)
            vistos << p.DBGrid1->item(i, 0)->text();
        // Picks the second row, so that the result can be told apart from a default on the first.
        p.DBGrid1->setCurrentCell(1, 0);
        p.btnOK->click();
        return int(QDialog::Accepted);
    });
    f->MetodoSaida();
    EXPECT_EQ(vistos, (QStringList{"L-A", "L-B"}));
    // The batch chosen in the picker lands in the batch field, and the two results linked to
    // method 12 fill the result list.
    EXPECT_EQ(f->mkeLote->text(), "L-B");
    EXPECT_EQ(f->cbbResultado->count(), 2);
    // A method without batches for the district says so in two lines.
    f->mkeLote->clear();
    // Index 0 is method 3. The batch field is emptied first, so the last check shows that nothing
    // was filled in.
    f->cbbMetodo->setCurrentIndex(0);
    f->MetodoSaida();
    EXPECT_EQ(dialogs->last(), GrupoResultado::mensagemSemLote());
    EXPECT_TRUE(dialogs->last().contains('\r'));
    EXPECT_TRUE(f->mkeLote->text().isEmpty());
}

// Opening the method's list, or a message box taking the window, is no
// leaving of it: the batches are offered when it is left for another control.
TEST_F(GrupoResultadoTest, TheBatchesAreOfferedWhenTheMethodIsLeftNotWhenItsListOpens)
{
    auto f = abrirAtivaNaAmostra();
    f->cbbMetodo->setFocus();
    f->cbbMetodo->setCurrentIndex(1);
    int pickers = 0;
    // Counts the pickers and rejects them, so no batch is chosen and the count alone tells when
    // one was offered.
    onModal([&](QDialog &) {
        ++pickers;
        return int(QDialog::Rejected);
    });
    for (Qt::FocusReason r : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        // The event is sent by hand and does not move the real focus, so the method list still has
        // it for the true leave below.
        QFocusEvent naoSaiu(QEvent::FocusOut, r);
        QApplication::sendEvent(f->cbbMetodo, &naoSaiu);
    }
    EXPECT_EQ(pickers, 0);
    // Moving the focus to the batch field is a real leave, and it must offer the batches exactly
    // once.
    f->mkeLote->setFocus();
    EXPECT_EQ(pickers, 1);
}

// Enter moves on from every field of the result group, as from the method
// and the batch.
TEST_F(GrupoResultadoTest, EnterMovesOnFromEveryFieldOfTheGroup)
{
    auto f = abrirAtivaNaAmostra();
    for (QWidget *w : std::initializer_list<QWidget *>{f->cbbMetodo, f->mkeLote, f->cbbResultado, f->cbbSegundaColeta}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->setFocus();
        // A control that is disabled or hidden would not take the focus, and the check after Enter
        // would then pass without testing anything.
        ASSERT_EQ(f->focusWidget(), w);
        // Leaving the method may open a dialog, which would block the test if nothing answered it.
        onModal([](QDialog &) { return int(QDialog::Rejected); });
        QTest::keyClick(w, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_NE(f->focusWidget(), w);
    }
}

TEST_F(GrupoResultadoTest, ADistrictThatTypesNoResultsNeverSeesTheGroup)
{
    // The row is removed before the screen opens, so the form is built for a district without the
    // permission.
    exec("DELETE FROM digita_result_distrito");
    auto f = abrir();
    EXPECT_FALSE(f->grbResultdo->isVisibleTo(f.get()));
}


// The previous sample is read as the survey list is left, not as a survey
// is picked in it.
TEST_F(SequenciasTest, ThePreviousSampleIsReadAsTheSurveyListIsLeft)
{
    boletim(15);
    boletim(9, 0, {}, 6);
    auto f = abrir();
    // No sample 7Z9 exists in survey 6, so the lookup must fail and its message shows when it ran.
    f->txtCodAmostDuv->setText("7Z9");
    const int inq = f->dblInquerito->findData(6);
    ASSERT_GE(inq, 0);
    f->dblInquerito->setCurrentIndex(inq);
    // Changing the index from code does not emit activated, so the signal is sent by hand to
    // imitate a user's pick.
    emit f->dblInquerito->activated(inq);
    EXPECT_TRUE(dialogs->texts().isEmpty());
    // Leaving the list runs the lookup, which reports the missing sample and empties its code.
    test::leaveField(f->dblInquerito);
    EXPECT_EQ(dialogs->last(), "Amostra não encontrado.");
    EXPECT_TRUE(f->txtCodAmostDuv->text().isEmpty());
}
} // namespace
