/*
 * Runs the bulletin header form against a test database and compares its messages, fields, focus
 * and stored rows with what is expected. A test builds a form on `db()`, calls its action methods
 * or sends it key and focus events, and then reads the fields or queries qe701051 (bulletins) and
 * qe701052 (items). Messages gather in `dialogs`, which must be given its answer before the action
 * that asks; other modal windows go to the handler passed to `onModal`. Operation and district
 * come from the globals `gNumOper` and `gNridedis`, and the hook `Boletins::etapa` outlives a
 * form, so the test that sets it also clears it.
 */
#include "platform/db/Failure.h"
#include "tests/support/Leave.h"
#include "tests/support/FailWrites.h"
#include "platform/ui/DataActionList.h"
#include "shell/Register.h"
#include "spraying/BorrifaItens.h"
#include "tests/spraying/Fixture.h"
#include "tests/support/Pages.h"
#include "tests/support/Actions.h"

#include <QApplication>
#include <QFocusEvent>
#include <functional>
#include <QCloseEvent>
#include <QAction>
#include <QTableView>
#include <QToolBar>
#include <QPushButton>
#include <QTest>
#include <QCoreApplication>

using namespace murva;
using namespace murva::spraying;

namespace {
// Adds a record of the modal windows opened during a test. The record stays empty unless the test
// calls registraModais() before the action that opens a window.
class Cabecalho : public test::SprayingFixture {
protected:
    QStringList abertos;
    void registraModais()
    {
        // The handler notes the class and returns Rejected at once, so no window waits for a
        // person. It captures the fixture, so it may run only while the test object lives.
        onModal([this](QDialog &d) {
            abertos << QString::fromLatin1(d.metaObject()->className());
            return int(QDialog::Rejected);
        });
    }
};
} // namespace

TEST_F(Cabecalho, TheSprayingDateMustLieInTheOperationAndHaveAWeek)
{
    TfrmBorrifaCabecalho f(nullptr, db());
    f.actAppendExecute();
    // 20/05 is the last day of the operation; 21/05 and 09/05, tried further down, each lie one
    // day outside an end. A check that was off by one day at either end would accept one of them.
    f.dbeDataColeta->setText("20/05/2023");
    // `setText` moves no focus, so the field's exit handler is called by hand. It does two things:
    // it checks the range and, for a date it takes, writes the week in the form week/year.
    f.dbeDataColetaExit();
    EXPECT_EQ(f.dbeDataColeta->text(), "20/05/2023") << "the last day belongs to the period";
    EXPECT_EQ(f.dbeSemEpi->text(), "20/2023");
    EXPECT_TRUE(dialogs->texts().isEmpty());
    f.dbeDataColeta->setText("21/05/2023");
    f.dbeDataColetaExit();
    EXPECT_EQ(dialogs->last(), "A data da borrifação deve ficar na faixa de 10/05/2023 a 20/05/2023.");
    // The text of the field may still hold the slashes and blanks of its mask, so these are taken
    // out before it is compared with empty.
    EXPECT_EQ(f.dbeDataColeta->text().remove('/').remove('_').trimmed(), "");
    f.dbeDataColeta->setText("09/05/2023");
    f.dbeDataColetaExit();
    EXPECT_EQ(dialogs->last(), "A data da borrifação deve ficar na faixa de 10/05/2023 a 20/05/2023.");
    // A refused date empties the date alone; the save stops at it.
    EXPECT_EQ(f.dbeSemEpi->text(), "20/2023");
    // This fills the whole header with a date the exit refuses. The date is then empty when the
    // save runs, so the save asks for the date and no row is written.
    preenche(f, "21/05/2023");
    EXPECT_FALSE(f.actPostExecute());
    EXPECT_EQ(dialogs->last(), "Digite a data da coleta!");
    EXPECT_EQ(count("SELECT count(*) FROM qe701051"), 0);

    // An operation whose days have no epidemiological week.
    gNumOper = "3";
    dialogs->clear();
    // The form was built under the earlier operation, yet it follows the new value of the global:
    // the refusal is now about the missing week, not about the period of the first operation.
    preenche(f, "15/01/2031");
    EXPECT_EQ(dialogs->last(), "Verifique a data da operação de inseticida.\rSemana não encontrada!");
    EXPECT_EQ(f.dbeSemEpi->text(), "");
    // The date itself was taken here, so the save gets past it and stops at the empty week
    // instead. Together with the refused date above, this shows the two checks are separate.
    EXPECT_FALSE(f.actPostExecute());
    EXPECT_EQ(dialogs->last(), "Semana epidemiológica inválida!");
    EXPECT_EQ(count("SELECT count(*) FROM qe701051"), 0);
}

