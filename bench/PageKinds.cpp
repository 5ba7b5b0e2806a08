/*
 * Times the pages a grid reads after a title click and holds each against a hand-written statement
 * for the same rows. In each iteration measurePageKinds drives the grid first, then takes marks
 * from it with handMark, builds a HandPage from each mark, and compares its keys with gridKeys
 * before timing the bare run. The marks come from the grid's own rows, so the hand statements can
 * only follow the grid's reads and the awaited count. Medians over all iterations become the
 * counters, and the plans, if asked for, are written after the timed loop.
 */
#include "bench/PageKinds.h"
#include "bench/BenchDatabase.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <algorithm>
#include <map>
#include <vector>

namespace murva::bench {

namespace {

// Turns every expression, not just the last, since DESC binds to one expression alone: a and b
// reversed give "a DESC, b DESC", the exact mirror of the forward order.
QString inOrder(const QStringList &columns, bool reversed)
{
    QStringList o = columns;
    if (reversed)
        for (QString &c : o)
            c += QStringLiteral(" DESC");
    return o.join(QStringLiteral(", "));
}

// Both HandPage and gridKeys build their keys here, so the two lists compare as plain text.
// Trimming makes a padded code equal to a bare one: 12 and "3A " give "12/3A".
QString keyText(const QVariantList &values)
{
    QStringList parts;
    for (const QVariant &v : values)
        parts << v.toString().trimmed();
    return parts.join(QLatin1Char('/'));
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Takes a copy, so the caller's samples keep their order. An even count gives the upper of the two
// middle values (1, 2, 3, 4 gives 3), and no samples give 0, which measurePageKinds reads as "not
// measured".
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

// Builds the page's statement, then runs it once to learn the keys and to prepare the calculated
// columns' statement. With a mark or a lookup the page is a UNION ALL of parts, each able to seek
// along an index; without either, one ordered read is enough.
HandPage::HandPage(const QSqlDatabase &db, const HandStatement &s, const QVariantList &mark, bool reversed, int rows)
    : m_db(db), m_values(s.values)
{
    const QString limit = QStringLiteral(" LIMIT ") + QString::number(rows);
    const QString select = QStringLiteral("SELECT ") + s.columns + QLatin1Char(' ') + s.fromWhere;
    const QString order = QStringLiteral(" ORDER BY ") + inOrder(s.order, reversed);
    const QString c = s.order.first();
    const QString by = s.lookedUpBy;
    if (mark.isEmpty() && by.isEmpty()) {
        m_sql = select + order + limit;
    } else {
        // Against the order, "beyond the mark" means smaller, for the clicked value and for the
        // keys alike.
        const QString past = reversed ? QStringLiteral(" < ") : QStringLiteral(" > ");
        // The mark's values become :hm0, :hm1 and so on. The first is the clicked value and the
        // keys follow, so key i pairs with marks at i + 1.
        QStringList marks;
        for (int i = 0; i < mark.size(); ++i) {
            marks << QStringLiteral(":hm%1").arg(i);
            m_values.insert(QStringLiteral("hm%1").arg(i), mark.at(i));
        }
        const QStringList keys = s.order.mid(1);
        // The keys [from, to) past the mark's, as one comparison.
        const auto pastKeys = [&](qsizetype from, qsizetype to, const QStringList &on) {
            // One key gives "k0 > :hm1"; two give the row comparison "(k0, k1) > (:hm1, :hm2)",
            // which compares the second only where the first is equal.
            return to - from == 1 ? on.at(from) + past + marks.at(from + 1)
                                  : QLatin1Char('(') + on.mid(from, to - from).join(QStringLiteral(", "))
                    + QLatin1Char(')') + past + QLatin1Char('(')
                    + marks.mid(from + 1, to - from).join(QStringLiteral(", ")) + QLatin1Char(')');
        };
        // Past the mark within its value: where the column's index holds
        // only the leading keys, the rows of the mark's own entry past it
        // (its bulletin's samples after it) apart from those of the entries
        // past it, which the index then seeks to.
        // Among the rows of no value, the entries past it are compared on
        // the keys' other table too (the samples' copies, `keys`): a server
        // that reads a column of no value along the other table's index
        // then seeks there as well.
        QStringList withinValue, withinNoValue;
        // With keys k0 and k1 and indexedKeys 1, held is 1 and two conditions result: "k0 = :hm1
        // AND k1 > :hm2" for the rest of the mark's entry, then "k0 > :hm1" for later entries.
        // They share no row, so UNION ALL repeats none. With indexedKeys 0 held covers all the
        // keys, and one comparison does.
        if (!mark.isEmpty()) {
            const qsizetype held =
                s.indexedKeys > 0 && s.indexedKeys < keys.size() ? s.indexedKeys : keys.size();
            if (held < keys.size()) {
                QStringList same;
                for (qsizetype i = 0; i < held; ++i)
                    same << keys.at(i) + QStringLiteral(" = ") + marks.at(i + 1);
                withinValue << same.join(QStringLiteral(" AND ")) + QStringLiteral(" AND ")
                        + pastKeys(held, keys.size(), keys);
            }
            withinValue << pastKeys(0, held, keys);
            withinNoValue = withinValue;
            if (held < keys.size() && s.keys.size() == keys.size())
                withinNoValue.last() += QStringLiteral(" AND ") + pastKeys(0, held, s.keys);
        }
        // Each part: its condition and the expression it orders by first.
        // A value the lookup found is the looked-up-by column's own where
        // it is the same (compared there too, so its index seeks); the
        // rows of no value are those of no such column and those whose
        // column nobody holds.
        struct Part {
            QString condition, first;
            bool found;
        };
        QList<Part> parts;
        // When the looked-up value is the column's own, ordering by that column gives the same
        // order and lets its index supply it.
        const bool same = !by.isEmpty() && s.lookedUpSame;
        const QString valued = same ? by : c;
        // Adds one part of rows that have a clicked value: `op` compares that value with the mark,
        // `w` narrows the keys. Either may be empty, which leaves that condition out.
        const auto withValue = [&](const QString &op, const QString &w) {
            QStringList cond;
            if (!by.isEmpty())
                cond << s.found;
            if (!op.isEmpty())
                cond << c + op;
            if (same && !op.isEmpty())
                cond << by + op;
            if (!w.isEmpty())
                cond << w;
            parts << Part{cond.join(QStringLiteral(" AND ")), valued, !by.isEmpty()};
        };
        // No value: the clicked column is left out of the part's order.
        const auto withoutValue = [&](const QString &w) {
            const QString rest = w.isEmpty() ? QString() : QStringLiteral(" AND ") + w;
            // Without a lookup, a null clicked column is the whole test. With one, two causes give
            // no value, and they are kept as separate parts so that each has a condition on the
            // bulletin-side column alone.
            if (by.isEmpty()) {
                parts << Part{c + QStringLiteral(" IS NULL") + rest, {}, false};
            } else {
                parts << Part{by + QStringLiteral(" IS NULL") + rest, {}, false};
                parts << Part{by + QStringLiteral(" IS NOT NULL AND ") + s.nobody + rest, {}, false};
            }
        };
        // Where the rows of no value come in this read: SQLite puts them
        // first going up, a server last.
        const bool nullsFirst = db::Dialect::of(db).isPostgres() == reversed;
        // From an end, both kinds of rows are offered and the outer order picks the page. From a
        // mark, only what still lies ahead is added: going up from a value, SQLite has already
        // passed the rows of no value, so they are left out, while a server still has them to
        // come.
        if (mark.isEmpty()) {
            withValue({}, {});
            withoutValue({});
        } else if (mark.first().isNull()) {
            // The clicked value is null here and no comparison with it would hold, so only the
            // keys tell how far the read has come.
            for (const QString &w : std::as_const(withinNoValue))
                withoutValue(w);
            if (nullsFirst)
                withValue(by.isEmpty() ? QStringLiteral(" IS NOT NULL") : QString(), {});
        } else {
            // First the rows sharing the mark's value but past its keys, then those of the values
            // past it.
            for (const QString &w : std::as_const(withinValue))
                withValue(QStringLiteral(" = :hm0"), w);
            withValue(past + QStringLiteral(":hm0"), {});
            if (!nullsFirst)
                withoutValue({});
        }
        const QString selectFound = s.foundFromWhere.isEmpty()
            ? select
            : QStringLiteral("SELECT ") + s.columns + QLatin1Char(' ') + s.foundFromWhere;
        QStringList arms;
        // Each part is cut at the page size inside its own subquery. That loses nothing: whatever
        // mix of parts the page holds, it takes at most that many rows from any one of them, and
        // those are the part's first.
        for (int i = 0; i < parts.size(); ++i) {
            const Part &p = parts.at(i);
            arms << QStringLiteral("SELECT * FROM (") + (p.found ? selectFound : select) + QStringLiteral(" AND ")
                        + p.condition + QStringLiteral(" ORDER BY ")
                        + inOrder(p.first.isEmpty() ? keys : QStringList{p.first} + keys, reversed) + limit
                        + QStringLiteral(") hand_%1").arg(i);
        }
        // Merges the parts and cuts again. Outside the subqueries the tables are out of reach, so
        // this order goes by the result's column names instead of the expressions.
        m_sql = arms.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY ") + inOrder(s.names, reversed)
            + limit;
    }
    db::Query q(db, m_sql);
    q.bind(m_values).exec();
    const QList<QVariantMap> read = q.rows();
    // The keys come from this first read, outside the timing that run() gets from its caller.
    for (const QVariantMap &r : read) {
        QVariantList k;
        for (const QString &n : s.keyNames)
            k << r.value(n.toLower());
        m_keys << keyText(k);
    }
    // The calculated columns' statement depends on the page's rows, so it can be made only now. An
    // empty page leaves it empty, and run() then skips it.
    if (s.calculated && !read.isEmpty())
        m_calc = s.calculated(read, m_calcValues);
}

// A fresh query each time, so the caller's clock takes in the preparation as well as the read.
// Both statements' results go into the sum, which gives the caller a value to hold on to.
int HandPage::run() const
{
    const auto read = [this](const QString &sql, const QVariantMap &values) {
        db::Query q(m_db);
        // Set before preparing, so that the driver need not keep rows for stepping back.
        q.raw().setForwardOnly(true);
        q.prepare(sql);
        q.bind(values).exec();
        const int n = readEveryValue(q.raw());
        q.raw().finish();
        return n;
    };
    return read(m_sql, m_values) + (m_calc.isEmpty() ? 0 : read(m_calc, m_calcValues));
}

// Finds the grid's row by its keys and reads the order's expressions for it from the database,
// since the clicked expression need not be a grid column. If the keys find no row the list is
// empty, which HandPage takes as a read from an end.
QVariantList handMark(const QSqlDatabase &db, const HandStatement &s, const db::PagedModel &grid, int row)
{
    QStringList columns;
    for (int i = 0; i < s.order.size(); ++i)
        columns << s.order.at(i) + QStringLiteral(" AS m%1").arg(i);
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QLatin1Char(' ') + s.fromWhere;
    QVariantMap values = s.values;
    for (int i = 0; i < s.keys.size(); ++i) {
        sql += QStringLiteral(" AND ") + s.keys.at(i) + QStringLiteral(" = :hk%1").arg(i);
        values.insert(QStringLiteral("hk%1").arg(i), grid.value(row, s.keyNames.at(i).toLower()));
    }
    db::Query q(db, sql);
    q.bind(values).exec();
    QVariantList mark;
    if (q.next())
        for (int i = 0; i < s.order.size(); ++i)
            mark << q.value(i);
    return mark;
}

// Both ends are included, and the direction follows from them: 249 to 200 walks down, which is the
// order a reversed HandPage reads in.
QStringList gridKeys(const db::PagedModel &grid, const QStringList &keyNames, int first, int last)
{
    QStringList out;
    const int step = first <= last ? 1 : -1;
    for (int r = first; r != last + step; r += step) {
        QVariantList k;
        for (const QString &n : keyNames)
            k << grid.value(r, n.toLower());
        out << keyText(k);
    }
    return out;
}

// The clock covers preparing, running and stepping through the result. Rows are counted from 1 on
// both engines, so 350 rows with a step of 100 keep rows 100, 200 and 300 either way.
double readEveryNth(const QSqlDatabase &db, const QString &columns, const QString &fromWhere, const QString &order,
                    const QVariantMap &values, int step)
{
    const bool server = db::Dialect::of(db).isPostgres();
    const QString sql = server
        ? QStringLiteral("SELECT * FROM (SELECT ") + columns + QStringLiteral(", row_number() OVER (ORDER BY ") + order
            + QStringLiteral(") AS hand_n ") + fromWhere + QStringLiteral(") t WHERE hand_n % ") + QString::number(step)
            + QStringLiteral(" = 0 ORDER BY hand_n")
        : QStringLiteral("SELECT ") + columns + QLatin1Char(' ') + fromWhere + QStringLiteral(" ORDER BY ") + order;
    QElapsedTimer t;
    t.start();
    db::Query q(db);
    q.raw().setForwardOnly(true);
    q.prepare(sql);
    q.bind(values).exec();
    // On a server the width takes in hand_n as well, so the row number is read along with the
    // columns.
    const int width = q.record().count();
    int kept = 0;
    // A server has already filtered the rows, so each one that arrives is kept; on SQLite the loop
    // does the filtering and passes over the others without reading their values.
    for (int n = 1; q.next(); ++n)
        if (server || n % step == 0) {
            for (int c = 0; c < width; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++kept;
        }
    benchmark::DoNotOptimize(kept);
    return msSince(t);
}

// The order of the steps is part of the measurement: each page is read from the state the previous
// step left, as a user would meet it. Times are in milliseconds, kept apart by kind for the grid
// and for the hand statements.
void measurePageKinds(benchmark::State &state, const ClickedGrid &g)
{
    static const char *const kinds[] = {"first", "next", "middle", "before_last", "last", "seek"};
    // These values index `kinds` and key the maps, so the two lists must keep the same order;
    // Kinds is their count.
    enum { First, Next, Middle, BeforeLast, Last, Seek, Kinds };
    std::map<int, std::vector<double>> grid, bare;
    std::vector<double> floors;
    db::PagedModel &m = *g.grid;
    const int ps = g.pageSize;
    const QSqlDatabase &hdb = g.db;
    int rows = 0;
    int differs = 0;
    int wholeDiffers = 0;
    // The model's counter runs on across calls, so only the difference belongs to this benchmark.
    const int offsetsBefore = m.offsetReads();
    // MURVA_BENCH_PLANS: each page kind's statement as the grid last ran
    // it, with its plan, written to the error output after the runs.
    const bool plans = qEnvironmentVariableIsSet("MURVA_BENCH_PLANS");
    std::map<int, std::pair<QString, QVariantMap>> statements;
    // Must run right after a kind's read, before another page replaces the model's last statement.
    // Only the first iteration's statement is stored for each kind.
    const auto keep = [&](int kind) {
        if (plans && !statements.count(kind))
            statements[kind] = {m.lastPageStatement(), m.lastPageValues()};
    };
    for (auto _ : state) {
        // A typist's clicks are seconds apart: what the last one left
        // running is over before the next.
        QCoreApplication::processEvents();
        QThread::msleep(20);
        QElapsedTimer t;
        t.start();
        g.click();
        grid[First].push_back(msSince(t));
        keep(First);
        // Manual time is in seconds, and only the click counts towards it; the other pages appear
        // in the counters alone.
        state.SetIterationTime(grid[First].back() / 1e3);
        // Row ps is the first of the second page, since rows count from 0. It is asked for before
        // the count is awaited, so fetchMore may have to extend the grid first.
        t.restart();
        if (m.canFetchMore())
            m.fetchMore();
        benchmark::DoNotOptimize(m.rowValues(ps));
        grid[Next].push_back(msSince(t));
        keep(Next);
        // The total must be in before rowCount() is used, as the last and middle pages are worked
        // out from it.
        g.counted();
        rows = m.rowCount();
        // Counted from 0: with pages of 100, both 250 and 300 rows give 2.
        const int lastPage = (rows - 1) / ps;
        const auto seekIndex = [&] {
            t.restart();
            m.buildSeekIndex();  // on the window's thread, where it is timed
            grid[Seek].push_back(msSince(t));
        };
        // The grid spans a result longer than this only once its seek index
        // is in: only then can the End key reach the last row.
        const bool indexFirst = rows > db::PagedModel::kSeekIndexFrom;
        if (indexFirst)
            seekIndex();
        // The last page is read before the one above it, so that the latter is reached by
        // scrolling up, as it is by hand further down.
        t.restart();
        benchmark::DoNotOptimize(m.rowValues(rows - 1));
        grid[Last].push_back(msSince(t));
        keep(Last);
        t.restart();
        // With a single page this falls back to row 0.
        benchmark::DoNotOptimize(m.rowValues(qMax(0, lastPage - 1) * ps));
        grid[BeforeLast].push_back(msSince(t));
        keep(BeforeLast);
        if (!indexFirst)
            seekIndex();
        // Rounded down to a page's start: 1050 rows in pages of 100 give 500. The row then asked
        // for is 537, inside the page, as a dragged scroll bar rarely stops on its first row; the
        // remainder keeps the offset within a smaller page.
        const int middle = (rows / 2 / ps) * ps;
        t.restart();
        benchmark::DoNotOptimize(m.rowValues(middle + 37 % ps));
        grid[Middle].push_back(msSince(t));
        keep(Middle);

        // Each page by hand, from the mark the grid read it from.
        QCoreApplication::processEvents();
        // HandPage's constructor reads the page once, untimed, and its keys are checked against
        // the grid's; only run() is timed. A mismatch is counted and the time is still kept.
        const auto byHand = [&](int kind, const QVariantList &mark, bool reversed, int n, int from, int to) {
            const HandPage page(hdb, g.hand, mark, reversed, n);
            if (page.keys() != gridKeys(m, g.hand.keyNames, from, to))
                ++differs;
            QElapsedTimer h;
            h.start();
            benchmark::DoNotOptimize(page.run());
            bare[kind].push_back(msSince(h));
        };
        byHand(First, {}, false, ps, 0, qMin(rows, ps) - 1);
        // The mark is the last row of the page before. A result that fits in one page has no next
        // page, so nothing is recorded for it.
        if (rows > ps)
            byHand(Next, handMark(hdb, g.hand, m, ps - 1), false, qMin(ps, rows - ps), ps, qMin(rows, 2 * ps) - 1);
        if (middle > 0)
            byHand(Middle, handMark(hdb, g.hand, m, middle - 1), false, qMin(ps, rows - middle), middle,
                   qMin(rows, middle + ps) - 1);
        // Read backwards from the end, for just the rows the last page holds: 250 rows in pages of
        // 100 give 50, rows 249 down to 200. The page before then starts from row 200 as its mark
        // and reads 199 down to 100.
        byHand(Last, {}, true, rows - lastPage * ps, rows - 1, lastPage * ps);
        if (lastPage > 0)
            byHand(BeforeLast, handMark(hdb, g.hand, m, lastPage * ps), true, ps, lastPage * ps - 1,
                   (lastPage - 1) * ps);
        // Same rows and order as the seek index needs, one row for each page size.
        bare[Seek].push_back(readEveryNth(hdb, g.hand.order.join(QStringLiteral(", ")), g.hand.fromWhere,
                                          inOrder(g.hand.order, false), g.hand.values, ps));
        if (!g.floorFromWhere.isEmpty())
            floors.push_back(readEveryNth(hdb, g.floorColumns, g.floorFromWhere, g.floorOrder, g.floorValues, ps));
        // Single pages can agree while rows between them are lost or repeated; comparing the whole
        // sequence shows that too. It reads the full result twice over, so it runs only on
        // request.
        if (qEnvironmentVariableIsSet("MURVA_BENCH_WHOLE_ORDER")) {
            // Every row of the grid, page by page, against one ordered read.
            const HandPage whole(hdb, g.hand, {}, false, rows);
            const QStringList seen = gridKeys(m, g.hand.keyNames, 0, rows - 1);
            if (whole.keys() != seen)
                ++wholeDiffers;
        }
    }
    if (plans) {
        // The seek statement takes the step as a value of its own, added to those of the grid's
        // search.
        QVariantMap seekValues = m.values();
        seekValues.insert(QStringLiteral("paged_step"), ps);
        statements[Seek] = {m.seekStatement(), seekValues};
        const bool server = db::Dialect::of(hdb).isPostgres();
        for (const auto &[kind, st] : statements) {
            QString out = QStringLiteral("== %1 %2\n").arg(state.range(0)).arg(QLatin1String(kinds[kind]))
                          + st.first + QLatin1Char('\n');
            QVariantMap values = st.second;
            QString sql = st.first;
            // The step is bound only where the statement names it.
            if (!sql.contains(QLatin1String(":paged_step")))
                values.remove(QStringLiteral("paged_step"));
            if (server && kind != Seek) {
                // The statement as the grid runs it, prepared once and run
                // again: the server's plan for its values may turn generic.
                db::Query q(hdb);
                q.prepare(sql);
                QStringList times;
                // PostgreSQL considers a generic plan once a prepared statement has run five times
                // with plans made for its values, so eight runs can show a jump in the times.
                for (int i = 0; i < 8; ++i) {
                    QElapsedTimer e;
                    e.start();
                    q.bind(values).exec();
                    // Steps through the whole result, so that fetching the rows is timed too.
                    while (q.next()) {
                    }
                    times << QString::number(msSince(e), 'f', 1);
                }
                out += QStringLiteral("prepared, ms: ") + times.join(QLatin1Char(' ')) + QLatin1Char('\n');
            }
            if (server) {
                // A server prepares no EXPLAIN: the values written in.
                QStringList names = values.keys();
                // Longest names first, since the replacement is plain text: with p1 done before
                // p10, ":p10" would become p1's value followed by a 0.
                std::sort(names.begin(), names.end(),
                          [](const QString &a, const QString &b) { return a.size() > b.size(); });
                for (const QString &n : names) {
                    const QVariant v = values.value(n);
                    QString literal;
                    // Null is tested first because a null variant still has a type. Dates carry a
                    // cast to keep theirs, numbers go in bare, and the rest is quoted with inner
                    // quotes doubled: d'água becomes 'd''água'.
                    if (v.isNull())
                        literal = QStringLiteral("NULL");
                    else if (v.typeId() == QMetaType::QDateTime)
                        literal = QStringLiteral("'") + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                  + QStringLiteral("'::timestamp");
                    else if (v.typeId() == QMetaType::QDate)
                        literal = QStringLiteral("'") + v.toDate().toString(Qt::ISODate) + QStringLiteral("'::date");
                    else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                             || v.typeId() == QMetaType::Double)
                        literal = v.toString();
                    else
                        literal = QStringLiteral("'") + v.toString().replace(QLatin1Char('\''), QStringLiteral("''"))
                                  + QLatin1Char('\'');
                    sql.replace(QLatin1Char(':') + n, literal);
                }
                QSqlQuery q(hdb);
                // ANALYZE really runs the statement, so the plan shows actual times and rows. On
                // failure the error text takes the plan's place.
                if (!q.exec(QStringLiteral("EXPLAIN (ANALYZE, BUFFERS) ") + sql))
                    out += QStringLiteral("(no plan: ") + q.lastError().text() + QLatin1Char(')');
                while (q.next())
                    out += q.value(0).toString() + QLatin1Char('\n');
            } else {
                // SQLite accepts bound values in an EXPLAIN, so the statement stays as it is;
                // column 3 of its answer holds the readable text of each step.
                db::Query q(hdb, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
                q.bind(values).exec();
                while (q.next())
                    out += q.value(3).toString() + QLatin1Char('\n');
            }
            fprintf(stderr, "%s\n", out.toUtf8().constData());
        }
    }
    double worst = 0;
    double worstRatio = 0;
    for (int k = 0; k < Kinds; ++k) {
        const double ms = median(grid[k]);
        const double b = median(bare[k]);
        state.counters[std::string(kinds[k]) + "_ms"] = ms;
        state.counters[std::string(kinds[k]) + "_bare_ms"] = b;
        // The seek index is no page, so it stays out of both worst figures.
        if (k != Seek) {
            worst = std::max(worst, ms);
            // A kind never read by hand has a bare median of 0 and gives no ratio. Otherwise 12 ms
            // over 8 ms gives 1.5, and the largest such ratio stands.
            if (b > 0)
                worstRatio = std::max(worstRatio, ms / b);
        }
    }
    state.counters["worst_ms"] = worst;
    state.counters["worst_ratio"] = worstRatio;
    // Without a floor statement there is nothing to divide by, and both counters are left out.
    if (!floors.empty()) {
        state.counters["floor_ms"] = median(floors);
        state.counters["seek_over_floor"] = median(grid[Seek]) / median(floors);
    }
    // The rows are those of the last iteration, while the differing pages and offset reads add up
    // over all iterations.
    state.counters["rows"] = rows;
    state.counters["bare_differs"] = differs;
    state.counters["offset_reads"] = m.offsetReads() - offsetsBefore;
    if (qEnvironmentVariableIsSet("MURVA_BENCH_WHOLE_ORDER"))
        state.counters["whole_differs"] = wholeDiffers;
}

// The case indexes the table directly, so it must be one of kUserCases, 0 to 3.
int districtOfCase(int64_t userCase)
{
    static const int districts[] = {0, 3000, 9000, 1000};
    return districts[userCase];
}

// District 0 is how districtOfCase marks the central user. The leading comma lets the text follow
// a label already begun.
std::string userLabel(int district)
{
    return district == 0 ? std::string(", central user") : ", district " + std::to_string(district) + "'s user";
}

} // namespace murva::bench
