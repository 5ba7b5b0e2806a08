/*
 * Drives the base search form through a small subclass that holds four model rows and logs the
 * actions it overrides. The first test runs the form modally: a handler installed beforehand plays
 * the user inside execModal and returns the form's result. The other two tests work without a
 * modal run, one on the row position and the state of the navigation actions, one on where Enter
 * takes the focus.
 */
#include "platform/ui/ModalRunner.h"
#include "shell/BaseSearch.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace murva;
using namespace murva::shell;

namespace {

// A search window as a register builds one on the base form.
class SearchWindow : public TfrmConsultaPadrao {
public:
    SearchWindow()
    {
        cbbParametroProcura->addItems({QStringLiteral("Nome"), QStringLiteral("Código")});
        // Four rows give positions 0 to 3, so a test can stand at both ends and in between.
        for (int i = 0; i < 4; ++i)
            rows.appendRow(new QStandardItem(QStringLiteral("linha %1").arg(i)));
        setDataSource(&rows);
    }
    QStandardItemModel rows;
    QStringList calls;

protected:
    void actLocalizarExecute() override { calls << QStringLiteral("localizar:") + edtParametro->text(); }
    void actAtualizarExecute() override
    {
        // The base handling runs first and the log entry follows; the search override logs without
        // calling the base.
        TfrmConsultaPadrao::actAtualizarExecute();
        calls << QStringLiteral("atualizar");
    }
};

} // namespace

TEST(BaseSearch, ShowingEmptiesTheParameterAndSubclassSearches)
{
    SearchWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Consulta"));
    // Stale text is put in before the form is shown, so the empty check in the handler passes only
    // if showing clears it.
    w.edtParametro->setText(QStringLiteral("resto da busca anterior"));
    ui::setModalHandler([&w](QDialog &) {
        EXPECT_TRUE(w.edtParametro->text().isEmpty());
        EXPECT_EQ(w.focusWidget(), w.edtParametro);
        QTest::keyClicks(w.edtParametro, QStringLiteral("ana"));
        w.bmpLocalizar->click();
        w.actAtualizar->trigger();
        w.actAjuda->trigger(); // nothing of its own
        w.actFechar->trigger();
        return w.result();
    });
    EXPECT_EQ(ui::execModal(w), QDialog::Rejected);
    // The handler refers to the local w and must not outlast it.
    ui::setModalHandler({});
    EXPECT_EQ(w.calls, QStringList({QStringLiteral("localizar:ana"), QStringLiteral("atualizar")}));
    EXPECT_FALSE(w.isVisible());
}

TEST(BaseSearch, NavigationActionsMoveThroughTheRowsAndEnableByPosition)
{
    SearchWindow w;
    EXPECT_EQ(w.currentRow(), 0);
    EXPECT_FALSE(w.actPrimeiroRegistro->isEnabled());
    EXPECT_FALSE(w.actAnterior->isEnabled());
    // From row 0, two steps lead to 2, one back to 1, and the last-row action to 3.
    w.actProximo->trigger();
    w.actProximo->trigger();
    EXPECT_EQ(w.currentRow(), 2);
    w.actAnterior->trigger();
    EXPECT_EQ(w.currentRow(), 1);
    w.actUltimoRegistro->trigger();
    EXPECT_EQ(w.currentRow(), 3);
    EXPECT_FALSE(w.actProximo->isEnabled());
    EXPECT_FALSE(w.actUltimoRegistro->isEnabled());
    EXPECT_TRUE(w.actPrimeiroRegistro->isEnabled());
    w.actPrimeiroRegistro->trigger();
    EXPECT_EQ(w.currentRow(), 0);

    w.rows.clear();
    EXPECT_EQ(w.currentRow(), -1);
    EXPECT_FALSE(w.actProximo->isEnabled());
    EXPECT_FALSE(w.actUltimoRegistro->isEnabled());
}

TEST(BaseSearch, EnterMovesToTheNextControl)
{
    SearchWindow w;
    w.show();
    // QApplication::focusWidget() reports a widget only while its window is active.
    QApplication::setActiveWindow(&w);
    w.edtParametro->setFocus();
    QTest::keyClick(w.edtParametro, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.cbbParametroProcura);
    // Enter on the button moves on, and the key, not swallowed, presses it:
    // the search runs once.
    w.bmpLocalizar->setFocus();
    QTest::keyClick(w.bmpLocalizar, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.dbgConsulta);
    EXPECT_EQ(w.calls.size(), 1);
    EXPECT_TRUE(w.isVisible());
}
