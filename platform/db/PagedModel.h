#pragma once
// A grid model over a large result, read a page at a time.
//
// The server's driver loads a whole result at once, so the grid never runs
// its query unbounded:
// - it counts once, then reads each page it shows with LIMIT, over an order
//   made total by the key columns;
// - a page starts after (or ends before) the nearest row whose place and
//   order values are known, so the engine seeks to it through its index
//   instead of skipping every row before it;
// - known rows: the edges of the pages read, the ends of the result, and
//   the last row of every page (the seek index), read off the window's
//   thread in one pass over the ordered keys, beside the count;
// - the grid spans a long result only once that index is in, so a scroll
//   bar dragged anywhere seeks; only a model without it skips rows (OFFSET);
// - it keeps a few dozen pages, the least recently shown going first.
#include "platform/db/Query.h"
#include "platform/db/Row.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace murva::db {

class BackgroundQuery;

// Where a page read begins, for keys written for that read
// (PagedModel::setPageKeys): along the order or against it (`reversed`),
// and at an end of the result or beyond a known row, whose order values are
// `mark`, in the order's columns (bound as :paged_m0, :paged_m1, ...; a
// null one bound null).
struct PageReach {
    bool reversed = false;
    QVariantList mark;  // empty: from an end
};

class PagedModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A column of the grid: a column of the statement (`field`, sortable on
    // the server), or a calculated one (`calc`, computed for fetched rows).
    struct Column {
        QString field;   // lower-case name in the statement's result; empty for a calculated column
        QString title;   // header text
        std::function<QVariant(const Row &row)> calc = {};
        // A calculated column whose value the page hook stores in the rows
        // under this lower-case name (no calc needed); never sorted.
        QString stored = {};
    };
    // Extra roles (colours, alignment, check states) for fetched rows.
    using RoleProvider = std::function<QVariant(const Row &row, int column, int role)>;

    explicit PagedModel(QObject *parent = nullptr);

    // The statement without ORDER BY ("SELECT ... FROM ... WHERE ..."), its
    // bound values, and the key columns that make any order total. Without
    // keys every column of the statement, in its order, ends the order.
    void setQuery(const QSqlDatabase &db, const QString &select, const QVariantMap &values,
                  const QStringList &keyColumns);
    void setColumns(const QList<Column> &columns);
    // The statement column a grid column shows (what a click on its title
    // orders by); empty for a calculated one or beyond the columns.
    QString fieldOf(int column) const
    {
        return column >= 0 && column < m_columns.size() ? m_columns.at(column).field : QString();
    }
    void setRoleProvider(RoleProvider provider) { m_roles = std::move(provider); }
    void setPageSize(int rows) { m_pageSize = rows > 0 ? rows : 1; }
    // How many pages the grid keeps at most; the least recently shown goes
    // first, and is read again (by seeking) when shown again.
    void setPageCache(int pages) { m_pageCache = pages > 0 ? pages : 1; }
    // The pages kept now, and the rows whose order values are kept (for
    // the tests: both stay bounded however far the grid scrolls).
    int pagesHeld() const { return int(m_pages.size()); }
    int marksHeld() const { return int(m_marks.size()); }
    // The order before any click on a header: statement columns, each with
    // " DESC" when wanted.
    void setDefaultOrder(const QStringList &order);
    // A statement of its own for the count, run with the same values, whose
    // first column is the number of rows; its other columns (days, weeks of
    // a search) are kept for a status bar (countRow()). Empty: the count
    // wraps the select. A count need not repeat joins that never change how
    // many rows there are.
    void setCountQuery(const QString &sql) { m_countSql = sql; }
    // A leaner source of the same rows, with the same values, for the seek
    // index: `from` its FROM and WHERE with only the joins its conditions
    // need, and `columns` the expression in it of each statement column it
    // reaches, by lower-case name (the keys, the usual order's columns and
    // every column a click may order by that needs no further join). The
    // index reads only the order's columns from it while it reaches them all,
    // and the select otherwise. setQuery() drops it.
    void setSeekQuery(const QString &from, const QHash<QString, QString> &columns)
    {
        m_seekSource = from;
        m_seekColumns = columns;
    }
    // A narrow statement that finds each page, for an order an engine must
    // sort in part: `keys` gives the select's rows with only the order's
    // columns and the keys (the same conditions, with the same values), so
    // that the sort before a page carries those alone; `rows` writes the
    // statement that reads a page's rows whole from that page of `keys` (a
    // statement to put in parentheses), in any order: the page is sorted
    // again. It serves the seek index too unless setSeekQuery() reaches the
    // order's columns. setQuery() drops it.
    // `at`, where given, writes the keys of one page read, for an engine
    // that would otherwise sort every row before the page (empty: `keys`
    // serves it as above): the rows beyond the read's known row in its
    // direction (PageReach), exactly, of which the model reads the first
    // :paged_reach in that direction; it may leave out the rows of a part
    // that come after that part's first :paged_reach in the order. With
    // `keys` empty, `at` writes a read's whole rows (the select's columns),
    // and the select serves every other read.
    void setPageKeys(const QString &keys, std::function<QString(const QString &page)> rows,
                     std::function<QString(const PageReach &read)> at = {})
    {
        m_pageKeys = keys;
        m_pageRows = std::move(rows);
        m_pageKeysAt = std::move(at);
    }
    QVariantMap countRow() const { return m_countRow; }
    // Runs on every page as it is fetched, before any of its rows is shown:
    // looks up the values of the calculated columns for the page at once
    // (one statement per page, not per row) and stores them in the rows.
    // `addedColumns`: how many columns the hook adds to each row, room the
    // rows are read with.
    using PageHook = std::function<void(QList<Row> &rows)>;
    void setPageHook(PageHook hook, int addedColumns = 0)
    {
        m_pageHook = std::move(hook);
        m_hookColumns = addedColumns;
    }
    // A page hook that reads these date-time columns as dates (SQLite hands
    // them back as text), so that the grid shows them as dates.
    static PageHook datesOf(const QStringList &fields);
    // The order in use: statement columns, each with " DESC" when wanted.
    QStringList order() const { return m_order; }

    // Counts again and forgets every fetched page. Throws DbError on failure.
    void refresh();
    // Forgets every fetched page and reads the first one without counting:
    // the grid shows it at once and grows a page at a time as it scrolls
    // (canFetchMore) until setCounted() gives the number of rows, counted
    // elsewhere (BackgroundQuery). A result longer than the page gets its
    // seek index read meanwhile. Throws DbError.
    void refreshFirstPage();
    // The count of a refreshFirstPage(), with the count statement's row. A
    // count over the seek index's length waits for that index before the
    // grid spans it (rowCount() grows then), so that a scroll bar dragged
    // anywhere reaches its page by seeking, never by skipping rows.
    void setCounted(int rows, const QVariantMap &countRow = {});
    bool isCounted() const { return m_counted || m_heldRows >= 0; }
    // The number of rows once counted, even while the grid still grows
    // towards it; -1 before the count.
    int totalRows() const;
    // Orders by one column of the statement (a title click, a sort button);
    // false, and nothing changes, for a name the statement does not return.
    bool orderBy(const QString &field, bool descending = false);
    // The statement's columns as it names them (read from the server the
    // first time they are asked for). Throws DbError.
    const QStringList &fieldNames() const;
    // Empties the grid without reading (a filter not yet chosen).
    void clear();

    // A page the view asked for that could not be read (its table gone, its
    // server lost): the grid keeps the rows it holds and shows the others
    // empty, reads no page until asked again (refresh, a new order, a new
    // statement, readAgain()), and says it once: readFailed() and the
    // program's reporter run from the event loop, never inside the view's
    // paint.
    bool readHasFailed() const { return m_readFailed; }
    void readAgain();
    using ReadFailureReporter = void (*)(const DbError &error);
    // Set once by the user interface: shows the failure in plain words and
    // logs it.
    static void setReadFailureReporter(ReadFailureReporter reporter);

    // Every column of a row, keyed in lower case (fetches its page if needed).
    QVariantMap rowValues(int row) const;
    QVariant value(int row, const QString &field) const;
    // The first row whose key columns equal `key`, among the rows fetched so
    // far or -1; for finding a row after a refresh without reading every page.
    int findFetched(const QVariantMap &key) const;
    // Every row of the result in the grid's order, a page at a time, with the
    // page hook's values, without keeping them (exports, printing). Stops when
    // `visit` returns false. Throws DbError.
    void walk(const std::function<bool(const Row &row)> &visit) const;
    // The whole statement in the grid's order and its values, for a caller
    // that reads every row through a cursor of its own (a file export).
    QString orderedStatement() const { return m_select.isEmpty() ? QString() : m_select + orderBy(); }
    const QVariantMap &values() const { return m_values; }

    // A counted result of more rows than this gets its seek index built in
    // the background (0: never). The grid works the same without it, only a
    // far jump then skips rows.
    static constexpr int kSeekIndexFrom = 5000;
    void setSeekIndexFrom(int rows) { m_seekFrom = rows; }
    // Builds the seek index now, on the calling thread (benchmarks, tests).
    // Throws DbError.
    void buildSeekIndex();
    // Waits for the seek index being built in the background and takes it.
    void waitSeekIndex();
    bool isSeekIndexRunning() const;
    // The pages the seek index places: one per page of a counted result.
    int seekIndexSize() const { return m_seekMarks; }

    // How often the model read the database (tests check paging with these).
    int countQueries() const { return m_countQueries; }
    int pageQueries() const { return m_pageQueries; }
    // Page reads that skipped rows (OFFSET) to reach their first row.
    int offsetReads() const { return m_offsetReads; }
    // The statement the seek index of the order in use reads (tests read
    // which columns and joins it reaches).
    QString seekStatement() const
    {
        bool stepped = true;
        return seekIndexStatement(stepped);
    }
    // The last page statement run and its values (tests read its plan).
    const QString &lastPageStatement() const { return m_lastSql; }
    const QVariantMap &lastPageValues() const { return m_lastValues; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Only statement columns sort, on the server; a calculated column keeps
    // the order in use and says so through sortRefused().
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

signals:
    void sortRefused(int column);
    void readFailed(const murva::db::DbError &error);

private:
    const QList<Row> &page(int index) const;
    // The row as kept (its page fetched if needed); null beyond the result.
    const Row *rowAt(int row) const;
    void keepPage(int index, QList<Row> rows) const;
    void dropPage(int index) const;
    bool isSeekMark(int row) const;
    QList<Row> fetch(int index, int rows) const;
    void pageUnread(const DbError &error) const;
    QString orderBy() const;
    struct OrderColumn {
        QString name;
        bool descending = false;
    };
    QList<OrderColumn> orderColumns() const;
    QString orderClause(const QList<OrderColumn> &columns, bool reversed) const;
    QString seek(const QList<OrderColumn> &columns, const QVariantList &values, bool reversed,
                 QVariantMap &binds) const;
    QString rowsFrom(const QString &source, const QList<OrderColumn> &columns, const QVariantList &values,
                     bool reversed, int reach, QVariantMap &binds) const;
    int placeOf(const Row &row, int column) const;
    QList<Row> run(const QString &sql, const QVariantMap &binds, bool reversed) const;
    void forget();
    void reorder();
    bool needsSeekIndex(int rows) const;
    void applyCount(int rows);
    void applyHeldCount();
    QString seekIndexStatement(bool &stepped) const;
    bool seekIndexWanted() const;
    void startSeekIndex();
    void takeSeekIndex(const QVariant &result);

    QSqlDatabase m_db;
    mutable RepeatedQuery m_statement;
    QString m_select;
    QVariantMap m_values;
    QStringList m_keys;
    QStringList m_defaultOrder;
    QStringList m_order;
    mutable QStringList m_fields;
    mutable bool m_fieldsKnown = false;
    QList<Column> m_columns;
    QStringList m_columnNames;  // each column's lower-case name in the rows; empty when computed
    // Where each column's value sits in the rows of one set of names (the
    // rows of a page share theirs): found once per page, not per cell.
    mutable Row::NamesRef m_placesOf;
    mutable QList<int> m_places;
    RoleProvider m_roles;
    PageHook m_pageHook;
    int m_hookColumns = 0;
    QString m_countSql;
    QString m_seekSource;
    QString m_pageKeys;
    std::function<QString(const QString &page)> m_pageRows;
    std::function<QString(const PageReach &read)> m_pageKeysAt;
    QHash<QString, QString> m_seekColumns;
    QVariantMap m_countRow;
    int m_pageSize = 200;
    int m_rows = 0;
    mutable QHash<int, QList<Row>> m_pages;
    QHash<int, QList<Row>> m_released;  // dropped, freed once back to the events
    mutable QHash<int, quint64> m_lastUse; // page -> when last shown
    mutable quint64 m_useClock = 0;
    int m_pageCache = 40;
    // Rows whose order values are known, by their place in the result: the
    // first and last row of each fetched page as read (before the page hook),
    // and the seek index's rows. Every page is read from the nearest one.
    mutable QMap<int, QVariantList> m_marks;
    BackgroundQuery *m_seekJob = nullptr;
    quint64 m_seekGeneration = 0;
    int m_seekFrom = kSeekIndexFrom;
    bool m_seekPending = false;  // to start once the window is back to its events
    int m_seekMarks = 0;
    int m_seekStep = 1;
    mutable int m_offsetReads = 0;
    mutable QString m_lastSql;
    mutable QVariantMap m_lastValues;
    bool m_counted = true;
    bool m_more = false;  // before the count: rows beyond those shown
    int m_heldRows = -1;  // a count waiting for the seek index
    mutable int m_pageQueries = 0;
    mutable bool m_readFailed = false;
    int m_countQueries = 0;
};

} // namespace murva::db
