// What every grid shares: dates as "dd/mm/yyyy" whatever the engine hands
// back, and columns that fit their content unless the screen sized them.
#include "platform/ui/Grid.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A screen of the program (its class is the program's).
namespace murva::gridtest {
class Screen : public QWidget {
    Q_OBJECT
};
} // namespace murva::gridtest

using namespace murva;

TEST(GridText, DatesReadDayMonthYearWhateverTheEngineHandsBack)
{
    struct Case {
        QVariant value;
        const char *date;
        const char *withTime;
    };
    const QList<Case> cases = {
        {QDate(2026, 12, 12), "12/12/2026", "12/12/2026 00:00:00"},
        {QDateTime(QDate(2026, 12, 12), QTime(23, 45, 33)), "12/12/2026", "12/12/2026 23:45:33"},
        // The embedded database's text, with and without time, seconds or milliseconds.
        {QStringLiteral("2026-12-12 23:45:33"), "12/12/2026", "12/12/2026 23:45:33"},
        {QStringLiteral("2026-12-12T23:45:33.120"), "12/12/2026", "12/12/2026 23:45:33"},
        {QStringLiteral("2026-02-03T08:05"), "03/02/2026", "03/02/2026 08:05:00"},
        {QStringLiteral("2026-02-03"), "03/02/2026", "03/02/2026 00:00:00"},
        // Not dates: shown as they are.
        {QStringLiteral("2026-13-45"), "2026-13-45", "2026-13-45"},
        {QStringLiteral("2026-12-12 DISTRITO"), "2026-12-12 DISTRITO", "2026-12-12 DISTRITO"},
        {QStringLiteral("12/12/2026"), "12/12/2026", "12/12/2026"},
        {QStringLiteral("1000 - D. S. QUINELO"), "1000 - D. S. QUINELO", "1000 - D. S. QUINELO"},
        {12345, "12345", "12345"},
        {QVariant(), "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(ui::gridText(c.value), QString::fromUtf8(c.date));
        EXPECT_EQ(ui::gridText(c.value, true), QString::fromUtf8(c.withTime));
    }
}

TEST(Grid, ShowsDatesAndFitsTheColumnsNobodySized)
{
    ui::setUpEveryGrid();
    QTableWidget grid(2, 4);
    grid.setHorizontalHeaderLabels({"Nº", "Nome", "Dt. distribuição", "Distrito"});
    const QString nome = QStringLiteral("MARIA APARECIDA DOS SANTOS FERREIRA");
    grid.setItem(0, 0, new QTableWidgetItem("7"));
    grid.setItem(0, 1, new QTableWidgetItem(nome));
    grid.setItem(0, 2, new QTableWidgetItem("2026-12-12 23:45:33"));
    grid.setItem(0, 3, new QTableWidgetItem("D. S. VALDOREL"));
    grid.setItem(1, 2, new QTableWidgetItem("2026-01-02 00:00:00"));
    grid.setColumnWidth(0, 30); // the width the form gives
    grid.resize(900, 300);
    grid.show();
    QApplication::processEvents();

    EXPECT_EQ(ui::shownText(&grid, grid.model()->index(0, 2)), "12/12/2026");
    EXPECT_EQ(ui::shownText(&grid, grid.model()->index(1, 2)), "02/01/2026");
    EXPECT_EQ(ui::shownText(&grid, grid.model()->index(0, 1)), nome);
    // The stored text stays as it was, so the column still sorts by date.
    EXPECT_EQ(grid.item(0, 2)->text(), "2026-12-12 23:45:33");
    ui::showTimeIn(&grid, 2);
    EXPECT_EQ(ui::shownText(&grid, grid.model()->index(0, 2)), "12/12/2026 23:45:33");

    EXPECT_EQ(grid.columnWidth(0), 30) << "a width the screen gave stays";
    const int fitted = grid.columnWidth(1);
    EXPECT_GT(fitted, 100) << "a long name is not cut at the stock width";
    EXPECT_GE(fitted, grid.fontMetrics().horizontalAdvance(nome));
    EXPECT_LT(grid.columnWidth(2), fitted) << "a date column is as wide as its date or its title";

    // New rows fit again; a column the user then drags keeps its width.
    grid.setColumnWidth(2, 250);
    grid.setRowCount(3);
    grid.setItem(2, 1, new QTableWidgetItem(nome + nome));
    grid.viewport()->update();
    QApplication::processEvents();
    EXPECT_GT(grid.columnWidth(1), fitted);
    EXPECT_EQ(grid.columnWidth(2), 250);
}

TEST(Grid, AGridWithADelegateOfItsOwnKeepsIt)
{
    QTableView view;
    struct Painter : QStyledItemDelegate {
        using QStyledItemDelegate::QStyledItemDelegate;
    };
    auto *mine = new Painter(&view);
    view.setItemDelegate(mine);
    ui::setUpGrid(&view);
    EXPECT_EQ(view.itemDelegate(), mine);
}

TEST(Grid, NoCaptionIsCutEvenBeforeTheFirstRows)
{
    ui::setUpEveryGrid();
    QTableWidget grid(0, 3);
    grid.setHorizontalHeaderLabels({"Nº", "Prev. Entrega Laboratório", "Situação do boletim de campo"});
    grid.setColumnWidth(2, 40); // a screen's width narrower than its caption
    grid.resize(900, 300);
    grid.show();
    QApplication::processEvents();
    QHeaderView *h = grid.horizontalHeader();
    EXPECT_LT(grid.columnWidth(0), 100) << "an empty grid fits its captions, not the stock width";
    EXPECT_GE(grid.columnWidth(1), h->sectionSizeHint(1));
    EXPECT_GE(grid.columnWidth(2), h->sectionSizeHint(2)) << "the screen's width grows to show its caption";

    // The user may still narrow it, and it stays so as rows come.
    grid.setColumnWidth(2, 40);
    grid.setRowCount(1);
    grid.setItem(0, 2, new QTableWidgetItem("EM ANDAMENTO"));
    grid.viewport()->update();
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(2), 40);
}

// A screen's list with column titles (a tree widget) gets the grid's widths:
// a caption is never cut, a column nobody sized fits its rows; Qt's own
// windows keep theirs.
TEST(Grid, AScreensListWithTitlesGetsTheGridsWidths)
{
    ui::setUpEveryGrid();
    const QStringList captions{"Cód. Amostra", "Método exame 1", "Proprietário", "Fim"};
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours ? "nossa" : "outra");
        std::unique_ptr<QWidget> window(ours ? new gridtest::Screen : new QWidget);
        auto *list = new QTreeWidget(window.get());
        (new QVBoxLayout(window.get()))->addWidget(list);
        list->setRootIsDecorated(false);
        list->setHeaderLabels(captions);
        list->setColumnWidth(1, 60); // the screen's width, narrower than its caption
        window->resize(1000, 300);
        window->show();
        QApplication::processEvents();
        QHeaderView *h = list->header();
        if (!ours) {
            EXPECT_EQ(list->columnWidth(1), 60);
            continue;
        }
        EXPECT_GE(list->columnWidth(1), h->sectionSizeHint(1));
        EXPECT_LT(list->columnWidth(0), 100) << "an empty list fits its captions";
        const QString owner = "MARIA APARECIDA DOS SANTOS FERREIRA DE OLIVEIRA";
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{"1C4", "TR DPP", owner, ""}));
        list->viewport()->update();
        QApplication::processEvents();
        EXPECT_GE(list->columnWidth(2), list->fontMetrics().horizontalAdvance(owner)) << "fits its rows";
    }
}

#include "GridTest.moc"
