// The team forms: release and its undo, loss and return, adjustment, undo of
// team operations, and the team picker, driven as a user would.
#include "collars/CollarReadings.h"
#include "collars/ColeiraAjuste.h"
#include "collars/ColeiraEquipe.h"
#include "collars/DesfazerOperacoes.h"
#include "collars/DistColeiraEquipePesq.h"
#include "collars/DistribuicaoColeiraEquipe.h"
#include "collars/ExcluiLiberacaoEquipe.h"
#include "collars/PerdaDevolucao.h"
#include "tests/collars/Fixture.h"
#include "tests/support/Leave.h"
#include "tests/support/Pages.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

using namespace murva;
using namespace murva::collars;

namespace {

class TeamForms : public test::CollarFixture {
protected:
    void SetUp() override
    {
        CollarFixture::SetUp();
        hub = std::make_unique<TfrmDistribuicaoColeiraEquipe>(nullptr, db());
    }
    void TearDown() override
    {
        hub.reset();
        CollarFixture::TearDown();
    }
    std::unique_ptr<TfrmColeiraEquipe> liberacao(int equipe, const QDate &de, const QDate &ate)
    {
        auto f = std::make_unique<TfrmColeiraEquipe>(nullptr, db());
        f->mkeCodACE->setText(QString::number(equipe));
        f->dtpInicial->setDate(de);
        f->dtpFinal->setDate(ate);
        f->FormShow();
        return f;
    }
    static Coleiras linhaResumo(const TfrmColeiraEquipe &f, int linha)
    {
        return {f.celula(linha, 1).toInt(), f.celula(linha, 2).toInt(), f.celula(linha, 3).toInt()};
    }

