/*
 * Describes a query's columns as dBase fields and hands its rows to an export one at a time. The
 * QueryRowSource constructor takes the description from what the driver reports; the types a table
 * declares, read earlier by tableFields(), can then be laid over it with useTableFields(), which
 * also marks the columns whose text is really a date-time. The export then alternates next() and
 * value(), and copyValue() converts the marked columns. The cancel and waiting hooks held by
 * RowSource run from here and stop an export by throwing.
 */
#include "platform/files/RowSource.h"
#include "platform/files/ExportText.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace murva::files {

DbfField dbfFieldFor(const QSqlField &column)
{
    // Starts as the widest text field, so types without a case below come out as C 254.
    DbfField f{column.name(), 'C', 254, 0};
    const int length = column.length();
    const int scale = column.precision();
    switch (column.metaType().id()) {
    case QMetaType::Bool:
        f.type = 'L';
        f.width = 1;
        break;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
        f.type = 'N';
        f.width = 11;
        break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        f.type = 'N';
        f.width = 20;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        f.type = 'N';
        // A declared numeric(p,s) fits in p digits, a sign and a point.
        if (length > 0 && scale >= 0 && scale < length && length + 2 <= 20) {
            // numeric(10,2) gets width 12 with 2 decimals; numeric(10,0) gets 11, with room for a
            // sign but no point. From 19 digits on, length + 2 passes 20 and the general N 20.6 is
            // used.
            f.width = length + (scale > 0 ? 2 : 1);
            f.decimals = scale;
        } else {
            f.width = 20;
            f.decimals = 6;
        }
        break;
    case QMetaType::QDate:
        f.type = 'D';
        f.width = 8;
        break;
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        // The type stays C from the start value; "dd/mm/yyyy hh:mm:ss" has 19 characters.
        f.width = 20;
        break;
    default:
        // The driver's -1 for an unknown length fails this test, as does 254 or more, and the
        // width stays 254.
        if (length > 0 && length < 254)
            f.width = length;
        break;
    }
    return f;
}

namespace {

// The field of a column declared as typeName in an SQLite table
// ("VARCHAR(40)", "NUMERIC(10,2)", "TIMESTAMP"...). dateTime tells a
// date-time column, which the engine keeps as text.
DbfField fieldForDeclared(const QString &name, const QString &typeName, bool *dateTime)
{
    const QString type = typeName.trimmed().toUpper();
    // The first number is the length and the optional second the scale: "NUMERIC(10,2)" gives 10
    // and 2, "VARCHAR(40)" gives 40 and 0. Static, so that the pattern is built once.
    static const QRegularExpression sizes(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const QRegularExpressionMatch m = sizes.match(type);
    const int length = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int scale = m.hasMatch() ? m.captured(2).toInt() : 0;
    *dateTime = false;
    if (type.startsWith(QLatin1String("BOOL")))
        return {name, 'L', 1, 0};
    if (type.contains(QLatin1String("INT")))
        return {name, 'N', type.startsWith(QLatin1String("BIGINT")) ? 20 : 11, 0};
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("CLOB")))
        return {name, 'C', length > 0 && length < 254 ? length : 254, 0};
    if (type.startsWith(QLatin1String("NUMERIC")) || type.startsWith(QLatin1String("DECIMAL"))) {
        // NUMERIC(10,2) gives N 12 with 2 decimals and NUMERIC(8) gives N 9 with none, the widths
        // dbfFieldFor() works out too. Without a size, or above 18 digits, the line after applies.
        if (length > 0 && length + 2 <= 20)
            return {name, 'N', length + (scale > 0 ? 2 : 1), scale};
        return {name, 'N', 20, 6};
    }
    if (type.startsWith(QLatin1String("REAL")) || type.startsWith(QLatin1String("DOUBLE")) || type.startsWith(QLatin1String("FLOAT")))
        return {name, 'N', 20, 6};
    // Compared whole: a prefix test here would also catch DATETIME and lose its time of day.
    if (type == QLatin1String("DATE"))
        return {name, 'D', 8, 0};
    if (type.startsWith(QLatin1String("DATETIME")) || type.startsWith(QLatin1String("TIMESTAMP"))) {
        *dateTime = true;
        return {name, 'C', 20, 0};
    }
    return {name, 'C', 254, 0};
}

bool plainIdentifier(const QString &name)
{
    // The name goes into the SQL text of tableFields(), where a table name cannot be a bound
    // parameter. A name with a schema, such as "a.b", is refused for its dot.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace

// The query must have been executed, since its record gives the columns, and must outlive this
// object, which keeps a reference to it. m_fields and m_dateTime run in parallel, one entry per
// column.
QueryRowSource::QueryRowSource(QSqlQuery &query)
    : m_query(query)
{
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        m_fields.append(dbfFieldFor(record.field(i)));
        m_dateTime.append(false);
    }
}

TableFields tableFields(const QSqlDatabase &db, const QString &table)
{
    if (!plainIdentifier(table))
        throw FileError(QStringLiteral("Nome de tabela inválido: %1.").arg(table));
    TableFields declared;
    if (db::Dialect::of(db).isSqlite()) {
        QSqlQuery info(db);
        db::countStatement();
        if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            throw db::DbError(db::Engine::Sqlite, info.lastError(), info.lastQuery());
        // table_info gives a row per column, with the name at index 1 and the declared type at 2.
        // An unknown table is no error there but yields no rows, which the empty check at the end
        // catches.
        while (info.next()) {
            const QString name = info.value(1).toString().toLower();
            bool dateTime = false;
            declared.fields.insert(name, fieldForDeclared(name, info.value(2).toString(), &dateTime));
            if (dateTime)
                declared.dateTimes.insert(name);
        }
    } else {
        // The server's driver reports declared lengths, scales and types
        // with a query's columns (its table description leaves the numeric
        // scale packed away).
        QSqlQuery columns(db);
        db::countStatement();
        if (!columns.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)))
            throw FileError(QStringLiteral("A tabela %1 não existe.").arg(table));
        const QSqlRecord record = columns.record();
        for (int i = 0; i < record.count(); ++i)
            declared.fields.insert(record.fieldName(i).toLower(), dbfFieldFor(record.field(i)));
    }
    if (declared.fields.isEmpty())
        throw FileError(QStringLiteral("A tabela %1 não existe.").arg(table));
    return declared;
}

