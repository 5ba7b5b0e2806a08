// The older per-batch team forms: return, loss and the plan filter.
#include "collars/AbaPlanejamento.h"
#include "collars/ColeirasPorLote.h"
#include "collars/DistColeiraEquipePesq.h"
#include "collars/DistribuicaoColeiraEquipe.h"
#include "platform/db/Query.h"
#include "shell/Screens.h"
#include "shell/ShellHooks.h"
#include "collars/CollarScreens.h"
#include "tests/collars/Fixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/Guards.h"
#include "tests/support/Leave.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTableWidget>

using namespace murva;
using namespace murva::collars;

namespace {

// Batch 7 ("L-7") distributed to district 1000 (distribution 3), handed to
// team 11 in two plan rows: 10 small, 6 medium and 4 large ready collars.
// The colour a field is painted on: yellow marks a refused value, the
// window colour (white) a field in order.
QColor fundo(QWidget *w)
{
    // A widget that has not been shown yet may not carry its final style and palette; polishing it
    // first makes the colour readable on forms the tests never show.
    w->ensurePolished();
    // The role is asked of the widget itself, so one helper serves line edits, spin boxes and
    // combo boxes.
    return w->palette().color(w->backgroundRole());
}
const QColor kAmarelo(Qt::yellow);
const QColor kJanela(Qt::white);

// Seeds one active batch (7) and one inactive batch (8), each with its own distribution in
// district 1000, and makes team 11 the current team through the global gEquipeLote. Plan rows are
// left to planos(), so a test can also start on an empty plan table.
class PerBatchForms : public test::CollarFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first: the inserts below need its database.
        CollarFixture::SetUp();
        gNuminca = QStringLiteral("1");
        exec("INSERT INTO qe701040 (numinca, descinca, tipoinca) VALUES (1, 'INQUERITO 2026', 'LV')");
        exec("INSERT INTO coleira_lote (Id_Coleira_Lote, Numero_Lote, Fabricante, Status_Registro) VALUES "
             "(7, 'L-7', 'FAB', 'ATIVO'), (8, 'L-8', 'FAB', 'INATIVO')");
        exec("INSERT INTO Coleira_Distrito (Id_Coleira_Distrito, CodDistrito, Quantidade_Coleira, Status_Registro) VALUES "
             "(3, 1000, 100, 'ATIVO'), (4, 1000, 50, 'ATIVO')");
        // Distribution 3 carries batch 7 and distribution 4 the inactive batch 8. Tests that
        // expect a single batch on offer rely on this pairing.
        exec("INSERT INTO Coleira_Lote_Coleira_Distrito (Id_Coleira_Distrito, id_coleira_lote) VALUES (3, 7), (4, 8)");
        equipe = {};
        equipe.codigo = 11;
        equipe.nome = QStringLiteral("Equipe Álvaro");
        equipe.idColeiraDistrito = 3;
        // The order is large, medium, small, the same as in quantidades(). The figures are the
        // sums of plan rows 5 and 6 in planos(): 3 + 1, 6 + 0 and 4 + 6.
        equipe.restante = {4, 6, 10};
        equipe.resumo = QStringLiteral("* Equipe: 11 - Equipe Álvaro");
        // The forms take their team from this global, so it must be set before a form is built.
        // The copy in equipe lets a test put it back after changing it.
        gEquipeLote = equipe;
    }
    void TearDown() override
    {
        // The global outlives the fixture; emptying it keeps this team from leaking into the next
        // test.
        gEquipeLote = {};
        CollarFixture::TearDown();
    }
    // Rows 5 and 6 belong to distribution 3, row 9 to distribution 4 and the inactive batch. The
    // largest key is 9, which fixes the keys expected of later inserts. Row 5 is released at
    // midnight on 2 March, rows 6 and 9 at 18:00 on 31 March, so an end date read as midnight
    // would lose them.
    void planos()
    {
        exec("INSERT INTO coleira_planejamento_equipe (Id_Coleira_Planejamento_Equipe, Id_Coleira_Distrito, Id_Coleira_Lote, "
             "cdauxsan, nridedis, Qt_Coleira_Grande_Pronta, Qt_Coleira_Media_Pronta, Qt_Coleira_Pequena_Pronta, "
             "Status_Registro, Operacao, Data_Leberacao) VALUES "
             "(5, 3, 7, 11, 1000, 3, 6, 4, 'ATIVO', 'Recebida', :d1), (6, 3, 7, 11, 1000, 1, 0, 6, 'ATIVO', 'Recebida', :d2), "
             "(9, 4, 8, 11, 1000, 9, 9, 9, 'ATIVO', 'Recebida', :d2)",
             {{"d1", QDateTime(QDate(2026, 3, 2), QTime(0, 0))}, {"d2", QDateTime(QDate(2026, 3, 31), QTime(18, 0))}});
    }
    // Takes large, medium, small. The spin boxes must accept values below zero and above the
    // remainder, or the refusals the tests wait for could not be reached.
    void quantidades(TfrmColeirasLoteBase &f, int g, int m, int p)
    {
        f.speGrande->setValue(g);
        f.speMedia->setValue(m);
        f.spePequena->setValue(p);
    }
    EquipeLote equipe;
};

