// The older daily bulletin "029": validation, the laboratory lock, the
// insert that hands over to the samples, deletion with the protocol rule and
// in one transaction, the situation change and the exit list.
#include "tests/canine_older/Fixture.h"

#include "canine/AtividadeCampo.h"
#include "canine/Boletim.h"
#include "canine/BoletimDiario.h"
#include "shell/LookupEdit.h"
#include "shell/ShellWidgets.h"
#include "tests/support/Leave.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace murva;
using namespace murva::canine;

namespace {

class BoletimTest : public test::OlderCanineFixture {
protected:
    std::unique_ptr<TfrmBoletim> abrir()
    {
        auto f = std::make_unique<TfrmBoletim>(db());
        f->abrirSequencias = [this] { ++sequencias; };
        f->show();
        return f;
    }
    // A whole valid header typed on the form.
    static void preencher(TfrmBoletim &f, const QString &numero)
    {
        f.txtBoletim->setText(numero);
        f.txtArea->setText("71");
        f.txtdescarea->setText("AREA OESTE");
        f.txtsitboletimc->setCurrentIndex(0);
        f.txtDtColeta->setText("10/03/25");
        f.txtdtentrega->setText("15/03/25");
        f.txtAgSanit1->setText("11");
        f.txtdescagsanit1->setText("ANA");
        f.txtAgSanit2->setText("12");
        f.txtdescagsanit2->setText("BIA");
        f.txtSemEpi->setText("10/2025");
        f.txtcategoriac->setCurrentIndex(3); // DE: no record code
        f.CategoriaMudou();
        f.txtSup->setText("501");
        f.txtsupdesc->setText("SUPER");
        f.txtmatcoletac->setCurrentIndex(2);
    }
    int sequencias = 0;
};

TEST_F(BoletimTest, ValidationTakesNumbersWholeAndWaivesAreaAndAgentsForCentralUsers)
{
    auto f = abrir();
    f->Modo('i');
    struct Caso {
        std::function<void(TfrmBoletim &)> mudar;
        bool central;
        const char *mensagem;
    };
    const Caso casos[] = {
        {[](TfrmBoletim &f) { f.txtBoletim->setText("12a"); }, false, "Número do Boletim Inválido"},
        {[](TfrmBoletim &f) { f.txtArea->setText("7 1x"); }, false, "Número da Área de Abrangência Inválida"},
        {[](TfrmBoletim &f) { f.txtDtColeta->setText("01/01/25"); }, false,
         "Data Fora de Conformidade para o Inquérito Selecionado"},
        {[](TfrmBoletim &f) { f.txtAgSanit2->setText("1.5"); }, false, "Código do Agente Sanitário 2 Inválido"},
        {[](TfrmBoletim &f) { f.txtdescagsanit1->clear(); }, false, "Agente Sanitário 1 Inválido"},
        {[](TfrmBoletim &f) { f.txtcategoriac->setCurrentIndex(-1); }, false, "Categoria Inválida"},
        {[](TfrmBoletim &f) { f.txtmatcoletac->setCurrentIndex(-1); }, false, "Material da Coleta Inválido"},
        // A central user may leave area and agents empty, never the supervisor.
        {[](TfrmBoletim &f) {
             for (QLineEdit *e : {f.txtArea, f.txtAgSanit1, f.txtAgSanit2, f.txtSup})
                 e->clear();
             for (QLineEdit *e : {static_cast<QLineEdit *>(f.txtdescarea), static_cast<QLineEdit *>(f.txtdescagsanit1),
                                  static_cast<QLineEdit *>(f.txtdescagsanit2)})
                 e->clear();
         },
         true, "Código do Supervisor Inválido"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        gDsidedis = c.central ? kDistritoCentral : QStringLiteral("7000 - D. S. OESTE");
        preencher(*f, "20");
        c.mudar(*f);
        dialogs->clear();
        f->Ok();
        EXPECT_EQ(dialogs->last(), c.mensagem);
    }
    EXPECT_EQ(count("SELECT count(*) FROM qe701041"), 0);
    // The last day of the survey is inside it.
    gDsidedis = QStringLiteral("7000 - D. S. OESTE");
    preencher(*f, "20");
    f->txtDtColeta->setText("31/12/25");
    f->txtdtentrega->clear();
    f->Ok();
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE numboletim = 20"), 1);
}

TEST_F(BoletimTest, InsertStoresTheHeaderAndHandsTheBulletinToTheSamples)
{
    auto f = abrir();
    ASSERT_EQ(f->txtmatcoletac->count(), 3); // the sample types replace the design items
    f->Modo('i');
    preencher(*f, "30");
    f->Ok();
    ASSERT_EQ(sequencias, 1);
    EXPECT_EQ(gNumbole, "30");
    EXPECT_EQ(gCatbole, "DE");
    EXPECT_EQ(gNumsitu, "0");
    const auto r = BoletimDiario(db(), 5, 7000).ler(30);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value("tipomat").toInt(), 2);
    EXPECT_EQ(r->value("catboletim").toString(), "DE");
    EXPECT_EQ(r->value("cdauxsandig").toInt(), 77);
    EXPECT_EQ(r->value("dtcoleta").toDate(), QDate(2025, 3, 10));
    EXPECT_TRUE(r->value("raiocensitario").isNull());
    // The same number again is refused on leaving it.
    f->txtBoletim->setText("30");
    f->CarregarBoletim();
    EXPECT_EQ(dialogs->last(), "Boletim já Cadastrado na Base de Dados");
    EXPECT_TRUE(f->txtBoletim->text().isEmpty());
}

TEST_F(BoletimTest, ACodedBulletinIsReadOnlyUnlessLoggedOnBehalf)
{
    boletim(40, 1, {{"codlab", "7JN0001"}});
    for (const bool emNome : {false, true}) {
        SCOPED_TRACE(emNome ? "em nome" : "em código");
        gNmauxsanSupervisor = emNome ? QStringLiteral("SUPERVISOR") : QString();
        auto f = abrir();
        f->Modo('a');
        f->txtBoletim->setText("40");
        dialogs->clear();
        f->CarregarBoletim();
        EXPECT_EQ(dialogs->texts().contains(
                      "Boletim encaminhado ao DEDER - Não será possível excluir ou alterar o registro"),
                  !emNome);
        EXPECT_EQ(f->btnOk->isEnabled(), emNome);
        EXPECT_EQ(f->GroupBox3->isEnabled(), emNome);
        EXPECT_EQ(f->btnamostra->isEnabled(), emNome);
        // The loaded fields, names looked up by their codes.
        EXPECT_EQ(f->txtArea->text(), "71");
        EXPECT_EQ(f->txtdescagsanit1->text(), "ANA");
        EXPECT_EQ(f->txtsupdesc->text(), "SUPER");
        EXPECT_EQ(f->txtcategoriac->currentText(), "AM - Amostral");
        EXPECT_EQ(f->txtmatcoletac->currentIndex(), 1);
        EXPECT_EQ(gTipomat, "1");
    }
}

TEST_F(BoletimTest, DeletionKeepsABulletinOfAProtocolAndIsAllOrNothing)
{
    boletim(50, 2, {{"numproto", 8}});
    boletim(51, 2);
    exame(1, 51, "7A51");
    auto f = abrir();
    f->Modo('e');
    f->txtBoletim->setText("50");
    f->CarregarBoletim();
    dialogs->answer(ui::Yes);
    f->Ok();
    EXPECT_EQ(dialogs->last(), "Para efetuar esta operação você deverá primeiro excluir o protocolo nº 8 .");
    EXPECT_EQ(count("SELECT count(*) FROM qe701042 WHERE numboletim = 50"), 2);

    // A failure halfway (the quality marks cannot be deleted) keeps it all.
    db::executeDirect(db(), "DROP TABLE Exame_Tipo_qualidade_amostra");
    f->txtBoletim->setText("51");
    f->CarregarBoletim();
    dialogs->answer(ui::Yes);
    f->Ok();
    EXPECT_TRUE(dialogs->last().startsWith("Erro na Execução do Comando SQL"));
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE numboletim = 51"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM qe701042 WHERE numboletim = 51"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM exame WHERE Numboletim = 51"), 1);
}

TEST_F(BoletimTest, DeletionTakesSamplesAndTheirExamsAlong)
{
    boletim(52, 2);
    exame(1, 52, "7A52");
    exec("INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca) VALUES ('7A52', 52, 7000, 6)");
    auto f = abrir();
    f->Modo('e');
    f->txtBoletim->setText("52");
    f->CarregarBoletim();
    dialogs->answer(ui::Yes);
    f->Ok();
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE numboletim = 52"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM qe701042 WHERE numboletim = 52 AND numinca = 5"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM exame"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Exame_Tipo_qualidade_amostra"), 0);
    // Another survey's sample of the same number is not this bulletin's.
    EXPECT_EQ(count("SELECT count(*) FROM qe701042 WHERE numboletim = 52 AND numinca = 6"), 1);
}

