// The collar hub: district totals, the teams' remaining collars for a
// period, its buttons and the team history.
#include "collars/CollarReadings.h"
#include "app/ScreenCatalogue.h"
#include "collars/ColeiraEquipe.h"
#include "collars/DistribuicaoColeiraEquipe.h"
#include "collars/PerdaDevolucao.h"
#include "collars/RelHistoricoEquipe.h"
#include "tests/support/Today.h"
#include "tests/collars/Fixture.h"

#include <QApplication>
#include <QTest>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QAction>
#include <QTableWidget>

using namespace murva;
using namespace murva::collars;

namespace {

// Holds a hub built on the fixture's connection but not yet shown. FormShow sets the starting
// period, so tests that care about those defaults call it themselves and the others set a period
// through periodo().
class Hub : public test::CollarFixture {
protected:
    void SetUp() override
    {
        CollarFixture::SetUp();
        hub = std::make_unique<TfrmDistribuicaoColeiraEquipe>(nullptr, db());
    }
    void TearDown() override
    {
        // The form goes first because the base TearDown resets the shell context and the
        // connection it was built on ends with the fixture.
        hub.reset();
        CollarFixture::TearDown();
    }
    void periodo(const QDate &de, const QDate &ate)
    {
        hub->dtpInicial->setDate(de);
        hub->dtpFinal->setDate(ate);
        hub->BitBtn9->click();
    }
    // Finds the row by team code, so the checks do not depend on how the grid is sorted. Returns
    // -1 when the team is not listed, which remanescentes turns into -99 in each size.
    int linhaDe(int equipe) const
    {
        for (int r = 0; r < hub->dbgColeiraSaldo->rowCount(); ++r)
            if (hub->dbgColeiraSaldo->item(r, TfrmDistribuicaoColeiraEquipe::ColEquipe)->text() == QString::number(equipe))
                return r;
        return -1;
    }
    Coleiras remanescentes(int equipe) const
    {
        const int r = linhaDe(equipe);
        if (r < 0)
            return {-99, -99, -99};
        const auto n = [&](int c) { return hub->dbgColeiraSaldo->item(r, c)->text().toInt(); };
        return {n(TfrmDistribuicaoColeiraEquipe::ColP), n(TfrmDistribuicaoColeiraEquipe::ColM),
                n(TfrmDistribuicaoColeiraEquipe::ColG)};
    }