// Walks the save through its refusals one at a time, correcting a single input between clicks, so
// each message also proves that the checks before it passed. Then it confirms the return and reads
// both tables.
TEST_F(PerBatchForms, AReturnChecksInOrderThenWritesThePlanAndTheBankRow)
{
    planos();
    TfrmColeirasDevolucao f(nullptr, db());
    ASSERT_EQ(f.dblLote->count(), 1); // the inactive batch is not offered
    EXPECT_EQ(f.dblLote->itemText(0), "L-7");
    EXPECT_EQ(f.memInformacao->toPlainText(), "* Equipe: 11 - Equipe Álvaro");
    // The list holds one batch, yet none is preselected: the user has to choose it.
    f.bmpGravar->click();
    EXPECT_EQ(dialogs.last(), "Falta selecionar o lote.");
    f.dblLote->setCurrentIndex(0);
    f.bmpGravar->click();
    EXPECT_EQ(dialogs.last(), "Pelo menos um valor precisa ser maior que zero.");
    quantidades(f, -1, 0, 0);
    f.bmpGravar->click();
    EXPECT_EQ(dialogs.last(), "Os valores não podem ser menor que zero.");
    // The 2 large are within the remainder of 4, the 7 medium exceed the remainder of 6, so the
    // message names size M.
    quantidades(f, 2, 7, 0);
    f.bmpGravar->click();
    EXPECT_EQ(dialogs.last(), "A quantidade de coleiras M ultrapasou a quantidade disponível.\rOperação não pode ser realizada.");
    quantidades(f, 2, 0, 0);
    // The answer is queued before the click because the question is asked and answered inside it.
    dialogs.answer(ui::No);
    f.bmpGravar->click();
    EXPECT_EQ(dialogs.last(), "Confirma a devolução das coleiras relacionadas abaixo?\r Grande.: 2\r Médio..: 0\r Pequena: 0");
    // Answering No leaves the bank table untouched; the quantities stay in the form, so the next
    // click asks about the same 2 large.
    EXPECT_EQ(scalar("SELECT count(*) FROM coleira_banco").toInt(), 0);

    dialogs.answer(ui::Yes);
    f.bmpGravar->click();
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso.");
    // The return is a new plan row, keyed one past the largest (9 + 1 = 10), with the quantity
    // negated. Summing a team's rows then gives what it still holds.
    EXPECT_EQ(scalar("SELECT Qt_Coleira_Grande_Pronta FROM coleira_planejamento_equipe WHERE Id_Coleira_Planejamento_Equipe = 10")
                  .toInt(),
              -2);
    EXPECT_EQ(scalar("SELECT Operacao FROM coleira_planejamento_equipe WHERE Id_Coleira_Planejamento_Equipe = 10").toString(),
              "Devolucao");
    db::Query banco(db(), "SELECT id_coleira_banco, Id_Coleira_Planejamento_Equipe, Id_Coleira_Distrito, Qt_Coleira_Grande_Pronta, "
                          "Operacao, CodDistritoAtrual, Id_Coleira_Lote FROM coleira_banco");
    banco.exec();
    // The bank gets the mirror of the plan row: the same return as a positive 2, tied to plan row
    // 10 and to batch 7. Its own key starts at 1 because the table was empty.
    ASSERT_TRUE(banco.next());
    EXPECT_EQ(banco.value(0).toInt(), 1);
    EXPECT_EQ(banco.value(1).toInt(), 10);
    EXPECT_EQ(banco.value(2).toInt(), 3);
    EXPECT_EQ(banco.value(3).toInt(), 2);
    EXPECT_EQ(banco.value(4).toString(), "Devolucao");
    EXPECT_EQ(banco.value(5).toInt(), 1000);
    EXPECT_EQ(banco.value(6).toInt(), 7);
    // The summary read again: 4 large delivered, 2 returned.
    EXPECT_EQ(gEquipeLote.restante.g, 4 + 9 - 2);
    EXPECT_TRUE(f.memInformacao->toPlainText().contains("* Quant. de coleiras devolvidas:\nPequena..: 0\nMédia....: 0\nGrande....: 2"))
        << f.memInformacao->toPlainText().toStdString();
}

// Sets the two key rules side by side: a return takes the largest plan key plus one, a loss the
// largest plus two. It then drives the loss form through its refusals and a save.
TEST_F(PerBatchForms, LossKeysRunTwoPastTheLargestAndNegativesAreRefused)
{
    // Code 0 stands for no team: the form says so when shown and offers no batches.
    gEquipeLote.codigo = 0;
    TfrmColeirasPerdas vazia(nullptr, db());
    vazia.FormShow();
    EXPECT_EQ(dialogs.last(), "Equipe não localizada.");
    EXPECT_EQ(vazia.dblLote->count(), 0);
    // Restored before the second form is built, since that one needs a team.
    gEquipeLote = equipe;

    // First loss on an empty plan table: key 2; a return after it: 3.
    LotesEquipe regras(db(), 1000, 1);
    // With no plan rows the largest key counts as 0, so the loss gets 0 + 2 = 2, and the return
    // after it 2 + 1 = 3. Neither collides with the keys 5, 6 and 9 that planos() inserts next.
    EXPECT_EQ(regras.registrarPerda(equipe, 7, {0, 0, 1}), 2);
    EXPECT_EQ(regras.devolver(equipe, 7, {1, 0, 0}), 3);

    planos(); // keys up to 9
    TfrmColeirasPerdas f(nullptr, db());
    f.FormShow();
    ASSERT_EQ(f.dblLote->count(), 1);
    f.dblLote->setCurrentIndex(0);
    quantidades(f, -1, 0, 0);
    f.bmpGravar->click();
    EXPECT_EQ(dialogs.last(), "Os valores não podem ser menor que zero.");
    quantidades(f, 50, 0, 0); // a loss is not held to the remainder
    dialogs.answer(ui::Yes);
    f.bmpGravar->click();
    // One click shows two dialogs, the question and then the success message, so the question is
    // the last but one.
    const QStringList textos = dialogs.texts();
    ASSERT_GE(textos.size(), 2);
    EXPECT_EQ(textos.at(textos.size() - 2), "Deseja realmente devolver?\r Grande.: 50\r Médio..: 0\r Pequena: 0");
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso.");
    // The largest key is now 9, so the loss lands on 9 + 2 = 11, negated as a return is.
    EXPECT_EQ(scalar("SELECT Qt_Coleira_Grande_Pronta FROM coleira_planejamento_equipe WHERE Id_Coleira_Planejamento_Equipe = 11")
                  .toInt(),
              -50);
    // Two losses and one return were registered; a loss writes no bank row.
    EXPECT_EQ(scalar("SELECT count(*) FROM coleira_banco").toInt(), 1); // the return's only
}