    std::unique_ptr<TfrmDistribuicaoColeiraEquipe> hub;
};

TEST_F(TeamForms, ReleaseSummaryTakesTheWholeLastDay)
{
    saldo(1000, 0, {50, 50, 50});
    saldo(1000, 11, {0, 0, 0});
    movimento(11, "LiberaParaEquipe", {10, 0, 0}, QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    movimento(11, "Perda", {-2, 0, 0}, QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    movimento(11, "Ajuste", {-1, 0, 0}, QDateTime(QDate(2026, 3, 11), QTime(9, 0)));
    boletim(1, 11, QDateTime(QDate(2026, 3, 12), QTime(8, 0)), {"P", "P"});
    boletim(2, 11, QDateTime(QDate(2026, 3, 31), QTime(23, 59, 30)), {"P"}); // a bulletin then collected

    auto f = liberacao(11, QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(f->mkeDescriaoACE->text(), "EQUIPE ÁLVARO");
    EXPECT_EQ(f->celula(1, 0), "Entregue no período");
    EXPECT_EQ(f->celula(6, 0), "Remanecente");
    EXPECT_EQ(f->celula(0, 2), "Média");
    EXPECT_EQ(linhaResumo(*f, 1), (Coleiras{10, 0, 0}));
    EXPECT_EQ(linhaResumo(*f, 2), (Coleiras{2, 0, 0}));
    EXPECT_EQ(linhaResumo(*f, 4), (Coleiras{3, 0, 0}));
    // Rows 2, 3 and 5 show what was lost, returned or adjusted without its
    // sign; row 6 takes the adjustment with it.
    EXPECT_EQ(linhaResumo(*f, 5), (Coleiras{1, 0, 0}));
    EXPECT_EQ(linhaResumo(*f, 6), (Coleiras{4, 0, 0}));
    // Row 6 has no lower bound: the team's position at the end.
    f->dtpInicial->setDate(QDate(2026, 3, 11));
    f->bmpFiltraPorData->click();
    EXPECT_EQ(linhaResumo(*f, 1), (Coleiras{0, 0, 0}));
    EXPECT_EQ(linhaResumo(*f, 6), (Coleiras{4, 0, 0}));
    // The period went to the hub as well.
    EXPECT_EQ(hub->dtpInicial->date(), QDate(2026, 3, 11));

    // The spin edits stop at the stock; a stock of 0 sets no bound.
    EXPECT_EQ(f->spePequena->maximum(), 50);
    exec("UPDATE coleira_saldo SET qt_coleira_media_pronta = 0 WHERE cdauxsan IS NULL");
    f->carregaGrid();
    EXPECT_GT(f->speMedia->maximum(), 1000);
    f->speMedia->setValue(3); // the stock read again at the key press
    EXPECT_EQ(dialogs.last(), "Não tem coleiras média suficiente.\rInforme um valor igual ou inferior à 0");
    EXPECT_EQ(f->speMedia->value(), 0);
}

TEST_F(TeamForms, ReleaseChecksInOrderAndAgainInsideItsTransaction)
{
    saldo(1000, 0, {5, 5, 5});
    auto f = liberacao(12, QDate(2026, 1, 1), QDate(2026, 12, 31));
    f->mkeCodACE->clear();
    f->bmpGravar->click();
    EXPECT_EQ(dialogs.last(), "Falta informar o número da equipe.");
    f->mkeCodACE->setText("12");
    f->bmpGravar->click();
    EXPECT_EQ(dialogs.last(), "Quantidades de coleiras zeradas.");

    // The stock lowered by another desktop between the form's check and the save.
    f->spePequena->setValue(4);
    dialogs.onShow = [&](const test::FakeDialogs::Shown &s) {
        if (s.text.startsWith("Confirma a liberação"))
            db::execute(outraConexao(), "UPDATE coleira_saldo SET qt_coleira_pequena_pronta = 3 WHERE cdauxsan IS NULL");
    };
    dialogs.answer(ui::Yes);
    f->bmpGravar->click();
    dialogs.onShow = {};
    EXPECT_EQ(test::nth(dialogs.texts(), -2),
              "Confirma a liberação de coleiras para a equipe 12 - EQUIPE BEATRIZ?");
    EXPECT_EQ(dialogs.last(), "Não tem coleiras pequenas suficiente para realizar esta operação. ");
    EXPECT_EQ(linhas(), 0);
    EXPECT_EQ(saldoDe(1000, 12).p, -99);
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{3, 5, 5}));

    // The kept stock is what the form checks before asking.
    f->carregaGrid();
    f->spePequena->setValue(0);
    f->speGrande->setValue(5);
    exec("UPDATE coleira_saldo SET qt_coleira_grande_pronta = 2 WHERE cdauxsan IS NULL");
    dialogs.answer(ui::No);
    f->bmpGravar->click();
    EXPECT_EQ(dialogs.last(), "Confirma a liberação de coleiras para a equipe 12 - EQUIPE BEATRIZ?");
    EXPECT_EQ(linhas(), 0);

    // A release to a code naming no user of the district is refused and books nothing.
    f->mkeCodACE->setText("77");
    f->speGrande->setValue(2);
    dialogs.answer(ui::Yes);
    f->bmpGravar->click();
    EXPECT_EQ(dialogs.last(), "Código da equipe ou agente não encontrado.");
    EXPECT_EQ(saldoDe(1000, 77), (Coleiras{-99, -99, -99}));
    EXPECT_EQ(linhas(), 0);
}

TEST_F(TeamForms, AFailedReleaseShowsTheDatabaseMessageAndLeavesTheForm)
{
    saldo(1000, 0, {5, 5, 5});
    saldo(1000, 12, {0, 0, 0});
    auto f = liberacao(12, QDate(2026, 1, 1), QDate(2026, 12, 31));
    falharAtualizacaoDeSaldo();
    f->speMedia->setValue(2);
    dialogs.answer(ui::Yes);
    f->bmpGravar->click();
    EXPECT_EQ(dialogs.shown().last().kind, ui::Kind::Error);
    EXPECT_TRUE(dialogs.last().contains("Erro no banco de dados; a operação não foi feita.")) << dialogs.last().toStdString();
    EXPECT_EQ(f->speMedia->value(), 2);
    EXPECT_EQ(linhas(), 0);
    EXPECT_FALSE(db::Transaction::isOpenOn(tdb.connectionName()));
}

TEST_F(TeamForms, UndoOfAReleaseAppliesOnce)
{
    saldo(1000, 0, {10, 10, 10});
    const qint64 primeira = razao().liberar(11, {0, 8, 3}, QDate(2026, 3, 5));
    razao().liberar(11, {1, 0, 0}, QDate(2026, 3, 6));
    auto rel = liberacao(11, QDate(2026, 1, 1), QDate(2026, 12, 31));
    TfrmExcluiLiberacaoEquipe f(rel.get(), db());
    f.mkeCodACE->setText("11");
    f.FormShow();
    ASSERT_EQ(f.dbgPrincipal->rowCount(), 2);
    EXPECT_EQ(f.dbgPrincipal->item(0, 5)->text(), "0"); // newest first
    f.dbgPrincipal->selectRow(1);
    EXPECT_EQ(f.dbgPrincipal->item(1, 4)->text(), "8");
    EXPECT_EQ(f.dbgPrincipal->item(1, 6)->text(), "SUPERVISOR");
    dialogs.answer(ui::Yes);
    f.BitBtn2->click();
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso.");
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{1, 0, 0}));
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{9, 10, 10}));
    EXPECT_EQ(f.dbgPrincipal->rowCount(), 1);
    EXPECT_EQ(linhaResumo(*rel, 6), (Coleiras{1, 0, 0})); // the release form's summary followed

    // Undone meanwhile by another desktop: refused, and the list reloads.
    CollarLedger(outraConexao(), 1000, 1).desfazerLiberacao(
        f.dbgPrincipal->item(0, 8)->text().toLongLong());
    dialogs.answer(ui::Yes);
    f.BitBtn2->click();
    EXPECT_EQ(dialogs.last(), "Registro não encontrado.");
    EXPECT_EQ(f.dbgPrincipal->rowCount(), 0);
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{0, 0, 0}));
    f.BitBtn2->click();
    EXPECT_EQ(dialogs.last(), "Registro não encontrado.");
    (void)primeira;
}

