// Collar supply: the central batches and their distribution, the district's
// receipt and donation, fractioning and the size indices, driven as a user
// would.
#include "platform/db/Query.h"
#include "collars/AbaPlanejamento.h"
#include "collars/ColeirasRecebeDistrito.h"
#include "collars/DistribuicaoColeiraEquipe.h"
#include "collars/DoarParaOutroDistrito.h"
#include "collars/FracionarColeirasGrande.h"
#include "collars/RegistroColeira.h"
#include "platform/report/PageModel.h"
#include "tests/support/TempHome.h"
#include "tests/support/FailWrites.h"
#include "platform/ui/Grid.h"
#include "tests/collars/Fixture.h"
#include "tests/support/Leave.h"
#include "tests/support/Actions.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include "platform/ui/DataActionList.h"
#include <QTableWidget>
#include <QTest>

using namespace murva;
using namespace murva::collars;

namespace {

// Drives the collar supply forms offscreen against a test database and checks the stored rows, the
// stock balances and the dialogs shown. A test first prepares rows with the fixture's SQL helpers,
// then opens a form, fills its fields and clicks its buttons, and finally compares tables and
// grids with worked figures. Forms read their lists when opened, so rows are inserted before the
// form, or the form is told to read again. The recorded dialogs are shared by a whole test, which
// is why most checks look at the last one, and an answer is set before the click that asks the
// question.
class Supply : public test::CollarFixture {
protected:
    void SetUp() override
    {
        CollarFixture::SetUp();
        usuario(31, 3000, QStringLiteral("SUPERVISOR LESTE"));
    }
    // Switching district is nothing more than writing the global gNridedis. Call it before
    // constructing the form that should act for that district, as the tests here do.
    void logar(int distrito)
    {
        gNridedis = QString::number(distrito);
    }
    // Writes the row directly, so none of the form's date or quantity checks apply. The id is the
    // highest one plus one, which makes the first batch of an empty table id 1 with number "L1";
    // several tests rely on that. A nonzero dispencada starts a batch partly distributed without
    // any distribution rows behind it.
    qint64 lote(int recebida, int dispencada = 0)
    {
        const qint64 id = scalar("SELECT coalesce(max(Id_Coleira_Lote), 0) + 1 FROM coleira_lote").toLongLong();
        exec("INSERT INTO coleira_lote (Id_Coleira_Lote, Numero_Lote, Fabricante, Data_Recebimento, Data_Validade, "
             "Qt_Coleira_recebida, Qt_Coleira_dispencada, Status_Registro) VALUES (:id, :n, 'ACME', :r, :v, :q, :d, 'ATIVO')",
             {{"id", id}, {"n", QStringLiteral("L%1").arg(id)}, {"r", QDateTime(QDate(2026, 1, 1), QTime(0, 0))},
              {"v", QDateTime(QDate(2030, 1, 1), QTime(0, 0))}, {"q", recebida}, {"d", dispencada}});
        return id;
    }
    // Reads the counter from the table rather than from a form, so a check sees what was really
    // stored.
    int dispencada(qint64 idLote)
    {
        return scalar("SELECT Qt_Coleira_dispencada FROM coleira_lote WHERE Id_Coleira_Lote = :id", {{"id", idLote}}).toInt();
    }
    // FormShow is called by hand because the form is not put on screen here. Batches inserted
    // before this call are already listed when it returns; later ones need "Atualizar" or
    // carregarLotesDisponiveis.
    std::unique_ptr<TfrmRegistroColeira> registro()
    {
        auto f = std::make_unique<TfrmRegistroColeira>(nullptr, db());
        f->FormShow();
        return f;
    }
    // Distributes through the form's distribution tab.
    void distribuir(TfrmRegistroColeira &f, qint64 idLote, int distrito, const QString &quantidade)
    {
        f.pgcPrincipal->setCurrentWidget(f.tbsDistribuicao);
        // The batch list is read again on each call, so a batch inserted after the form opened can
        // be found. A batch that is not offered gives index -1 from findData, which leaves the box
        // with no selection.
        f.carregarLotesDisponiveis();
        f.cbbLoteQuantidade->setCurrentIndex(f.cbbLoteQuantidade->findData(idLote));
        // The items start with the district's number, as in "2000 - D. S. VALDOREL", so matching
        // the start of the text is enough.
        f.cbbDistrito->setCurrentIndex(f.cbbDistrito->findText(QString::number(distrito), Qt::MatchStartsWith));
        f.edtQuantidade->setText(quantidade);
        f.bmpGravar->click();
    }
    // Books a distribution through RegistroLotes without a form or its dialogs. The id returned is
    // the one that receberLote and desfazerDistribuicao take.
    qint64 distribuicao(qint64 idLote, int distrito, int quantidade)
    {
        return RegistroLotes(db()).distribuir(idLote, distrito, QString::number(quantidade));
    }
    // "Novo" must come before the fields are filled, since it puts the form into insertion. When
    // the save is refused the form stays there with its values, so a caller can correct one field
    // and trigger "Gravar" again.
    void novoLote(TfrmRegistroColeira &f, const QString &n, const QDateTime &validade, const QDateTime &recebimento,
                  const QString &quantidade)
    {
        f.acoes->trigger(ui::DataActionList::Novo);
        f.dbeLote->setText(n);
        f.dbeFabricante->setText(QStringLiteral("ACME"));
        f.dtpDataValidade->setDateTime(validade);
        f.dtpDataRecebimento->setDateTime(recebimento);
        f.bdeQuantidadeColeiraSES->setText(quantidade);
        f.acoes->trigger(ui::DataActionList::Gravar);
    }
};

QStringList itens(const QComboBox *box)
{
    QStringList r;
    for (int i = 0; i < box->count(); ++i)
        r << box->itemText(i);
    return r;
}

// The distribution, its filter, the donation and the bank tab offer the
// nine districts, not the central management unit the districts table also
// holds; each of them takes a distribution.
TEST_F(Supply, EveryDistrictListHoldsTheNineDistricts)
{
    // The order matters as well as the content: the lists are compared whole, so a district out of
    // place fails like a missing one.
    const QStringList nove{"1000 - D. S. QUINELO",  "2000 - D. S. VALDOREL", "3000 - D. S. LESTE",
                           "4000 - D. S. NORDESTE", "5000 - D. S. NOROESTE", "6000 - D. S. NORTE",
                           "7000 - D. S. OESTE",    "8000 - D. S. LIRANDEL", "9000 - D. S. CAMPO DURIEL"};
    auto f = registro();
    EXPECT_EQ(itens(f->cbbDistrito), nove);
    EXPECT_EQ(itens(f->cbbDistritoFiltro), QStringList{"Todos distritos"} + nove);
    logar(3000);
    TfrmDoarParaOutroDistrito doacao(nullptr, db());
    // The donor's own district, 3000 here, is in the list too; choosing it is refused only when
    // the donation is sent.
    EXPECT_EQ(itens(doacao.cbbDistrito), nove);
    TfrmDistribuicaoColeiraEquipe hub(nullptr, db());
    EXPECT_EQ(itens(hub.banco->cbbDistrito), nove);

    const qint64 l = lote(100);
    for (const QString &item : nove) {
        SCOPED_TRACE(item.toStdString());
        // The first four characters of the item are the district's number, so the loop distributes
        // to exactly the districts the box offers.
        distribuir(*f, l, item.left(4).toInt(), "1");
        EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso!");
    }
    // Nine distributions of one collar each.
    EXPECT_EQ(dispencada(l), 9);
}

// Both date rules are broken at the start and repaired one at a time, so each message proves which
// check comes first. The form is never reopened: the same insertion survives two refusals and is
// then saved.
TEST_F(Supply, BatchSaveChecksInOrderAndNumbersFromOne)
{
    auto f = registro();
    const QDateTime agora = QDateTime::currentDateTime();
    // A validity already past is refused on the current date, before the
    // receipt date (later still) is looked at.
    novoLote(*f, "A1", agora.addDays(-1), agora.addDays(5), "10");
    EXPECT_EQ(dialogs.last(), "A data de validade não pode ser menor ou igual que a data atual.");
    EXPECT_EQ(f->estado(), TfrmRegistroColeira::Estado::Inclusao);
    // Three days ahead passes the check against today but still lies before the receipt date five
    // days ahead, so the second rule is the one that answers.
    f->dtpDataValidade->setDateTime(agora.addDays(3));
    f->acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs.last(), "A data de validade não pode ser menor que a data de recebimento da coleira.");
    f->dtpDataRecebimento->setDateTime(agora);
    f->acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso!");
    EXPECT_EQ(scalar("SELECT count(*) FROM coleira_lote").toInt(), 1);
    EXPECT_EQ(scalar("SELECT Id_Coleira_Lote FROM coleira_lote").toInt(), 1);
    EXPECT_EQ(scalar("SELECT Qt_Coleira_dispencada FROM coleira_lote").toInt(), 0);
    // The validity was given with the current time of day, yet it is stored at midnight: only the
    // day is kept.
    EXPECT_EQ(db::toDateTime(scalar("SELECT Data_Validade FROM coleira_lote")).time(), QTime(0, 0));
}