// Runs the SQL that the filter form builds, with its bound values, against rows chosen so that
// district, team and each end of the period drop different keys.
TEST_F(PerBatchForms, FilterByTeamAndPeriodTakesTheWholeLastDay)
{
    planos();
    // Row 20 is of another team and row 21 of another district. Neither names a batch, so row 20
    // appears in the result only if the query keeps plan rows that have no matching batch.
    exec("INSERT INTO coleira_planejamento_equipe (Id_Coleira_Planejamento_Equipe, cdauxsan, nridedis, Status_Registro, "
         "Data_Leberacao) VALUES (20, 12, 1000, 'ATIVO', :d), (21, 11, 2000, 'ATIVO', :d)",
         {{"d", QDateTime(QDate(2026, 3, 2), QTime(0, 0))}});
    // Returns the first column of the result, the plan key, in the order the query gives it; the
    // comparisons below depend on that order too.
    auto chaves = [&](const ConsultaPlanejamento &c) {
        db::Query q(db(), c.sql);
        q.bind(c.binds).exec();
        QList<int> r;
        while (q.next())
            r << q.value(0).toInt();
        return r;
    };
    TfrmFiltro f(nullptr, db());
    f.mkeDataFinal->setText("31/03/2026");
    f.FiltrarClick();
    // No start date and no team are given, so those conditions fall away. Row 21 is left out by
    // its district; rows 6 and 9 stay although released at 18:00 on the final day.
    EXPECT_EQ(chaves(f.consulta()), (QList<int>{5, 6, 9, 20}));
    f.mkeDataInicial->setText("03/03/2026");
    f.mkeEquipe->setText("11");
    f.FiltrarClick();
    // Row 5 (2 March) falls before the start, and row 20 fails on both team and date.
    EXPECT_EQ(chaves(f.consulta()), (QList<int>{6, 9}));
    db::Query nome(db(), f.consulta().sql);
    nome.bind(f.consulta().binds).exec();
    ASSERT_TRUE(nome.next());
    // The last column of the query is the batch number. The first row is plan row 6, whose batch 7
    // is L-7; the value is trimmed before it is compared.
    EXPECT_EQ(db::trimmed(nome.value(nome.record().count() - 1)), "L-7");
    // Well formed but not a day of the calendar, so a check of the shape alone would let it
    // through.
    f.mkeDataInicial->setText("31/02/2026");
    EXPECT_FALSE(f.saiData(f.mkeDataInicial));
    EXPECT_EQ(dialogs.last(), "Data inicial invalida.");
    // Left as it was, or half typed, a date is checked all the same.
    for (const QString &data : {QStringLiteral("31/02/2026"), QStringLiteral("12/0")}) {
        // Cleared so that the comparison below sees exactly the messages of this one leave: one,
        // not two.
        dialogs.clear();
        f.mkeDataInicial->setText(data);
        test::leaveField(f.mkeDataInicial);
        EXPECT_EQ(dialogs.texts(), QStringList{"Data inicial invalida."}) << data.toStdString();
    }
}

// Opens each form by its screen name, as the shell does, and uses the window title to prove which
// form came up.
TEST_F(PerBatchForms, TheCatalogueOpensTheThreeForms)
{
    shell::setShellConnection(&tdb.connection());
    // The connection is a global pointer into this fixture's database. The guard resets it when
    // the test ends, however it ends, so no later test finds a dangling pointer.
    const test::Restore semConexao([] { shell::setShellConnection(nullptr); });
    registerCollarScreens();
    QStringList abertos;
    // Stands in for the modal loop: it records the title and returns at once, so openScreen() does
    // not wait for a user.
    ui::setModalHandler([&](QDialog &d) {
        abertos << d.windowTitle();
        return int(QDialog::Rejected);
    });
    for (const char *tela : {"TfrmColeirasDevolucao", "TfrmColeirasPerdas", "TfrmFiltro"}) {
        SCOPED_TRACE(tela);
        shell::ScreenRequest r;
        r.screen = QString::fromLatin1(tela);
        EXPECT_TRUE(shell::openScreen(r)) << tela;
    }
    EXPECT_EQ(abertos, (QStringList{"Devolução de coleiras", "Registro de perdas de coleiras", "Filtro"}));
}

// The six figures are large, medium and small collars taken, then large, medium and small
// produced. A medium one yields 3/2 and a small one 2: for 100, 38 gives 57 and 57 gives 114.
// Medium has to be even for the 3/2 to come out whole.
TEST_F(PerBatchForms, TheOlderSplitRoundsHalvesToEvenAndKeepsMediumEven)
{
    EXPECT_EQ(PlanejamentoLote::dividir(100), (DivisaoLote{5, 38, 57, 5, 57, 114}));
    // The parts still add up to the total, 2 + 18 + 30 = 50, and 18 medium give 27 while 30 small
    // give 60.
    EXPECT_EQ(PlanejamentoLote::dividir(50), (DivisaoLote{2, 18, 30, 2, 27, 60})); // 2,5 -> 2
    EXPECT_EQ(PlanejamentoLote::dividir(0), DivisaoLote{});
}