// What was read for one team goes when the code typed names another or
// none: the release question and the undo list never carry the earlier
// team's name or releases.
TEST_F(TeamForms, TheCodeTypedDecidesTheTeamShown)
{
    saldo(1000, 0, {10, 10, 10});
    razao().liberar(11, {2, 0, 0}, QDate(2026, 3, 5));
    razao().liberar(12, {0, 3, 0}, QDate(2026, 3, 6));
    const auto retype = [](QLineEdit *code, const QString &text) {
        code->setFocus();
        code->selectAll();
        QTest::keyClick(code, Qt::Key_Delete);
        QTest::keyClicks(code, text);
        QTest::keyClick(code, Qt::Key_Return); // Enter moves on: the code is left
        QCoreApplication::processEvents();
    };

    auto rel = liberacao(11, QDate(2026, 1, 1), QDate(2026, 12, 31));
    rel->show();
    rel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rel.get()));
    ASSERT_EQ(rel->mkeDescriaoACE->text(), "EQUIPE ÁLVARO");
    ASSERT_EQ(linhaResumo(*rel, 1), (Coleiras{2, 0, 0}));
    for (const QString &code : {QStringLiteral("99"), QStringLiteral("21")}) {
        SCOPED_TRACE(code.toStdString());
        retype(rel->mkeCodACE, "11");
        ASSERT_EQ(rel->mkeDescriaoACE->text(), "EQUIPE ÁLVARO");
        retype(rel->mkeCodACE, code); // no team of the district, another district's user
        EXPECT_EQ(rel->mkeDescriaoACE->text(), "") << code.toStdString();
        EXPECT_EQ(linhaResumo(*rel, 1), (Coleiras{0, 0, 0})) << code.toStdString();
    }
    // An empty code stops there: the team shown stays, and the release is
    // refused before its question.
    retype(rel->mkeCodACE, "11");
    retype(rel->mkeCodACE, QString());
    EXPECT_EQ(rel->mkeDescriaoACE->text(), "EQUIPE ÁLVARO");
    EXPECT_EQ(linhaResumo(*rel, 1), (Coleiras{2, 0, 0}));
    rel->spePequena->setValue(1);
    rel->bmpGravar->click();
    EXPECT_EQ(dialogs.last(), "Falta informar o número da equipe.");
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{2, 0, 0}));
    rel->spePequena->setValue(0);
    retype(rel->mkeCodACE, "99");
    rel->spePequena->setValue(1);
    dialogs.answer(ui::Yes);
    rel->bmpGravar->click();
    for (const QString &t : dialogs.texts())
        EXPECT_FALSE(t.contains("ÁLVARO")) << t.toStdString();

    TfrmExcluiLiberacaoEquipe undo(rel.get(), db());
    undo.mkeCodACE->setText("11");
    undo.mkeDescriaoACE->setText("EQUIPE ÁLVARO");
    undo.FormShow();
    undo.show();
    undo.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&undo));
    ASSERT_EQ(undo.dbgPrincipal->rowCount(), 1);
    retype(undo.mkeCodACE, "12");
    EXPECT_EQ(undo.mkeDescriaoACE->text(), "EQUIPE BEATRIZ");
    ASSERT_EQ(undo.dbgPrincipal->rowCount(), 1);
    EXPECT_EQ(undo.dbgPrincipal->item(0, 1)->text(), "12");
    retype(undo.mkeCodACE, "99");
    EXPECT_EQ(undo.mkeDescriaoACE->text(), "");
    EXPECT_EQ(undo.dbgPrincipal->rowCount(), 0);
    undo.BitBtn2->click();
    EXPECT_EQ(dialogs.last(), "Registro não encontrado.");
    EXPECT_EQ(saldoDe(1000, 12), (Coleiras{0, 3, 0}));
}

