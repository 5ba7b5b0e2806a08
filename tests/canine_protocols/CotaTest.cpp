/*
 * Drives the quota screens through their widgets, then reads the outcome back from the recorded
 * dialogs, the text on the screen and the laboratorio_cota rows. CotaTest covers distributions and
 * transfers: its helpers fill a tab and save it, and saldoCota gives the balance to compare.
 * RelICTest seeds samples and checks the pages laid out for the RIC reports. Both share
 * CanineFixture's fresh database, dialog recorder and list of previews. The answer to a question,
 * or the handler for a modal dialog, has to be set before the click that opens it, because the
 * click returns after the dialog is done.
 */
#include "tests/support/Concurrent.h"
#include "tests/support/FailWrites.h"
#include "platform/db/Failure.h"
#include "platform/ui/ShowDbError.h"
// The quota ledger screen: initial distribution, transfers with their
// balance check, the movement lines, the pending-tab question, and the
// laboratory's control reports.
#include "tests/canine_protocols/Fixture.h"

#include "canine/ControleCota.h"
#include "canine/Cota.h"
#include "canine/Cotas.h"
#include "platform/ui/InputBox.h"
#include "canine/Protocolo.h"
#include "canine/RelIC.h"
#include "platform/db/Connection.h"
#include "tests/support/Pages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <atomic>
#include <thread>

using namespace murva;
using namespace murva::canine;
using murva::test::allTexts;

namespace {

// The balances checked here are for survey 5 and, by default, November. A movement is written as
// two rows sharing one transacao, one for each unit. In a transfer the giving unit's row is
// negative, so a balance follows from adding up qt_cota: 40 received and 15 given leave 25.
class CotaTest : public test::CanineFixture {
protected:
    void SetUp() override
    {
        CanineFixture::SetUp();
        // Gives unit 10 a fixed name, since the tests pick "10 - DEDER" in the lists and compare
        // dialogs and movement lines that spell the name out. It runs here so that the name is in
        // place before a screen is opened.
        exec("UPDATE distrito SET Descricao = 'DEDER' WHERE CodDistrito = 10");
    }
    std::unique_ptr<TfrmControleCota> abrir()
    {
        auto f = std::make_unique<TfrmControleCota>(db());
        f->show();
        return f;
    }
    // Takes the month as 1 to 12 and turns it into a list index, so 11 selects index 10. Nova
    // remessa comes first because the quantity field and the save button are disabled until then.
    // Index 0 of the district list is unit 10, and the Yes is prepared before the save because the
    // question comes up inside that click.
    void distribuir(TfrmControleCota &f, int mes, const QString &qt)
    {
        f.pgcCota->setCurrentWidget(f.tabDistribuicao);
        f.btnNovaRemessa->click();
        f.cbxMesDistribuicao->setCurrentIndex(mes - 1);
        f.cbxDistritoDistribuicao->setCurrentIndex(0);
        f.edtQuantDistribuicao->setText(qt);
        dialogs->answer(ui::Yes);
        f.btnGravarDistribuicao->click();
    }
    void transferir(TfrmControleCota &f, int mes, const QString &de, const QString &para, const QString &qt)
    {
        f.pgcCota->setCurrentWidget(f.tabRemanejamento);
        f.btnNovoRemanejamento->click();
        // Month 0 leaves the list untouched, which is how a test reaches the check for a missing
        // month.
        if (mes > 0)
            f.cbxMesRemanejamento->setCurrentIndex(mes - 1);
        f.cbxDoador->setCurrentText(de);
        f.cbxBeneficiado->setCurrentText(para);
        f.edtQuantRemanejamento->setText(qt);
        dialogs->answer(ui::Yes);
        f.btnGravarRemanejamento->click();
    }
    int saldo(int unidade, int mes = 11) { return saldoCota(db(), unidade, 5, mes); }
};

TEST_F(CotaTest, UnitItemsComeFromTheDistrictTable)
{
    const QStringList itens = itensUnidades(db());
    EXPECT_TRUE(itens.contains("1000 - D. S. QUINELO"));
    EXPECT_TRUE(itens.contains("10 - DEDER"));
    EXPECT_TRUE(itens.contains("11 - Nível Central - TAVIR"));
    // The item text is the link back to the unit: the number before the first dash is taken, so
    // "0000" gives 0 and the second dash in the name of unit 11 does no harm.
    EXPECT_EQ(unidadeDoItem("0000 - NAVU CENTRAL / CCZ"), 0);
    EXPECT_EQ(unidadeDoItem("11 - Nível Central - TAVIR"), 11);
}

TEST_F(CotaTest, DistributionCreditsTheLaboratoryAndDebitsTheCentralUnit)
{
    auto f = abrir();
    // The tab is not in editing until Nova remessa is pressed, and a completed save puts it back
    // in this state, which is why the button is checked again further down.
    EXPECT_FALSE(f->btnGravarDistribuicao->isEnabled());
    EXPECT_FALSE(f->edtQuantDistribuicao->isEnabled());
    distribuir(*f, 11, "40");
    EXPECT_EQ(test::nth(dialogs->texts(), 0), "Tem certeza que deseja incluir 40 cota ao  DEDER.");
    EXPECT_EQ(saldo(10), 40);
    EXPECT_EQ(saldo(11), 40); // the central unit's row is a positive "DEBITO"
    // A single distinct transacao shows that the rows of units 10 and 11 were written as one
    // movement.
    EXPECT_EQ(count("SELECT count(DISTINCT transacao) FROM laboratorio_cota"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM laboratorio_cota WHERE nridedis = 11 AND operacao = 'DEBITO' AND qt_cota = 40 "
                    "AND inserido_por = 77 AND inserido_em IS NOT NULL"),
              1);
    EXPECT_FALSE(f->btnGravarDistribuicao->isEnabled());
    const QStringList resumo = f->memDistribuicao->toPlainText().split('\n');
    // The size is asserted first because the at() calls below may not go past the end of the list.
    // The four lines are the heading, one movement, a rule of 32 underscores and the total.
    ASSERT_EQ(resumo.size(), 4);
    EXPECT_EQ(resumo.at(0), "Movimentação do distrito: 0000 - DEDER");
    // The date and time come from the clock, so they are matched by shape while the remaining
    // words are matched literally.
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d CREDITO DE 40 COTAS  ORIUNDO DO  "
                                   "Nível Central - TAVIR$")
                    .match(resumo.at(1))
                    .hasMatch())
        << resumo.at(1).toStdString();
    EXPECT_EQ(resumo.at(2), QString(32, '_'));
    EXPECT_EQ(resumo.at(3), "Total: 40");
}