// Takes a plan from its refusals through the save to the undo, following the distribution's count
// of collars already handed out: 20, then 70, then 20 again.
TEST_F(PerBatchForms, TheHiddenPlanTabHandsABatchToATeamAndUndoesItOnce)
{
    // With 20 of the 100 already handed out, 80 remain; that is the figure in the batch's text and
    // the limit for the 90 tried below.
    exec("UPDATE Coleira_Distrito SET Qt_Coleira_despencada_equipe = 20 WHERE Id_Coleira_Distrito = 3");
    TfrmDistribuicaoColeiraEquipe hub(nullptr, db());
    // Both tabs are hidden, but their widgets exist and can be driven directly.
    EXPECT_FALSE(hub.PageControl1->isTabVisible(0));
    EXPECT_FALSE(hub.PageControl1->isTabVisible(1));
    // A plan and its undo say what they write: no line in the log, a log of its own
    // that no other program writes to.
    const test::TempHome home;
    const test::ErrorLogWatch log;
    AbaPlanejamento &aba = *hub.planejamento;
    aba.AtualizarClick();
    ASSERT_EQ(aba.dblLote->count(), 1); // the inactive batch's distribution is not offered
    EXPECT_EQ(aba.dblLote->itemText(0), "QT.:80, LOTE:L-7, FABRIC.:FAB");

    aba.GravarClick();
    EXPECT_EQ(dialogs.last(), "Selecione o lote!");
    aba.dblLote->setCurrentIndex(0);
    aba.GravarClick();
    EXPECT_EQ(dialogs.last(), "Falta informar a quantidade de coleira que será utilizado!");
    aba.edtQtColeira->setText("90");
    // Setting the text does not fill in the split; this call does. Without it the save would stop
    // at the missing large quantity.
    aba.quantidadeMudou();
    // The quantity of 90 is already too high here, yet the unknown team is reported: the team is
    // looked up before the quantity is held against the batch.
    hub.mkeCodACE->setText("99");
    aba.GravarClick();
    EXPECT_EQ(dialogs.last(), "Código da equipe ou agente não encontrado.");
    hub.mkeCodACE->setText("11");
    aba.GravarClick();
    EXPECT_EQ(dialogs.last(), "A quantidade de coleira não pode ser maior que a quantidade do lote.");
    aba.edtQtColeira->setText("50");
    aba.quantidadeMudou();
    // 50 splits into 2, 18 and 30, and the 18 medium produce 27.
    EXPECT_EQ(aba.edtQtColeiraMediaPronta->text(), "27");
    aba.GravarClick();
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso!");
    {
        // Read, then let go: the screen saves on this connection next.
        db::Query q(db(), "SELECT Qt_Coleira, Qt_Coleiro_Grande, Qt_Coleira_Media, Qt_Coleira_Pequena, Qt_Coleira_Pequena_Pronta, "
                          "Operacao, Id_Coleira_Distrito, Id_Coleira_Lote, cdauxsan FROM coleira_planejamento_equipe");
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 50);
        EXPECT_EQ(q.value(1).toInt(), 2);
        EXPECT_EQ(q.value(2).toInt(), 18);
        EXPECT_EQ(q.value(3).toInt(), 30);
        EXPECT_EQ(q.value(4).toInt(), 60);
        EXPECT_EQ(q.value(5).toString(), "Recebida");
        EXPECT_EQ(q.value(6).toInt(), 3);
        EXPECT_EQ(q.value(7).toInt(), 7);
        EXPECT_EQ(q.value(8).toInt(), 11);
    }
    // The save adds the planned collars to the distribution's count as well: 20 + 50.
    EXPECT_EQ(scalar("SELECT Qt_Coleira_despencada_equipe FROM Coleira_Distrito WHERE Id_Coleira_Distrito = 3").toInt(), 70);
    ASSERT_EQ(aba.dbgPrincipal->rowCount(), 1);
    EXPECT_TRUE(aba.memPrincipal->toPlainText().contains("* Equipe: 11 - "));

    // The undo works on the grid's current row, so one has to be chosen first.
    aba.dbgPrincipal->setCurrentCell(0, 0);
    dialogs.answer(ui::Yes);
    aba.ExcluirClick();
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso.");
    // The undo takes the same 50 off again: 70 - 50.
    EXPECT_EQ(scalar("SELECT Qt_Coleira_despencada_equipe FROM Coleira_Distrito WHERE Id_Coleira_Distrito = 3").toInt(), 20);
    EXPECT_EQ(log.added(), QString());
    // Key 1 is the plan saved above, the first in an empty table. Called past the screen, the undo
    // must notice that the plan is already undone; subtracting again would leave -30.
    PlanejamentoLote(db(), 1000, 1).excluir(1); // a second undo gives nothing back
    EXPECT_EQ(scalar("SELECT Qt_Coleira_despencada_equipe FROM Coleira_Distrito WHERE Id_Coleira_Distrito = 3").toInt(), 20);
    EXPECT_EQ(aba.dbgPrincipal->rowCount(), 0);
}

// A database error met by the save's checks is an error of the save.
TEST_F(PerBatchForms, TheHiddenPlanTabTellsADatabaseErrorOfItsChecksAsAFailedSave)
{
    TfrmDistribuicaoColeiraEquipe hub(nullptr, db());
    AbaPlanejamento &aba = *hub.planejamento;
    aba.AtualizarClick();
    ASSERT_EQ(aba.dblLote->count(), 1);
    aba.dblLote->setCurrentIndex(0);
    aba.edtQtColeira->setText("50");
    aba.quantidadeMudou();
    // Batch, quantity, split and team are all valid by now, so the missing table is the one thing
    // that can fail the save.
    hub.mkeCodACE->setText("11");
    dialogs.clear();
    // Renaming the table makes a query inside the save fail while the connection stays good. The
    // name is put back before the expectations, so the fixture is torn down on a complete schema.
    db::executeDirect(db(), "ALTER TABLE qe701006 RENAME TO qe701006_fora");
    aba.GravarClick();
    db::executeDirect(db(), "ALTER TABLE qe701006_fora RENAME TO qe701006");
    // Exactly one message, and of the error kind: the failure must not pass for an unknown team.
    EXPECT_EQ(dialogs.texts(), QStringList{"Erro ao tentar gravar."});
    EXPECT_EQ(dialogs.shown().last().kind, ui::Kind::Error);
    EXPECT_EQ(scalar("SELECT count(*) FROM coleira_planejamento_equipe").toInt(), 0);
}