// The hub is the districts': opened by the central level it says so,
// where it would only show an empty stock and no teams.
// A typist's Enters from the team code pass the picker's button: the team
// picker never opens by Enter, in the release form or in the loss and
// return form, and the code typed stays.
// Enter in the team code goes where Tab goes, and opens no picker by itself.
TEST_F(TeamForms, EnterFromTheTeamCodeGoesWhereTabGoes)
{
    int pickers = 0;
    test::aoAbrir<TfrmDistColeiraEquipePesq>([&](TfrmDistColeiraEquipePesq &) { ++pickers; });
    auto rel = liberacao(11, QDate(2026, 1, 1), QDate(2026, 12, 31));
    TfrmPerdaDevolucao perda(nullptr, db());
    perda.FormShow();
    const struct {
        const char *form;
        QDialog *window;
        QLineEdit *code;
    } forms[] = {
        {"release", rel.get(), rel->mkeCodACE},
        {"loss and return", &perda, perda.mkeCodACE},
    };
    for (const auto &f : forms) {
        SCOPED_TRACE(f.form);
        f.window->show();
        f.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.window));
        f.code->setFocus();
        QTest::keyClick(f.code, Qt::Key_Tab);
        QWidget *byTab = QApplication::focusWidget();
        f.code->setFocus();
        f.code->selectAll();
        QTest::keyClicks(f.code, "12");
        QTest::keyClick(f.code, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), f.code);
        EXPECT_EQ(QApplication::focusWidget(), byTab);
        EXPECT_EQ(pickers, 0);
        EXPECT_EQ(f.code->text(), "12");
        f.window->hide();
    }
}

TEST_F(TeamForms, FromThePeriodEnterFiltersOnceAndTabPassesTheGrids)
{
    saldo(1000, 0, {50, 50, 50});
    saldo(1000, 11, {0, 0, 0});
    movimento(11, "LiberaParaEquipe", {10, 0, 0}, QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    auto rel = liberacao(11, QDate(2026, 4, 1), QDate(2026, 4, 30));
    TfrmPerdaDevolucao perda(nullptr, db());
    perda.FormShow();
    const struct {
        const char *form;
        QDialog *window;
        QDateEdit *fim;
        QPushButton *filtrar;
        QWidget *quantidade;
        QDateEdit *inicio;
    } forms[] = {
        {"release", rel.get(), rel->dtpFinal, rel->bmpFiltraPorData, rel->spePequena, rel->dtpInicial},
        {"loss and return", &perda, perda.dtpFinal, perda.bmpFiltraPorData, perda.edtColeiraPerdidaP,
         perda.dtpInicial},
    };
    const auto focused = [](QWidget *w) {
        QWidget *f = QApplication::focusWidget();
        return f == w || w->isAncestorOf(f);
    };
    for (const auto &f : forms) {
        SCOPED_TRACE(f.form);
        f.window->show();
        f.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.window));
        // Enter: from the final date to the filter, which it presses once
        // and leaves for the first quantity.
        f.inicio->setDate(QDate(2026, 3, 1));
        f.fim->setDate(QDate(2026, 3, 31));
        f.fim->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f.filtrar);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(focused(f.quantidade))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        // Tab: the same road, never into the cells of a grid (within a date
        // Tab first walks its day, month and year).
        f.fim->setFocus();
        f.fim->setCurrentSection(QDateTimeEdit::YearSection);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f.filtrar);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(focused(f.quantidade))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        f.window->hide();
    }
    // The release's filter computed the team's March.
    EXPECT_EQ(linhaResumo(*rel, 1), (Coleiras{10, 0, 0}));
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join("|").toStdString();

    // The hub's team grid: a row is chosen with the arrows, Tab leaves it.
    hub->show();
    hub->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(hub.get()));
    hub->atualizarGridColeiraSaldo();
    ASSERT_GT(hub->dbgColeiraSaldo->rowCount(), 0);
    hub->dbgColeiraSaldo->setFocus();
    hub->dbgColeiraSaldo->setCurrentCell(0, 0);
    QTest::keyClick(hub->dbgColeiraSaldo, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), hub->dbgColeiraSaldo);
}