// The received quantity may drop to what has been distributed but no lower: with 25 out of 100
// distributed, 20 is refused and 25 is accepted.
TEST_F(Supply, BatchReceivedBelowDistributedIsRefusedWithTheCount)
{
    lote(100, 25);
    auto f = registro();
    ASSERT_EQ(f->listados().size(), 1);
    f->acoes->trigger(ui::DataActionList::Alterar);
    f->bdeQuantidadeColeiraSES->setText("20");
    f->acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_TRUE(dialogs.last().startsWith("Você tem 25 coleiras sendo utilizada.")) << dialogs.last().toStdString();
    EXPECT_EQ(scalar("SELECT Qt_Coleira_recebida FROM coleira_lote").toInt(), 100);
    // The refusal leaves the batch in edit, so the second attempt needs no new "Alterar".
    f->bdeQuantidadeColeiraSES->setText("25");
    f->acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(scalar("SELECT Qt_Coleira_recebida FROM coleira_lote").toInt(), 25);
}

TEST_F(Supply, BatchSaveFailureRollsBackAndKeepsTheForm)
{
    // Makes inserts into the batch table fail, so the error comes from the database and not from
    // one of the form's checks.
    test::failWrites(db(), "coleira_lote", "INSERT");
    auto f = registro();
    novoLote(*f, "A1", QDateTime::currentDateTime().addDays(30), QDateTime::currentDateTime(), "10");
    EXPECT_TRUE(dialogs.last().contains("Erro no banco de dados; a operação não foi feita.")) << dialogs.last().toStdString();
    // The user must not lose what was typed: the form is still inserting and still holds the batch
    // number.
    EXPECT_EQ(f->estado(), TfrmRegistroColeira::Estado::Inclusao);
    EXPECT_EQ(f->dbeLote->text(), "A1");
    EXPECT_EQ(scalar("SELECT count(*) FROM coleira_lote").toInt(), 0);
}

TEST_F(Supply, BatchSearchFoldsCaseAndAccents)
{
    lote(10);
    // The update has no WHERE, but only the first batch exists at this point. The second one,
    // inserted afterwards, keeps "ACME", so exactly one of the two should match.
    exec("UPDATE coleira_lote SET Fabricante = 'FÁBRICA ÚNICA'");
    lote(20);
    auto f = registro();
    TfrmRegistroColeiraPesquisa p(f.get(), db());
    p.bmpPesquisar->click();
    EXPECT_EQ(dialogs.last(), "Selecione um campo de pesquisa.");
    p.cbbCampo->setCurrentIndex(1);
    // Plain lower case must find "FÁBRICA ÚNICA", which needs both the case and the accent to be
    // ignored, and a match in the middle of the text.
    p.edtParametro->setText("unica");
    p.bmpPesquisar->click();
    ASSERT_EQ(p.dbgResultado->rowCount(), 1);
    // Accepting the search hands its result to the batch form, whose list shrinks from two batches
    // to one.
    p.bmpOK->click();
    ASSERT_EQ(f->listados().size(), 1);
    EXPECT_EQ(f->listados().at(0).id, 1);
}