// Follows the button through its three outcomes: no team, a team with no plan rows, and a team
// with rows, for which the return form opens with gEquipeLote refilled.
TEST_F(PerBatchForms, TheHiddenReturnButtonHandsTheTeamsLatestDistribution)
{
    TfrmDistribuicaoColeiraEquipe hub(nullptr, db());
    AbaPlanejamento &aba = *hub.planejamento;
    ui::setModalHandler([](QDialog &) { return int(QDialog::Rejected); }); // the team picker, left
    aba.DevolucaoClick();
    EXPECT_EQ(dialogs.last(), "Selecione uma equipe para devolução das coleiras.");
    hub.mkeCodACE->setText("11");
    aba.DevolucaoClick();
    EXPECT_EQ(dialogs.last(), "Não foi encontrado coleiras para esta equipe.");
    planos();
    QStringList lotes;
    // Reads the batches on offer while the form is open, since the form is out of the test's reach
    // once the click returns.
    ui::setModalHandler([&](QDialog &d) {
        if (auto *f = qobject_cast<TfrmColeirasDevolucao *>(&d))
            for (int i = 0; i < f->dblLote->count(); ++i)
                lotes << f->dblLote->itemText(i);
        return int(QDialog::Rejected);
    });
    aba.DevolucaoClick();
    EXPECT_EQ(lotes, QStringList{"L-7"});
    // SetUp left distribution 3 here, so the 4 shows that the click overwrote it. Rows 6 and 9
    // share their release time; row 9 has the larger key.
    EXPECT_EQ(gEquipeLote.idColeiraDistrito.toInt(), 4); // the latest plan row's
    // Sums over rows 5, 6 and 9: large 3 + 1 + 9, medium 6 + 0 + 9, small 4 + 6 + 9. Batch 8
    // counts here although the form does not offer it.
    EXPECT_EQ(gEquipeLote.restante, (QtdLote{13, 15, 19}));
}

TEST_F(PerBatchForms, WithoutATeamThePickerOpensAndOnlyTheLossFormGoesOn)
{
    planos();
    TfrmDistribuicaoColeiraEquipe hub(nullptr, db());
    AbaPlanejamento &aba = *hub.planejamento;
    QStringList abertos;
    auto escolhe = [&](const QString &codigo) {
        // The code is captured by value because the handler runs after escolhe() has returned; the
        // list is shared by reference so the test can read it.
        ui::setModalHandler([&abertos, codigo](QDialog &d) {
            // The class name comes with its namespaces; the last section is the bare form name
            // used in the cases.
            abertos << QString::fromLatin1(d.metaObject()->className()).section(QLatin1String("::"), -1);
            if (auto *p = qobject_cast<TfrmDistColeiraEquipePesq *>(&d)) {
                if (codigo.isEmpty())
                    return int(QDialog::Rejected);
                p->cbbSelecao->setCurrentIndex(1); // "Código"
                p->edtParametro->setText(codigo);
                // The search has to run before OK, as it fills the list the team is picked from.
                p->bmpPesquisar->click();
                p->bmpOK->click();
            }
            return int(QDialog::Rejected);
        });
    };

    struct Caso { bool perdas; QString escolhido; QStringList esperados; };
    // A return stops after the picker even when a team was chosen, a loss without a choice stops
    // too, and a loss with a choice goes on to its form.
    const Caso casos[] = {
        {false, "11", {"TfrmDistColeiraEquipePesq"}},
        {true, "", {"TfrmDistColeiraEquipePesq"}},
        {true, "11", {"TfrmDistColeiraEquipePesq", "TfrmColeirasPerdas"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.perdas ? "perdas" : "devolucao");
        hub.mkeCodACE->clear();
        abertos.clear();
        escolhe(c.escolhido);
        c.perdas ? aba.PerdasClick() : aba.DevolucaoClick();
        EXPECT_TRUE(dialogs.texts().contains("Selecione uma equipe para devolução das coleiras."));
        // Cleared in each round so that an old message cannot satisfy the next case's check.
        dialogs.clear();
        EXPECT_EQ(abertos, c.esperados);
        EXPECT_EQ(hub.mkeCodACE->text(), c.escolhido);
    }
}

// A transfer between districts is written as two bank rows, a debit in the own district and a
// credit in the target, which cancel out for each size.
TEST_F(PerBatchForms, TheHiddenBankTabSendsCollarsToAnotherDistrict)
{
    TfrmDistribuicaoColeiraEquipe hub(nullptr, db());
    AbaBanco &aba = *hub.banco;
    aba.GravarClick();
    EXPECT_EQ(dialogs.last(), "Falta informar para onde vai ser destinado as coleiras.");
    aba.rbDistrito->setChecked(true);
    aba.GravarClick();
    EXPECT_EQ(dialogs.last(), "Selecione o distrito de destino.");
    ASSERT_GT(aba.cbbDistrito->count(), 1);
    // The items begin with the district code. If none matched, the index would be -1 and the save
    // would ask for the district again.
    aba.cbbDistrito->setCurrentIndex(aba.cbbDistrito->findText("2000", Qt::MatchStartsWith));
    aba.edtBancoFracinadaP->setValue(6);
    aba.edtBancoFracinadaG->setValue(1);
    dialogs.answer(ui::Yes);
    aba.GravarClick();
    EXPECT_EQ(dialogs.last(), "Deseja realmente fazer a transferência?");
    // Ordered by key, so the debit is read first and the credit second.
    db::Query q(db(), "SELECT id_coleira_banco, nridedis, Qt_Coleira_Pequena_Pronta, Qt_Coleira_Grande_Pronta, Operacao, "
                      "CodDistritoAtrual, CodDistritoAnterior FROM coleira_banco ORDER BY id_coleira_banco");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), -6);
    EXPECT_EQ(q.value(3).toInt(), -1);
    EXPECT_EQ(q.value(4).toString(), "Trans. distrito debito");
    EXPECT_EQ(q.value(5).toInt(), 1000);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(2).toInt(), 6);
    EXPECT_EQ(q.value(4).toString(), "Trans. distrito credito");
    EXPECT_EQ(q.value(5).toInt(), 2000);
    // The credit also keeps the district the collars came from.
    EXPECT_EQ(q.value(6).toInt(), 1000);
    EXPECT_EQ(aba.edtBancoFracinadaP->value(), 0); // the tab is cleared

    // To a team: the choice preselects the own district and writes nothing.
    aba.rbEquipe->setChecked(true);
    EXPECT_TRUE(aba.cbbDistrito->currentText().startsWith("1000"));
    dialogs.answer(ui::Yes);
    aba.GravarClick();
    EXPECT_EQ(dialogs.last(), "Em construção...");
    EXPECT_EQ(scalar("SELECT count(*) FROM coleira_banco").toInt(), 2);
}

} // namespace