TEST_F(TeamForms, TheHubTellsTheCentralLevelItIsTheDistricts)
{
    const QString ditoAoCentral = QString::fromUtf8("O planejamento de atividade de campo é dos distritos.\r"
                                                    "Entre com um usuário de distrito para liberar coleiras às equipes.");
    for (const QString &distrito : {QStringLiteral("1000"), QStringLiteral("0")}) {
        SCOPED_TRACE(distrito.toStdString());
        gNridedis = distrito;
        dialogs.clear();
        TfrmDistribuicaoColeiraEquipe h(nullptr, db());
        h.FormShow();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.texts().contains(ditoAoCentral), distrito == "0") << distrito.toStdString();
    }
    gNridedis = QStringLiteral("1000");
}

TEST_F(TeamForms, LossAndReturnChecksInOrder)
{
    saldo(1000, 0, {0, 0, 0});
    saldo(1000, 11, {6, 0, 0});
    TfrmPerdaDevolucao f(nullptr, db());
    f.FormShow();
    f.edtColeiraPerdidaP->setValue(-1);
    f.bmpGravar->click();
    EXPECT_EQ(dialogs.last(),
              "Não é permitido registrar perda ou devolução com valores negativos.\rA operação não pode ser realizada.");
    f.bmpCancelar->click();
    f.bmpGravar->click();
    EXPECT_EQ(dialogs.last(), "Pelo menos um valor maior que zero é preciso ser informado entre perda de devolução para "
                              "proseguir.\rA operação não pode ser realizada.");
    f.edtColeiraPerdidaP->setValue(4);
    f.bmpGravar->click();
    EXPECT_EQ(dialogs.last(), "Falta localizar a equipe.");
    EXPECT_EQ(dialogs.shown().last().kind, ui::Kind::Error);
    f.mkeCodACE->setText("11");
    f.mkeCodACEExit();
    EXPECT_EQ(f.mkeDescriaoACE->text(), "EQUIPE ÁLVARO");
    f.edtQtColeiraDevolucaoP->setValue(3);
    f.bmpGravar->click();
    EXPECT_EQ(dialogs.last(), "A quantidade de coleira pequena disponível é maior que a devolução.\rVocê pode fazer a "
                              "devolução de 2 e depois fazer um ajusta do restante.");
    EXPECT_EQ(f.edtQtColeiraDevolucaoP->value(), 3);
    f.edtQtColeiraDevolucaoP->setValue(2);
    f.dtpDataPerda->setDate(QDate(2026, 4, 1));
    f.bmpGravar->click();
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso.");
    EXPECT_EQ(f.edtColeiraPerdidaP->value(), 0);
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{0, 0, 0}));
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{2, 0, 0}));
    EXPECT_EQ(linhas("operacao = 'Perda' AND dataOperacao = :d", {{"d", QDateTime(QDate(2026, 4, 1), QTime(0, 0))}}), 1);

    // An inactive supervisor only draws the warning.
    usuario(13, 1000, "EQUIPE INATIVA", "E");
    f.mkeCodACE->setText("13");
    f.mkeCodACEExit();
    EXPECT_EQ(dialogs.last(), "Este encarregado 13 está inativo. Se precisar pode ativalo novamente alterando o cadastro "
                              "de usuário dele.");
}