TEST_F(Supply, DistributionRefusesNothingAndWhatTheBatchLacks)
{
    // 100 received less 60 distributed leaves 40, so 41 is one too many and 40 empties the batch.
    const qint64 l = lote(100, 60);
    auto f = registro();
    // Zero, a negative number and an empty field all get the same message as a missing quantity.
    for (const QString &q : {QStringLiteral("0"), QStringLiteral("-5"), QString()}) {
        SCOPED_TRACE(q.toStdString());
        f->edtQuantidade->clear();
        distribuir(*f, l, 2000, q);
        EXPECT_EQ(dialogs.last(), "Informe a quantidade!") << q.toStdString();
    }
    distribuir(*f, l, 2000, "41");
    EXPECT_TRUE(dialogs.last().startsWith("A quantidade de coleiras disponível neste lote não é suficiente."));
    EXPECT_EQ(dispencada(l), 60);
    distribuir(*f, l, 2000, "40");
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso!");
    EXPECT_EQ(dispencada(l), 100);
    EXPECT_EQ(f->cbbLoteQuantidade->count(), 0); // nothing left to distribute
    ASSERT_EQ(f->dbgDistribuicao->rowCount(), 1);
    // The grid shows the district's name alone, without the number that the combo box puts before
    // it.
    EXPECT_EQ(f->dbgDistribuicao->item(0, 4)->text(), "D. S. VALDOREL");
    // Sortable text of the server's moment, shown as its day.
    const QDateTime quando = QDateTime::fromString(f->dbgDistribuicao->item(0, 2)->text(), "yyyy-MM-dd HH:mm:ss");
    EXPECT_TRUE(quando.isValid());
    EXPECT_EQ(ui::shownText(f->dbgDistribuicao, f->dbgDistribuicao->model()->index(0, 2)),
              quando.toString("dd/MM/yyyy"));
    // The batch grid's validity and receipt days likewise.
    ASSERT_GE(f->dbgGeral->rowCount(), 1);
    // Goes through all columns instead of naming the date ones, so a date shown in its raw
    // year-first form anywhere in the grid is caught.
    for (int c = 0; c < f->dbgGeral->columnCount(); ++c) {
        const QString shown = ui::shownText(f->dbgGeral, f->dbgGeral->model()->index(0, c));
        EXPECT_FALSE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}").match(shown).hasMatch()) << shown.toStdString();
    }
    // A new distribution is stored with its confirmation empty; it waits for the district to
    // receive it.
    EXPECT_EQ(scalar("SELECT count(*) FROM Coleira_Distrito WHERE confirma_recebimento_distrito IS NULL").toInt(), 1);
}

// The distribution typed by the keyboard alone: Enter moves from the batch
// to the district and the quantity, then to "Gravar", which Enter presses.
TEST_F(Supply, DistributionByTheKeyboardAlone)
{
    const qint64 l = lote(100, 60);
    auto f = registro();
    f->show();
    f->activateWindow();
    // Keyboard focus is only reliable in an active window, so the test stops here if the window
    // never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->pgcPrincipal->setCurrentWidget(f->tbsDistribuicao);
    f->carregarLotesDisponiveis();
    // Presses Enter, lets pending events run in case the focus moves through one, and returns the
    // widget that holds the focus afterwards.
    const auto enter = [&f](QWidget *w) {
        QTest::keyClick(w, Qt::Key_Return);
        QCoreApplication::processEvents();
        return f->focusWidget();
    };
    f->cbbLoteQuantidade->setFocus();
    f->cbbLoteQuantidade->setCurrentIndex(f->cbbLoteQuantidade->findData(l));
    ASSERT_EQ(enter(f->cbbLoteQuantidade), f->cbbDistrito);
    f->cbbDistrito->setCurrentIndex(f->cbbDistrito->findText("2000", Qt::MatchStartsWith));
    ASSERT_EQ(enter(f->cbbDistrito), f->edtQuantidade);
    QTest::keyClicks(f->edtQuantidade, "40");
    ASSERT_EQ(enter(f->edtQuantidade), f->bmpGravar);
    // With the focus on the button, Enter has to act as a click; the batch then goes from 60 to
    // 100.
    enter(f->bmpGravar);
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso!");
    EXPECT_EQ(dispencada(l), 100);
}

