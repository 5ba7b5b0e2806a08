#pragma once
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace murva::db {

enum class Engine { Sqlite, Postgres };

// Everything that differs between the embedded SQLite database and a
// PostgreSQL server is said here, and nowhere else names a driver.
class Dialect {
public:
    explicit Dialect(Engine engine) : m_engine(engine) {}
    static Dialect of(const QSqlDatabase &db);

    Engine engine() const { return m_engine; }
    bool isSqlite() const { return m_engine == Engine::Sqlite; }
    bool isPostgres() const { return m_engine == Engine::Postgres; }

    // The server's current local date and time, as an SQL expression.
    QString now() const;
    // The server's current date (no time), as an SQL expression.
    QString today() const;
    // Year, month or day of a date or date-time expression, as an integer.
    QString year(const QString &expr) const;
    QString month(const QString &expr) const;
    QString day(const QString &expr) const;
    // The date part of a date-time expression.
    QString dateOf(const QString &expr) const;
    // Case- and accent-insensitive form of a text expression.
    QString fold(const QString &expr) const { return QStringLiteral("murva_fold(") + expr + QLatin1Char(')'); }
    // A text expression compared by its characters' codes alone, whatever
    // the database's collation: a range of it then holds exactly the texts
    // that begin alike.
    QString inCodeOrder(const QString &expr) const;
    // Whether the planner may walk an ORDER BY's index to find the rows of a
    // range on another index, far down it when the range begins late in the
    // alphabet (PostgreSQL): the range's rows are then gathered apart from
    // their order. The embedded engine takes the range's index of itself.
    bool walksOrderForRange() const { return isPostgres(); }
    // Whether the parts of a UNION ALL, each read in the order of the
    // ORDER BY over it, are merged in that order (SQLite merges a compound's
    // parts). PostgreSQL plans such a union on its figures, and may sort
    // every row of both parts; there the rows of a driving table, read along
    // its index, are each joined with a LATERAL subquery of their own rows,
    // which it cannot flatten into a join it would order itself.
    bool mergesUnionInOrder() const { return isSqlite(); }
    // Each row of the statement so far joined to its rows of `table` (as
    // `alias`) that pass `condition`, read in the order `order`: a statement
    // ordered as its first table is read and then by `order` needs no sort.
    // SQLite sees that, and stops at the LIMIT. PostgreSQL keeps only the
    // first table's order and would sort the rest, all of one row's rows
    // before the first of them, however few a LIMIT takes: there each row's
    // rows are read in a LATERAL subquery of their own, in their order.
    QString joinEachInOrder(const QString &table, const QString &alias, const QString &condition,
                            const QString &order) const
    {
        if (isPostgres())
            return QStringLiteral(" CROSS JOIN LATERAL (SELECT ") + alias + QStringLiteral(".* FROM ") + table
                   + QLatin1Char(' ') + alias + QStringLiteral(" WHERE ") + condition + QStringLiteral(" ORDER BY ") + order
                   + QStringLiteral(") ") + alias;
        return joinInOrder() + table + QLatin1Char(' ') + alias + QStringLiteral(" ON ") + condition;
    }
    // " JOIN " between two tables that the embedded engine reads in the
    // order written, the left one first (its plan is otherwise a guess
    // until its tables are measured): a statement read along an index of
    // the left table, in its order. The server weighs both ways itself.
    QString joinInOrder() const { return isPostgres() ? QStringLiteral(" JOIN ") : QStringLiteral(" CROSS JOIN "); }
    // After a table's alias: the table read along the index `name`. The
    // embedded engine weighs an index by its figures, which count a column's
    // nulls as one value: a column most rows leave empty looks useless for
    // its other values, and it builds an index of its own instead. The
    // server weighs nulls apart.
    QString alongIndex(const QString &name) const
    {
        return isPostgres() ? QString() : QStringLiteral(" INDEXED BY ") + name;
    }
    // A statement's rows as a subquery named `alias` that the planner serves
    // by the statement's own conditions, never by walking an outer ORDER BY's
    // index: PostgreSQL keeps a subquery with OFFSET 0 apart, and reads it
    // straight into the sort (a materialized WITH would copy every row into a
    // store first, several times slower). SQLite plans it as it stands.
    QString apart(const QString &select, const QString &alias) const
    {
        return QStringLiteral("(\n") + select + (isPostgres() ? QStringLiteral("\nOFFSET 0) ") : QStringLiteral("\n) "))
               + alias;
    }
    // "expr LIKE pattern" regardless of case, as the central server's
    // collation compared (SQLite's LIKE already is; PostgreSQL's ILIKE).
    QString likeAnyCase(const QString &expr, const QString &pattern) const
    {
        return expr + (isPostgres() ? QStringLiteral(" ILIKE ") : QStringLiteral(" LIKE ")) + pattern;
    }
    // Text typed into a "contains" or "begins with" filter, as a LIKE
    // pattern that finds it literally: backslash, "%" and "_" escaped with a
    // backslash. The comparison ends with likeEscape(), so that both engines
    // read the escapes alike (PostgreSQL would take a bare backslash as an
    // escape, SQLite not). likeLiteral() alone serves a pattern built by hand.
    static QString likeLiteral(const QString &text);
    static QString likeEscape() { return QStringLiteral(" ESCAPE '\\'"); }
    static QString containsPattern(const QString &text) { return QLatin1Char('%') + likeLiteral(text) + QLatin1Char('%'); }
    static QString beginsWithPattern(const QString &text) { return likeLiteral(text) + QLatin1Char('%'); }
    // "expr LIKE pattern ESCAPE '\'" for a pattern made by the functions above.
    static QString like(const QString &expr, const QString &pattern)
    {
        return expr + QStringLiteral(" LIKE ") + pattern + likeEscape();
    }
    // The expression as a comparand that no index serves; the same rows
    // either way.
    // - SQLite picks its index by the conditions alone: a range on an
    //   indexed column can make it sort a whole district before a page's
    //   first row, where the order's own index stops at the page's end.
    // - PostgreSQL weighs the rows it expects, and an expression would make
    //   it expect a few dozen: there the plain column serves best.
    QString unindexed(const QString &expr) const
    {
        return isPostgres() ? expr : QStringLiteral("coalesce(%1, %1)").arg(expr);
    }
    // A table of rows handed over as one bound value: `placeholder` takes a
    // JSON array of arrays (jsonRowsValue()), the i-th element of each going
    // to the i-th of `columns` ("name TYPE"). The statement's text is then
    // the same whatever the number of rows, so that it is prepared once and
    // its values are never pasted into it. A subquery: name it after it.
    QString jsonRows(const QString &placeholder, const QStringList &columns) const;
    // The value for it: each row's numbers and texts in column order.
    static QString jsonRowsValue(const QList<QVariantList> &rows);
    // Whether a walked row's columns `exprs` are one of the rows `subquery`
    // gives (its columns in the same order), tested row by row as the walk
    // comes, so that the engine walks the row's own order and never starts
    // from the subquery's rows: SQLite reads the subquery once into a table
    // of its own and looks each row up there (the columns as expressions,
    // which no index serves); PostgreSQL hashes the subquery's rows once and
    // keeps the test a sub-plan of its own (IS TRUE), where a bare IN would
    // be pulled up into a join.
    QString rowIn(const QStringList &exprs, const QString &subquery) const
    {
        if (isPostgres())
            return QStringLiteral("((") + exprs.join(QStringLiteral(", ")) + QStringLiteral(") IN (") + subquery
                   + QStringLiteral(")) IS TRUE");
        QStringList walked;
        for (const QString &e : exprs)
            walked << QLatin1Char('+') + e;
        return QLatin1Char('(') + walked.join(QStringLiteral(", ")) + QStringLiteral(") IN (") + subquery
               + QLatin1Char(')');
    }
    // Whether a row's pair of integer columns (a district and a number
    // within it) is one of the pairs a subquery's rows give (`from` holds
    // its FROM and WHERE). SQLite looks each row's pair up in a table of the
    // pairs that it reads once; as one number (the first times 2^32 plus
    // the second, one to one for 32-bit values) it is one integer looked up
    // instead of a record of two compared field by field, and, being an
    // expression, never where the engine starts. PostgreSQL hashes the
    // pairs as they are, once, and looks each row's pair up in that hash as
    // a test of the row (IS TRUE keeps the test a sub-plan of its own): a
    // bare IN would be pulled up into a join, which it may start from the
    // subquery's rows and then sort every row joined to them. A hash of a
    // survey's bulletins outgrows the processor's cache, and its lookups
    // cost more than the walk of a million samples: first, each first
    // value whose seconds are every number between their least and their
    // greatest (a district's bulletins of a period, numbered as they come)
    // is kept as that span, one number range of few, which a row inside
    // passes at once; only the rows outside every such span are looked up
    // in the hash, built on the first of them.
    QString pairIn(const QString &first, const QString &second, const QString &subFirst, const QString &subSecond,
                   const QString &from) const
    {
        if (isPostgres())
            return QStringLiteral("(CASE WHEN (SELECT range_agg(int8range(murva_spans.d * 4294967296 + murva_spans.lo,"
                                  " murva_spans.d * 4294967296 + murva_spans.hi, '[]')) FROM (SELECT murva_pairs.d,"
                                  " min(murva_pairs.n) AS lo, max(murva_pairs.n) AS hi, count(DISTINCT murva_pairs.n) AS c"
                                  " FROM (SELECT %3 AS d, %4 AS n")
                       .arg(subFirst, subSecond)
                   + from
                   + QStringLiteral(") murva_pairs WHERE murva_pairs.d IS NOT NULL AND murva_pairs.n IS NOT NULL"
                                    " GROUP BY murva_pairs.d) murva_spans WHERE murva_spans.c = CAST(murva_spans.hi AS BIGINT)"
                                    " - murva_spans.lo + 1) @> (%1 * 4294967296 + %2) THEN TRUE ELSE ")
                         .arg(first, second)
                   + rowIn({first, second}, QStringLiteral("SELECT ") + subFirst + QStringLiteral(", ") + subSecond + from)
                   + QStringLiteral(" END)");
        return QStringLiteral("(%1 * 4294967296 + %2) IN (SELECT %3 * 4294967296 + %4")
                   .arg(first, second, subFirst, subSecond)
               + from + QLatin1Char(')');
    }
    // "the row `from` (FROM and WHERE) finds, by a key, is there", tested
    // row by row as the rows come, each a seek of that key's index. SQLite
    // plans EXISTS so. PostgreSQL would turn an EXISTS into a join or a hash
    // of the whole table, and a join's lookups into a cache sized for every
    // key of it, set up anew on each run of the statement; the value of a
    // scalar subquery stays a sub-plan run for each row.
    QString rowFound(const QString &from) const
    {
        if (isPostgres())
            return QStringLiteral("(SELECT 1 ") + from + QStringLiteral(" LIMIT 1) IS NOT NULL");
        return QStringLiteral("EXISTS (SELECT 1 ") + from + QLatin1Char(')');
    }
    // "expr is one of the subquery's values", planned from the values found:
    // PostgreSQL reads the subquery first into an array and then looks each
    // value up by index (an IN would be planned on a guess of how many values
    // come, and may scan the whole table); SQLite plans IN so already.
    QString inSubquery(const QString &expr, const QString &subquery) const
    {
        return isPostgres() ? expr + QStringLiteral(" = ANY(ARRAY(") + subquery + QStringLiteral("))")
                            : expr + QStringLiteral(" IN (") + subquery + QLatin1Char(')');
    }
    // Every `step`-th row (the placeholder of a bound number) of `select`
    // in the order `orderBy` (" ORDER BY ..."), reading only `columns`, in
    // that order; empty where the reader steps through the rows at no cost
    // (SQLite reads its own file). A server's driver hands over a forward
    // read one row at a time, so the server keeps the rows between.
    // PostgreSQL numbers the rows of a sorted subquery as they come out of
    // its sort: they are then sorted as the bare ordered statement would be
    // (in parallel, or along an index), where a window's own order gets a
    // plan of its own that it can misjudge by seconds over a large join.
    QString everyNthRow(const QString &columns, const QString &select, const QString &orderBy,
                        const QString &step) const
    {
        if (!isPostgres())
            return {};
        return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM (SELECT murva_sorted.*, row_number() OVER ()"
                                                                    " AS murva_n FROM (SELECT ")
               + columns + QStringLiteral(" FROM (") + select + QStringLiteral(") murva_rows") + orderBy
               + QStringLiteral(") murva_sorted) murva_numbered WHERE murva_n % ") + step
               + QStringLiteral(" = 0 ORDER BY murva_n");
    }
    // Expression that casts to text.
    QString toText(const QString &expr) const;
    // Type name of a large binary column.
    QString blobType() const { return isPostgres() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"); }

    // The statement that keeps every other writer of a table out until the
    // transaction ends (a key read in turn with the table's other writers).
    // Empty on SQLite, whose write transactions begin immediately and so
    // already exclude one another.
    QString lockTable(const QString &table) const;

    // The statements, run first in a schema run's transaction, that make
    // every other workstation's schema run wait for this one to end (the
    // wait is not cut short by the lock timeout). Empty on SQLite, whose
    // write transactions already run one at a time.
    QStringList schemaRunLock() const;
    // An expression: how many of the tables `names` (lower case, from the
    // program's schema files) the database `database` holds, reached from
    // the connection (empty: the connection's own database).
    QString tablesPresent(const QString &database, const QStringList &names) const;
    // A database file of this workstation rather than a server others share.
    bool isEmbedded() const { return isSqlite(); }
    // The engine's own code of a change refused because another row refers
    // to the row changed (SQLSTATE 23503, SQLITE_CONSTRAINT_FOREIGNKEY): a
    // refusal the program raises itself carries it, and is read as the
    // engine's own would be.
    QString foreignKeyCode() const { return isPostgres() ? QStringLiteral("23503") : QStringLiteral("787"); }

    // A value to bind: dates and date-times in the form the engine stores
    // and compares (SQLite keeps them as ISO text with a blank before the time);
    // texts without NUL characters.
    QVariant bindable(const QVariant &value) const;

    // Tables of the other databases of the system.
    // The old statements named them as tables of another database of the
    // same server ("padrao..areaabrang", "ZSCI01..ZSCI0090"). Here each is
    // reachable from the main connection under that database's name:
    // - SQLite: its file is attached under the name (Connection::attach);
    // - PostgreSQL: it is a schema of that name in the central database, in
    //   which its own connection works (ConnectionParams::schema).
    // Either way a table of it reads "name.table" on the main connection.
    // The address reference database (connection DadosPadrao).
    static QString padraoDatabase() { return QStringLiteral("padrao"); }
    // The older register database (connection MURva_ZSCI).
    static QString zsciDatabase() { return QStringLiteral("zsci01"); }
    // The name of a table of another database, for the main connection.
    QString otherTable(const QString &database, const QString &table) const;
    // The same from the old three-part name "database..table" (any case); a
    // name without ".." is returned unchanged.
    QString otherTable(const QString &threePartName) const;

private:
    Engine m_engine;
};

// Reading back: a date or date-time column as the engine returned it.
QDate toDate(const QVariant &v);
QDateTime toDateTime(const QVariant &v);

} // namespace murva::db