// The reverse of the split: the quantities taken are worked out from the collars produced. Medium
// is divided by 3/2 and small by 2, so a medium count must be a multiple of 3 and a small one
// even.
TEST_F(PerBatchForms, ThePlanTabWorksBackFromTypedProducedCollarsAndRefusesOddMixes)
{
    TfrmDistribuicaoColeiraEquipe hub(nullptr, db());
    AbaPlanejamento &aba = *hub.planejamento;
    aba.AtualizarClick();
    aba.dblLote->setCurrentIndex(0);
    hub.mkeCodACE->setText("11");
    // By hand: 4 large kept, 9 medium and 20 small produced.
    for (auto [campo, texto] : {std::pair{aba.edtQtColeiraGrandePronta, "4"}, std::pair{aba.edtQtColeiraMediaPronta, "9"},
                                std::pair{aba.edtQtColeiraPequenaPronta, "20"}}) {
        campo->clear();
        // Typed as keystrokes, so that the field reacts as it does to a user's edit.
        QTest::keyClicks(campo, texto);
    }
    // 9 medium come from 6 collars and 20 small from 10; with the 4 large that makes 20 taken and
    // 4 + 9 + 20 = 33 produced.
    EXPECT_EQ(aba.edtQtColeira->text(), "20"); // 10 + 6 + 4
    EXPECT_EQ(aba.edtQtColeiraGrande->text(), "4");
    EXPECT_EQ(aba.edtQtColeiraMedia->text(), "6");
    EXPECT_EQ(aba.edtQtColeiraPequena->text(), "10");
    EXPECT_EQ(hub.StatusPanel1->text(), "Coleiras G a fracionar: 20");
    EXPECT_EQ(hub.StatusPanel2->text(), "Coleiras G fracionadas: 33");

    // An odd small count: refused in the second panel, the small field
    // yellow, the quantity untouched; the save stops on it first.
    QTest::keyClicks(aba.edtQtColeiraPequenaPronta, "1"); // 201
    EXPECT_EQ(hub.StatusPanel2->text(), "Valor de coleiras \"Pequena\" deve ser multiplo de 2.");
    EXPECT_EQ(fundo(aba.edtQtColeiraPequenaPronta), kAmarelo);
    EXPECT_EQ(aba.edtQtColeira->text(), "20");
    aba.GravarClick();
    EXPECT_EQ(dialogs.last(), "Valor de coleiras \"Pequena\" deve ser multiplo de 2.");
    EXPECT_EQ(scalar("SELECT count(*) FROM coleira_planejamento_equipe").toInt(), 0);

    // A medium count not a multiple of 3 is named first.
    aba.edtQtColeiraPequenaPronta->setText("20");
    aba.edtQtColeiraMediaPronta->clear();
    QTest::keyClicks(aba.edtQtColeiraMediaPronta, "10");
    EXPECT_EQ(hub.StatusPanel2->text(), "Valor de coleiras \"Média\" deve ser multiplo de 3.");
    EXPECT_EQ(fundo(aba.edtQtColeiraMediaPronta), kAmarelo);

    // A produced field left empty becomes 0 and the rest follows.
    aba.edtQtColeiraMediaPronta->selectAll();
    QTest::keyClick(aba.edtQtColeiraMediaPronta, Qt::Key_Backspace);
    test::leaveField(aba.edtQtColeiraMediaPronta);
    EXPECT_EQ(aba.edtQtColeiraMediaPronta->text(), "0");
    EXPECT_EQ(fundo(aba.edtQtColeiraMediaPronta), kJanela);
    // 4 large + 0 medium + 10 small. A zero is accepted for a size, and the save below stores
    // these figures.
    EXPECT_EQ(aba.edtQtColeira->text(), "14");
    aba.GravarClick();
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso!");
    EXPECT_EQ(scalar("SELECT Qt_Coleira FROM coleira_planejamento_equipe").toInt(), 14);
    EXPECT_EQ(scalar("SELECT Qt_Coleira_Pequena_Pronta FROM coleira_planejamento_equipe").toInt(), 20);
}