// The tool bar's keys act on the batch tab alone: on the distribution tab
// Ctrl+A is the quantity's own (select all) and no batch goes into edit, so
// what is typed next never reaches the hidden batch.
TEST_F(Supply, BatchKeysDoNothingOnTheDistributionTab)
{
    const qint64 l = lote(100);
    auto f = registro();
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->pgcPrincipal->setCurrentWidget(f->tbsDistribuicao);
    QCoreApplication::processEvents();
    f->edtQuantidade->setFocus();
    QTest::keyClicks(f->edtQuantidade, "40");
    // Ctrl+A should select the "40" so that the next digits replace it. Had the key not reached
    // the field, the text would end as "407741" instead of "7741".
    QTest::keyClick(f->edtQuantidade, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f->edtQuantidade, "7741");
    // The two further key combinations must also leave the form in consultation and open no
    // dialog, not even a question.
    QTest::keyClick(f->edtQuantidade, Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(f->edtQuantidade, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f->estado(), TfrmRegistroColeira::Estado::Consulta);
    EXPECT_EQ(f->edtQuantidade->text(), "7741");
    // The action is disabled here although a batch is listed, so it is the tab and not an empty
    // list that switches it off.
    EXPECT_FALSE(f->acoes->action(ui::DataActionList::Alterar)->isEnabled());
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(scalar("SELECT Numero_Lote FROM coleira_lote WHERE Id_Coleira_Lote = :id", {{"id", l}}).toString(),
              QStringLiteral("L%1").arg(l));
    // Back on the batch tab the same key edits the batch.
    f->pgcPrincipal->setCurrentWidget(f->tbsSES);
    QCoreApplication::processEvents();
    // The key goes to the batch grid this time, after the events of the tab change have run.
    QTest::keyClick(f->dbgGeral, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f->estado(), TfrmRegistroColeira::Estado::Alteracao);
}

// The batch tool bar follows the batch list: with no batch listed
// "Alterar" is offered and finds nothing to change; "Excluir" and the moves
// need a batch.
TEST_F(Supply, BatchToolBarFollowsTheBatchList)
{
    auto f = registro();
    EXPECT_EQ(test::enabledDataActions(*f->acoes), QStringList({"Novo", "Alterar", "Atualizar"}));
    f->acoes->trigger(ui::DataActionList::Alterar);
    EXPECT_EQ(f->estado(), TfrmRegistroColeira::Estado::Consulta);
    // While a batch is being inserted only saving and cancelling are offered, so no move or
    // refresh can interrupt the typing.
    f->acoes->trigger(ui::DataActionList::Novo);
    EXPECT_EQ(test::enabledDataActions(*f->acoes), QStringList({"Gravar", "Cancelar"}));
    f->acoes->trigger(ui::DataActionList::Cancelar);
    // These rows are inserted behind the form's back, so "Atualizar" is needed before the tool bar
    // can reflect them.
    lote(100);
    lote(50);
    f->acoes->trigger(ui::DataActionList::Atualizar);
    // Two batches are needed to see this: the form stands on the first, so the forward moves are
    // enabled and the backward ones are not. With a single batch there would be nowhere to move.
    EXPECT_EQ(test::enabledDataActions(*f->acoes),
              QStringList({"Novo", "Alterar", "Excluir", "Atualizar", "Próximo", "Último"}));
}

// A distribution writes the batch counter, the distribution row and the row linking the two.
// Failing the link's insert shows that they stand or fall together: the counter is back at 0 and
// no distribution row remains.
TEST_F(Supply, DistributionFailingAfterTheBatchUpdateChangesNothing)
{
    const qint64 l = lote(100);
    test::failWrites(db(), "Coleira_Lote_Coleira_Distrito", "INSERT");
    auto f = registro();
    distribuir(*f, l, 2000, "30");
    EXPECT_TRUE(dialogs.last().contains("Erro no banco de dados; a operação não foi feita.")) << dialogs.last().toStdString();
    EXPECT_EQ(dispencada(l), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM Coleira_Distrito").toInt(), 0);
}

// The refusals name the district by the seventh to twenty-third characters of
// its description: its name without the "D. S. " that every district carries.
// The batch list read again after a deletion fails: the user reads that
// failure, and no success after it.
TEST_F(Supply, BatchDeletionWhoseReloadFailsShowsNoSuccess)
{
    lote(100);
    auto f = registro();
    ASSERT_EQ(f->listados().size(), 1);
    // Once the deletion is confirmed the batches can no longer be read.
    dialogs.onShow = [&](const test::FakeDialogs::Shown &box) {
        if (box.kind == ui::Kind::Confirmation)
            db::executeDirect(db(), "ALTER TABLE coleira_lote RENAME COLUMN Fabricante TO Fabricante_fora");
    };
    dialogs.answer(ui::Yes);
    f->acoes->trigger(ui::DataActionList::Excluir);
    // The hook is removed and the column gets its name back before the checks, so that later
    // dialogs and queries run against the normal table.
    dialogs.onShow = nullptr;
    db::executeDirect(db(), "ALTER TABLE coleira_lote RENAME COLUMN Fabricante_fora TO Fabricante");
    // Deleting a batch keeps its row and only marks it "INATIVO".
    EXPECT_EQ(scalar("SELECT Status_Registro FROM coleira_lote").toString().trimmed(), "INATIVO");
    // Exactly two dialogs: the confirmation and then the error from the failed read.
    ASSERT_EQ(dialogs.shown().size(), 2) << dialogs.texts().join(" / ").toStdString();
    EXPECT_EQ(dialogs.shown().last().kind, ui::Kind::Error);
    EXPECT_FALSE(dialogs.texts().contains("Operação realizada com sucesso.")) << dialogs.texts().join(" / ").toStdString();
}

TEST_F(Supply, RefusalsNameTheDistrictWithoutItsPrefix)
{
    // The second name has two words, so a cut at the first blank or at a fixed short length would
    // be noticed.
    const struct {
        int distrito;
        const char *nome;
    } casos[] = {{1000, "QUINELO"}, {9000, "CAMPO DURIEL"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.distrito);
        const qint64 l = lote(100);
        const qint64 d = distribuicao(l, c.distrito, 30);
        // The refusals checked below depend on this receipt: once the district has confirmed it,
        // neither the batch nor the distribution may be deleted.
        CollarLedger(db(), c.distrito, 1).receberLote(d);
        auto f = registro();
        // On the second pass the batch of the first is still listed, so the last row is selected
        // to reach the one just inserted.
        f->dbgGeral->setCurrentCell(f->dbgGeral->rowCount() - 1, 0);
        f->acoes->trigger(ui::DataActionList::Excluir);
        EXPECT_EQ(dialogs.last(),
                  QStringLiteral("Este lote não pode ser excluído porque está sendo utilizado pela regional %1").arg(c.nome));
        f->pgcPrincipal->setCurrentWidget(f->tbsDistribuicao);
        f->cbbDistritoFiltro->setCurrentIndex(0); // "Todos distritos"
        f->bmpFiltrar->click();
        // Finds the row by the distribution's id, since the grid also holds the distribution from
        // the earlier pass.
        f->dbgDistribuicao->selectRow(f->dbgDistribuicao->findItems(QString::number(d), Qt::MatchExactly).at(0)->row());
        f->bmpExcluir->click();
        EXPECT_EQ(dialogs.last(),
                  QStringLiteral("Este registro não pode ser excluído porque está sendo utilizado pela regional %1").arg(c.nome));
        // Both deletions were refused, so the 30 collars still count as distributed.
        EXPECT_EQ(dispencada(l), 30);
    }
}

TEST_F(Supply, UndoGivesBackOnceAndNeverAConfirmedDistribution)
{
    // A distribution and its undo say what they write: no line in the log, a log of its own
    // that no other program writes to.
    const test::TempHome home;
    const test::ErrorLogWatch log;
    // Two distributions from one batch, 30 and 20, make 50. The first gets confirmed and can no
    // longer be undone; the second stays open and can.
    const qint64 l = lote(100);
    const qint64 a = distribuicao(l, 1000, 30);
    const qint64 b = distribuicao(l, 2000, 20);
    EXPECT_EQ(dispencada(l), 50);
    auto f = registro();
    // The batch cannot be deleted while distributed.
    f->acoes->trigger(ui::DataActionList::Excluir);
    EXPECT_TRUE(dialogs.last().startsWith("Este lote não pode ser excluído porque está sendo utilizado pela regional "));
    EXPECT_EQ(scalar("SELECT Status_Registro FROM coleira_lote").toString(), "ATIVO");

    CollarLedger(db(), 1000, 1).receberLote(a);
    RegistroLotes r(db());
    // The same rule is seen from two sides: impedimentoDesfazer returns the reason as text, while
    // desfazerDistribuicao throws a Recusa. The counter staying at 50 shows that the throw left
    // nothing half undone.
    EXPECT_EQ(r.impedimentoDesfazer(a),
              "Este registro não pode ser excluído porque está sendo utilizado pela regional QUINELO");
    EXPECT_THROW(r.desfazerDistribuicao(a), Recusa);
    EXPECT_EQ(dispencada(l), 50);

    f->cbbDistritoFiltro->setCurrentIndex(0); // "Todos distritos"
    f->bmpFiltrar->click();
    ASSERT_EQ(f->dbgDistribuicao->rowCount(), 2);
    f->dbgDistribuicao->selectRow(f->dbgDistribuicao->findItems(QString::number(b), Qt::MatchExactly).at(0)->row());
    dialogs.answer(ui::Ok);
    f->bmpExcluir->click();
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso!");
    // Undoing the 20 takes the counter from 50 to 30.
    EXPECT_EQ(dispencada(l), 30);
    // A second desktop's stale grid undoes nothing more.
    try {
        // The distribution is already gone, so the second undo must be refused; giving the 20 back
        // again would leave the counter at 10 while 30 are with the district.
        r.desfazerDistribuicao(b);
        ADD_FAILURE();
    } catch (const Recusa &e) {
        EXPECT_EQ(e.texto(), "Registro não encontrado.");
    }
    EXPECT_EQ(dispencada(l), 30);
    // The refusals above are part of this as well: being turned down is normal use and adds
    // nothing to the error log.
    EXPECT_EQ(log.added(), QString());
}

TEST_F(Supply, ReceiptBooksTheWholeDistributionOnce)
{
    const qint64 l = lote(100);
    const qint64 d = distribuicao(l, 1000, 70);
    // Marks 15 of the 70 as already handed on, which makes the listed quantity differ from the
    // booked one: the line shows 70 - 15 = 55, while the receipt books all 70.
    exec("UPDATE Coleira_Distrito SET Qt_Coleira_despencada_equipe = 15 WHERE Id_Coleira_Distrito = :d", {{"d", d}});
    // Both forms list the distribution before either confirms it, as two desktops would. The
    // second therefore acts on a row that is no longer open.
    TfrmColeirasRecebeDistrito um(nullptr, db()), outro(nullptr, db());
    um.FormShow();
    outro.FormShow();
    ASSERT_EQ(um.dbgNivelCentral->rowCount(), 1);
    EXPECT_TRUE(um.dbgNivelCentral->item(0, 4)->text().startsWith("QT.:55, LOTE:L1")) << um.dbgNivelCentral->item(0, 4)->text().toStdString();
    dialogs.answer(ui::Yes);
    um.bmpConfirmar->click();
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso.");
    // The three figures of Coleiras are small, medium and large, in that order, so a received
    // batch enters the stock as large collars.
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{0, 0, 70}));
    EXPECT_EQ(um.dbgNivelCentral->rowCount(), 0);
    dialogs.answer(ui::Yes);
    outro.bmpConfirmar->click();
    EXPECT_EQ(dialogs.last(), "Registro não encontrado.");
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{0, 0, 70}));
    // One row in the ledger for two attempts: the refused one left no trace.
    EXPECT_EQ(linhas("operacao = 'RecebimentoLote'"), 1);
    um.bmpConfirmar->click();
    EXPECT_EQ(dialogs.last(), "Registro não encontrado."); // empty list
}

