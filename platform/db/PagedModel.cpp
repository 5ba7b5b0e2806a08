#include "platform/db/PagedModel.h"
#include "platform/db/Dialect.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/db/Reader.h"

#include <QSqlRecord>
#include <algorithm>

namespace murva::db {

PagedModel::PagedModel(QObject *parent) : QAbstractTableModel(parent), m_seekJob(new BackgroundQuery(this))
{
    connect(m_seekJob, &BackgroundQuery::finished, this, &PagedModel::takeSeekIndex);
    // Without its index a long result still shows whole: far pages then skip
    // rows. Nobody waits on the index, so its failure only goes to the log.
    connect(m_seekJob, &BackgroundQuery::failed, this, [this](const DbError &e) {
        logDbError(e);
        applyHeldCount();
    });
}

void PagedModel::setQuery(const QSqlDatabase &db, const QString &select, const QVariantMap &values,
                          const QStringList &keyColumns)
{
    m_db = db;
    m_statement.setDatabase(db);
    m_select = select;
    m_values = values;
    m_keys = keyColumns;
    m_fieldsKnown = false;
    m_heldRows = -1;
    m_seekSource.clear();
    m_seekColumns.clear();
    m_pageKeys.clear();
    m_pageRows = {};
    m_pageKeysAt = {};
    // Known rows of another statement would misplace its pages.
    m_seekJob->cancel();
    m_seekPending = false;
    m_marks.clear();
    m_seekMarks = 0;
    ++m_seekGeneration;
}

void PagedModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_columnNames.clear();
    for (const Column &c : columns)
        m_columnNames << (c.calc ? QString() : c.field.isEmpty() ? c.stored.toLower() : c.field.toLower());
    m_placesOf.reset();
    endResetModel();
}

void PagedModel::setDefaultOrder(const QStringList &order)
{
    m_defaultOrder = order;
    m_order = order;
}

const QStringList &PagedModel::fieldNames() const
{
    // Read once per statement and only when asked: most refreshes never need
    // the names, and a refresh should cost its count and nothing more.
    if (!m_fieldsKnown && !m_select.isEmpty()) {
        Query probe(m_db, m_select + QStringLiteral(" LIMIT 0"));
        probe.bind(m_values).exec();
        const QSqlRecord rec = probe.record();
        m_fields.clear();
        for (int i = 0; i < rec.count(); ++i)
            m_fields << rec.fieldName(i);
        m_fieldsKnown = true;
    }
    return m_fields;
}

void PagedModel::refresh()
{
    QVariantMap counted;
    if (m_countSql.isEmpty()) {
        counted.insert(QStringLiteral("count"),
                       scalar(m_db, QStringLiteral("SELECT count(*) FROM (") + m_select + QStringLiteral(") paged_count"),
                              m_values));
    } else {
        Query q(m_db, m_countSql);
        q.bind(m_values).exec();
        const QList<QVariantMap> r = q.rows();
        counted = r.value(0);
        if (!r.isEmpty())
            counted.insert(QStringLiteral("count"), q.record().count() ? r.first().value(q.record().fieldName(0).toLower())
                                                                       : QVariant());
    }
    const int rows = counted.value(QStringLiteral("count")).toInt();
    ++m_countQueries;
    m_countRow = counted;
    beginResetModel();
    m_rows = rows;
    m_counted = true;
    m_more = false;
    m_heldRows = -1;
    forget();
    endResetModel();
    startSeekIndex();
}

void PagedModel::forget()
{
    // Asked for the rows again: a page that could not be read is read anew.
    m_readFailed = false;
    // The rows of the pages dropped are freed once the window is back to its
    // events: a search waits for its new page, not for the old pages' memory.
    // Without an event loop the next drop frees them, so at most one set waits.
    if (!m_pages.isEmpty()) {
        const bool posted = !m_released.isEmpty();
        m_released = std::move(m_pages);
        m_pages = {};
        if (!posted)
            QMetaObject::invokeMethod(this, [this] { m_released = {}; }, Qt::QueuedConnection);
    }
    m_lastUse.clear();
    m_marks.clear();
    m_seekMarks = 0;
    ++m_seekGeneration;
    m_seekJob->cancel();
    m_readFailed = false;
}