TEST_F(BoletimTest, ChangingTheSituationDeletesTheSamplesBeforeOk)
{
    boletim(60, 3);
    exame(1, 60, "7B60");
    auto f = abrir();
    f->Modo('a');
    f->txtBoletim->setText("60");
    f->CarregarBoletim();
    f->txtsitboletimc->setCurrentIndex(1);
    dialogs->answer(ui::Yes);
    f->SituacaoSaida();
    EXPECT_EQ(count("SELECT count(*) FROM qe701042 WHERE numboletim = 60"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM exame"), 0);
    EXPECT_EQ(count("SELECT sitboletim FROM qe701041 WHERE numboletim = 60"), 0);
}

// The situation list's drop-down, a message box or another window taking the
// focus is no leaving: neither the situation question nor the week lookup of
// the collection date runs until the field is left for another control.
TEST_F(BoletimTest, TheSituationAndTheDateAreCheckedWhenLeftNotWhenAnotherWindowTakesTheFocus)
{
    boletim(60, 3);
    auto f = abrir();
    f->Modo('a');
    f->txtBoletim->setText("60");
    f->CarregarBoletim();
    f->txtsitboletimc->setCurrentIndex(1);
    QFocusEvent paraALista(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(f->txtsitboletimc, &paraALista);
    test::focusTakenByAnotherWindow(f->txtsitboletimc);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    dialogs->answer(ui::No);
    test::leaveField(f->txtsitboletimc);
    EXPECT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(dialogs->last().startsWith("O registro de situação do boletim foi alterado"));

    dialogs->clear();
    f->txtDtColeta->setText("10/03/25"); // no week holds it
    test::focusTakenByAnotherWindow(f->txtDtColeta);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    test::leaveField(f->txtDtColeta);
    EXPECT_EQ(dialogs->texts(), QStringList{campo::SemSemana});
}

TEST_F(BoletimTest, DeliveryDateRulesAndTheWeekOfTheCollection)
{
    exec("INSERT INTO qe701007 (nrideano, nridesep, dsidesep, dtinisep, dtfimsep) VALUES "
         "(2025, 10, '10/2025', :a, :b)",
         {{"a", QDateTime(QDate(2025, 3, 9), QTime(0, 0))}, {"b", QDateTime(QDate(2025, 3, 15), QTime(0, 0))}});
    auto f = abrir();
    f->Modo('i');
    f->txtDtColeta->setText("10/03/25");
    f->ColetaSaida();
    EXPECT_EQ(f->txtSemEpi->text(), "10/2025");
    f->txtdtentrega->setText("25/03/25"); // 15 days
    f->EntregaSaida();
    EXPECT_EQ(f->txtdtentrega->text(), "25/03/25");
    f->txtdtentrega->setText("26/03/25");
    f->EntregaSaida();
    EXPECT_EQ(dialogs->last(), "O Prazo de Entrega está Ultrapassando 15 Dias");
    EXPECT_EQ(f->txtDtColeta->text(), "//");
}

// A central user's area search matches the typed text against the area
// number from its start, in every district, and lists the area's number and
// name alone; the status bar holds the survey in its first panel and the
// district in its second.
TEST_F(BoletimTest, ACentralUserFindsAreasByTheirNumberFromItsStart)
{
    exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (1000, 12, 'DOZE'), (2000, 123, 'CENTO'),"
         " (3000, 312, 'AREA 12')");
    gCodDistrito = QStringLiteral("0000");
    gDsidedis = kDistritoCentral;
    auto f = abrir();
    EXPECT_EQ(f->StatusBar1->panelCount(), 2);
    EXPECT_EQ(f->StatusBar1->panelText(0), QString::fromUtf8("Inquérito Canino Nº5:INQUERITO 2025"));
    EXPECT_EQ(f->StatusBar1->panelText(1), kDistritoCentral);
    f->txtdescarea->DoLookUp("12");
    shell::LookupQuery &q = f->txtdescarea->lookUpQuery();
    QStringList areas;
    for (q.first(); !q.eof(); q.setRow(q.row() + 1))
        areas << q.value("nrideaab").toString();
    EXPECT_EQ(areas, (QStringList{"12", "123"}));
    QStringList colunas;
    for (int i = 0; i < q.model()->columns().count(); ++i)
        colunas << q.model()->columns().fieldName(i).toLower();
    EXPECT_EQ(colunas, (QStringList{"nrideaab", "dsideaab"}));
    EXPECT_EQ(q.model()->columnCount(), 2);
}

TEST_F(BoletimTest, LeavingListsBulletinsWithoutSamplesOfEverySurvey)
{
    boletim(70, 0);
    boletim(71, 1);
    boletim(72, 0, {}, 6);
    // Another district: its bulletin without samples is not ours to list, and
    // its sample under number 70 does not fill our bulletin 70.
    boletim(74, 0, {{"numdistrito", 8000}});
    exec("INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca, nomecao) VALUES ('8A70', 70, 8000, 5, 'REX')");
    auto f = abrir();
    f->Sair();
    EXPECT_EQ(dialogs->last(), "Cadastre a seqüência ou exclua os boletins:\"72, 70, \" ");
}

} // namespace