TEST_F(Supply, DonationSentAndConfirmedByADistrictWithoutStock)
{
    // Ten medium collars are the whole stock, so 11 is refused and sending 6 leaves 4.
    saldo(3000, 0, {0, 10, 0});
    logar(3000);
    TfrmDoarParaOutroDistrito f(nullptr, db());
    f.FormShow();
    f.cbbDistrito->setCurrentIndex(f.cbbDistrito->findText("3000", Qt::MatchStartsWith));
    f.bmpEnviar->click();
    EXPECT_EQ(dialogs.last(), "O distrito de origem não pode ser o mesmo de destino.");
    f.cbbDistrito->setCurrentIndex(f.cbbDistrito->findText("5000", Qt::MatchStartsWith));
    f.mkeMedia->setText("11");
    f.bmpEnviar->click();
    EXPECT_EQ(dialogs.last(), "A quantidade de coleiras média não pode ultrapassar a quantidade disponível.");
    // An emptied quantity is not a number: the conversion's own words.
    f.mkeMedia->clear();
    f.bmpEnviar->click();
    EXPECT_EQ(dialogs.last(), "'' não é um valor inteiro válido.");
    EXPECT_EQ(dialogs.shown().last().kind, ui::Kind::Error);
    f.mkeMedia->setText("6");
    dialogs.answer(ui::Yes);
    f.bmpEnviar->click();
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso.");
    EXPECT_EQ(saldoDe(3000, 0), (Coleiras{0, 4, 0}));
    // The sender's movement is stored as a negative quantity. The operation's name must be written
    // exactly as here, since another spelling would match no row.
    EXPECT_EQ(scalar("SELECT qt_coleira_media_pronta FROM coleira_transacoes WHERE operacao = 'TranferenciaDistrito'").toInt(), -6);

    // The district is switched before the receiving form is constructed, so that it lists what was
    // sent to 5000.
    logar(5000);
    TfrmColeirasRecebeDistrito r(nullptr, db());
    r.FormShow();
    r.cbbOrigem->setCurrentText("Doação de distrito");
    ASSERT_EQ(r.dbgDistrito->rowCount(), 1);
    EXPECT_EQ(r.dbgDistrito->item(0, 2)->text(), "6");
    EXPECT_EQ(r.dbgDistrito->item(0, 4)->text(), "D. S. LESTE");
    r.bmpConfirmar->click();
    // District 5000 had no balance before, so the receipt has to start one instead of adding to an
    // existing figure.
    EXPECT_EQ(saldoDe(5000, 0), (Coleiras{0, 6, 0}));
    EXPECT_EQ(r.dbgDistrito->rowCount(), 0);
    // The list is empty after the first confirmation, and a second click adds nothing: the balance
    // stays at 6.
    r.bmpConfirmar->click();
    EXPECT_EQ(dialogs.last(), "Registro não encontrado.");
    EXPECT_EQ(saldoDe(5000, 0), (Coleiras{0, 6, 0}));
}