TEST_F(TeamForms, AdjustmentFromTheLossForm)
{
    TfrmPerdaDevolucao perda(nullptr, db());
    perda.bmpAjuste->click();
    EXPECT_EQ(dialogs.last(), "Falta localizar a equipe.");
    perda.mkeCodACE->setText("11");
    test::aoAbrir<TfrmColeira_Ajuste>([&](TfrmColeira_Ajuste &f) {
        EXPECT_EQ(gCdauxsanAjuste, "11");
        EXPECT_TRUE(f.edtPequena->text().isEmpty());
        f.edtPequena->setText("-4");
        f.edtMedia->setText("0");
        f.edtGrande->setText("0");
        f.bmpAjustar->click(); // no stock row in the district: refused before the question
        EXPECT_EQ(dialogs.last(), "Distrito não encontrado, para realizar esta operação é preciso receber alguma "
                                  "quantidade de coleira do nível central.\rEsta operação não pode ser realizada.");
        saldo(1000, 0, {0, 0, 0});
        saldo(1000, 11, {4, 0, 0});
        movimento(11, "LiberaParaEquipe", {4, 0, 0}, QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
        f.edtMedia->clear();
        f.bmpAjustar->click();
        EXPECT_EQ(dialogs.last(), "Informe a quantidade de coleiras com um número inteiro.");
        f.edtMedia->setText("x");
        f.bmpAjustar->click();
        EXPECT_EQ(dialogs.last(), "Informe a quantidade de coleiras com um número inteiro.");
        f.edtMedia->setText("0");
        f.edtPequena->setText("-5");
        f.bmpAjustar->click();
        EXPECT_EQ(dialogs.last(), "Não tem coleiras pequenas suficiente para realizar esta operação. ");
        f.edtPequena->setText("-4");
        dialogs.answer(ui::No);
        f.bmpAjustar->click();
        EXPECT_EQ(dialogs.last(), "Confirma o ajuste desta equipe?");
        EXPECT_EQ(linhas("operacao = 'Ajuste'"), 0);
        dialogs.answer(ui::Yes);
        f.bmpAjustar->click();
        EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso.");
        EXPECT_EQ(f.edtPequena->text(), "0");
    });
    perda.bmpAjuste->click();
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{0, 0, 0}));
    // The team's summary drops by the 4 adjusted away.
    const Periodo ano{QDate(2026, 1, 1), QDate::currentDate()};
    EXPECT_EQ(resumoEquipe(db(), 1000, 11, ano).remanescente, (Coleiras{0, 0, 0}));
    EXPECT_EQ(resumoEquipe(db(), 1000, 11, ano).ajuste, (Coleiras{4, 0, 0})) << "shown without its sign";
    EXPECT_EQ(scalar("SELECT observacao FROM coleira_transacoes WHERE operacao = 'Ajuste'").toString().trimmed(), "*");
}

// A field bulletin books the collar on the dog whatever the team holds, so a
// size may be below zero: through the loss form and its adjustment, a user
// loses, returns and adjusts the medium size of a team at -1 / 4 / -1, and a
// movement that lowers a size below zero is refused naming that size.
TEST_F(TeamForms, ASizeBelowZeroStopsOnlyTheMovementsThatLowerIt)
{
    saldo(1000, 0, {0, 0, 0});
    saldo(1000, 11, {0, 4, 0});
    razao().usoBoletim(11, 7, "3", "P");
    razao().usoBoletim(11, 8, "3", "G");
    ASSERT_EQ(saldoDe(1000, 11), (Coleiras{-1, 4, -1}));

    TfrmPerdaDevolucao f(nullptr, db());
    f.FormShow();
    f.mkeCodACE->setText("11");
    f.mkeCodACEExit();
    f.dtpDataPerda->setDate(QDate(2026, 4, 2));
    f.dtpDataDevolucao->setDate(QDate(2026, 4, 2));
    for (QSpinBox *campo : {f.edtColeiraPerdidaM, f.edtQtColeiraDevolucaoM}) {
        campo->setValue(1);
        f.bmpGravar->click();
        EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso.");
    }
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{-1, 2, -1}));
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{0, 1, 0}));

    struct Caso {
        const char *nome;
        QSpinBox *campo;
        const char *mensagem;
    };
    const QList<Caso> casos = {
        {"perda P", f.edtColeiraPerdidaP,
         "A quantidade de coleira pequena disponível é menor que a perda informada.\rOperação não pode ser concluída."},
        {"perda G", f.edtColeiraPerdidaG,
         "A quantidade de coleira grande disponível é menor que a perda informada.\rOperação não pode ser concluída."},
        {"devolução G", f.edtQtColeiraDevolucaoG,
         "A quantidade de coleira grande disponível é maior que a devolução.\rVocê pode fazer a devolução de -1 "
         "coleiras e depois fazer um ajusta do restante."},
    };
    const int antes = linhas();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        c.campo->setValue(1);
        f.bmpGravar->click();
        EXPECT_EQ(dialogs.last(), QString::fromUtf8(c.mensagem));
        c.campo->setValue(0);
    }
    EXPECT_EQ(linhas(), antes);
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{-1, 2, -1}));

    // The adjustment raises the medium size, after its question; one that
    // lowers the large size further is refused naming the large size.
    test::aoAbrir<TfrmColeira_Ajuste>([&](TfrmColeira_Ajuste &a) {
        a.edtPequena->setText("0");
        a.edtMedia->setText("1");
        a.edtGrande->setText("0");
        dialogs.answer(ui::Yes);
        a.bmpAjustar->click();
        EXPECT_EQ(dialogs.texts().mid(dialogs.texts().size() - 2),
                  QStringList({"Confirma o ajuste desta equipe?", "Operação realizada com sucesso."}));
        a.edtPequena->setText("1");
        a.edtGrande->setText("-1");
        a.bmpAjustar->click();
        EXPECT_EQ(dialogs.last(), "Não tem coleiras grande suficiente.\rInforme um valor igual ou inferior à -1");
    });
    f.bmpAjuste->click();
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{-1, 3, -1}));
    EXPECT_EQ(linhas(), antes + 1);
}

