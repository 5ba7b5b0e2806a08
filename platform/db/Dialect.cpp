/*
 * Builds the SQL fragments that differ between PostgreSQL and SQLite, and converts values on their
 * way into and out of statements. The SQL builders return text and run nothing; expressions and
 * table names are pasted in as given, so values belong in bindings. A list of rows travels as one
 * bound JSON text: jsonRowsValue writes it and jsonRows reads it back by position, so both need
 * the same column order. For SQLite, bindable turns dates into fixed-width text, which toDate and
 * toDateTime read back.
 */
#include "platform/db/Dialect.h"

#include <QSqlDriver>

namespace murva::db {

// Every driver but QPSQL counts as SQLite, an invalid handle's included.
Dialect Dialect::of(const QSqlDatabase &db)
{
    return Dialect(db.driverName() == QLatin1String("QPSQL") ? Engine::Postgres : Engine::Sqlite);
}

// Whole seconds in local time on both engines. Inside a PostgreSQL transaction the value stays at
// the transaction's start.
QString Dialect::now() const
{
    return isPostgres() ? QStringLiteral("LOCALTIMESTAMP(0)")
                        : QStringLiteral("datetime('now','localtime')");
}

QString Dialect::today() const
{
    // Without 'localtime' SQLite would give the UTC day, which changes at another hour than the
    // local one.
    return isPostgres() ? QStringLiteral("CURRENT_DATE") : QStringLiteral("date('now','localtime')");
}

QString Dialect::year(const QString &expr) const
{
    return isPostgres() ? QStringLiteral("CAST(EXTRACT(YEAR FROM %1) AS INTEGER)").arg(expr)
                        : QStringLiteral("CAST(strftime('%Y',%1) AS INTEGER)").arg(expr);
}

QString Dialect::month(const QString &expr) const
{
    // strftime gives text with a leading zero; the cast turns '03' into 3, so that it compares as
    // a number on both engines.
    return isPostgres() ? QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(expr)
                        : QStringLiteral("CAST(strftime('%m',%1) AS INTEGER)").arg(expr);
}

QString Dialect::day(const QString &expr) const
{
    return isPostgres() ? QStringLiteral("CAST(EXTRACT(DAY FROM %1) AS INTEGER)").arg(expr)
                        : QStringLiteral("CAST(strftime('%d',%1) AS INTEGER)").arg(expr);
}

QString Dialect::dateOf(const QString &expr) const
{
    return isPostgres() ? QStringLiteral("CAST(%1 AS DATE)").arg(expr)
                        : QStringLiteral("date(%1)").arg(expr);
}

// VARCHAR carries no length here, so PostgreSQL cuts nothing.
QString Dialect::toText(const QString &expr) const
{
    return QStringLiteral("CAST(%1 AS VARCHAR)").arg(expr);
}

// Makes the text match itself inside a LIKE pattern: 50%_a becomes 50\%\_a. The caller adds its
// own wildcards afterwards, or they would be escaped too. SQLite has no default escape character,
// so the statement must say ESCAPE '\'.
QString Dialect::likeLiteral(const QString &text)
{
    QString s;
    s.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            s.append(QLatin1Char('\\'));
        s.append(c);
    }
    return s;
}

// Each column is given as "name type". With "id INTEGER" first, PostgreSQL gets CAST(r ->> 0 AS
// INTEGER) AS id. The placeholder appears once, so the whole list is a single binding however many
// rows it has.
QString Dialect::jsonRows(const QString &placeholder, const QStringList &columns) const
{
    QStringList out;
    for (int i = 0; i < columns.size(); ++i) {
        const QString name = columns.at(i).section(QLatin1Char(' '), 0, 0);
        // All that follows the first space is the type, so "x DOUBLE PRECISION" keeps both words.
        const QString type = columns.at(i).section(QLatin1Char(' '), 1);
        const QString element = isPostgres() ? QStringLiteral("r ->> %1").arg(i)
                                             : QStringLiteral("json_extract(value, '$[%1]')").arg(i);
        out << QStringLiteral("CAST(%1 AS %2) AS %3").arg(element, type, name);
    }
    const QString from = isPostgres() ? QStringLiteral(" FROM json_array_elements(CAST(%1 AS json)) r").arg(placeholder)
                                      : QStringLiteral(" FROM json_each(%1)").arg(placeholder);
    return QStringLiteral("(SELECT ") + out.join(QStringLiteral(", ")) + from + QLatin1Char(')');
}

namespace {
void appendJsonText(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}
} // namespace

// Rows (1, "a") and (2, null) become [[1,"a"],[2,null]]; no rows give [], which jsonRows reads as
// an empty table. A row shorter than the column list reads as NULL in the missing places.
QString Dialect::jsonRowsValue(const QList<QVariantList> &rows)
{
    QString out;
    out.reserve(rows.size() * 32 + 2);
    out += QLatin1Char('[');
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r)
            out += QLatin1Char(',');
        out += QLatin1Char('[');
        const QVariantList &row = rows.at(r);
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i)
                out += QLatin1Char(',');
            const QVariant &v = row.at(i);
            // Integers go unquoted and the rest as strings (a double 1.5 as "1.5"); the CAST in
            // jsonRows gives them their column's type.
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                out += v.isNull() ? QStringLiteral("null") : QString::number(v.toLongLong());
                break;
            default:
                // Tested before toString(), which would turn a null into an empty text.
                if (v.isNull())
                    out += QStringLiteral("null");
                else
                    appendJsonText(out, v.toString());
            }
        }
        out += QLatin1Char(']');
    }
    out += QLatin1Char(']');
    return out;
}