// A quantity above the team's remainder is told as the field is left for
// another control, and keeps its mark until it is entered again: a message
// box or another window taking the focus is neither.
TEST_F(PerBatchForms, AReturnQuantityIsCheckedWhenLeftAndKeepsItsMarkBehindABox)
{
    planos();
    TfrmColeirasDevolucao f(nullptr, db());
    // Focus changes reach the fields only in an active window; without one the rest of the test
    // would prove nothing.
    ASSERT_TRUE(test::showActive(f));
    f.dblLote->setCurrentIndex(0);
    const auto amarelo = [](QWidget *w) { return fundo(w) == kAmarelo; };
    f.speMedia->setFocus();
    // One above the remainder of 6.
    f.speMedia->setValue(7);
    // Focus lost to another window is not leaving the field, so nothing may be checked yet.
    // Otherwise the message box itself, by taking the focus, could set off the check again.
    test::focusTakenByAnotherWindow(f.speMedia);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.last().toStdString();
    f.spePequena->setFocus();
    EXPECT_EQ(dialogs.last(), "A quantidade devolvida não pode ser maior que a quantidade remanecente.");
    EXPECT_TRUE(amarelo(f.speMedia));
    // The counterpart: focus that returns with the window must not wipe the mark, or it would
    // vanish as soon as the box closed.
    test::focusGivenBackByAnotherWindow(f.speMedia);
    EXPECT_TRUE(amarelo(f.speMedia));
    f.speMedia->setFocus();
    EXPECT_FALSE(amarelo(f.speMedia));
}

// Each refusal paints its own field, and the order is fixed: batch, quantity, team, then the
// split.
TEST_F(PerBatchForms, ThePlanSaveMarksTheFieldOfEachRefusal)
{
    TfrmDistribuicaoColeiraEquipe hub(nullptr, db());
    AbaPlanejamento &aba = *hub.planejamento;
    aba.AtualizarClick();
    const auto amarelo = [](QWidget *w) { return fundo(w) == kAmarelo; };
    EXPECT_FALSE(aba.bmpMigrarBanco->isEnabled());
    aba.GravarClick();
    EXPECT_TRUE(amarelo(aba.dblLote));
    aba.dblLote->setCurrentIndex(0);
    aba.GravarClick();
    EXPECT_TRUE(amarelo(aba.edtQtColeira));
    EXPECT_FALSE(amarelo(aba.dblLote)); // a new save starts clean
    aba.edtQtColeira->setText("10");
    // Either a quantity or a team is enough to enable the button; it is disabled again when both
    // are gone.
    EXPECT_TRUE(aba.bmpMigrarBanco->isEnabled()); // a quantity without a team
    aba.GravarClick();
    EXPECT_EQ(dialogs.last(), "Falta informar o código da equipe ou agente.");
    EXPECT_TRUE(amarelo(hub.mkeCodACE));
    aba.edtQtColeira->clear();
    EXPECT_FALSE(aba.bmpMigrarBanco->isEnabled());
    QTest::keyClicks(hub.mkeCodACE, "1x1"); // letters refused
    EXPECT_EQ(hub.mkeCodACE->text(), "11");
    EXPECT_TRUE(aba.bmpMigrarBanco->isEnabled()); // a team
    // The quantity is set without quantidadeMudou(), so the split stays empty and the save gets as
    // far as the large field before refusing.
    aba.edtQtColeira->setText("10");
    aba.GravarClick();
    EXPECT_EQ(dialogs.last(), "Falta informar a quantidade de coleiras grande.");
    EXPECT_TRUE(amarelo(aba.edtQtColeiraGrande));
}

TEST_F(PerBatchForms, TheBankTabCancelsBackToTheBankRowAndLocksTheTotalForADistrict)
{
    TfrmDistribuicaoColeiraEquipe hub(nullptr, db());
    AbaBanco &aba = *hub.banco;
    // The tab loads no bank row: cancelling clears and any total is above it.
    aba.edtBancoFracinadaG->setValue(3);
    aba.CancelarClick();
    EXPECT_EQ(aba.edtBancoFracinadaG->value(), 0);
    // With no bank row in view the limit is zero, so even a total of 1 is refused.
    QTest::keyClicks(aba.edtBancoTotal, "1");
    EXPECT_EQ(hub.StatusPanel2->text(), "A quantidade não pode ser superior a dispinível no lote.");
    EXPECT_EQ(fundo(aba.edtBancoTotal), kAmarelo);

    // A bank row in view: its figures come back and bound the total.
    aba.dbgBanco->setRowCount(1);
    // The grid's columns are batch, large, medium and small; cancelling reads the figures back
    // from the current row by these positions.
    for (auto [col, texto] : {std::pair{0, "L-7"}, std::pair{1, "12"}, std::pair{2, "9"}, std::pair{3, "4"}})
        aba.dbgBanco->setItem(0, col, new QTableWidgetItem(QString::fromLatin1(texto)));
    aba.dbgBanco->setCurrentCell(0, 0);
    aba.edtBancoFracinadaP->setValue(1);
    aba.CancelarClick();
    EXPECT_EQ(aba.edtBancoFracinadaG->value(), 12);
    EXPECT_EQ(aba.edtBancoFracinadaM->value(), 9);
    EXPECT_EQ(aba.edtBancoFracinadaP->value(), 4);
    EXPECT_TRUE(hub.StatusPanel2->text().isEmpty());
    // Cancelling must have emptied the total too: it still held the 1 typed before, and these keys
    // would have been added to it.
    QTest::keyClicks(aba.edtBancoTotal, "12");
    EXPECT_TRUE(hub.StatusPanel2->text().isEmpty());
    EXPECT_EQ(fundo(aba.edtBancoTotal), kJanela);
    QTest::keyClicks(aba.edtBancoTotal, "0"); // 120
    EXPECT_EQ(hub.StatusPanel2->text(), "A quantidade não pode ser superior a dispinível no lote.");

    // A transfer to a district goes by the three size fields, so the total and the team fields are
    // locked; choosing a team opens them again.
    aba.rbDistrito->setChecked(true);
    EXPECT_FALSE(aba.edtBancoTotal->isEnabled());
    EXPECT_FALSE(hub.mkeBancoIdEquipe->isEnabled());
    EXPECT_FALSE(aba.bmpBancoLocalizar->isEnabled());
    aba.rbEquipe->setChecked(true);
    EXPECT_TRUE(aba.edtBancoTotal->isEnabled());
    EXPECT_TRUE(hub.mkeBancoIdEquipe->isEnabled());
}

