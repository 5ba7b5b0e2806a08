/*
 * Answers what a database column was declared as, by reading the CREATE TABLE statements of the
 * schema files. The first lookup loads the files into a hash shared by the whole process, and
 * later lookups read that hash under a lock. Scripts handed to learnColumnSizes are laid over it,
 * a later declaration of a table replacing the earlier one whole. Table and column names are
 * compared in lower case and without a schema prefix.
 */
#include "platform/db/Columns.h"
#include "platform/db/Schema.h"

#include <QFile>
#include <QHash>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <limits>

namespace murva::db {

namespace {

// table (lower case) -> column (lower case) -> its declaration
QHash<QString, QHash<QString, ColumnDecl>> g_sizes;
// Guards both g_sizes and g_loaded. It is not recursive, so a function holding it must not call
// ensureLoaded.
QReadWriteLock g_sizesLock;
bool g_loaded = false;

} // namespace

// "a DECIMAL(10,2), b INT" split at commas gives "a DECIMAL(10,2)" and " b INT": blanks are kept,
// and empty text gives one empty piece. A doubled quote inside a literal flips the flag twice,
// which leaves the state right.
QStringList splitOutsideParens(QStringView text, QChar sep)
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
qsizetype closingParen(QStringView text, qsizetype open)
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

namespace {

// "dbo.Cliente" becomes "cliente", so tables of the same name in two schemas share one entry.
QString bareTable(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.mid(dot + 1)).trimmed().toLower();
}

// The caller holds the write lock, since this changes g_sizes. The patterns are anchored at the
// start, so a statement counts when it begins with CREATE TABLE and a definition when it begins
// with a column name and a known type.
void learnLocked(const QString &script)
{
    static const QRegularExpression create(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?([\\w.]+)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(
        QStringLiteral("^\\s*(\\w+)\\s+(?:N?VARCHAR|N?CHAR|CHARACTER(?:\\s+VARYING)?)\\s*\\(\\s*(\\d+)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression integer(QStringLiteral("^\\s*(\\w+)\\s+(SMALLINT|INTEGER|INT|BIGINT)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression decimal(
        QStringLiteral("^\\s*(\\w+)\\s+(?:NUMERIC|DECIMAL)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression real(QStringLiteral("^\\s*(\\w+)\\s+(?:REAL|FLOAT|DOUBLE)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression date(QStringLiteral("^\\s*(\\w+)\\s+(?:DATE|TIMESTAMP|DATETIME)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString &statement : splitStatements(script)) {
        const QRegularExpressionMatch m = create.match(statement);
        if (!m.hasMatch())
            continue;
        // The pattern ends with the opening parenthesis, so the match's last character is where
        // the column list opens.
        const qsizetype open = m.capturedEnd(0) - 1;
        const qsizetype end = closingParen(statement, open);
        if (end < 0)
            continue;
        // Collected afresh for each statement and stored whole, so columns of an earlier
        // declaration that this one lacks disappear.
        QHash<QString, ColumnDecl> columns;
        // The length leaves out both parentheses: for "(a INT)" open is 0 and end is 7, which
        // takes the 5 characters "a INT".
        for (const QString &def : splitOutsideParens(QStringView(statement).mid(open + 1, end - open - 2), QLatin1Char(','))) {
            ColumnDecl d;
            if (const QRegularExpressionMatch c = column.match(def); c.hasMatch()) {
                d = {c.captured(1), ColumnDecl::Text, c.captured(2).toInt()};
            } else if (const QRegularExpressionMatch i = integer.match(def); i.hasMatch()) {
                d = {i.captured(1), ColumnDecl::Integer};
                const QString type = i.captured(2).toUpper();
                const qint64 bound = type == QLatin1String("SMALLINT") ? 32767
                                     : type == QLatin1String("BIGINT") ? std::numeric_limits<qint64>::max()
                                                                       : 2147483647;
                d.maximum = bound;
                // SMALLINT gets -32768 to 32767. Negating the bound before taking 1 away also
                // reaches the lowest 64-bit value without overflow.
                d.minimum = -bound - 1;
            } else if (const QRegularExpressionMatch n = decimal.match(def); n.hasMatch()) {
                d = {n.captured(1), ColumnDecl::Decimal};
                // A part left out captures nothing and reads as 0: NUMERIC(10) gives precision 10
                // and scale 0, a bare NUMERIC gives 0 for both.
                d.precision = n.captured(2).toInt();
                d.scale = n.captured(3).toInt();
            } else if (const QRegularExpressionMatch r = real.match(def); r.hasMatch()) {
                d = {r.captured(1), ColumnDecl::Real};
            } else if (const QRegularExpressionMatch t = date.match(def); t.hasMatch()) {
                d = {t.captured(1), ColumnDecl::Date};
            } else {
                // Table constraints such as PRIMARY KEY (a, b) and types without a pattern, TEXT
                // among them, end here and stay unknown to lookups.
                continue;
            }
            columns.insert(d.name.toLower(), d);
        }
        // A table created again (a test's own version) is what it now is.
        g_sizes.insert(bareTable(m.captured(1)), columns);
    }
}

void ensureLoaded()
{
    {
        // This lock is released at the end of the block, before the write lock is asked for;
        // holding both in one thread would deadlock.
        QReadLocker read(&g_sizesLock);
        if (g_loaded)
            return;
    }
    QWriteLocker write(&g_sizesLock);
    // Another thread may have loaded the files between the two locks, so the flag is checked
    // again.
    if (g_loaded)
        return;
    // Other threads cannot see the flag until the write lock is released, when loading is done. A
    // file that fails to open is passed over and not tried again.
    g_loaded = true;
    for (SchemaTarget target : {SchemaTarget::Main, SchemaTarget::Zsci, SchemaTarget::Padrao}) {
        // A table an engine's own file creates is learnt from both, the
        // embedded engine's last: it gives text sizes where the server's
        // file may say TEXT.
        for (const QString &path : schemaFiles(target)) {
            for (const QString &file :
                 {path, engineSchemaFile(path, Engine::Postgres), engineSchemaFile(path, Engine::Sqlite)}) {
                QFile f(file);
                if (f.open(QIODevice::ReadOnly))
                    learnLocked(QString::fromUtf8(f.readAll()));
            }
        }
    }
}

} // namespace

std::optional<ColumnDecl> columnDeclaration(const QString &table, const QString &column)
{
    // Has to come before the read lock, because the first call takes the write lock.
    ensureLoaded();
    QReadLocker read(&g_sizesLock);
    const auto t = g_sizes.constFind(bareTable(table));
    if (t == g_sizes.cend())
        return std::nullopt;
    const auto c = t->constFind(column.trimmed().toLower());
    if (c == t->cend())
        return std::nullopt;
    // Handed back as a copy, so it stays valid when another thread replaces the table after the
    // lock is gone.
    return *c;
}

void learnColumnSizes(const QString &script)
{
    // Loading first keeps the schema files from later overwriting what the script declares.
    ensureLoaded();
    QWriteLocker write(&g_sizesLock);
    learnLocked(script);
}

int columnSize(const QString &table, const QString &column)
{
    const auto d = columnDeclaration(table, column);
    return d ? d->size : 0;
}

// A column declared VARCHAR(40) gives 40; an unknown one has size 0 and gets 32767, so the result
// is always a positive limit.
int maxLengthOf(const QString &table, const QString &column)
{
    const int n = columnSize(table, column);
    return n > 0 ? n : 32767;
}

} // namespace murva::db
