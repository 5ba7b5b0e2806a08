#pragma once
// The pages a user reads after a click on a grid's title, each beside the
// same page read by a statement written by hand, for the searches' title
// click benchmarks: the first page, the next one (scrolled down from it),
// the last one (the End key, the count in), the one before it (scrolled up
// from the last), the seek index (what lets a scroll bar land anywhere) and
// a page in the middle (the scroll bar dragged there, the index in). Beside
// the seek index, the same rows read in the same order by hand, and the
// clicked column's index read alone: the floor of any read in that order.
#include "platform/db/PagedModel.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>
#include <benchmark/benchmark.h>
#include <functional>
#include <string>
#include <vector>

namespace murva::bench {

// A search's statement written by hand, in a clicked column's order: its
// columns, its FROM and WHERE (conditions to which more are added with
// AND), their values; the order's expressions over its tables (the clicked
// one first, then the keys that make the order total) and the names the
// result gives them; `keys` the key expressions, `keyNames` the names of
// the grid's columns that hold them.
struct HandStatement {
    QString columns;
    QString fromWhere;
    QVariantMap values;
    QStringList order;
    QStringList names;
    QStringList keys;
    QStringList keyNames;
    // How many keys after the clicked column its index holds (0: every
    // one): beyond a known row, its entry's rows past it (a bulletin's
    // samples after the known one) are read apart from those of the
    // entries past it, which that index then seeks to by the keys it holds.
    int indexedKeys = 0;
    // Where the clicked column is looked up by a column of its own table
    // (an agent's code or name by the bulletin's code): that column
    // (`lookedUpBy`); the comparison that holds where the lookup finds its
    // row (`found`, which lets the engine join that row as any other); the
    // FROM and WHERE of those rows, each table where it is to be read
    // (`foundFromWhere`: by code, the bulletins along their index on it; by
    // name, the staff in name order first); and the condition that nobody
    // holds the column's value (`nobody`, on its own table alone). Its
    // rows are then read apart: those the lookup finds, in the looked-up-by
    // column's order where the clicked value is that column's own
    // (`lookedUpSame`: an agent's code); those of no such column, along its
    // index; and those whose column nobody holds.
    QString lookedUpBy;
    QString found;
    QString foundFromWhere;
    QString nobody;
    bool lookedUpSame = false;
    // The statement of the page's calculated columns, for its rows, with
    // its values (none: the grid calculates none).
    std::function<QString(const QList<QVariantMap> &rows, QVariantMap &values)> calculated = {};
};

// One page of that statement as a hand would write it: `rows` rows from an
// end (`mark` empty) or beyond the row whose order values are `mark`, along
// the order or against it (`reversed`). Beyond a row, the rows of its
// clicked value after its keys, those of the values past it, and those of
// no value where the engine puts them on that side, each read apart along
// its own index and cut at the page: each part seeks. Its rows are read
// once as it is made (keys()); run() runs it again, prepared anew and read
// forward-only, every value of every row, with the page's calculated
// columns by their statement (prepared once).
class HandPage {
public:
    HandPage(const QSqlDatabase &db, const HandStatement &s, const QVariantList &mark, bool reversed, int rows);
    int run() const;
    // Each row's keys as one text, in the page's order along the grid.
    const QStringList &keys() const { return m_keys; }

private:
    QSqlDatabase m_db;
    QString m_sql, m_calc;
    QVariantMap m_values, m_calcValues;
    QStringList m_keys;
};

// The order values of the grid's row `row` read by the hand statement (the
// mark a page beyond it starts from).
QVariantList handMark(const QSqlDatabase &db, const HandStatement &s, const db::PagedModel &grid, int row);

// The grid's rows `first` to `last` (either way round), keys as HandPage
// gives them.
QStringList gridKeys(const db::PagedModel &grid, const QStringList &keyNames, int first, int last);

// Every `step`-th row of `columns` over `fromWhere` in the order `order`,
// as a hand would read it: a server numbers the rows and sends those;
// SQLite steps through every row (`stepped` set). Returns the milliseconds.
double readEveryNth(const QSqlDatabase &db, const QString &columns, const QString &fromWhere, const QString &order,
                    const QVariantMap &values, int step);

// A title click and the grid it sorts, for measurePageKinds.
struct ClickedGrid {
    QSqlDatabase db;
    db::PagedModel *grid = nullptr;
    int pageSize = 100;
    // The click, up to its first page's first row read.
    std::function<void()> click;
    // What follows the click out of its time: the count (and panels) awaited.
    std::function<void()> counted;
    HandStatement hand;
    // The clicked column's index read alone: its columns, FROM and WHERE,
    // and order (empty: none measured).
    QString floorColumns, floorFromWhere, floorOrder;
    QVariantMap floorValues;
};

// Each iteration clicks and reads, through the grid, the first page, the
// next (as a scroll down asks for it before the count is in), the last and
// the one before it, the seek index and a middle page, each timed; for a
// result the grid spans only once its seek index is in, that index comes
// before the last page, as the End key meets it
// (the click's first page is the iteration's time); then each page by
// hand (HandPage) from the same mark, the seek index's rows by hand
// (readEveryNth over the hand statement) and the clicked column's index
// alone. Counters: "<kind>_ms" and "<kind>_bare_ms" (medians) for first,
// next, middle, before_last, last and seek, "floor_ms", "seek_over_floor",
// "worst_ms" (the slowest page kind but the seek index) and "worst_ratio"
// (the largest page over its bare), "rows"; "bare_differs" counts the
// pages whose bare rows were not the grid's (then the figures stand, but
// the bare read another page).
void measurePageKinds(benchmark::State &state, const ClickedGrid &g);

// The user a title click case reads as, by its argument: 0 the central user
// (every district, 0 returned); 1 district 3000's user; 2 the last
// district's (9000); 3 the first's (1000). An index whose entries hold each
// district's rows in one stretch places the first and the last district at
// its ends, where a read from either end may walk past every other
// district's entries first.
int districtOfCase(int64_t userCase);
inline const std::vector<int64_t> kUserCases = {0, 1, 2, 3};
// ", central user" or ", district 3000's user".
std::string userLabel(int district);

} // namespace murva::bench