TEST_F(PerBatchForms, ThePlanGridOrdersByTheChosenColumnAndAScrolledRowBecomesTheTabsTeam)
{
    planos();
    // With 10, 1 and 9 the two orders differ: as text the 10 would come before the 9.
    exec("UPDATE coleira_planejamento_equipe SET Qt_Coleira_Grande_Pronta = 10 WHERE Id_Coleira_Planejamento_Equipe = 5");
    // Emptied so that the team found here later can only have come from the grid row.
    gEquipeLote = {};
    TfrmDistribuicaoColeiraEquipe hub(nullptr, db());
    AbaPlanejamento &aba = *hub.planejamento;
    aba.AtualizarClick();
    ASSERT_EQ(aba.dbgPrincipal->rowCount(), 3);
    EXPECT_TRUE(aba.memPrincipal->toPlainText().isEmpty()); // no team typed, no row chosen yet
    // Reads a column from top to bottom as displayed, so it follows the current sorting.
    const auto coluna = [&](int col) {
        QStringList r;
        for (int i = 0; i < aba.dbgPrincipal->rowCount(); ++i)
            r << aba.dbgPrincipal->item(i, col)->text();
        return r;
    };
    EXPECT_EQ(coluna(0), (QStringList{"5", "6", "9"}));
    // Large ready collars 10, 1 and 9: ordered as numbers, not as text, and
    // kept in that order when the grid is read again.
    aba.dbgPrincipal->sortByColumn(5, Qt::AscendingOrder);
    EXPECT_EQ(coluna(5), (QStringList{"1", "9", "10"}));
    aba.AtualizarClick();
    EXPECT_EQ(coluna(5), (QStringList{"1", "9", "10"}));
    // The release day: 31/03 after 02/03 whatever their text says.
    aba.dbgPrincipal->sortByColumn(9, Qt::DescendingOrder);
    EXPECT_EQ(coluna(9).first(), "31/03/2026");
    EXPECT_EQ(coluna(9).last(), "02/03/2026");

    aba.dbgPrincipal->setCurrentCell(1, 0);
    EXPECT_TRUE(aba.memPrincipal->toPlainText().contains("* Equipe: 11 - ")) << aba.memPrincipal->toPlainText().toStdString();
    EXPECT_EQ(gEquipeLote.codigo, 11);
    EXPECT_EQ(hub.mkeCodACE->text(), "11");
    EXPECT_EQ(hub.mkeDescriaoACE->text(), "Equipe Álvaro");

    // A row of another team, scrolled to while team 11 stands in the fields:
    // that row's team replaces it, and back again on a row of team 11.
    exec("INSERT INTO coleira_planejamento_equipe (Id_Coleira_Planejamento_Equipe, Id_Coleira_Distrito, Id_Coleira_Lote, "
         "cdauxsan, nridedis, Qt_Coleira_Grande_Pronta, Qt_Coleira_Media_Pronta, Qt_Coleira_Pequena_Pronta, "
         "Status_Registro, Operacao, Data_Leberacao) VALUES (10, 3, 7, 12, 1000, 2, 2, 2, 'ATIVO', 'Recebida', :d)",
         {{"d", QDateTime(QDate(2026, 4, 1), QTime(0, 0))}});
    aba.AtualizarClick();
    ASSERT_EQ(aba.dbgPrincipal->rowCount(), 4);
    // Looked up by key because the grid keeps its date order on a reload, which puts the new row
    // of 1 April wherever that order wants it.
    const int linha12 = coluna(0).indexOf("10");
    ASSERT_GE(linha12, 0);
    // All the other rows belong to team 11, so any row but that one will do.
    const int linha11 = linha12 == 0 ? 1 : 0;
    // Starts on team 11 so that the next step is a real change from one team to another.
    aba.dbgPrincipal->setCurrentCell(linha11, 0);
    // A different column on purpose: the row decides the team, not the cell.
    aba.dbgPrincipal->setCurrentCell(linha12, 3);
    EXPECT_EQ(hub.mkeCodACE->text(), "12");
    EXPECT_EQ(hub.mkeDescriaoACE->text(), "EQUIPE BEATRIZ");
    EXPECT_TRUE(aba.memPrincipal->toPlainText().contains("* Equipe: 12 - EQUIPE BEATRIZ"))
        << aba.memPrincipal->toPlainText().toStdString();
    EXPECT_EQ(gEquipeLote.codigo, 12);
    EXPECT_TRUE(aba.bmpMigrarBanco->isEnabled()); // a team code stands in the field
    aba.dbgPrincipal->setCurrentCell(linha11, 0);
    EXPECT_EQ(hub.mkeCodACE->text(), "11");
    EXPECT_EQ(hub.mkeDescriaoACE->text(), "Equipe Álvaro");
    EXPECT_EQ(gEquipeLote.codigo, 11);
}