// A message box or another window taking the focus is no leaving of the
// date: its check runs when the field is really left.
TEST_F(Cabecalho, TheDateIsCheckedWhenLeftNotWhenAnotherWindowTakesTheFocus)
{
    TfrmBorrifaCabecalho f(nullptr, db());
    // Focus changes reach a widget only in the active window, so the test stops here if the form
    // can't be activated; the checks below would otherwise prove nothing.
    ASSERT_TRUE(test::showActive(f));
    f.actAppendExecute();
    f.dbeDataColeta->setFocus();
    f.dbeDataColeta->setText("21/05/2023");
    // The date in the field is already out of range, so a check run at this moment would give
    // itself away by a message and an emptied field. Neither may happen.
    test::focusTakenByAnotherWindow(f.dbeDataColeta);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(f.dbeDataColeta->text(), "21/05/2023");
    // Going to another field of the same form is a real leaving. The whole list of messages is
    // compared, so the check must speak exactly once.
    f.dbeCodSupervisor->setFocus();
    EXPECT_EQ(dialogs->texts(), QStringList{"A data da borrifação deve ficar na faixa de 10/05/2023 a 20/05/2023."});
}

// Typed as a typist types it: six digits take the century by the one rule
// of every date field, and a date refused empties the date alone, whether
// the bulletin is one being changed (the first thing done on the screen)
// or a new one.
TEST_F(Cabecalho, ADateTypedShortIsTakenAndARefusedOneEmptiesTheDateAlone)
{
    boletim(3);
    TfrmBorrifaCabecalho f(nullptr, db());
    ASSERT_TRUE(test::showActive(f));
    // Clears the field by selecting everything and pressing Delete, since key clicks would
    // otherwise add to what is there. Pending events are run after Return, so that focus and texts
    // are read only when the move to the next field is done.
    const auto digita = [&](const QString &digitos) {
        f.dbeDataColeta->setFocus();
        f.dbeDataColeta->selectAll();
        QTest::keyClick(f.dbeDataColeta, Qt::Key_Delete);
        QTest::keyClicks(f.dbeDataColeta, digitos);
        QTest::keyClick(f.dbeDataColeta, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    // The same typing is run in both ways of opening a bulletin. The steps are functions returning
    // void because ASSERT_TRUE needs that; when it fails it leaves the lambda alone, and the loop
    // goes on.
    const struct {
        const char *modo;
        std::function<void()> abre;
    } modos[] = {
        {"changed bulletin",
         [&] {
             ASSERT_TRUE(f.localiza("3"));
             f.actEditExecute();
         }},
        {"new bulletin", [&] { f.actAppendExecute(); }},
    };
    for (const auto &m : modos) {
        SCOPED_TRACE(m.modo);
        dialogs->clear();
        m.abre();
        // "200523" must become 20/05/2023: day and month as typed, and the century put before the
        // 23. Being the last day of the period, it also passes the range check, and Return moves
        // on to the supervisor.
        digita("200523");
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(f.dbeDataColeta->text(), "20/05/2023");
        EXPECT_EQ(f.dbeSemEpi->text(), "20/2023");
        EXPECT_EQ(QApplication::focusWidget(), f.dbeCodSupervisor);

        digita("210523");
        EXPECT_EQ(dialogs->last(), "A data da borrifação deve ficar na faixa de 10/05/2023 a 20/05/2023.");
        EXPECT_EQ(f.dbeDataColeta->text().remove('/').remove('_').trimmed(), "");
        EXPECT_EQ(f.dbeSemEpi->text(), "20/2023") << "the week stays";
        // Ends the change or the insert, so that the next way of opening starts from a form that
        // is not being edited.
        f.actCancelExecute();
    }
}

// Enter after a code the list knows goes on past its name list, so that the
// next value typed lands in the next code; a code the list does not know
// stops on the list, to choose the row there.
// Enter after a code goes on in tab order, to the name list beside it,
// known code or not; Enter on "Categoria:" lands on "Itens do boletim...".
TEST_F(Cabecalho, EnterAfterACodeGoesToItsNameListAndCategoryToTheItems)
{
    TfrmBorrifaCabecalho f(nullptr, db());
    ASSERT_TRUE(test::showActive(f));
    f.actAppendExecute();
    const auto digita = [&](QWidget *onde, const QString &texto) {
        QTest::keyClicks(onde, texto);
        QTest::keyClick(onde, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    digita(f.dbeCodArea, "1");
    EXPECT_EQ(QApplication::focusWidget(), f.dbeDescricaoArea) << "area 1 is known";
    f.dbeAgSanitario->setFocus();
    digita(f.dbeAgSanitario, "77");
    EXPECT_EQ(f.dblDescAgSanitario->currentText(), "MARIA");
    EXPECT_EQ(QApplication::focusWidget(), f.dblDescAgSanitario) << "agent 77 is known";
    f.dbeAgSanitario->setFocus();
    // Key clicks add to the text present, so without clearing, the 99 would join the 77 typed
    // before and another code would be tested.
    f.dbeAgSanitario->clear();
    digita(f.dbeAgSanitario, "99");
    EXPECT_EQ(QApplication::focusWidget(), f.dblDescAgSanitario) << "an unknown agent";
    f.dblCategoria->setFocus();
    QTest::keyClick(f.dblCategoria, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.BitBtn1);
    f.actCancelExecute();
}

// The bulletins are the districts': the central level that opens the
// screen is told so, where it would find every list empty.
TEST_F(Cabecalho, TheScreenTellsTheCentralLevelItIsTheDistricts)
{
    const QString ditoAoCentral = QString::fromUtf8("O boletim de campo é digitado pelos distritos.\r"
                                                    "Entre com um usuário de distrito para digitá-lo.");
    // The district is set before the form is built, and the test asks only whether this one
    // message is among those shown. For "0" it must be there, for "4000" it must not.
    for (const QString &distrito : {QStringLiteral("4000"), QStringLiteral("0")}) {
        SCOPED_TRACE(distrito.toStdString());
        gNridedis = distrito;
        dialogs->clear();
        TfrmBorrifaCabecalho f(nullptr, db());
        f.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs->texts().contains(ditoAoCentral), distrito == "0") << distrito.toStdString();
    }
    // The loop leaves the global at "0", the central level, so it is put back to the district.
    gNridedis = QStringLiteral("4000");
}

TEST_F(Cabecalho, SaveChecksInOrderThenTheNewBulletinIsNumberedAndShown)
{
    boletim(1, 4000, 2); // another operation
    boletim(4, 5000, 1); // another district
    TfrmBorrifaCabecalho f(nullptr, db());
    f.actAppendExecute();
    EXPECT_EQ(f.dblIntercorrencia->currentText(), "NENHUMA") << "a new bulletin starts with incident 1";
    struct Passo {
        std::function<void()> falta;
        QString mensagem;
    };
    // The steps add up: each one mends just the gap named by the message before it, so the next
    // message shows which check comes next. Area "9" is filled in but unknown and gives "Selecione
    // a área...", then "1" is known and the save goes on to ask for the agent. Changing the order
    // of the steps breaks the chain.
    const QList<Passo> passos{
        {[] {}, "Falta preencher o código da área de abrangência."},
        {[&] { f.dbeCodArea->setText("9"); }, "Selecione a área de abrangência."},
        {[&] { f.dbeCodArea->setText("1"); }, "Digite o código do agente."},
        {[&] { f.dbeAgSanitario->setText("12"); }, "Selecione o agente."},
        {[&] { f.dbeAgSanitario->setText("77"); }, "Digite a data da coleta!"},
        // The focus is on the date: the save runs the date's exit first, which finds the week.
        {[&] { f.dbeDataColeta->setText("11/05/2023"); }, "Digite o código do encarregado!"},
        {[&] { f.dbeCodSupervisor->setText("99"); }, "Selecione o supervisor!"},
        {[&] {
             // A known supervisor closes that gap, and the second entry of the incident list opens
             // the next: it needs a description. Index 1 in the list is stored as id 2, as the row
             // read back at the end shows.
             f.dbeCodSupervisor->setText("78");
             f.dblIntercorrencia->setCurrentIndex(1);
         },
         "Falta descrever a intervorrência."},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.mensagem.toStdString());
        p.falta();
        EXPECT_FALSE(f.actPostExecute());
        EXPECT_EQ(dialogs->last(), p.mensagem);
    }
    EXPECT_FALSE(f.dbeOutrasIntercorrencias->isReadOnly()) << "OUTROS opens the description";
    f.dbeOutrasIntercorrencias->setText("CHUVA");
    f.dblCategoria->setCurrentIndex(0);
    EXPECT_TRUE(f.actPostExecute());
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(f.estado(), TfrmBorrifaCabecalho::Navegando);
    // Numbers run per district and operation. Bulletin 1 belongs to operation 2 and bulletin 4 to
    // district 5000, so neither counts and the new one gets 1, not 2 or 5.
    EXPECT_EQ(f.dbeCodBoletim->text(), "1") << "the first bulletin of 4000 in operation 1";
    const QVariantMap r = f.cabecalhoAtual();
    EXPECT_EQ(r.value("catbole").toString(), "CA");
    EXPECT_EQ(r.value("semepid").toString().trimmed(), "19/2023");
    EXPECT_EQ(r.value("numdigi").toInt(), 77);
    EXPECT_EQ(r.value("numsitu").toInt(), 0);
    EXPECT_EQ(r.value("id_intercorrencia").toInt(), 2);
    EXPECT_EQ(r.value("outra_intercorrencia").toString(), "CHUVA");
    EXPECT_TRUE(r.value("emirela").isNull());
    EXPECT_FALSE(r.value("datdigi").isNull());
}

TEST_F(Cabecalho, ChangingABulletinStampsItAndFailsWhenAnotherUserChangedIt)
{
    boletim(3);
    TfrmBorrifaCabecalho f(nullptr, db());
    ASSERT_TRUE(f.localiza("3"));
    f.actEditExecute();
    // The agent becomes 78 while the change must be stamped with 77, so the stamp can't have been
    // copied from the agent just typed.
    f.dbeAgSanitario->setText("78");
    f.dblCategoria->setCurrentIndex(0);
    EXPECT_TRUE(f.actPostExecute()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(scalar("SELECT agesani FROM qe701051 WHERE numbole = 3").toInt(), 78);
    EXPECT_EQ(scalar("SELECT ModificadoPor FROM qe701051 WHERE numbole = 3").toInt(), 77);
    EXPECT_EQ(scalar("SELECT catbole FROM qe701051 WHERE numbole = 3").toString(), "CA") << "kept from the insert";

    f.actEditExecute();
    // Writes to the row behind the form's back, after the form has read it for the change. The
    // save must notice that the supervisor is no longer the one it read, write nothing and keep
    // the typed values pending.
    exec("UPDATE qe701051 SET numsupe = 77 WHERE numbole = 3");
    f.dbeAgSanitario->setText("77");
    EXPECT_FALSE(f.actPostExecute());
    EXPECT_TRUE(dialogs->texts().contains("Erro ao gravar a alteração!\rOperação cancelada!"));
    EXPECT_EQ(f.estado(), TfrmBorrifaCabecalho::Editando) << "the change stays on the screen";
    EXPECT_EQ(scalar("SELECT agesani FROM qe701051 WHERE numbole = 3").toInt(), 78);
}

TEST_F(Cabecalho, SearchBindsTheTypedNumberAndRefreshPagesTheDistrictsBulletins)
{
    boletim(1);
    boletim(2);
    boletim(3);
    boletim(1, 5000);
    // The items go in with B before A, so the order checked below can't come from the order of
    // insertion.
    exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis, nomprop) VALUES "
         "('4B2', 2, 1, 4000, 'B'), ('4A2', 2, 1, 4000, 'A')");
    TfrmBorrifaCabecalho f(nullptr, db());
    // Each text must fail as a whole. "1 or 1=1" begins with the number of an existing bulletin
    // and still finds nothing, and all four rows are counted again after the loop.
    for (const QString &texto : {"abc", "1 or 1=1", "1'; delete from qe701051; --"}) {
        SCOPED_TRACE(texto.toStdString());
        dialogs->clear();
        EXPECT_FALSE(f.localiza(texto));
        EXPECT_EQ(dialogs->last(), "Registro não encontrado!");
        EXPECT_EQ(f.registros(), 0);
        EXPECT_EQ(f.qryItens->recordCount(), 0);
    }
    EXPECT_EQ(count("SELECT count(*) FROM qe701051"), 4);
    EXPECT_TRUE(f.localiza("2"));
    ASSERT_EQ(f.qryItens->recordCount(), 2);
    EXPECT_EQ(f.qryItens->rowValue(0, "seqbole").toString(), "4A2") << "items by their code";

    // The search left a single bulletin in the list; refreshing replaces it with the three of
    // district 4000, leaving out the one of 5000. Positions count from 0, so the last is 2 and
    // `irPara(1)` shows bulletin 2, whose items are loaded along with it.
    f.actRefreshExecute();
    EXPECT_EQ(f.registros(), 3) << "only the district's bulletins of the operation";
    f.acoes->trigger(ui::DataActionList::Ultimo);
    EXPECT_EQ(f.atual(), 2);
    f.irPara(1);
    EXPECT_EQ(f.dbeCodBoletim->text(), "2");
    EXPECT_EQ(f.qryItens->recordCount(), 2);

    // Ctrl+P searches: "Pesquisar" comes before "Imprimir..." in the list.
    QStringList abertos;
    onModal([&](QDialog &d) {
        abertos << QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    });
    f.acoes->runKey(QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(abertos, QStringList{"murva::spraying::TfrmBorrifaCabecalhoPesquisa"});

    // The search window opens on its text with "Boletim" chosen; Enter there searches.
    ASSERT_TRUE(test::showActive(f));
    // Stays false if the window never opens or the search finds nothing, so the check after the
    // key covers both cases.
    bool found = false;
    onModal([&](QDialog &d) {
        // The cast is not checked at run time; it holds because the same key has just been shown
        // to open this class. The handler shows and activates the window itself, since the typed
        // keys and the focus check need it.
        auto &w = static_cast<TfrmBorrifaCabecalhoPesquisa &>(d);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(w.cmbSelecao->currentText(), "Boletim");
        EXPECT_EQ(w.focusWidget(), w.edtTexto);
        QTest::keyClicks(w.edtTexto, "3");
        QTest::keyClick(w.edtTexto, Qt::Key_Return);
        // Read while the search window is still open: Enter must already have loaded bulletin 3
        // into the form behind it.
        found = f.registros() == 1 && f.dbeCodBoletim->text() == "3";
        return int(QDialog::Accepted);
    });
    f.acoes->runKey(QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_TRUE(found);
}

TEST_F(Cabecalho, DeletingABulletinAndItsItemsIsOneTransaction)
{
    boletim(6);
    exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis) VALUES ('4A6', 6, 1, 4000)");
    TfrmBorrifaCabecalho f(nullptr, db());
    ASSERT_TRUE(f.localiza("6"));
    // The hook is called with the name of the step just done. Throwing here falls after the items
    // are deleted and before the bulletin is, so finding the item again afterwards proves that the
    // first delete was rolled back.
    Boletins::etapa = [](const QString &etapa) {
        if (etapa == "itens excluídos")
            throw db::DbError(db::Engine::Sqlite, QSqlError("falha", "falha injetada", QSqlError::StatementError));
    };
    dialogs->answer(ui::Yes);
    f.actDeleteExecute();
    EXPECT_EQ(dialogs->last(), test::failureText()) << "plain words, never the database's";
    EXPECT_EQ(count("SELECT count(*) FROM qe701052 WHERE numbole = 6"), 1) << "the items stay with their bulletin";
    EXPECT_EQ(count("SELECT count(*) FROM qe701051 WHERE numbole = 6"), 1);
    // The hook is static and would make the second delete fail as well. With it cleared, the same
    // action must remove both the bulletin and its item.
    Boletins::etapa = {};
    dialogs->answer(ui::Yes);
    f.actDeleteExecute();
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(count("SELECT count(*) FROM qe701052"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM qe701051"), 0);
    EXPECT_EQ(f.registros(), 0);
}

TEST_F(Cabecalho, ItemsButtonSavesANewHeaderSilentlyAndOpensTheEditor)
{
    registraModais();
    TfrmBorrifaCabecalho f(nullptr, db());
    f.actAppendExecute();
    preenche(f);
    // Drops whatever the filling of the header has shown, so that an empty list below speaks for
    // the save alone.
    dialogs->clear();
    // The items need a stored header, so the action saves the new one before it opens the editor.
    // It turns the success message off for that save and must turn it on again, as
    // `mensagemSucesso` shows.
    f.actItensboletimExecute();
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM qe701051"), 1);
    EXPECT_EQ(abertos, QStringList{"murva::spraying::TfrmBorrifaItens"});
    EXPECT_TRUE(f.mensagemSucesso) << "the success message is back on";
}

TEST_F(Cabecalho, ClosingWithAPendingHeaderAsks)
{
    TfrmBorrifaCabecalho f(nullptr, db());
    f.actAppendExecute();
    preenche(f);
    dialogs->answer(ui::Yes);
    // The event is sent directly to the form so that its accepted state can be read afterwards:
    // ignored means the form stays open, accepted means it closes.
    QCloseEvent sim;
    QCoreApplication::sendEvent(&f, &sim);
    EXPECT_FALSE(sim.isAccepted()) << "Yes saves and keeps the form open";
    EXPECT_EQ(test::nth(dialogs->texts(), 0), "A inclusão do registro não foi concluída.\rDeseja concluir a inclusão do registro?");
    EXPECT_EQ(count("SELECT count(*) FROM qe701051"), 1);

    // The Yes above ended the insert by saving it, so a fresh change is needed to try the other
    // answer. No drops the change, says so and lets the form close.
    f.actEditExecute();
    dialogs->clear();
    dialogs->answer(ui::No);
    QCloseEvent nao;
    QCoreApplication::sendEvent(&f, &nao);
    EXPECT_TRUE(nao.isAccepted());
    EXPECT_EQ(dialogs->last(), "A alteração que estava em andamento foi cancelada!");
}

TEST_F(Cabecalho, TheItemGridShowsTheChargeInItsDisplayFormat)
{
    boletim(1);
    // The four charges cover a fraction, a zero, a whole number and no value. Zero is shown as "_"
    // and NULL as nothing, so the two can be told apart, while 2.5 and 12 get two decimals after a
    // comma.
    exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis, quacarg) VALUES "
         "('4A1', 1, 1, 4000, 2.5), ('4B1', 1, 1, 4000, 0), ('4C1', 1, 1, 4000, 12), ('4D1', 1, 1, 4000, NULL)");
    TfrmBorrifaCabecalho f(nullptr, db());
    ASSERT_TRUE(f.localiza("1"));
    QAbstractItemModel *m = f.dbgPrincipal->model();
    // The column is found by its title, so moving columns does not upset the test. It stays -1 if
    // the title is gone, and the test stops there.
    int coluna = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == "Qt.Carga")
            coluna = c;
    ASSERT_GE(coluna, 0);
    const struct {
        const char *seqbole;
        const char *mostrado;
    } casos[] = {{"4A1", "2,50"}, {"4B1", "_"}, {"4C1", "12,00"}, {"4D1", ""}};
    for (int r = 0; r < m->rowCount(); ++r) {
        // Row r of the grid is row r of the query, so the item's code is read from the query and
        // picks the expected text. The order of the rows therefore does not matter.
        const QString seq = f.qryItens->rowValue(r, "seqbole").toString();
        for (const auto &c : casos)
            if (seq == c.seqbole) {
                SCOPED_TRACE(c.seqbole);
                EXPECT_EQ(m->index(r, coluna).data().toString(), c.mostrado);
            }
    }
}

// "Informações..." and "Ajuda" have no button on the open screen; their keys
// still answer.
TEST_F(Cabecalho, InformationAndHelpAnswerTheirKeysWithoutButtons)
{
    TfrmBorrifaCabecalho f(nullptr, db());
    ASSERT_TRUE(test::showActive(f));
    QCoreApplication::processEvents();
    QStringList botoes;
    // `widgetForAction` gives null for an action without a widget on the bar, so both that and a
    // hidden button count as having no button.
    for (QAction *a : f.tlbPrincipal->actions())
        if (QWidget *b = f.tlbPrincipal->widgetForAction(a); b && b->isVisible())
            botoes << a->text();
    EXPECT_FALSE(botoes.contains("Informações...")) << botoes.join("|").toStdString();
    EXPECT_FALSE(botoes.contains("Ajuda")) << botoes.join("|").toStdString();
    EXPECT_TRUE(botoes.contains("Sair"));
    dialogs->clear();
    QTest::keyClick(&f, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(dialogs->last(), "Não há registro.");
    QTest::keyClick(&f, Qt::Key_F1);
    EXPECT_EQ(dialogs->last(), "Ajuda em construção!");
}

// The header tool bar and the items editor's follow their list: an open list
// that nothing edits offers "Novo" and "Alterar", rows or none; "Excluir" and
// the moves need a row.
TEST_F(Cabecalho, ToolBarsFollowTheirList)
{
    registraModais();
    TfrmBorrifaCabecalho f(nullptr, db());
    f.show();
    EXPECT_EQ(test::enabledDataActions(*f.acoes), QStringList({"Novo", "Alterar", "Atualizar"}));
    // "Alterar" is offered on an empty list, but triggering it there must not start an edit, as
    // there is no row to change.
    f.acoes->trigger(ui::DataActionList::Alterar);
    EXPECT_FALSE(f.editando());
    f.acoes->trigger(ui::DataActionList::Novo);
    EXPECT_EQ(test::enabledDataActions(*f.acoes), QStringList({"Gravar", "Cancelar"}));
    f.acoes->trigger(ui::DataActionList::Cancelar);
    boletim(8);
    boletim(9);
    // Bulletins written straight to the table show only after a refresh. The list then stands on
    // the first of two rows, so "Próximo" and "Último" are offered and the moves backwards are
    // not.
    f.acoes->trigger(ui::DataActionList::Atualizar);
    EXPECT_EQ(test::enabledDataActions(*f.acoes),
              QStringList({"Novo", "Alterar", "Excluir", "Atualizar", "Próximo", "Último"}));

    // Bulletin 8 has no item yet.
    TfrmBorrifaItens itens(&f);
    EXPECT_EQ(test::enabledDataActions(*itens.acoes), QStringList({"Novo", "Alterar", "Atualizar"}));
    itens.acoes->trigger(ui::DataActionList::Alterar);
    EXPECT_FALSE(f.qryItens->isEditing());
    itens.acoes->trigger(ui::DataActionList::Novo);
    EXPECT_EQ(test::enabledDataActions(*itens.acoes), QStringList({"Gravar", "Cancelar"}));
}