TEST_F(TeamForms, UndoOfTeamOperations)
{
    saldo(1000, 0, {0, 5, 0});
    saldo(1000, 11, {3, 6, 0});
    razao().perdaDevolucao(11, {3, 0, 0}, QDate(2026, 4, 1), {0, 6, 0}, QDate(2026, 4, 1));
    razao().liberar(12, {0, 6, 0}, QDate(2026, 4, 2));

    TfrmPerdaDevolucao perda(nullptr, db());
    perda.mkeCodACE->setText("11");
    test::aoAbrir<TfrmDesfazerOperacoes>([&](TfrmDesfazerOperacoes &f) {
        EXPECT_EQ(f.mkeDescriaoACE->text(), "EQUIPE ÁLVARO");
        f.bmpExcluirOperacao->click();
        EXPECT_EQ(dialogs.last(), "Registro não encontrado.");
        f.cbbOperacao->setCurrentIndex(1); // "Devolução"
        f.BitBtn1->click();
        ASSERT_EQ(f.DBGrid1->rowCount(), 1);
        EXPECT_EQ(f.DBGrid1->item(0, 4)->text(), "6"); // returns as positive numbers
        dialogs.answer(ui::Yes);
        f.bmpExcluirOperacao->click();
        EXPECT_EQ(dialogs.last(), "Quantidade de coleiras média insuficiente para devolução.");
        EXPECT_EQ(f.DBGrid1->rowCount(), 1);

        f.cbbOperacao->setCurrentIndex(0); // "Perda": the list empties on the change
        EXPECT_EQ(f.DBGrid1->rowCount(), 0);
        f.BitBtn1->click();
        ASSERT_EQ(f.DBGrid1->rowCount(), 1);
        EXPECT_EQ(f.DBGrid1->item(0, 3)->text(), "-3"); // losses as stored
        // Undone meanwhile by another desktop.
        CollarLedger(outraConexao(), 1000, 1).desfazerOperacao(f.DBGrid1->item(0, 8)->text().toLongLong());
        dialogs.answer(ui::Yes);
        f.bmpExcluirOperacao->click();
        EXPECT_EQ(dialogs.last(), "Registro não encontrado.");
        EXPECT_EQ(f.DBGrid1->rowCount(), 0);
    });
    perda.bmpDesfazerOperacao->click();
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{3, 0, 0}));
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{0, 5, 0}));
}

TEST_F(TeamForms, PickerFindsTeamsOfTheDistrictAndFillsItsCallers)
{
    usuario(10, 1000, "ÁLVARO INATIVO", "E"); // listed first
    TfrmDistColeiraEquipePesq p(nullptr, db());
    p.bmpPesquisar->click();
    EXPECT_EQ(dialogs.last(), "Selecione um item de pesquisa.");
    p.cbbSelecao->setCurrentIndex(1); // "Código"
    p.bmpPesquisar->click();
    EXPECT_EQ(dialogs.last(), "Informe o parametro de pesquisa.");
    p.edtParametro->setText("21"); // a user of another district
    p.bmpPesquisar->click();
    EXPECT_EQ(dialogs.last(), "Equipe/usuário não encontrada.\rVerifique no cadastro de usuário e tente novamente.");
    EXPECT_EQ(p.dbgPrincipal->rowCount(), 0);

    // Names compared without regard to case or accents, anywhere in the name.
    p.cbbSelecao->setCurrentIndex(0);
    EXPECT_TRUE(p.edtParametro->text().isEmpty());
    p.edtParametro->setText("alvaro");
    p.bmpPesquisar->click();
    // The first row decides: an inactive user there empties the list.
    EXPECT_EQ(dialogs.last(), "Esta equipe/usuário está inativa.\rVerifique no cadastro de usuário e tente novamente.");
    EXPECT_EQ(p.dbgPrincipal->rowCount(), 0);
    p.edtParametro->setText("equipe");
    dialogs.clear();
    p.bmpPesquisar->click();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    ASSERT_EQ(p.dbgPrincipal->rowCount(), 2);
    EXPECT_EQ(p.dbgPrincipal->item(0, 2)->text(), "EQUIPE ÁLVARO");
    EXPECT_EQ(p.dbgPrincipal->item(0, 0)->text(), "QUINELO");

    // The hub's Tag still names the release form while the release undo
    // asks: "OK" fills both.
    TfrmColeiraEquipe rel(nullptr, db());
    TfrmExcluiLiberacaoEquipe undo(&rel, db());
    hub->Tag = 4;
    p.Tag = 6;
    p.dbgPrincipal->selectRow(1);
    p.bmpOK->click();
    EXPECT_EQ(undo.mkeCodACE->text(), "12");
    EXPECT_EQ(undo.mkeDescriaoACE->text(), "EQUIPE BEATRIZ");
    EXPECT_EQ(rel.mkeCodACE->text(), "12");
    EXPECT_EQ(rel.mkeDescriaoACE->text(), "EQUIPE BEATRIZ");
}

