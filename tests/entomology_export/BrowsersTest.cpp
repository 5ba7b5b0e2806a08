// The bulletin browsers: district, areas (blocks), bulletins, field activity.
#include "entomology/ConsBol.h"
#include "tests/entomology_reports/Fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>

namespace murva::test {
namespace {

using entomology::TfrmConsBol400;
using entomology::TfrmConsBol401;

// Checks that the two browser screens narrow their grids step by step: a district fills the areas
// or blocks, the current row there decides the bulletins, and the current bulletin decides the
// field activity. SetUp lays down bulletins chosen so that each filter has something to leave out.
// choose and moveTo stand in for the user, and column reads back what a grid's model holds. The
// global district, module and survey values are set before a form is built, because its first
// state is checked against them.
class Browsers : public LarvalReports {
protected:
    void SetUp() override
    {
        LarvalReports::SetUp();
        area(1000, 1001, "JARDIM");
        area(1000, 1002, "CENTRO");
        area(3000, 3001, "LESTE UM");
        block(1000, 1001, "00010");
        block(1000, 1001, "00011");
        // No bulletin visits this block, so the block screen must show nothing under it.
        block(1000, 1001, "00012");
        surveyBulletin(1, 1000, 1001, {"00010", "00011"});
        surveyBulletin(2, 1000, 1001, {}); // no field activity
        surveyBulletin(3, 1000, 1001, {"00011"});
        // Block 00020 has no row of its own, yet the area screen still lists this bulletin.
        surveyBulletin(4, 1000, 1002, {"00020"});
        // Same area and block as bulletin 1, so it would show up beside it if the survey were not
        // part of the filter.
        surveyBulletin(5, 1000, 1001, {"00010"}, 8); // another survey
    }
    // Keeps the row order, so a comparison checks the sorting as well as the content.
    static QList<int> column(db::PagedModel *m, const QString &field)
    {
        QList<int> out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->value(r, field).toInt();
        return out;
    }
    static void choose(QComboBox *c, int index)
    {
        c->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // sent by hand.
        emit c->activated(index);
    }
    static void moveTo(QTableView *g, int row)
    {
        // Moves the current index and not just the selection, as the lower grids follow the
        // current row.
        g->selectionModel()->setCurrentIndex(g->model()->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};

TEST_F(Browsers, AreaScreenListsTheSurveyBulletinsWithFieldActivityOfTheCurrentArea)
{
    gCodDistrito = "3000";
    TfrmConsBol401 form;
    EXPECT_EQ(form.grbPesTra->title(), "Pesquisa Larvária");
    EXPECT_EQ(form.edtNridetra->text(), "7");
    EXPECT_EQ(form.cbxDsidedis->currentText(), "3000 - D. S. LESTE");
    EXPECT_EQ(form.queArea->rowCount(), 0); // nothing read before a choice

    choose(form.cbxDsidedis, 0);
    EXPECT_EQ(column(form.queArea, "nrideaab"), QList<int>({1001, 1002}));
    // The first area becomes current by itself. Of its bulletins 1, 2, 3 and 5, number 2 has no
    // activity and 5 belongs to survey 8, which leaves 1 and 3.
    EXPECT_EQ(column(form.queBol, "nrideati"), QList<int>({1, 3}));
    EXPECT_EQ(column(form.queAti, "nrideamo"), QList<int>({1, 2}));
    EXPECT_EQ(form.queAti->value(1, "cdquactm").toString(), "00011");

    moveTo(form.dbgBol, 1);
    // Activity numbers start again in each bulletin, so the single visit of bulletin 3 is number
    // 1.
    EXPECT_EQ(column(form.queAti, "nrideamo"), QList<int>({1}));
    moveTo(form.dbgAreAbr, 1);
    EXPECT_EQ(column(form.queBol, "nrideati"), QList<int>({4}));

    choose(form.cbxDsidedis, 2); // district 3000: an area without bulletins
    EXPECT_EQ(column(form.queArea, "nrideaab"), QList<int>({3001}));
    // Both lower grids must empty here, or they would go on showing bulletin 4 of the area left
    // behind.
    EXPECT_EQ(form.queBol->rowCount(), 0);
    EXPECT_EQ(form.queAti->rowCount(), 0);
}

TEST_F(Browsers, BlockScreenListsABulletinUnderEachBlockItVisited)
{
    TfrmConsBol400 form;
    EXPECT_EQ(form.cbxDsidedis->currentIndex(), -1); // a central user: no preselection
    choose(form.cbxDsidedis, 0);
    ASSERT_EQ(form.queQuart->rowCount(), 3);
    EXPECT_EQ(column(form.queBol, "nrideati"), QList<int>({1}));    // 00010
    moveTo(form.dbgQuart, 1);
    EXPECT_EQ(column(form.queBol, "nrideati"), QList<int>({1, 3})); // 00011
    moveTo(form.dbgQuart, 2);
    EXPECT_EQ(form.queBol->rowCount(), 0);                          // 00012: never visited
    EXPECT_EQ(form.queAti->rowCount(), 0);
}

TEST_F(Browsers, TreatmentBulletinsAndTheCanineModuleWithoutBulletins)
{
    exec("INSERT INTO qe701011 (nridetra, nrideatt, nridedis, nrideaab, tpidetra, cdauxsan) VALUES (4, 10, 1000, 1001, 'F', 1)");
    exec("INSERT INTO qe701012 (nridetra, nrideatt, nrideloc, cdquactm, tpuniloc, qtlarloc) VALUES (4, 10, 1, '00010', 'R', 3)");
    // Shares the numbers 4 and 10 with the bulletin above, which is what ties the activity to it.
    gModulo = 2;
    {
        TfrmConsBol401 form;
        EXPECT_EQ(form.grbPesTra->title(), "Tratamento Antivetorial");
        EXPECT_EQ(form.edtDsidetra->text(), "TRATAMENTO 4");
        choose(form.cbxDsidedis, 0);
        // In module 2 the same model carries treatment bulletins, so the key column is nrideatt
        // instead of nrideati.
        EXPECT_EQ(column(form.queBol, "nrideatt"), QList<int>({10}));
        EXPECT_EQ(form.queBol->headerData(1, Qt::Horizontal).toString(), "Tipo");
        EXPECT_EQ(column(form.queAti, "qtlarloc"), QList<int>({3}));
    }
    gModulo = 3;
    TfrmConsBol400 form;
    EXPECT_TRUE(form.edtNridetra->text().isEmpty());
    choose(form.cbxDsidedis, 0);
    EXPECT_EQ(form.queQuart->rowCount(), 3);
    // Module 3 still lists the blocks but has no bulletins, and that counts as a normal state
    // without a message.
    EXPECT_EQ(form.queBol->rowCount(), 0);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(Browsers, NoCurrentSurveyReportsTheConversionAndLeavesBulletinsEmpty)
{
    gNridepes.clear();
    TfrmConsBol401 form;
    // The message comes while the form is being built, before any district is chosen; the areas
    // stay usable afterwards.
    ASSERT_EQ(dialogs.texts().size(), 1);
    choose(form.cbxDsidedis, 0);
    EXPECT_EQ(form.queArea->rowCount(), 2);
    EXPECT_EQ(form.queBol->rowCount(), 0);
}

} // namespace
} // namespace murva::test
