#include "platform/db/Columns.h"
#include "platform/db/Schema.h"
#include "platform/system/TypedDate.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <optional>

namespace murva::db {

namespace {

struct Declared {
    QString name; // as the schema writes it, for the message
    int size = 0;
    bool number = false; // an integer or decimal column
};

// table (lower case) -> column (lower case) -> its declaration
QHash<QString, QHash<QString, Declared>> g_sizes;
QReadWriteLock g_sizesLock;
bool g_loaded = false;

// The pieces of a list separated by `sep` outside parentheses and quotes.
QStringList splitTopLevel(QStringView text, QChar sep)
{
    QStringList out;
    int depth = 0;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            else if (c == sep && depth == 0) {
                out << text.mid(start, i - start).toString();
                start = i + 1;
            }
        }
    }
    out << text.mid(start).toString();
    return out;
}

// The index just past the parenthesis that closes the one at `open`; -1 when
// it is not closed.
qsizetype closing(QStringView text, qsizetype open)
{
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && c == QLatin1Char(')') && --depth == 0)
            return i + 1;
    }
    return -1;
}

QString bareTable(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.mid(dot + 1)).trimmed().toLower();
}

void learnLocked(const QString &script)
{
    static const QRegularExpression create(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?([\\w.]+)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(
        QStringLiteral("^\\s*(\\w+)\\s+(?:N?VARCHAR|N?CHAR|CHARACTER(?:\\s+VARYING)?)\\s*\\(\\s*(\\d+)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression number(
        QStringLiteral("^\\s*(\\w+)\\s+(?:INTEGER|INT|BIGINT|SMALLINT|NUMERIC|DECIMAL|REAL|FLOAT|DOUBLE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &statement : splitStatements(script)) {
        const QRegularExpressionMatch m = create.match(statement);
        if (!m.hasMatch())
            continue;
        const qsizetype open = m.capturedEnd(0) - 1;
        const qsizetype end = closing(statement, open);
        if (end < 0)
            continue;
        QHash<QString, Declared> columns;
        for (const QString &def : splitTopLevel(QStringView(statement).mid(open + 1, end - open - 2), QLatin1Char(','))) {
            const QRegularExpressionMatch c = column.match(def);
            if (c.hasMatch())
                columns.insert(c.captured(1).toLower(), Declared{c.captured(1), c.captured(2).toInt()});
            else if (const QRegularExpressionMatch n = number.match(def); n.hasMatch())
                columns.insert(n.captured(1).toLower(), Declared{n.captured(1), 0, true});
        }
        // A table created again (a test's own version) is what it now is.
        g_sizes.insert(bareTable(m.captured(1)), columns);
    }
}

void ensureLoaded()
{
    {
        QReadLocker read(&g_sizesLock);
        if (g_loaded)
            return;
    }
    QWriteLocker write(&g_sizesLock);
    if (g_loaded)
        return;
    g_loaded = true;
    for (SchemaTarget target : {SchemaTarget::Main, SchemaTarget::Zsci, SchemaTarget::Padrao}) {
        for (const QString &path : schemaFiles(target)) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                learnLocked(QString::fromUtf8(f.readAll()));
        }
    }
}

std::optional<Declared> declared(const QString &table, const QString &column)
{
    ensureLoaded();
    QReadLocker read(&g_sizesLock);
    const auto t = g_sizes.constFind(bareTable(table));
    if (t == g_sizes.cend())
        return std::nullopt;
    const auto c = t->constFind(column.trimmed().toLower());
    if (c == t->cend())
        return std::nullopt;
    return *c;
}

// What a write statement does with its named values: the table, and the
// column each value bound alone (or under a function that keeps its length)
// is written to.
struct Plan {
    bool write = false;
    QString table;
    QHash<QString, QString> columnOf; // placeholder (lower case) -> column
    QStringList placeholders;         // every named value, as written
};

QString placeholderOf(const QString &expression)
{
    static const QRegularExpression bare(QStringLiteral("^:(\\w+)$"));
    static const QRegularExpression wrapped(QStringLiteral("^(?:upper|lower|trim|ltrim|rtrim)\\s*\\(\\s*:(\\w+)\\s*\\)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString e = expression.trimmed();
    QRegularExpressionMatch m = bare.match(e);
    if (!m.hasMatch())
        m = wrapped.match(e);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

Plan planOf(const QString &sql)
{
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+([\\w.]+)\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression values(QStringLiteral("\\s*VALUES\\s*"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression update(QStringLiteral("^\\s*UPDATE\\s+([\\w.]+)(?:\\s+(?!SET\\b)\\w+)?\\s+SET\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression writes(QStringLiteral("^\\s*(?:INSERT|UPDATE)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression named(QStringLiteral("(?<![:\\w]):(\\w+)"));
    Plan p;
    for (auto it = named.globalMatch(sql); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!p.placeholders.contains(name))
            p.placeholders << name;
    }
    p.write = writes.match(sql).hasMatch();
    if (!p.write)
        return p;
    const QStringView s(sql);
    if (const QRegularExpressionMatch m = insert.match(sql); m.hasMatch()) {
        p.table = m.captured(1);
        const qsizetype open = m.capturedEnd(0) - 1;
        const qsizetype end = closing(s, open);
        if (end < 0)
            return p;
        const QStringList columns = splitTopLevel(s.mid(open + 1, end - open - 2), QLatin1Char(','));
        qsizetype at = end;
        const QRegularExpressionMatch v =
            values.match(sql, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!v.hasMatch())
            return p;
        at = v.capturedEnd(0);
        // One or more rows of values, each by position.
        while (at < s.size() && s.at(at) == QLatin1Char('(')) {
            const qsizetype rowEnd = closing(s, at);
            if (rowEnd < 0)
                break;
            const QStringList exprs = splitTopLevel(s.mid(at + 1, rowEnd - at - 2), QLatin1Char(','));
            for (qsizetype i = 0; i < exprs.size() && i < columns.size(); ++i) {
                const QString name = placeholderOf(exprs.at(i));
                if (!name.isEmpty())
                    p.columnOf.insert(name, columns.at(i).trimmed());
            }
            at = rowEnd;
            while (at < s.size() && (s.at(at).isSpace() || s.at(at) == QLatin1Char(',')))
                ++at;
        }
        return p;
    }
    if (const QRegularExpressionMatch m = update.match(sql); m.hasMatch()) {
        p.table = m.captured(1);
        QStringView rest = s.mid(m.capturedEnd(0));
        // The assignments end at the WHERE that stands outside parentheses.
        int depth = 0;
        bool quoted = false;
        for (qsizetype i = 0; i < rest.size(); ++i) {
            const QChar c = rest.at(i);
            if (c == QLatin1Char('\''))
                quoted = !quoted;
            else if (!quoted && c == QLatin1Char('('))
                ++depth;
            else if (!quoted && c == QLatin1Char(')'))
                --depth;
            else if (!quoted && depth == 0 && (i == 0 || !rest.at(i - 1).isLetterOrNumber())
                     && rest.mid(i, 5).compare(QLatin1String("where"), Qt::CaseInsensitive) == 0
                     && (i + 5 >= rest.size() || !rest.at(i + 5).isLetterOrNumber())) {
                rest = rest.left(i);
                break;
            }
        }
        for (const QString &assignment : splitTopLevel(rest, QLatin1Char(','))) {
            const qsizetype eq = assignment.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            QString column = assignment.left(eq).trimmed();
            column = column.mid(column.lastIndexOf(QLatin1Char('.')) + 1);
            const QString name = placeholderOf(assignment.mid(eq + 1));
            if (!name.isEmpty())
                p.columnOf.insert(name, column);
        }
    }
    return p;
}

constexpr qsizetype kLongestCachedStatement = 4096;

Plan cachedPlan(const QString &sql)
{
    static QHash<QString, Plan> cache;
    static QMutex mutex;
    // A statement that carries a page's keys in its text is long and never
    // seen again: kept, a long export's batches held hundreds of megabytes.
    if (sql.size() > kLongestCachedStatement)
        return planOf(sql);
    QMutexLocker lock(&mutex);
    const auto it = cache.constFind(sql);
    if (it != cache.cend())
        return *it;
    // Statements built with pasted numbers would grow the cache without end.
    if (cache.size() > 4000)
        cache.clear();
    return *cache.insert(sql, planOf(sql));
}

} // namespace

void learnColumnSizes(const QString &script)
{
    ensureLoaded();
    QWriteLocker write(&g_sizesLock);
    learnLocked(script);
}

int columnSize(const QString &table, const QString &column)
{
    const auto d = declared(table, column);
    return d ? d->size : 0;
}

int maxLengthOf(const QString &table, const QString &column)
{
    const int n = columnSize(table, column);
    return n > 0 ? n : 32767;
}

ValueRefused::ValueRefused(const QString &table, const QString &column, const QString &message, const QString &code,
                           const QString &sql)
    : DbError(QSqlError(message, message, QSqlError::StatementError, code), Words{message}, sql), m_table(table),
      m_column(column)
{
}

QString tooLongMessage(const QString &column, int size)
{
    return QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres.").arg(column).arg(size);
}

void refuseImpossibleDates(const QString &table, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (sys::isImpossibleDate(it.value()))
            throw ValueRefused(table, it.key(), sys::invalidDateMessage(), QStringLiteral("22008"));
}

QString notANumberMessage(const QString &column)
{
    return QStringLiteral("O campo \"%1\" aceita somente números.").arg(column);
}

QString nulMessage(const QString &column)
{
    if (column.isEmpty())
        return QStringLiteral("O texto informado contém um caractere inválido (NUL).");
    return QStringLiteral("O campo \"%1\" contém um caractere inválido (NUL).").arg(column);
}

void checkBoundValues(QSqlQuery &query, const QString &sql)
{
    const Plan p = cachedPlan(sql);
    for (const QString &name : p.placeholders) {
        const QString placeholder = QLatin1Char(':') + name;
        const QVariant value = query.boundValue(placeholder);
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString text = value.toString();
        if (!p.write) {
            // A search finds the text as if the NUL had not been typed.
            if (text.contains(QChar(0)))
                query.bindValue(placeholder, QString(text).remove(QChar(0)));
            continue;
        }
        const QString column = p.columnOf.value(name.toLower());
        const auto d = column.isEmpty() ? std::nullopt : declared(p.table, column);
        const QString shown = d ? d->name : column;
        if (text.contains(QChar(0)))
            throw ValueRefused(p.table, shown, nulMessage(shown), QStringLiteral("22021"), sql);
        // Text typed into a number: PostgreSQL refuses it with its own words,
        // SQLite would keep the text.
        if (d && d->number && !text.trimmed().isEmpty()) {
            bool ok = false;
            text.trimmed().toDouble(&ok);
            if (!ok)
                throw ValueRefused(p.table, shown, notANumberMessage(shown), QStringLiteral("22P02"), sql);
        }
        // Fixed-width texts are stored trimmed: trailing blanks do not count
        // (PostgreSQL drops them as well).
        if (d && d->size > 0 && text.size() > d->size) {
            qsizetype n = text.size();
            while (n > 0 && text.at(n - 1).isSpace())
                --n;
            if (n > d->size)
                throw ValueRefused(p.table, shown, tooLongMessage(shown, d->size), QStringLiteral("22001"), sql);
        }
    }
}

} // namespace murva::db