TEST_F(TeamForms, PickerOpenedByEachCallerWithItsId)
{
    TfrmPerdaDevolucao perda(nullptr, db());
    test::aoAbrir<TfrmDistColeiraEquipePesq>([](TfrmDistColeiraEquipePesq &p) {
        p.cbbSelecao->setCurrentIndex(1);
        p.edtParametro->setText("11");
        p.bmpPesquisar->click();
        p.bmpOK->click();
    });
    perda.bmpLocalizarEquipe->click();
    EXPECT_EQ(hub->Tag, 3);
    EXPECT_EQ(perda.mkeCodACE->text(), "11");

    TfrmDesfazerOperacoes desfazer(nullptr, db());
    desfazer.bmpLocalizar->click();
    EXPECT_EQ(desfazer.mkeCodACE->text(), "11");
    EXPECT_EQ(desfazer.mkeDescriaoACE->text(), "EQUIPE ÁLVARO");

    // With an empty list "OK" writes nothing.
    TfrmColeiraEquipe rel(nullptr, db());
    test::aoAbrir<TfrmDistColeiraEquipePesq>([](TfrmDistColeiraEquipePesq &p) { p.bmpOK->click(); });
    rel.bmpLocalizar->click();
    EXPECT_EQ(hub->Tag, 4);
    EXPECT_TRUE(rel.mkeCodACE->text().isEmpty());
}

// A team code is taken each time its field is left, typed or not: a code
// put there by another form, or left as it was, names its team all the same.
TEST_F(TeamForms, LeavingATeamCodeNamesTheTeamWhetherTypedOrNot)
{
    TfrmPerdaDevolucao perda(nullptr, db());
    TfrmColeiraEquipe liberacao(nullptr, db());
    TfrmDesfazerOperacoes desfazer(nullptr, db());
    struct Caso {
        const char *tela;
        QLineEdit *codigo;
        QLineEdit *nome;
    } casos[] = {
        {"perda e devolução", perda.mkeCodACE, perda.mkeDescriaoACE},
        {"liberação", liberacao.mkeCodACE, liberacao.mkeDescriaoACE},
        {"desfazer operações", desfazer.mkeCodACE, desfazer.mkeDescriaoACE},
        {"aba de planejamento", hub->mkeCodACE, hub->mkeDescriaoACE},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tela);
        c.codigo->setText(QStringLiteral("11"));
        c.nome->clear();
        test::leaveField(c.codigo);
        EXPECT_EQ(c.nome->text().toUpper(), QStringLiteral("EQUIPE ÁLVARO"));
    }
}

// A quantity of the loss and return form left empty holds 0.
TEST_F(TeamForms, AQuantityLeftEmptyHoldsZero)
{
    TfrmPerdaDevolucao perda(nullptr, db());
    for (QSpinBox *s : {perda.edtColeiraPerdidaP, perda.edtQtColeiraDevolucaoG}) {
        SCOPED_TRACE(s->objectName().toStdString());
        s->setValue(5);
        s->findChild<QLineEdit *>()->clear();
        test::leaveField(s);
        EXPECT_EQ(s->value(), 0);
        EXPECT_EQ(s->text(), "0");
    }
}

} // namespace