    std::unique_ptr<TfrmDistribuicaoColeiraEquipe> hub;
};

const QDate kInicio(2026, 3, 1);
const QDate kFim(2026, 3, 31);
QDateTime em(int dia, int h = 10, int m = 0, int s = 0) { return QDateTime(QDate(2026, 3, dia), QTime(h, m, s)); }

TEST_F(Hub, RemainingIsReleasedLessLostReturnedAndUsedPlusAdjusted)
{
    // The district boxes show this stored balance. The team rows hold zeros on purpose: the
    // remaining quantities expected below can then come only from movements and samples, not from
    // the teams' balances.
    saldo(1000, 0, {7, 8, 9});
    saldo(1000, 11, {0, 0, 0});
    saldo(1000, 12, {0, 0, 0});
    saldo(2000, 21, {0, 0, 0});
    movimento(11, "LiberaParaEquipe", {0, 30, 0}, em(2));
    movimento(11, "Perda", {0, -4, 0}, em(3));
    movimento(11, "Ajuste", {0, 2, 0}, em(4));
    movimento(11, "Perda", {0, -9, 0}, em(5), "INATIVO");        // undone: counts nowhere
    movimento(11, "LiberaParaEquipe", {0, 5, 0}, em(10).addMonths(-1)); // inserted before the period
    movimento(11, "UsoBoletim-1", {0, 1, 0}, em(6));               // the samples count, not their audit rows
    // Three medium samples here and two in the next bulletin make five used by team 11; "NENHUM"
    // and the NULL size count for nothing. With the movements above, medium gives 30 - 4 + 2 - 5 =
    // 23.
    boletim(1, 11, em(6), {"M", "M", "M", "NENHUM", ""});
    boletim(2, 11, em(7), {"M", "M"}, 2);                         // another survey counts as well
    boletim(3, 12, em(7), {"M"});
    // Team 12 tests the end of the period. The release at 23:59:30 on 31 March counts and the
    // return at midnight on 1 April does not, leaving 1 small. Its medium sample and its large
    // one, also at 23:59:30, have no release behind them and give -1 each.
    movimento(12, "LiberaParaEquipe", {1, 0, 0}, QDateTime(kFim, QTime(23, 59, 30))); // the whole last day counts
    movimento(12, "Devolucao", {-1, 0, 0}, QDateTime(kFim.addDays(1), QTime(0, 0)));
    boletim(4, 12, QDateTime(kFim, QTime(23, 59, 30)), {"G"});

    periodo(kInicio, kFim);
    EXPECT_EQ(hub->dbePequena->text(), "7");
    EXPECT_EQ(hub->dbeMedia->text(), "8");
    EXPECT_EQ(hub->dbeGrande->text(), "9");
    ASSERT_EQ(hub->dbgColeiraSaldo->rowCount(), 2); // the teams of the user's district only
    EXPECT_EQ(remanescentes(11), (Coleiras{0, 23, 0}));
    EXPECT_EQ(remanescentes(12), (Coleiras{1, -1, -1}));
    const int r = linhaDe(11);
    // The grid shows the name in capitals, accented letter included, though the user was stored as
    // "Equipe Álvaro". The district appears without its leading code.
    EXPECT_EQ(hub->dbgColeiraSaldo->item(r, TfrmDistribuicaoColeiraEquipe::ColNome)->text(), "EQUIPE ÁLVARO");
    EXPECT_EQ(hub->dbgColeiraSaldo->item(r, TfrmDistribuicaoColeiraEquipe::ColDistrito)->text(), "D. S. QUINELO");

    // A later start leaves the early release out.
    periodo(QDate(2026, 3, 3), kFim);
    // The 30 collars released on day 2 now fall before the start, leaving -4 + 2 - 5 = -7. The
    // figure describes the period alone and may well be negative.
    EXPECT_EQ(remanescentes(11), (Coleiras{0, -4 + 2 - 5, 0}));
    // A zeroing adjustment takes the collars away, it does not add them.
    movimento(11, "Ajuste", {0, -4, 0}, em(20));
    periodo(kInicio, kFim);
    EXPECT_EQ(remanescentes(11), (Coleiras{0, 19, 0}));
}

TEST_F(Hub, ShowingRefusalsAndTheOtherForms)
{
    const test::TodayWindow today;
    hub->FormShow();
    EXPECT_EQ(hub->Tag, 641);
    EXPECT_TRUE(today.holds(hub->dtpFinal->date()));
    // The period opens on the first of January of the year of its end date. The year is taken from
    // the end date shown, not from a second reading of the clock, so the check holds across New
    // Year.
    EXPECT_EQ(hub->dtpInicial->date(), QDate(hub->dtpFinal->date().year(), 1, 1));
    EXPECT_TRUE(hub->PageControl1->isTabVisible(2));
    EXPECT_FALSE(hub->PageControl1->isTabVisible(0));
    EXPECT_FALSE(hub->PageControl1->isTabVisible(1));
    // A district that never received collars: empty totals and grid.
    EXPECT_EQ(hub->dbePequena->text(), "");
    EXPECT_EQ(hub->dbgColeiraSaldo->rowCount(), 0);

    // Nothing is selected in the empty grid, so the history is refused with a message rather than
    // opened for no team.
    hub->actRelHistoricoEquipe->trigger();
    EXPECT_EQ(dialogs.last(), "Selecione um registro no gride abaixo para exibir as informações.");
    periodo(kFim, kInicio);
    EXPECT_EQ(dialogs.last(), "A data inicial não pode ser maior que a data final.");

    // The collar-supply forms are opened through the catalogue.
    hub->bmpRecebeColeirasNAVU->click();
    EXPECT_EQ(dialogs.last(), "Tela ainda não disponível nesta versão do sistema:\rReceber coleiras");
    hub->bmpFracionarColeiras->click();
    EXPECT_EQ(dialogs.last(), "Tela ainda não disponível nesta versão do sistema:\rFracionar coleiras...");
    hub->bmpDoarColeirasDistrito->click();
    EXPECT_EQ(dialogs.last(), "Tela ainda não disponível nesta versão do sistema:\rDoar para distrito");
}

// Esc closes the hub, from whatever control has the focus.
TEST_F(Hub, EscClosesTheHub)
{
    hub->FormShow();
    hub->show();
    hub->activateWindow();
    // Without an active window Qt reports no focus widget, and the key click below would get a
    // null pointer; hence the assertion, here and in the loop, stops the test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(hub.get()));
    for (QWidget *w : std::initializer_list<QWidget *>{hub->dtpInicial, hub->dbgColeiraSaldo, hub->BitBtn9}) {
        SCOPED_TRACE(w->objectName().toStdString());
        // Esc hid the hub in the previous round, so it is shown and activated again before the
        // next control gets the focus.
        hub->show();
        hub->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(hub.get()));
        w->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_FALSE(hub->isVisible());
    }
}