void PagedModel::refreshFirstPage()
{
    m_marks.clear();
    QList<Row> first = m_select.isEmpty() ? QList<Row>() : fetch(0, m_pageSize + 1);
    const QMap<int, QVariantList> marks = m_marks;
    beginResetModel();
    forget();
    m_marks = marks;
    m_countRow.clear();
    m_counted = false;
    m_heldRows = -1;
    m_more = first.size() > m_pageSize;
    if (m_more)
        first.removeLast();
    m_rows = int(first.size());
    if (!first.isEmpty()) {
        keepPage(0, std::move(first));
        ++m_pageQueries;
    }
    endResetModel();
    // The index of a long result is read off the window's thread, started
    // once the window has had the first page to draw: the page is what the
    // click waits for.
    m_seekPending = seekIndexWanted();
    if (m_seekPending)
        QMetaObject::invokeMethod(
            this, [this] {
                if (m_seekPending)
                    startSeekIndex();
            },
            Qt::QueuedConnection);
}

void PagedModel::setCounted(int rows, const QVariantMap &countRow)
{
    m_countRow = countRow;
    if (needsSeekIndex(rows)) {
        // The scroll bar spans a long result only once its seek index is in,
        // so that no page is ever reached by skipping rows; the grid grows a
        // page at a time meanwhile.
        m_heldRows = rows;
        if (!m_seekJob->isRunning())
            startSeekIndex();
        return;
    }
    applyCount(rows);
}

bool PagedModel::needsSeekIndex(int rows) const
{
    return !m_keys.isEmpty() && !m_select.isEmpty() && m_seekFrom > 0 && rows > m_seekFrom && m_seekMarks == 0;
}

int PagedModel::totalRows() const
{
    if (m_heldRows >= 0)
        return m_heldRows;
    return m_counted ? m_rows : -1;
}

void PagedModel::applyHeldCount()
{
    if (m_heldRows < 0)
        return;
    const int rows = m_heldRows;
    m_heldRows = -1;
    applyCount(rows);
}

void PagedModel::applyCount(int rows)
{
    m_heldRows = -1;
    m_counted = true;
    m_more = false;
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        // Rows went away between the page and the count: read again.
        beginResetModel();
        m_rows = rows;
        forget();
        endResetModel();
    }
    startSeekIndex();
}

bool PagedModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_counted && m_more && !m_readFailed;
}

void PagedModel::reorder()
{
    const int total = totalRows();
    beginResetModel();
    forget();
    if (needsSeekIndex(total)) {
        // Back to a page at a time until the new order's seek index is in.
        m_heldRows = total;
        m_rows = 0;
        m_counted = false;
        m_more = true;
    }
    endResetModel();
    startSeekIndex();
}

void PagedModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const int index = m_rows / m_pageSize;
    QList<Row> next;
    try {
        next = fetch(index, m_pageSize + 1);
    } catch (const DbError &e) {
        pageUnread(e);
        return;
    }
    ++m_pageQueries;
    m_more = next.size() > m_pageSize;
    if (m_more)
        next.removeLast();
    if (next.isEmpty())
        return;
    beginInsertRows({}, m_rows, m_rows + int(next.size()) - 1);
    m_rows += int(next.size());
    keepPage(index, std::move(next));
    endInsertRows();
}

bool PagedModel::orderBy(const QString &field, bool descending)
{
    // Only a name the statement returns ever reaches the ORDER BY.
    if (!fieldNames().contains(field, Qt::CaseInsensitive))
        return false;
    m_order = {field + (descending ? QStringLiteral(" DESC") : QString())};
    reorder();
    return true;
}

PagedModel::PageHook PagedModel::datesOf(const QStringList &fields)
{
    return [fields](QList<Row> &rows) {
        for (Row &r : rows)
            for (const QString &f : fields) {
                QVariant *it = r.find(f.toLower());
                if (it && it->typeId() == QMetaType::QString) {
                    const QDateTime dt = toDateTime(*it);
                    if (dt.isValid())
                        *it = dt;
                }
            }
    };
}