// Enter in any control of the donation moves on, from its buttons too
// (nothing is sent, the form stays); a quantity that stops being a whole
// number of zero or more is "0" at once.
TEST_F(Supply, DonationMovesOnWithEnterAndKeepsWholeQuantities)
{
    saldo(3000, 0, {5, 5, 5});
    logar(3000);
    TfrmDoarParaOutroDistrito f(nullptr, db());
    f.FormShow();
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.cbbDistrito->setFocus();
    // Each pass presses Enter wherever the focus is and expects the next control, so a break in
    // the chain shows up at the control where it happens.
    for (QWidget *next :
         std::initializer_list<QWidget *>{f.mkePequena, f.mkeMedia, f.mkeGrande, f.bmpEnviar, f.bmpFechar}) {
        QTest::keyClick(f.focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.focusWidget(), next) << next->objectName().toStdString();
    }
    // Enter on "Fechar" moves the focus on like any other control; it must not close the form.
    QTest::keyClick(f.bmpFechar, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.isVisible());
    EXPECT_NE(f.focusWidget(), f.bmpFechar);
    // Puts the cursor behind the initial "0", so typing 3 gives "03", which is still a whole
    // number and is kept as typed. The letter after it makes "03x", and the field falls back to
    // "0".
    f.mkeGrande->end(false);
    QTest::keyClicks(f.mkeGrande, "3");
    EXPECT_EQ(f.mkeGrande->text(), "03");
    QTest::keyClicks(f.mkeGrande, "x");
    EXPECT_EQ(f.mkeGrande->text(), "0");
    f.mkeGrande->setText("-2");
    EXPECT_EQ(f.mkeGrande->text(), "0");
    f.mkeGrande->setText("2,5");
    EXPECT_EQ(f.mkeGrande->text(), "0");
    // Empty is the exception: the field is left empty and not reset. That is why sending with an
    // emptied quantity can reach the conversion error.
    f.mkeGrande->clear();
    EXPECT_EQ(f.mkeGrande->text(), "");
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// Checks the arithmetic alone, without a form or a database. One large collar gives two small
// ones, two large give three medium, and a large one may stay as it is.
TEST(Fractioning, SplitByIndicesAndByHand)
{
    struct Caso {
        int n;
        const char *p, *m, *g;
        // The first set counts the large collars used for each size, the second what comes out of
        // them. For 51, 15 large become 30 small, 20 become 30 medium and 16 stay large; 15 + 20 +
        // 16 is 51 again.
        Coleiras tomadas, produzidas;
    } casos[] = {
        {51, "0,4", "0,4", "0,2", {15, 20, 16}, {30, 30, 16}},
        {100, "0,5", "0,3", "0,2", {38, 30, 32}, {76, 45, 32}},
        // Four decimals count: e = f = 333,3 and h = 333,4 need o = 166 + 222
        // + 333 = 721 large collars; s = t = u = 46, t down to 45.
        {100, "0,3333", "0,3333", "0,3334", {23, 30, 47}, {46, 45, 47}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QString("%1: %2 P, %3 M, %4 G").arg(c.n).arg(c.p, c.m, c.g).toStdString());
        const auto d = divisaoAutomatica(c.n, *lerIndice(c.p), *lerIndice(c.m), *lerIndice(c.g));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->tomadas, c.tomadas) << c.n;
        EXPECT_EQ(d->produzidas, c.produzidas) << c.n;
        // Whatever the rounding did to the shares, the large collars used must add up to exactly
        // the number asked for.
        EXPECT_EQ(d->total(), c.n);
    }
    // With all three indices at zero there is no proportion to split by, so no division is
    // returned.
    EXPECT_FALSE(divisaoAutomatica(10, 0, 0, 0));
    // The reverse way, from produced to used: 20 / 2 + 15 * 2 / 3 + 5 = 10 + 10 + 5 = 25 large
    // collars.
    const Reverso r = divisaoPorProduzidas(20, 15, 5);
    EXPECT_TRUE(r.mensagem.isEmpty());
    EXPECT_EQ(r.divisao.total(), 25);
    EXPECT_EQ(divisaoPorProduzidas(0, 10, 0).mensagem, "Valor de coleiras \"Média\" deve ser multiplo de 3.");
    EXPECT_EQ(divisaoPorProduzidas(61, 0, 0).mensagem, "Valor de coleiras \"Pequena\" deve ser multiplo de 2.");
    // An index is held as a whole number in which 1 is 10 to the 15th, so 0,4 becomes 4 times 10
    // to the 14th. Sums of such numbers are exact, where binary fractions could miss 1 by a trace.
    EXPECT_EQ(lerIndice("0,4"), 400'000'000'000'000);
    EXPECT_FALSE(lerIndice("0.25")) << "a dot is no decimal comma";
    EXPECT_EQ(lerIndice("0,333333"), 333'333'000'000'000);
    EXPECT_EQ(lerIndice(",5"), 500'000'000'000'000);
    EXPECT_FALSE(lerIndice("abc"));
    // Writing an index back drops zeros at the end and a comma left with nothing behind it.
    EXPECT_EQ(textoIndice(*lerIndice("1,000")), "1");
    EXPECT_EQ(textoIndice(*lerIndice("0,2")), "0,2");
    // Three indices of four decimals add up to exactly 1, which the rule on their total depends
    // on.
    EXPECT_EQ(textoIndice(*lerIndice("0,3333") * 2 + *lerIndice("0,3334")), "1");
    EXPECT_EQ(textoIndice(*lerIndice("0,12345")), "0,12345");
}