TEST_F(Hub, ReleaseFromTheHubWithItsPeriodAndTeamAndTheHubFollows)
{
    saldo(1000, 0, {10, 10, 10});
    saldo(1000, 12, {0, 0, 0});
    // The form stamps its movements with the present moment, so the period has to reach today for
    // the hub to count them after the save.
    periodo(kInicio, QDate::currentDate());
    hub->dbgColeiraSaldo->selectRow(0);
    QDate periodoVisto;
    // This body runs inside the click on the release button further down, while that click waits
    // for the form. The Yes is queued before the save button is pressed because saving asks for
    // confirmation.
    test::aoAbrir<TfrmColeiraEquipe>([&](TfrmColeiraEquipe &f) {
        EXPECT_EQ(f.mkeCodACE->text(), "12");
        EXPECT_EQ(f.mkeDescriaoACE->text(), "EQUIPE BEATRIZ");
        periodoVisto = f.dtpInicial->date();
        f.speMedia->setValue(4);
        dialogs.answer(ui::Yes);
        f.bmpGravar->click();
        f.dtpInicial->setDate(QDate(2026, 2, 1)); // copied back into the hub
    });
    hub->bmpLiberarColeirasEquipes->click();
    EXPECT_EQ(periodoVisto, kInicio);
    EXPECT_EQ(hub->dtpInicial->date(), QDate(2026, 2, 1));
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso.");
    // Four medium collars moved: the stock falls from 10 to 6 and the team goes from 0 to 4. No
    // refresh is clicked here, so the hub must have reloaded by itself when the form closed.
    EXPECT_EQ(hub->dbeMedia->text(), "6");
    EXPECT_EQ(remanescentes(12), (Coleiras{0, 4, 0}));

    test::aoAbrir<TfrmPerdaDevolucao>([&](TfrmPerdaDevolucao &f) {
        EXPECT_EQ(f.Tag, 1);
        EXPECT_EQ(f.mkeCodACE->text(), "12");
        EXPECT_EQ(f.dtpInicial->date(), QDate(2026, 2, 1));
        f.edtColeiraPerdidaM->setValue(1);
        f.edtQtColeiraDevolucaoM->setValue(2);
        f.bmpGravar->click();
    });
    hub->bmpPerdasDevolucaoEquipes->click();
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso.");
    // Only the returned collars come back to the stock: 6 + 2 = 8. The team loses both parts, 4 -
    // 1 - 2 = 1.
    EXPECT_EQ(hub->dbeMedia->text(), "8");
    EXPECT_EQ(remanescentes(12), (Coleiras{0, 1, 0}));
}

TEST_F(Hub, TeamHistoryListsLiveMovementsWithPositiveQuantities)
{
    saldo(1000, 11, {0, 0, 0});
    movimento(11, "LiberaParaEquipe", {10, 5, 0}, em(2));
    movimento(11, "Perda", {-3, 0, 0}, em(3), "INATIVO");
    movimento(11, "Devolucao", {-2, 0, 0}, em(4));
    movimento(11, "Ajuste", {-1, 0, 0}, em(5)); // a zeroing keeps its sign
    movimento(12, "LiberaParaEquipe", {1, 1, 1}, em(4)); // another team
    const report::Document doc = relatorioHistoricoEquipe(db(), 1000, 11)->run();
    ASSERT_EQ(doc.pageCount(), 1);
    const report::Page &p = doc.pages.first();
    for (const char *t : {"Historico Equipe", "MURva - Sistema Murvino", "QUINELO", "Equipe Álvaro", "Data operação: ",
                          "Dt.criação do registro:", "Quem registrou:", "Total remanecente: ", "1 - SUPERVISOR"})
        EXPECT_TRUE(p.hasText(QString::fromUtf8(t))) << t;
    // Printed texts are gathered by item name in page order, so both lists also check the order of
    // the movements. The return stored as -2 prints as 2, the adjustment stored as -1 keeps its
    // sign, and neither the undone loss nor the other team's release appears.
    QStringList operacoes, pequenas;
    for (const report::PlacedItem &it : p.items) {
        if (it.name == "qrdOperacao")
            operacoes << it.text;
        if (it.name == "qrdPequena")
            pequenas << it.text;
    }
    EXPECT_EQ(operacoes, (QStringList{"LiberaParaEquipe", "Devolucao", "Ajuste"}));
    EXPECT_EQ(pequenas, (QStringList{"10", "2", "-1"}));

    // From the hub: the selected team's history in a preview.
    periodo(kInicio, kFim);
    hub->dbgColeiraSaldo->selectRow(0);
    bool previewed = false;
    // Accepts any modal form and only notes that one opened, since the content of the report was
    // checked above.
    ui::setModalHandler([&](QDialog &) {
        previewed = true;
        return int(QDialog::Accepted);
    });
    hub->BitBtn10->click();
    EXPECT_TRUE(previewed);
}

TEST_F(Hub, OpensFromTheMenuCatalogue)
{
    app::registerScreens();
    EXPECT_TRUE(shell::hasScreen("TfrmDistribuicaoColeiraEquipe"));
}

} // namespace