void PagedModel::clear()
{
    beginResetModel();
    m_rows = 0;
    forget();
    m_countRow.clear();
    m_counted = true;
    m_more = false;
    m_heldRows = -1;
    endResetModel();
}

QString PagedModel::orderBy() const
{
    // The keys end every order, so that equal sort values keep one sequence
    // from page to page.
    if (!m_keys.isEmpty())
        return orderClause(orderColumns(), false);
    QStringList parts = m_order;
    for (int i = 1; i <= fieldNames().size(); ++i)
        parts << QString::number(i);
    return parts.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

const QList<Row> &PagedModel::page(int index) const
{
    auto it = m_pages.constFind(index);
    if (it != m_pages.constEnd()) {
        m_lastUse[index] = ++m_useClock;
        return *it;
    }
    // A page that could not be read shows empty, and is not read again
    // (once for every cell painted) until the rows are asked for anew.
    static const QList<Row> unread;
    if (m_readFailed)
        return unread;
    ++m_pageQueries;
    const int rows = m_counted ? qMin(m_pageSize, m_rows - index * m_pageSize) : m_pageSize;
    QList<Row> fetched;
    try {
        fetched = fetch(index, rows);
    } catch (const DbError &e) {
        // Met while the view paints: the grid keeps what it shows, and the
        // failure is told once, from the event loop.
        pageUnread(e);
        return unread;
    }
    keepPage(index, std::move(fetched));
    return m_pages[index];
}

namespace {
PagedModel::ReadFailureReporter g_readFailureReporter = nullptr;
}

void PagedModel::setReadFailureReporter(ReadFailureReporter reporter)
{
    g_readFailureReporter = reporter;
}

void PagedModel::readAgain()
{
    if (!m_readFailed)
        return;
    m_readFailed = false;
    if (m_rows > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
}

void PagedModel::pageUnread(const DbError &error) const
{
    m_statement.finish();
    if (m_readFailed)
        return;
    m_readFailed = true;
    auto *self = const_cast<PagedModel *>(this);
    QMetaObject::invokeMethod(
        self,
        [self, error] {
            emit self->readFailed(error);
            if (g_readFailureReporter)
                g_readFailureReporter(error);
        },
        Qt::QueuedConnection);
}

void PagedModel::keepPage(int index, QList<Row> rows) const
{
    // Room first, so that the page kept now is never the one let go.
    while (m_pages.size() >= m_pageCache && !m_pages.isEmpty()) {
        auto oldest = m_lastUse.constBegin();
        for (auto u = m_lastUse.constBegin(); u != m_lastUse.constEnd(); ++u)
            if (u.value() < oldest.value())
                oldest = u;
        dropPage(oldest.key());
    }
    // One set of names for the page, whatever names its hook added to which
    // rows: a cell then finds its column's place without looking it up.
    Row::shareNames(rows);
    m_pages.insert(index, std::move(rows));
    m_lastUse[index] = ++m_useClock;
}

void PagedModel::dropPage(int index) const
{
    m_pages.remove(index);
    m_lastUse.remove(index);
    // The page's first row is known from the page before; its last row
    // stays known only where no seek mark stands for it.
    const int first = index * m_pageSize;
    if (first > 0 && !isSeekMark(first))
        m_marks.remove(first);
    const int last = first + m_pageSize - 1;
    if (m_seekMarks > 0 && !isSeekMark(last))
        m_marks.remove(last);
}

bool PagedModel::isSeekMark(int row) const
{
    return m_seekMarks > 0 && (row + 1) % m_seekStep == 0 && (row + 1) / m_seekStep <= m_seekMarks;
}

QList<PagedModel::OrderColumn> PagedModel::orderColumns() const
{
    QList<OrderColumn> out;
    for (const QString &p : m_order) {
        const QString t = p.trimmed();
        out.append({t.section(QLatin1Char(' '), 0, 0),
                    t.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)});
    }
    // The keys that end it run the way of an order that runs one way (a
    // click on a title, either way), so that the whole order is one way
    // along an index led by its columns.
    bool down = !out.isEmpty();
    for (const OrderColumn &c : std::as_const(out))
        down = down && c.descending;
    for (const QString &k : m_keys) {
        bool present = false;
        for (const OrderColumn &c : std::as_const(out))
            present = present || c.name.compare(k, Qt::CaseInsensitive) == 0;
        if (!present)
            out.append({k, down});
    }
    return out;
}

QString PagedModel::orderClause(const QList<OrderColumn> &columns, bool reversed) const
{
    QStringList parts;
    for (const OrderColumn &c : columns)
        parts << c.name + (c.descending != reversed ? QStringLiteral(" DESC") : QString());
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

QString PagedModel::rowsFrom(const QString &source, const QList<OrderColumn> &columns, const QVariantList &values,
                             bool reversed, int reach, QVariantMap &binds) const
{
    // The rows after `values` in the order (before them when reversed).
    // An order one way, whose only column that may hold nulls is its first
    // (a title click: the column, then the keys), is one range of an index
    // led by that column: the mark's own group (its nulls, or its values) by
    // one row comparison, then the other group where the order puts it after
    // (nulls last on PostgreSQL, first on SQLite, in an ascending order), as
    // a second range merged after the first.
    const QString rows = QStringLiteral("SELECT * FROM (") + source + QStringLiteral(") paged_rows WHERE ");
    bool sameWay = !columns.isEmpty(), restKeys = true;
    for (int i = 1; i < columns.size(); ++i) {
        sameWay = sameWay && columns.at(i).descending == columns.first().descending;
        restKeys = restKeys && m_keys.contains(columns.at(i).name, Qt::CaseInsensitive) && !values.value(i).isNull();
    }
    if (!sameWay || !restKeys)
        return rows + seek(columns, values, reversed, binds);
    const bool down = columns.first().descending != reversed;
    const auto compare = [&](int from) {
        QStringList cols, names;
        for (int i = from; i < columns.size(); ++i) {
            const QString n = QStringLiteral("paged_s%1").arg(i);
            cols << columns.at(i).name;
            names << QLatin1Char(':') + n;
            binds.insert(n, values.value(i));
        }
        return QLatin1Char('(') + cols.join(QStringLiteral(", ")) + (down ? QStringLiteral(") < (") : QStringLiteral(") > ("))
               + names.join(QStringLiteral(", ")) + QLatin1Char(')');
    };
    // The first `n` columns at the mark or beyond it (bound by compare(0)).
    const auto prefix = [&](int n) {
        const QString from = down ? QStringLiteral(" <= ") : QStringLiteral(" >= ");
        if (n == 1)
            return columns.first().name + from + QStringLiteral(":paged_s0");
        QStringList cols, names;
        for (int i = 0; i < n; ++i) {
            cols << columns.at(i).name;
            names << QStringLiteral(":paged_s%1").arg(i);
        }
        return QLatin1Char('(') + cols.join(QStringLiteral(", ")) + QLatin1Char(')') + from + QLatin1Char('(')
               + names.join(QStringLiteral(", ")) + QLatin1Char(')');
    };
    const QString &first = columns.first().name;
    const bool key = m_keys.contains(first, Qt::CaseInsensitive) && !values.value(0).isNull();
    // A key that does not lead the keys (a click on the survey's column,
    // whose value a statement asks for).
    const bool leadingKey = key && first.compare(m_keys.first(), Qt::CaseInsensitive) != 0;
    if (key && !leadingKey)
        return rows + compare(0);  // keys only: never null
    if (columns.size() == 1)
        return rows + seek(columns, values, reversed, binds);
    const bool postgres = Dialect::of(m_db).isPostgres();
    const bool nullsAfter = postgres ? !down : down;
    QString near, far;
    if (leadingKey) {
        // A key never null leads: the mark's own value of it, past the
        // mark's other keys, then the values beyond it. One row comparison
        // over every key would leave an engine unable to join it to an
        // equality the statement asks of the first key (the survey), and it
        // would sort every row of that value.
        binds.insert(QStringLiteral("paged_k0"), values.value(0));
        binds.insert(QStringLiteral("paged_f0"), values.value(0));
        near = first + QStringLiteral(" = :paged_k0 AND ") + compare(1);
        far = first + (down ? QStringLiteral(" < :paged_f0") : QStringLiteral(" > :paged_f0"));
    } else if (values.value(0).isNull()) {
        near = first + QStringLiteral(" IS NULL AND ") + compare(1);
        if (!nullsAfter)
            far = first + QStringLiteral(" IS NOT NULL");
    } else {
        near = compare(0);
        // An engine takes a row comparison to an index only when every
        // column of it is of the indexed table; the clicked column's own
        // bound, and each leading part of the order's columns, reach the
        // index of its table (a bulletin's under its samples, a staff
        // member's under the bulletins) all the same: the longest part of
        // that table starts the read at the mark, where the column alone
        // would walk every row of the mark's value before it (a category
        // holds a tenth of a year).
        for (int n = 1; n < columns.size(); ++n)
            near += QStringLiteral(" AND ") + prefix(n);
        if (nullsAfter)
            far = first + QStringLiteral(" IS NULL");
    }
    if (far.isEmpty())
        return rows + near;
    binds.insert(QStringLiteral("paged_reach"), reach);
    const QString order = orderClause(columns, reversed) + QStringLiteral(" LIMIT :paged_reach");
    return QStringLiteral("SELECT * FROM (") + rows + near + order + QStringLiteral(") paged_near UNION ALL SELECT * FROM (")
           + rows + far + order + QStringLiteral(") paged_far");
}

QString PagedModel::seek(const QList<OrderColumn> &columns, const QVariantList &values, bool reversed,
                         QVariantMap &binds) const
{
    // The rows after `values` in the order (before them when reversed).
    // SQLite sorts nulls first, PostgreSQL last, in an ascending order.
    const bool postgres = Dialect::of(m_db).isPostgres();
    bool allKeys = true, sameWay = true, noNull = true;
    for (int i = 0; i < columns.size(); ++i) {
        allKeys = allKeys && m_keys.contains(columns.at(i).name, Qt::CaseInsensitive);
        sameWay = sameWay && columns.at(i).descending == columns.first().descending;
        noNull = noNull && !values.value(i).isNull();
    }
    QStringList names;
    for (int i = 0; i < columns.size(); ++i) {
        const QString n = QStringLiteral("paged_s%1").arg(i);
        names << QLatin1Char(':') + n;
        if (!values.value(i).isNull())
            binds.insert(n, values.value(i));
    }
    if (allKeys && sameWay && noNull) {
        // Key columns are never null: one row comparison, which both engines
        // turn into a range of the index.
        QStringList cols;
        for (const OrderColumn &c : columns)
            cols << c.name;
        const bool down = columns.first().descending != reversed;
        return QLatin1Char('(') + cols.join(QStringLiteral(", ")) + (down ? QStringLiteral(") < (") : QStringLiteral(") > ("))
               + names.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    QStringList terms;
    QStringList equal;
    for (int i = 0; i < columns.size(); ++i) {
        const QString &c = columns.at(i).name;
        const bool down = columns.at(i).descending != reversed;
        const bool nullsAfter = postgres ? !down : down;
        const bool isNull = values.value(i).isNull();
        QString beyond;
        if (isNull)
            beyond = nullsAfter ? QString() : c + QStringLiteral(" IS NOT NULL");
        else
            beyond = QLatin1Char('(') + c + (down ? QStringLiteral(" < ") : QStringLiteral(" > ")) + names.at(i)
                     + (nullsAfter ? QStringLiteral(" OR ") + c + QStringLiteral(" IS NULL") : QString()) + QLatin1Char(')');
        if (!beyond.isEmpty())
            terms << QLatin1Char('(') + QStringList(equal + QStringList{beyond}).join(QStringLiteral(" AND ")) + QLatin1Char(')');
        equal << (isNull ? c + QStringLiteral(" IS NULL") : c + QStringLiteral(" = ") + names.at(i));
    }
    return terms.isEmpty() ? QStringLiteral("1 = 0") : QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QList<Row> PagedModel::run(const QString &sql, const QVariantMap &binds, bool reversed) const
{
    // A page is read once, front to back. A search run again, or the next
    // page read from the same side of a known row, reuses its statement.
    QVariantMap values = m_values;
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        values.insert(it.key(), it.value());
    m_lastSql = sql;
    m_lastValues = values;
    QList<Row> rows = Row::read(m_statement.run(sql, values).raw(), m_pageHook ? m_hookColumns : 0);
    m_statement.finish();
    if (reversed)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

QList<Row> PagedModel::fetch(int index, int rows) const
{
    QList<Row> fetched;
    if (rows <= 0)
        return fetched;
    const QList<OrderColumn> columns = orderColumns();
    QVariantMap binds{{QStringLiteral("paged_limit"), rows}};
    const QString limit = QStringLiteral(" LIMIT :paged_limit");
    const int pageStart = index * m_pageSize;
    const auto skipping = [&](int skip) {
        if (skip <= 0)
            return QString();
        ++m_offsetReads;
        binds.insert(QStringLiteral("paged_offset"), skip);
        return QStringLiteral(" OFFSET :paged_offset");
    };
    if (m_keys.isEmpty()) {
        // No keys to seek by: the order is every column's position.
        fetched = run(m_select + orderBy() + limit + skipping(pageStart), binds, false);
    } else {
        // From the nearest row whose place is known: the start, the end of a
        // counted result, or a known row before or after the page.
        const int pageEnd = pageStart + rows;
        enum { FromStart, FromEnd, After, Before } from = FromStart;
        int skip = pageStart;
        QMap<int, QVariantList>::const_iterator mark;
        auto after = m_marks.lowerBound(pageStart);
        if (after != m_marks.constBegin() && pageStart - std::prev(after).key() - 1 < skip) {
            mark = std::prev(after);
            from = After;
            skip = pageStart - mark.key() - 1;
        }
        auto before = m_marks.lowerBound(pageEnd);
        if (before != m_marks.constEnd() && before.key() - pageEnd < skip) {
            mark = before;
            from = Before;
            skip = before.key() - pageEnd;
        }
        // The end only when nearer than any known row. A read from the end
        // walks the clicked column's index from its far end, past every row
        // of the order that the conditions leave out (a district's user
        // passes every later district's); the known row before the last
        // page, which the seek index gives, is already among the wanted
        // rows, and the read stops at the count's last one.
        if (m_counted && pageEnd <= m_rows && m_rows - pageEnd < skip) {
            from = FromEnd;
            skip = m_rows - pageEnd;
        }
        const bool reversed = from == FromEnd || from == Before;
        const QString &source = m_pageKeys.isEmpty() ? m_select : m_pageKeys;
        PageReach reach{reversed, {}};
        if (from == After || from == Before)
            reach.mark = mark.value();
        QString sql = m_pageKeysAt ? m_pageKeysAt(reach) : QString();
        if (!sql.isEmpty()) {
            for (int i = 0; i < reach.mark.size(); ++i)
                binds.insert(QStringLiteral("paged_m%1").arg(i), reach.mark.at(i));
            binds.insert(QStringLiteral("paged_reach"), rows + skip);
        } else if (from == FromStart || from == FromEnd) {
            sql = source;
        } else {
            sql = rowsFrom(source, columns, mark.value(), reversed, rows + skip, binds);
        }
        sql += orderClause(columns, reversed) + limit;
        sql += skipping(skip);
        if (!m_pageKeys.isEmpty() && m_pageRows)
            sql = QStringLiteral("SELECT * FROM (") + m_pageRows(sql)
                  + QStringLiteral(") paged_whole") + orderClause(columns, reversed);
        fetched = run(sql, binds, reversed);
    }
    if (!m_keys.isEmpty() && !fetched.isEmpty()) {
        const auto valuesOf = [&columns](const Row &row) {
            QVariantList v;
            for (const OrderColumn &c : columns)
                v << row.value(c.name.toLower());
            return v;
        };
        // fetchMore reads one row more than it keeps.
        const int kept = qMin(int(fetched.size()), m_pageSize);
        m_marks.insert(pageStart, valuesOf(fetched.first()));
        m_marks.insert(pageStart + kept - 1, valuesOf(fetched.at(kept - 1)));
    }
    if (m_pageHook && !fetched.isEmpty()) {
        // The row read beyond a page only tells that more follow: it is
        // never shown, so its calculated columns are not looked up.
        if (fetched.size() > m_pageSize) {
            const QList<Row> beyond = fetched.mid(m_pageSize);
            fetched.resize(m_pageSize);
            m_pageHook(fetched);
            fetched += beyond;
        } else {
            m_pageHook(fetched);
        }
    }
    return fetched;
}

QString PagedModel::seekIndexStatement(bool &stepped) const
{
    // The order's columns alone, so that the engine reads no other column of
    // the statement, in the grid's order: on a server only the last row of
    // each page leaves it; elsewhere one forward pass steps over the rows
    // between two marks unread.
    QStringList names, lean;
    const QList<OrderColumn> columns = orderColumns();
    for (const OrderColumn &c : columns) {
        names << c.name;
        const QString expr = m_seekColumns.value(c.name.toLower());
        if (!expr.isEmpty())
            lean << expr + QStringLiteral(" AS ") + c.name;
    }
    const QString list = names.join(QStringLiteral(", "));
    const QString select = !m_seekSource.isEmpty() && lean.size() == columns.size()
                               ? QStringLiteral("SELECT ") + lean.join(QStringLiteral(", ")) + QLatin1Char(' ') + m_seekSource
                           : !m_pageKeys.isEmpty() ? m_pageKeys
                                                   : m_select;
    const QString marks =
        Dialect::of(m_db).everyNthRow(list, select, orderClause(columns, false), QStringLiteral(":paged_step"));
    stepped = marks.isEmpty();
    if (!stepped)
        return marks;
    // Every row passes here, in the order of the index led by the order's
    // first column, read from the index alone (on a year of a million
    // samples that walk beats reading the rows in their own order and
    // sorting them, whatever the column).
    return QStringLiteral("SELECT ") + list + QStringLiteral(" FROM (") + select + QStringLiteral(") paged_keys")
           + orderClause(columns, false);
}

namespace {
// The rows of a seek index, with what they belong to: the model's
// generation when it was asked for and its step. `stepped`: the statement
// gives every row, and every step-th is kept; otherwise only those come.
QVariant readSeekIndex(const QSqlDatabase &db, const QString &sql, bool stepped, const QVariantMap &values, int step,
                       quint64 generation)
{
    Query q(db);
    q.raw().setForwardOnly(true);
    q.prepare(sql);
    q.bind(values);
    if (!stepped)
        q.bind(QStringLiteral("paged_step"), step);
    q.exec();
    QVariantList rows;
    const int columns = q.record().count();
    for (int at = step - 1; stepped ? q.raw().seek(at) : q.next(); at += step) {
        QVariantList r;
        r.reserve(columns);
        for (int c = 0; c < columns; ++c)
            r << q.value(c);
        rows << QVariant(r);
    }
    if (q.lastError().isValid())
        throw DbError(q.dialect().engine(), q.lastError(), sql);
    return QVariantList{generation, step, QVariant(rows)};
}
} // namespace

bool PagedModel::seekIndexWanted() const
{
    if (m_keys.isEmpty() || m_select.isEmpty() || m_seekFrom <= 0 || m_seekMarks > 0)
        return false;
    // A long result once counted, whether the grid spans it yet or not; and
    // before its count, beside it, any result longer than its first page, so
    // that the index of a long one is in about when its count arrives.
    const int rows = m_counted ? m_rows : m_heldRows;
    return rows >= 0 ? rows > m_seekFrom : m_more;
}

void PagedModel::startSeekIndex()
{
    m_seekPending = false;
    if (!seekIndexWanted() || m_seekJob->isRunning())
        return;
    bool stepped = true;
    const QString sql = seekIndexStatement(stepped);
    const QVariantMap values = m_values;
    const int step = m_pageSize;
    const quint64 generation = m_seekGeneration;
    m_seekJob->start(m_db, [sql, stepped, values, step, generation](const QSqlDatabase &reader) {
        return readSeekIndex(reader, sql, stepped, values, step, generation);
    });
}

void PagedModel::buildSeekIndex()
{
    if (m_keys.isEmpty() || m_select.isEmpty())
        return;
    m_seekPending = false;
    m_seekJob->cancel();
    bool stepped = true;
    const QString sql = seekIndexStatement(stepped);
    takeSeekIndex(readSeekIndex(m_db, sql, stepped, m_values, m_pageSize, m_seekGeneration));
}

void PagedModel::waitSeekIndex()
{
    if (m_seekPending)
        startSeekIndex();
    m_seekJob->wait();
}

bool PagedModel::isSeekIndexRunning() const
{
    return m_seekPending || m_seekJob->isRunning();
}

void PagedModel::takeSeekIndex(const QVariant &result)
{
    const QVariantList r = result.toList();
    // An index of a statement or an order since replaced is dropped.
    if (r.size() != 3 || r.at(0).toULongLong() != m_seekGeneration)
        return;
    const int step = r.at(1).toInt();
    const QVariantList rows = r.at(2).toList();
    for (int k = 0; k < rows.size(); ++k)
        m_marks.insert((k + 1) * step - 1, rows.at(k).toList());
    m_seekStep = qMax(1, step);
    m_seekMarks = int(rows.size());
    applyHeldCount();
}

void PagedModel::walk(const std::function<bool(const Row &row)> &visit) const
{
    if (m_select.isEmpty())
        return;
    // One statement in the grid's order, read forward-only on a connection of
    // its own a page's worth at a time: the page hook's statements run on the
    // model's connection meanwhile, and no driver keeps the rows already read.
    RowStream stream(m_db, m_select + orderBy(), m_values);
    for (;;) {
        QList<QVariantList> values = stream.nextValues(m_pageSize);
        if (values.isEmpty())
            return;
        QList<Row> rows = Row::fromValues(stream.columns(), std::move(values));
        if (m_pageHook)
            m_pageHook(rows);
        for (const Row &r : rows)
            if (!visit(r))
                return;
    }
}

const Row *PagedModel::rowAt(int row) const
{
    if (row < 0 || row >= m_rows)
        return nullptr;
    const QList<Row> &p = page(row / m_pageSize);
    const int at = row % m_pageSize;
    return at < p.size() ? &p.at(at) : nullptr;
}

QVariantMap PagedModel::rowValues(int row) const
{
    const Row *r = rowAt(row);
    return r ? r->toMap() : QVariantMap();
}

QVariant PagedModel::value(int row, const QString &field) const
{
    const Row *r = rowAt(row);
    return r ? r->value(field.toLower()) : QVariant();
}

int PagedModel::findFetched(const QVariantMap &key) const
{
    for (auto it = m_pages.constBegin(); it != m_pages.constEnd(); ++it) {
        const QList<Row> &rows = it.value();
        for (int i = 0; i < rows.size(); ++i) {
            bool same = true;
            for (auto k = key.constBegin(); k != key.constEnd() && same; ++k)
                same = rows.at(i).value(k.key().toLower()).toString() == k.value().toString();
            if (same)
                return it.key() * m_pageSize + i;
        }
    }
    return -1;
}

int PagedModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int PagedModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PagedModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    static const Row none;
    const Row *found = rowAt(index.row());
    if (!found)
        found = &none;
    const Column &c = m_columns.at(index.column());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // A copy for a calculation (it shares the page's values): one that
        // reads another row may let this page go.
        const QVariant v = c.calc ? c.calc(Row(*found)) : found->at(placeOf(*found, index.column()));
        if (role == Qt::DisplayRole && v.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd/MM/yyyy"))
                                            : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        }
        if (role == Qt::DisplayRole && v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return v;
    }
    return m_roles ? m_roles(Row(*found), index.column(), role) : QVariant();
}

int PagedModel::placeOf(const Row &row, int column) const
{
    if (row.names() != m_placesOf) {
        m_placesOf = row.names();
        m_places.resize(m_columnNames.size());
        for (int i = 0; i < m_columnNames.size(); ++i)
            m_places[i] = m_placesOf && !m_columnNames.at(i).isEmpty() ? m_placesOf->indexOf(m_columnNames.at(i)) : -1;
    }
    return m_places.value(column, -1);
}

QVariant PagedModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void PagedModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    if (m_columns.at(column).field.isEmpty()) {
        emit sortRefused(column);
        return;
    }
    // Column names come from the code's column list, never from the user.
    m_order = {m_columns.at(column).field + (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString())};
    reorder();
}

} // namespace murva::db