// Call setField() for a declared column after this, not before: the declared field replaces what
// stood there.
void QueryRowSource::useTableFields(const TableFields &declared)
{
    QSqlRecord columns = m_query.record();
    // Copied because the next line overwrites m_fields, and columns the table lacks get their
    // earlier field back from here.
    const QList<DbfField> given = m_fields;
    m_fields = fieldsOfColumns(columns, declared, &m_dateTime);
    // What setField() gave stays.
    for (int i = 0; i < m_fields.size(); ++i)
        if (!declared.fields.contains(m_fields[i].name.toLower()))
            m_fields[i] = given.value(i, m_fields[i]);
}

QList<DbfField> fieldsOfColumns(const QSqlRecord &columns, const TableFields &declared, QList<bool> *dateTime)
{
    QList<DbfField> fields;
    dateTime->clear();
    for (int i = 0; i < columns.count(); ++i) {
        DbfField f = dbfFieldFor(columns.field(i));
        const QString key = f.name.toLower();
        const auto it = declared.fields.constFind(key);
        if (it != declared.fields.constEnd()) {
            // The declared field may spell the name in another case; the export keeps the query's
            // spelling.
            const QString name = f.name;
            f = *it;
            f.name = name;
        }
        fields.append(f);
        // Undeclared columns get an entry too, so that the list stays in step with the column
        // numbers.
        dateTime->append(it != declared.fields.constEnd() && declared.dateTimes.contains(key));
    }
    return fields;
}

namespace {
// "yyyy-MM-dd hh:mm:ss" (or with "T", fractions after), as SQLite keeps a
// date-time, read without the date parser: an export reads one per row and
// column. The wall-clock time is kept as UTC, which no time-zone rule
// shifts; what is written is its date and time as read. Anything else goes
// to the general reader.
QDateTime isoDateTime(const QVariant &v)
{
    if (v.typeId() != QMetaType::QString)
        return db::toDateTime(v);
    const QString &s = *static_cast<const QString *>(v.constData());
    // Reads n digits starting at `at`, so "07" gives 7, and fails on the first other character. It
    // checks no bounds: the size tests below must come before it.
    const auto digits = [&s](qsizetype at, int n, int &out) {
        out = 0;
        for (int i = 0; i < n; ++i) {
            const char16_t c = s.at(at + i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            out = out * 10 + int(c - u'0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    const bool withTime = s.size() >= 19 && (s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T'))
        && s.at(13) == QLatin1Char(':') && s.at(16) == QLatin1Char(':');
    // Ten characters are a date alone and give midnight. Anything longer needs the full time, so
    // "2024-03-05 14:07" goes to the general reader.
    if (s.size() >= 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-') && digits(0, 4, y)
        && digits(5, 2, mo) && digits(8, 2, d) && (s.size() == 10 || withTime)
        && (!withTime || (digits(11, 2, h) && digits(14, 2, mi) && digits(17, 2, se)))) {
        const QDate date(y, mo, d);
        const QTime time(h, mi, se);
        // Well-placed digits can still name no real day, as in "2024-02-30".
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    return db::toDateTime(v);
}
} // namespace

QVariant copyValue(const QVariant &value, bool dateTime)
{
    return dateTime && !value.isNull() ? QVariant(isoDateTime(value)) : value;
}

QVariant QueryRowSource::value(int column) const
{
    return copyValue(m_query.value(column), m_dateTime.value(column));
}

void QueryRowSource::setField(const QString &column, char type, int width, int decimals)
{
    // The first column of that name is changed and the search ends. The date-time mark is left
    // alone, so value() still converts such a column.
    for (DbfField &f : m_fields) {
        if (f.name.compare(column, Qt::CaseInsensitive) == 0) {
            f.type = type;
            f.width = width;
            f.decimals = decimals;
            return;
        }
    }
    throw FileError(QStringLiteral("A consulta não tem a coluna %1.").arg(column));
}

void RowSource::checkCancel() const
{
    if (m_cancelled && m_cancelled())
        throw ExportCancelled();
}

void RowSource::awaiting() const
{
    // The hook goes first because the cancel may arrive while it runs; the check then sees it in
    // the same turn.
    if (m_waiting)
        m_waiting();
    checkCancel();
}

// QSqlQuery::next() returns false both after the last row and on an error, so lastError() has to
// tell the two apart.
bool QueryRowSource::next()
{
    checkCancel();
    if (m_query.next())
        return true;
    // A fetch that fails half-way must not pass for the end of the rows.
    if (m_query.lastError().isValid())
        throw db::DbError(m_query.driver() && m_query.driver()->dbmsType() == QSqlDriver::PostgreSQL
                              ? db::Engine::Postgres
                              : db::Engine::Sqlite,
                          m_query.lastError(), m_query.lastQuery());
    return false;
}

qint64 QueryRowSource::count() const
{
    // QSqlQuery gives -1 when the driver cannot tell the size, which is also how
    // RowSource::count() says unknown.
    return m_query.size();
}

// The position starts before the first row, so next() must succeed once before value() is called.
MemoryRowSource::MemoryRowSource(QList<DbfField> fields, QList<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

} // namespace murva::files