TEST_F(CotaTest, ATransferFromTheLaboratoryItemMovesItsBalance)
{
    auto f = abrir();
    distribuir(*f, 11, "40");
    transferir(*f, 11, "10 - DEDER", "7000 - D. S. OESTE", "15");
    EXPECT_EQ(dialogs->last(), "Tem certeza que deseja incluir 15 cotas ao  D. S. OESTE.");
    EXPECT_EQ(saldo(10), 25);
    EXPECT_EQ(saldo(7000), 15);
    // The receiving row carries the receiver's own number in nridedis_operacao as well as in
    // nridedis.
    EXPECT_EQ(count("SELECT count(*) FROM laboratorio_cota WHERE nridedis = 7000 AND nridedis_operacao = 7000 "
                    "AND operacao = 'CREDITO'"),
              1);
    EXPECT_TRUE(f->memRemanejamento->toPlainText().contains(" CREDITO DE 15 COTAS  ORIUNDO DO  DEDER"));
}

// The write is made to collide with another user once, so its body runs twice. Balances of 25 and
// 15 show that the first run left nothing behind: had both runs counted, unit 10 would hold 40 -
// 30 = 10 and unit 7000 would hold 30. The four rows are the distribution's pair and the
// transfer's pair.
TEST_F(CotaTest, ATransferThatMetAnotherUserMovesTheBalanceOnce)
{
    auto f = abrir();
    distribuir(*f, 11, "40");
    {
        // Created after the distribution and destroyed at the end of this block, so the transfer
        // is the write it interferes with and the queries below run without it.
        test::MeetAnotherUserOnce outro;
        transferir(*f, 11, "10 - DEDER", "7000 - D. S. OESTE", "15");
        EXPECT_EQ(outro.runs(), 2);
    }
    EXPECT_EQ(saldo(10), 25);
    EXPECT_EQ(saldo(7000), 15);
    EXPECT_EQ(count("SELECT count(DISTINCT transacao) FROM laboratorio_cota"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM laboratorio_cota"), 4);
}

// The limit is inclusive. Asking for 41 out of 40 is refused and adds no transaction, while asking
// for exactly 40 passes and leaves 0.
TEST_F(CotaTest, ATransferAboveTheLaboratorysBalanceIsRefusedAndTheWholeBalanceGoes)
{
    auto f = abrir();
    distribuir(*f, 11, "40");
    transferir(*f, 11, "10 - DEDER", "1000 - D. S. QUINELO", "41");
    EXPECT_EQ(dialogs->last(), "O distrito 10 - DEDER tem 40 cotas. Quantidade insuficiente para a transação.");
    EXPECT_EQ(saldo(1000), 0);
    EXPECT_EQ(count("SELECT count(DISTINCT transacao) FROM laboratorio_cota"), 1);
    transferir(*f, 11, "10 - DEDER", "1000 - D. S. QUINELO", "40");
    EXPECT_EQ(saldo(10), 0);
    EXPECT_EQ(saldo(1000), 40);
    EXPECT_EQ(count("SELECT count(DISTINCT transacao) FROM laboratorio_cota"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM laboratorio_cota"), 4);
}

TEST_F(CotaTest, TheSummaryTabAsksForMonthAndDistrictThenListsTheMovements)
{
    auto f = abrir();
    distribuir(*f, 11, "40");
    transferir(*f, 11, "10 - DEDER", "7000 - D. S. OESTE", "15");
    transferir(*f, 11, "10 - DEDER", "1000 - D. S. QUINELO", "25");
    f->pgcCota->setCurrentWidget(f->tabResumo);
    f->btnGerarResumo->click();
    // The month is checked before the district, so with both missing the first message is about
    // the month; once the month is chosen the same click complains about the district.
    EXPECT_EQ(dialogs->last(), "Falta selecionar mês.");
    f->cbxMesResumo->setCurrentIndex(10);
    f->btnGerarResumo->click();
    EXPECT_EQ(dialogs->last(), "Falta selecionar o distrito.");
    f->cbxUnidadeResumo->setCurrentText("10 - DEDER");
    f->btnGerarResumo->click();
    const QStringList linhas = f->memResumo->toPlainText().split('\n');
    // The six lines are the heading, three movements in the order they were made, a line at index
    // 4 that is not compared, and the total of 40 - 15 - 25 = 0.
    ASSERT_EQ(linhas.size(), 6);
    EXPECT_EQ(linhas.at(0), "Movimentação do distrito: DEDER");
    EXPECT_TRUE(linhas.at(1).startsWith("DEDER recebe 40 cotas de  Nível Central - TAVIR dia ")) << linhas.at(1).toStdString();
    EXPECT_TRUE(linhas.at(2).startsWith("DEDER doa 15 cotas para  OESTE dia "));
    EXPECT_TRUE(linhas.at(3).startsWith("DEDER doa 25 cotas para  QUINELO dia "));
    EXPECT_EQ(linhas.at(5), "Total: 0");
}

// Every case spoils one input and keeps the others valid. The quantities 5 and 1 stay within the
// seeded balance of 10, so a refusal cannot come from the balance check instead of the rule under
// test.
TEST_F(CotaTest, TransferChecksInOrderAndWritesNothing)
{
    addLedger(7000, 5, 11, 10);
    auto f = abrir();
    struct Caso {
        int mes;
        QString de, para, qt;
        QString mensagem;
    };
    const QList<Caso> casos = {
        {0, "7000 - D. S. OESTE", "1000 - D. S. QUINELO", "5", "Falta selecionar mês."},
        {11, "", "1000 - D. S. QUINELO", "5", "Falta selecionar o distrito que irá doar a cota."},
        {11, "7000 - D. S. OESTE", "", "5", "Falta selecionar o distrito que irá receber a cota."},
        {11, "7000 - D. S. OESTE", "1000 - D. S. QUINELO", "", "Falta informar a quantidade de cota."},
        {11, "7000 - D. S. OESTE", "1000 - D. S. QUINELO", "12,5", "Erro nos dados informados.Verifique o campo \"Quant. em cota:\""},
        {11, "7000 - D. S. OESTE", "1000 - D. S. QUINELO", "-1", "O valor da cota não pode ser negativo."},
        {11, "7000 - D. S. OESTE", "7000 - D. S. OESTE", "1", "A unidade que vai doar as cotas é a mesma que receberá.\r Operação não permitida."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        // Clearing makes index 0 the first dialog of this case and not of an earlier one. value(0)
        // yields an empty string when no box appeared, so the comparison fails with a readable
        // message.
        dialogs->clear();
        transferir(*f, c.mes, c.de, c.para, c.qt);
        EXPECT_EQ(dialogs->texts().value(0), c.mensagem);
        EXPECT_TRUE(f->btnGravarRemanejamento->isEnabled()) << "a refused save leaves the tab editing";
    }
    // The one row is the seed from addLedger, so none of the seven refusals wrote anything.
    EXPECT_EQ(count("SELECT count(*) FROM laboratorio_cota"), 1);
    // 0 passes and writes two rows of 0.
    transferir(*f, 11, "7000 - D. S. OESTE", "1000 - D. S. QUINELO", "0");
    EXPECT_EQ(count("SELECT count(*) FROM laboratorio_cota WHERE qt_cota = 0"), 2);
}

// A negative distribution is stopped by the balance check and not by the message transfers have
// for negative numbers: 0 - 5 would put unit 10 below zero, so the box reports its 0 quotas.
TEST_F(CotaTest, DistributionNeverTakesTheLaboratoryBelowZero)
{
    auto f = abrir();
    distribuir(*f, 11, "-5");
    EXPECT_EQ(dialogs->last(), "O distrito 0000 - DEDER tem 0 cotas. Quantidade insuficiente para a transação.");
    EXPECT_EQ(count("SELECT count(*) FROM laboratorio_cota"), 0);
    distribuir(*f, 11, "12,5");
    EXPECT_EQ(dialogs->last(), "Erro nos dados informados.Verifique o campo \"Quant. em cota:\"");
    distribuir(*f, 11, "0");
    // A quantity of 0 leaves the balance at 0 and is accepted. Its row for unit 10 is labelled
    // DEBITO, whereas a distribution of 40 is shown as a CREDITO.
    EXPECT_EQ(count("SELECT count(*) FROM laboratorio_cota WHERE nridedis = 10 AND operacao = 'DEBITO' AND qt_cota = 0"), 1);
    // Starting a new distribution leaves month and district unchosen, so two saves in a row meet
    // the two checks in their order.
    f->btnNovaRemessa->click();
    f->btnGravarDistribuicao->click();
    EXPECT_EQ(dialogs->last(), "Falta selecionar mês.");
    f->cbxMesDistribuicao->setCurrentIndex(0);
    f->btnGravarDistribuicao->click();
    EXPECT_EQ(dialogs->last(), "Falta selecionar o distrito.");
}

// The seeded rows give unit 7000 a balance of 10 - 5 = 5, just enough for the transfer, so the
// balance check passes and the failure comes from the unique index: the pair (7000, -5) is already
// there. Two rows left and a zero balance for unit 1000 show that the receiving row did not stay
// behind alone.
TEST_F(CotaTest, AFailedSecondRowWritesNoHalfMovement)
{
    addLedger(7000, 5, 11, 10);
    addLedger(7000, 5, 11, -5);
    // The giving row of the transfer below collides with the row above.
    db::executeDirect(db(), "CREATE UNIQUE INDEX cota_teste ON laboratorio_cota (nridedis, qt_cota)");
    auto f = abrir();
    // Has to exist before the transfer, because it reports what is added to the log while it
    // watches.
    const test::ErrorLogWatch log;
    transferir(*f, 11, "7000 - D. S. OESTE", "1000 - D. S. QUINELO", "5");
    // The screen's words lead the plain ones; the database's go to the log.
    EXPECT_EQ(dialogs->last(), "Erro na operação!");
    EXPECT_TRUE(dialogs->shown().last().details.startsWith("Registro já cadastrado (chave duplicada)."));
    EXPECT_TRUE(log.added().contains("laboratorio_cota")) << log.added().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM laboratorio_cota"), 2);
    EXPECT_EQ(saldo(1000), 0);
    // A database failure ends the editing, unlike a refused check, which leaves the save button
    // enabled.
    EXPECT_FALSE(f->btnGravarRemanejamento->isEnabled());
}

// Both writers want the whole balance of 10. If each could read it before the other wrote, unit
// 7000 would end at -10. Instead one movement is recorded, and the other comes back with gravado
// false and no error. Three rows remain: the seed and the winner's pair.
TEST_F(CotaTest, ConcurrentTransfersOfAWholeBalance)
{
    addLedger(7000, 5, 11, 10);
    Movimento m[2];
    const int destinos[2] = {1000, 2000};
    // The writers get connection parameters and not db(), because a QSqlDatabase connection may be
    // used only in the thread that created it. Each writer stores its result in its own element of
    // m, so the array needs no lock.
    const QStringList erros = test::runWritersAtOnce(m_db->params(), 2, QStringLiteral("cota"),
                                                     [&](int i, QSqlDatabase d) {
        m[i] = transferirCota(d, 5, 11, 7000, destinos[i], 10, 77);
    });
    EXPECT_EQ(erros, QStringList({"", ""}));
    const Movimento &a = m[0], &b = m[1];
    EXPECT_NE(a.gravado, b.gravado);
    EXPECT_EQ(saldo(7000), 0);
    EXPECT_EQ(saldo(1000) + saldo(2000), 10);
    EXPECT_EQ(count("SELECT count(*) FROM laboratorio_cota"), 3);
}

// Starting a transfer and choosing a month makes the tab pending. Answering No undoes the change
// of tab and keeps the month at index 2; answering Yes lets the change through, clears the month
// to -1 and disables the save button.
TEST_F(CotaTest, LeavingAPendingTabAsks)
{
    auto f = abrir();
    f->btnNovoRemanejamento->click();
    f->cbxMesRemanejamento->setCurrentIndex(2);
    dialogs->answer(ui::No);
    f->pgcCota->setCurrentWidget(f->tabResumo);
    EXPECT_EQ(dialogs->last(), "Uma operação na aba \"Remanejamento de cota:\" esta pendente.\rClique em SIM para "
                               "cancelar a operação ou em NÂO para continuar.");
    EXPECT_EQ(f->pgcCota->currentWidget(), f->tabRemanejamento);
    EXPECT_EQ(f->cbxMesRemanejamento->currentIndex(), 2);
    dialogs->answer(ui::Yes);
    f->pgcCota->setCurrentWidget(f->tabResumo);
    EXPECT_EQ(f->pgcCota->currentWidget(), f->tabResumo);
    EXPECT_FALSE(f->btnGravarRemanejamento->isEnabled());
    EXPECT_EQ(f->cbxMesRemanejamento->currentIndex(), -1);
}

// Seeds figures that can be worked out by hand. In November of survey 5, sample 7A1 is missing,
// 7B1 and 7C1 were returned, and 7D0 to 7D3 were analysed, three NR and one PO. The month of a
// sample is told by the letters in its bulletin's codlab, NV or OT: the bulletins have the same
// default dates, so the dates could not separate October from November.
class RelICTest : public test::CanineFixture {
protected:
    void SetUp() override
    {
        CanineFixture::SetUp();
        // These names are what the RIC20 lines print. The XX given to 7E1 below has no row here,
        // which keeps that sample out of the report.
        exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (1, 'NR', 'Não Reagente'), "
             "(2, 'PO', 'Positivo')");
        // With amostras at 0, addBulletin adds no samples of its own; they are added one by one
        // below because they need the laboratory columns.
        Bulletin b{.numboletim = 1, .amostras = 0, .codlab = "7NV0001"};
        addBulletin(b);
        addSample(b, "7A1", "A", {{"resultamostra", "NR"}, {"LabSemComAmostra", "0"}, {"confamostra", "OK"}});
        addSample(b, "7B1", "B", {{"resultamostra", "NR"}, {"LabSemComAmostra", "1"}, {"LabAmostraDevolvida", "1"}});
        addSample(b, "7C1", "C", {{"resultamostra", "PO"}, {"LabSemComAmostra", "1"}, {"LabAmostraDevolvida", "1"}});
        for (int i = 0; i < 4; ++i)
            addSample(b, QStringLiteral("7D%1").arg(i), "D",
                      {{"resultamostra", i < 3 ? "NR" : "PO"}, {"LabSemComAmostra", "1"}, {"confamostra", "OK"}});
        // Without a result type, another month, another survey: not counted.
        addSample(b, "7E1", "E", {{"resultamostra", "XX"}});
        Bulletin outro{.numboletim = 2, .amostras = 0, .codlab = "7OT0002"};
        addBulletin(outro);
        addSample(outro, "7A2", "F", {{"resultamostra", "NR"}, {"confamostra", "OK"}});
        // Repeats bulletin number 1 and sample code 7A1 in survey 4, so a query that matched
        // samples to bulletins without numinca would mix the two surveys.
        Bulletin antigo{.numboletim = 1, .numinca = 4, .amostras = 0, .codlab = "7NV0001"};
        addBulletin(antigo);
        addSample(antigo, "7A1", "G", {{"resultamostra", "NR"}});
    }
    // Answers the month picker with a month (empty: cancel).
    void mes(const QString &m)
    {
        // The handler is stored and runs later, at the click that opens the picker, so it keeps
        // its own copy of the month.
        onModal([m](QDialog &d) {
            auto *p = qobject_cast<TfrmSelRelControleCota *>(&d);
            if (m.isEmpty()) {
                p->btnCancelar->click();
                return int(QDialog::Rejected);
            }
            p->cbxMes->setCurrentText(m);
            p->btnGerar->click();
            return d.result();
        });
    }
};

TEST_F(RelICTest, RIC20CountsDeliveredAndAnalysedSamples)
{
    auto f = std::make_unique<TfrmControleCota>(db());
    mes("NOVEMBRO");
    f->btnRIC20->click();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(titles.first(), "Controle Mensal de Resultado  - NOVEMBRO");
    const report::Page &p = previews.first().pages.first();
    EXPECT_TRUE(p.hasText("RIC20"));
    EXPECT_TRUE(p.hasText("Sistema Murva - MURva"));
    EXPECT_EQ(test::text(p, "qrdDistrito"), "D. S. OESTE");
    QStringList linhas;
    for (const report::PlacedItem *it : p.inBand("Detail"))
        linhas << it->text;
    // The texts come in pairs of category and count. 7C1 is PO but was returned, so it counts
    // under "Amostra Devolvida" and not under "Positivo". Delivered is 2 + 3 + 1 = 6 and analysed
    // is 3 + 1 = 4; the missing sample has a line but enters neither total.
    EXPECT_EQ(linhas, (QStringList{"Amostra Devolvida", "2", "Não Reagente", "3", "Positivo", "1", "Sem Amostra", "1"}));
    EXPECT_EQ(test::text(p, "qrxEntreguesGrupo"), "6");
    EXPECT_EQ(test::text(p, "qrxAnalisadasGrupo"), "4");
    // The seeded samples belong to one district, so the general totals equal those of the group.
    EXPECT_EQ(test::text(p, "qrxEntreguesGeral"), "6");
    EXPECT_EQ(test::text(p, "qrxAnalisadasGeral"), "4");
}

TEST_F(RelICTest, RIC20PickerCancelledOrMonthWithoutSamples)
{
    auto f = std::make_unique<TfrmControleCota>(db());
    mes("");
    f->btnRIC20->click();
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(dialogs->shown().isEmpty());
    // JUNHO is a month without samples and NOVEMBRU is no month; both lead to the same message and
    // to no preview.
    for (const QString &m : {QStringLiteral("JUNHO"), QStringLiteral("NOVEMBRU")}) {
        SCOPED_TRACE(m.toStdString());
        mes(m);
        f->btnRIC20->click();
        EXPECT_EQ(dialogs->last(), "Não existem registros para o período solicitado !");
    }
    EXPECT_TRUE(previews.isEmpty());
    TfrmSelRelControleCota picker;
    picker.btnGerar->click();
    EXPECT_EQ(dialogs->last(), "Falta selecionar o mês.");
    EXPECT_EQ(picker.mes(), "");
}

TEST_F(RelICTest, RIC21CoversTheSurveyAndTheTypedMonth)
{
    // The texts are copied out because the items belong to doc, which ends with the call.
    const auto linhas = [this](const QString &codigo) {
        const report::Document doc = relatorioRIC21(db(), 5, codigo)->run();
        QStringList out;
        for (const report::PlacedItem *it : test::page(doc).inBand("Detail"))
            out << it->text;
        return out;
    };
    EXPECT_EQ(linhas("NV"), (QStringList{"NOVEMBRO", "5", "2", "1"}));
    // An empty code covers the whole survey, with the months in calendar order although October's
    // bulletin was added second.
    EXPECT_EQ(linhas(""), (QStringList{"OUTUBRO", "1", "0", "0", "NOVEMBRO", "5", "2", "1"}));
    auto f = std::make_unique<TfrmControleCota>(db());
    QString pergunta;
    onModal([&](QDialog &d) {
        auto *box = qobject_cast<ui::TInputBox *>(&d);
        pergunta = d.windowTitle() + "|" + box->edtValor->text();
        box->edtValor->setText("OT");
        return int(QDialog::Accepted);
    });
    f->btnRIC21->click();
    EXPECT_TRUE(pergunta.startsWith("RIC20 - Re|"));
    // The value proposed in the box is checked for its length of two characters, the size of codes
    // such as NV and OT, and not for its letters.
    EXPECT_EQ(pergunta.size(), QString("RIC20 - Re|").size() + 2);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(allTexts(previews.first()).contains("Relatório Mensal do Diagnóstico Laboratórial da LVC"));
    f->btnRIC24->click();
    ASSERT_EQ(previews.size(), 2);
    EXPECT_TRUE(allTexts(previews.last()).contains("Resultado por Distrito"));
}

// The quota columns screen previews RIC20 as the report is created, every
// month of the survey, without the month picker, and RIC21 without asking
// the month; a failure of RIC20 says so in the report's words.
TEST_F(RelICTest, QuotaColumnsScreenPreviewsWithoutAskingTheMonth)
{
    TfrmCotas f(db());
    int perguntas = 0;
    // Here an opened dialog is itself the failure. Returning Rejected lets the click finish, so
    // the checks after it still run.
    onModal([&](QDialog &d) {
        ADD_FAILURE() << "asked: " << d.metaObject()->className() << " " << d.windowTitle().toStdString();
        ++perguntas;
        return int(QDialog::Rejected);
    });
    f.btnRIC20->click();
    EXPECT_EQ(perguntas, 0);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(titles.first(), "Controle Mensal de Resultado");
    const report::Page &p = previews.first().pages.first();
    // November's six and October's one.
    EXPECT_EQ(test::text(p, "qrxEntreguesGeral"), "7");
    f.btnRIC21->click();
    EXPECT_EQ(perguntas, 0);
    ASSERT_EQ(previews.size(), 2);
    // October's presence shows that the report was not narrowed to a single month.
    EXPECT_EQ(QStringList(allTexts(previews.last())).filter("OUTUBRO").size(), 1);
    EXPECT_TRUE(dialogs->shown().isEmpty());

    // Makes the next run of the report fail in the database. It comes last because the table stays
    // gone for the rest of the test. The number of previews remains 2, so the error box took the
    // place of a page.
    db::executeDirect(db(), "DROP TABLE distrito");
    f.btnRIC20->click();
    EXPECT_EQ(previews.size(), 2);
    ASSERT_FALSE(dialogs->shown().isEmpty());
    EXPECT_TRUE(dialogs->last().startsWith("Erro na manipulação do relatório. Tente novamente."))
        << dialogs->last().toStdString();
}

} // namespace