TEST_F(Supply, FractioningFormBooksAndItsUndoRefusesReleasedCollars)
{
    saldo(1000, 0, {0, 0, 100});
    // The parameter names end in the district's number, so these indices apply to district 1000
    // alone.
    exec("INSERT INTO parametro VALUES ('indiceColeiraPequena1000', '0,4'), ('indiceColeiraMedia1000', '0,4'), "
         "('indiceColeiraGrande1000', '0,2')");
    TfrmFracionarColeirasGrande f(nullptr, db());
    f.edtQtColeira->setText("51");
    // Setting the text sends no key event, so the key handler is called by hand.
    f.QtColeiraKeyUp();
    EXPECT_EQ(f.edtQtColeiraPequena->text(), "15");
    EXPECT_EQ(f.edtQtColeiraMedia->text(), "20");
    EXPECT_EQ(f.edtQtColeiraGrande->text(), "16");
    EXPECT_EQ(f.edtQtColeiraPequenaPronta->text(), "30");
    EXPECT_EQ(f.edtQtColeiraMediaPronta->text(), "30");
    EXPECT_EQ(f.edtQtColeiraGrandePronta->text(), "16");

    f.edtQtColeiraPequenaPronta->setText("20");
    f.edtQtColeiraMediaPronta->setText("10");
    f.edtQtColeiraGrandePronta->setText("5");
    f.ProduzidaKeyUp(f.edtQtColeiraMediaPronta);
    EXPECT_EQ(f.StatusBar1->currentMessage(), "Valor de coleiras \"Média\" deve ser multiplo de 3.");
    f.edtQtColeiraMediaPronta->setText("15");
    f.ProduzidaKeyUp(f.edtQtColeiraMediaPronta);
    // 20 / 2 + 15 * 2 / 3 + 5 = 25 large collars, worked out from the three produced quantities
    // and written over the 51.
    EXPECT_EQ(f.edtQtColeira->text(), "25");
    dialogs.answer(ui::Yes);
    f.bmpFracionar->click();
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso.");
    // 25 large collars are taken and 5 come back whole: 100 - 25 + 5 = 80.
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{20, 15, 80}));

    // Undo restores while the district still holds what was produced...
    TfrmExcluirFracionamento u(nullptr, db());
    u.listar();
    ASSERT_EQ(u.dbgPrincipal->rowCount(), 1);
    dialogs.answer(ui::Yes);
    u.bmpExcluir->click();
    EXPECT_EQ(dialogs.last(), "Registro excluído com sucesso.");
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{0, 0, 100}));
    EXPECT_EQ(u.dbgPrincipal->rowCount(), 0);

    // ...and not once small collars went to a team.
    dialogs.answer(ui::Yes);
    // The form still holds the quantities 20, 15 and 5, so this click books the same fractioning a
    // second time.
    f.bmpFracionar->click();
    // Releasing 5 small collars to team 11 leaves 15 in the district, fewer than the 20 the undo
    // would have to take back.
    razao().liberar(11, {5, 0, 0}, QDate::currentDate());
    u.listar();
    dialogs.answer(ui::Yes);
    u.bmpExcluir->click();
    EXPECT_EQ(dialogs.last(), "Quantidade de coleiras pequenas insuficiente para desfazer o fracionamento.");
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{15, 15, 80}));
    // Only the second fractioning is still active: the first was undone, and the refused undo did
    // not change the second.
    EXPECT_EQ(linhas("operacao = 'Fracionou' AND status_registro = 'ATIVO'"), 1);
}

// The total is checked each time it is left, typed or not; a produced field
// left empty holds "0" again.
TEST_F(Supply, FractioningChecksTheTotalAtEveryLeave)
{
    saldo(1000, 0, {0, 0, 100});
    TfrmFracionarColeirasGrande f(nullptr, db());
    // This test stores no indices, so the total cannot be split and leaving the field has to say
    // so.
    f.edtQtColeira->setText("7");
    for (int vez = 0; vez < 2; ++vez) {
        // Cleared on each pass, so the list must hold exactly one message both times; a check that
        // ran only after a change would leave the second pass empty.
        dialogs.clear();
        test::leaveField(f.edtQtColeira);
        EXPECT_EQ(dialogs.texts(), QStringList{"O valor total não pôde ser calculado automaticamente ou houve uma "
                                               "inconsistência nos valores."});
    }
    f.edtQtColeiraMediaPronta->clear();
    test::leaveField(f.edtQtColeiraMediaPronta);
    EXPECT_EQ(f.edtQtColeiraMediaPronta->text(), "0");
}

// 100 / 2 + 30 * 2 / 3 + 20 = 90 large collars are needed and the stock has 80. The total shows 90
// without complaint; the stock is checked when the fractioning is booked.
TEST_F(Supply, FractioningRefusesMoreLargeThanTheStock)
{
    saldo(1000, 0, {0, 0, 80});
    TfrmFracionarColeirasGrande f(nullptr, db());
    f.edtQtColeiraPequenaPronta->setText("100");
    f.edtQtColeiraMediaPronta->setText("30");
    f.edtQtColeiraGrandePronta->setText("20");
    f.ProduzidaKeyUp(f.edtQtColeiraGrandePronta);
    EXPECT_EQ(f.edtQtColeira->text(), "90");
    f.bmpFracionar->click();
    EXPECT_EQ(dialogs.last(), "Não tem coleiras grande suficiente.");
    EXPECT_EQ(linhas(), 0);
    // A total or produced quantity that is no number: the conversion error,
    // nothing written.
    f.edtQtColeiraGrandePronta->setText("2O");
    f.bmpFracionar->click();
    EXPECT_EQ(dialogs.last(), "'2O' não é um valor inteiro válido.");
    EXPECT_EQ(dialogs.shown().last().kind, ui::Kind::Error);
    // The test leaves "2O" in the large field, yet the message names "9x": the total is converted
    // before the produced quantities.
    f.edtQtColeira->setText("9x");
    f.bmpFracionar->click();
    EXPECT_EQ(dialogs.last(), "'9x' não é um valor inteiro válido.");
    EXPECT_EQ(linhas(), 0);
}