// The mode shuts out writers and other holders of the same lock, while plain reads go on. It lasts
// until the transaction ends, so it must run inside one. On SQLite the text is empty: there is no
// statement to run.
QString Dialect::lockTable(const QString &table) const
{
    return isPostgres() ? QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table) : QString();
}

// Compares by byte value whatever the database's locale, so both engines sort alike: 'Z' comes
// before 'a'.
QString Dialect::inCodeOrder(const QString &expr) const
{
    return expr + (isPostgres() ? QStringLiteral(" COLLATE \"C\"") : QStringLiteral(" COLLATE BINARY"));
}

QStringList Dialect::schemaRunLock() const
{
    // Run these in order inside an open transaction, whose end releases the lock. The session's
    // lock_timeout is lifted first, as another workstation's schema run may outlast it, and RESET
    // then restores the value the connection started with.
    if (!isPostgres())
        return {};
    // One key for every database of the system: they share the fold function
    // and, on a server, the database itself.
    return {QStringLiteral("SET LOCAL lock_timeout = 0"), QStringLiteral("SELECT pg_advisory_xact_lock(7170316508)"),
            QStringLiteral("RESET lock_timeout")};
}

// A scalar subquery, fit for a column of a larger SELECT. Names must come in lower case, and one
// given twice counts once. On PostgreSQL a schema that does not exist fails the whole statement
// instead of counting 0.
QString Dialect::tablesPresent(const QString &database, const QStringList &names) const
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << QLatin1Char('\'') + QString(n).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    const QString list = quoted.isEmpty() ? QStringLiteral("''") : quoted.join(QLatin1Char(','));
    if (isPostgres())
        // The catalogue itself, not its views: the first statement of a new
        // session pays for every catalogue it touches.
        return QStringLiteral("(SELECT count(*) FROM pg_catalog.pg_class WHERE relnamespace = %1::regnamespace"
                              " AND relkind IN ('r', 'p') AND relname IN (%2))")
            .arg(database.isEmpty() ? QStringLiteral("current_schema()")
                                    : QLatin1Char('\'') + database.toLower() + QLatin1Char('\''),
                 list);
    return QStringLiteral("(SELECT count(*) FROM %1sqlite_master WHERE type = 'table' AND lower(name) IN (%2))")
        .arg(database.isEmpty() ? QString() : database + QLatin1Char('.'), list);
}

QVariant Dialect::bindable(const QVariant &value) const
{
    if (value.typeId() == QMetaType::QString) {
        // A NUL typed or pasted into a field is no character of any text
        // column: PostgreSQL refuses the whole statement over it, and SQLite
        // would cut the text there.
        const QString text = value.toString();
        if (text.contains(QChar(0)))
            return QString(text).remove(QChar(0));
        return value;
    }
    // Nulls leave here, before the date formatting below could turn them into empty text.
    if (isPostgres() || value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDate:
        // Date columns are date-times here: a day binds as its midnight, so
        // that it compares equal to the same day stored with a time of 00:00.
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    // Fixed width, largest unit first: comparing the texts compares the times. Milliseconds are
    // dropped.
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value;
    }
}

QString Dialect::otherTable(const QString &database, const QString &table) const
{
    // Both engines take "schema.table": an attached SQLite file and a
    // PostgreSQL schema are named alike. Unquoted names ignore case on both,
    // so the database name is given in lower case, as PostgreSQL folds it.
    return database.trimmed().toLower() + QLatin1Char('.') + table.trimmed();
}

// "Base..Tabela" becomes "base.Tabela"; a name without ".." comes back unchanged.
QString Dialect::otherTable(const QString &threePartName) const
{
    const qsizetype at = threePartName.indexOf(QLatin1String(".."));
    if (at < 0)
        return threePartName;
    return otherTable(threePartName.left(at), threePartName.mid(at + 2));
}

// Only the first ten characters of a text count, so "2024-03-05 14:30:00" gives 5 March. Null or
// unreadable input gives an invalid date.
QDate toDate(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString();
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

// Tries the fixed layout first, then the ISO parser, then the day alone at midnight. Null or
// unreadable input gives an invalid value.
QDateTime toDateTime(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    QString s = v.toString();
    // The engine's own text "yyyy-MM-dd hh:mm:ss", read digit by digit: a
    // page of dates read through the general parser cost more than its read.
    if (s.size() >= 19) {
        // Gives -1 when a character is not a digit; the length test above keeps the indexes in
        // range.
        const auto num = [&s](int from, int len) {
            int n = 0;
            for (int i = from; i < from + len; ++i) {
                const char16_t c = s.at(i).unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                n = n * 10 + (c - u'0');
            }
            return n;
        };
        const int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), se = num(17, 2);
        const QChar sep = s.at(10);
        if (y >= 0 && mo >= 0 && d >= 0 && h >= 0 && mi >= 0 && se >= 0 && s.at(4) == u'-' && s.at(7) == u'-'
            && (sep == u' ' || sep == u'T') && s.at(13) == u':' && s.at(16) == u':') {
            // Digits alone do not make a date: 2024-02-30 gets this far, fails isValid() and falls
            // through to the general parser.
            const QDate date(y, mo, d);
            const QTime time(h, mi, se);
            if (date.isValid() && time.isValid())
                return QDateTime(date, time);
        }
    }
    if (s.size() > 10)
        s[10] = QLatin1Char('T');
    // Reached by shorter texts such as "2024-03-05 14:30". Anything past the seconds, such as a
    // fraction, is cut off, as the quick path also ignores it.
    QDateTime dt = QDateTime::fromString(s.left(19), Qt::ISODate);
    if (!dt.isValid())
        dt = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")).startOfDay();
    return dt;
}

} // namespace murva::db