TEST_F(Supply, IndicesSumExactlyAndAreCreatedWhenMissing)
{
    TfrmColeiraIndices f(nullptr, db());
    f.FormShow();
    // Missing indices are shown as "0" and are not an error.
    EXPECT_EQ(f.mkePequena->text(), "0");
    f.mkePequena->setText("0,4");
    f.mkeMedia->setText("0,4");
    f.mkeGrande->setText("0,3");
    // The total follows the three fields as they change, with no key or button needed: 0,4 + 0,4 +
    // 0,3 = 1,1.
    EXPECT_EQ(f.mkeTotal->text(), "1,1");
    f.bmpAlterar->click();
    EXPECT_EQ(dialogs.last(), "O índice da total deve ser igual a 1.");
    f.mkeMedia->setText("x");
    f.bmpAlterar->click();
    EXPECT_EQ(dialogs.last(), "'x' não é um valor numérico válido.");
    EXPECT_EQ(dialogs.shown().last().kind, ui::Kind::Error);
    f.mkePequena->setText("0,2");
    f.mkeMedia->setText("0,7");
    f.mkeGrande->setText("0,1");
    EXPECT_EQ(f.mkeTotal->text(), "1");
    dialogs.answer(ui::Yes);
    f.bmpAlterar->click();
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso.");
    // Reads the values back through IndicesColeira, apart from the form, to show that saving
    // created the parameters that were missing.
    const Indices i = IndicesColeira(db(), 1000).ler();
    EXPECT_TRUE(i.existem);
    EXPECT_EQ(i.p, *lerIndice("0,2"));
    EXPECT_EQ(i.m, *lerIndice("0,7"));
    EXPECT_EQ(i.g, *lerIndice("0,1"));

    // Any number of decimals, stored as typed and shown so again.
    TfrmColeiraIndices g(nullptr, db());
    g.FormShow();
    g.mkePequena->setText("0,3333");
    g.mkeMedia->setText("0,3333");
    // The final zero is deliberate: it does not affect the sum, which is exactly 1, but it must
    // survive being stored, so the text is kept and not a number formatted anew.
    g.mkeGrande->setText("0,33340");
    EXPECT_EQ(g.mkeTotal->text(), "1");
    dialogs.answer(ui::Yes);
    g.bmpAlterar->click();
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso.");
    EXPECT_EQ(scalar("SELECT valor_parametro FROM parametro WHERE nome_parametro = 'indiceColeiraPequena1000'")
                  .toString(),
              "0,3333");
    EXPECT_EQ(scalar("SELECT valor_parametro FROM parametro WHERE nome_parametro = 'indiceColeiraGrande1000'")
                  .toString(),
              "0,33340");
    // A new form has to show the stored text unchanged, final zero included.
    TfrmColeiraIndices h(nullptr, db());
    h.FormShow();
    EXPECT_EQ(h.mkeGrande->text(), "0,33340");
}

// A key in the produced medium or small field: the field turns yellow with
// the panel saying why, or both are cleared.
TEST_F(Supply, AKeyInAProducedFieldClearsThePanelUnlessTheFieldTurnsYellow)
{
    saldo(1000, 0, {0, 0, 100});
    TfrmFracionarColeirasGrande f(nullptr, db());
    const auto amarelo = [](QWidget *w) {
        // A widget that has not been shown may not have its style applied yet; without this call
        // the palette could still hold the old colour.
        w->ensurePolished();
        return w->palette().color(w->backgroundRole()) == QColor(Qt::yellow);
    };
    f.edtQtColeiraMediaPronta->setText("10");
    f.ProduzidaKeyUp(f.edtQtColeiraMediaPronta);
    EXPECT_TRUE(amarelo(f.edtQtColeiraMediaPronta));
    EXPECT_EQ(f.StatusBar1->currentMessage(), "Valor de coleiras \"Média\" deve ser multiplo de 3.");
    // A message that names another field's size clears the panel.
    f.edtQtColeiraPequenaPronta->setText("4");
    f.ProduzidaKeyUp(f.edtQtColeiraPequenaPronta);
    EXPECT_FALSE(amarelo(f.edtQtColeiraPequenaPronta));
    EXPECT_TRUE(f.StatusBar1->currentMessage().isEmpty()) << f.StatusBar1->currentMessage().toStdString();
    // With 3 medium and 4 small both sizes divide evenly, so no message is left for any field.
    f.edtQtColeiraMediaPronta->setText("3");
    f.ProduzidaKeyUp(f.edtQtColeiraMediaPronta);
    EXPECT_FALSE(amarelo(f.edtQtColeiraMediaPronta));
    EXPECT_TRUE(f.StatusBar1->currentMessage().isEmpty());
}

} // namespace

namespace {

// District 2000 is distributed to first but must be printed after 1000, which shows that the
// report sorts by district and not by the order of entry.
TEST_F(Supply, DistributionReportGroupsByDistrictAndBatchReportPrintsTheFirstBatch)
{
    const qint64 l = lote(100);
    lote(50);
    distribuicao(l, 2000, 10);
    const qint64 desfeita = distribuicao(l, 1000, 5);
    distribuicao(l, 1000, 7);
    // Undone before the report is built, so its 5 collars must not appear while the 7 sent to the
    // same district do.
    RegistroLotes(db()).desfazerDistribuicao(desfeita);
    const report::Document doc = TfrmRelColeiraDistribuicaoDistrito::montar(db())->run();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList t = doc.pages.at(0).texts();
    const int quinelo = int(t.indexOf("D. S. QUINELO"));
    const int valdorel = int(t.indexOf("D. S. VALDOREL"));
    ASSERT_GE(quinelo, 0);
    EXPECT_GT(valdorel, quinelo);
    // The list is searched for a whole printed text, so "7" matches only a cell holding just that
    // and not a digit inside a date or a longer number.
    EXPECT_TRUE(t.contains("7"));
    EXPECT_FALSE(t.contains("5")); // undone
    // Two batches exist, but the batch report built this way prints only the first, "L1".
    const QStringList rel = TfrmRegistroColeiraRelSES::montar(db())->run().pages.at(0).texts();
    EXPECT_TRUE(rel.contains("L1"));
    EXPECT_FALSE(rel.contains("L2"));
}

} // namespace
