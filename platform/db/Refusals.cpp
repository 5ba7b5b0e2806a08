#include "platform/db/Refusals.h"
#include "platform/db/Columns.h"
#include "platform/db/SqlTokens.h"
#include "platform/system/ErrorLog.h"
#include "platform/system/TypedDate.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <optional>

namespace murva::db {

namespace {

using sql::closing;
using sql::isMark;
using sql::isWord;
using sql::Token;

// What a write does with its named values: the table, the column each value
// bound alone (or under a function that keeps its length) is written to,
// and the values written that could not be placed so.
struct Plan {
    bool write = false;
    QString table;
    QHash<QString, QString> columnOf; // value (lower case) -> column
    QStringList values;               // every named value, as written
    QStringList unplaced;             // written, but to no column read
};

// The value an expression of tokens [from, to) is when it is one named value,
// alone or under a function that keeps its length; empty otherwise.
QString valueOf(const QList<Token> &t, qsizetype from, qsizetype to)
{
    if (to - from == 1 && t.at(from).kind == Token::Value)
        return t.at(from).text;
    if (to - from == 4 && isMark(t.at(from + 1), '(') && t.at(from + 2).kind == Token::Value && isMark(t.at(to - 1), ')'))
        for (const char *f : {"upper", "lower", "trim", "ltrim", "rtrim"})
            if (isWord(t.at(from), f))
                return t.at(from + 2).text;
    return {};
}

// The pieces [from, to) of a list separated by commas outside parentheses.
QList<QPair<qsizetype, qsizetype>> pieces(const QList<Token> &t, qsizetype from, qsizetype to)
{
    QList<QPair<qsizetype, qsizetype>> out;
    int depth = 0;
    qsizetype start = from;
    for (qsizetype i = from; i < to; ++i) {
        if (isMark(t.at(i), '('))
            ++depth;
        else if (isMark(t.at(i), ')'))
            --depth;
        else if (depth == 0 && isMark(t.at(i), ',')) {
            out.append({start, i});
            start = i + 1;
        }
    }
    out.append({start, to});
    return out;
}

QString bareColumn(const QString &name) { return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1); }

// Places the values of "INSERT INTO t (c, ...) VALUES (...), (...)"; false
// when the statement has another shape.
bool readInsert(const QList<Token> &t, Plan &p)
{
    if (t.size() < 4 || !isWord(t.at(1), "into") || t.at(2).kind != Token::Word || !isMark(t.at(3), '('))
        return false;
    p.table = t.at(2).text;
    const qsizetype end = closing(t, 3);
    if (end < 0 || end + 1 >= t.size() || !isWord(t.at(end + 1), "values"))
        return false;
    QStringList columns;
    for (const auto &c : pieces(t, 4, end)) {
        if (c.second - c.first != 1 || t.at(c.first).kind != Token::Word)
            return false;
        columns << t.at(c.first).text;
    }
    qsizetype at = end + 2;
    bool rows = false;
    while (at < t.size() && isMark(t.at(at), '(')) {
        const qsizetype rowEnd = closing(t, at);
        if (rowEnd < 0)
            return false;
        const auto exprs = pieces(t, at + 1, rowEnd);
        if (exprs.size() != columns.size())
            return false;
        for (qsizetype i = 0; i < exprs.size(); ++i) {
            const QString name = valueOf(t, exprs.at(i).first, exprs.at(i).second);
            if (!name.isEmpty())
                p.columnOf.insert(name.toLower(), columns.at(i));
            else
                for (qsizetype k = exprs.at(i).first; k < exprs.at(i).second; ++k)
                    if (t.at(k).kind == Token::Value)
                        p.unplaced << t.at(k).text;
        }
        rows = true;
        at = rowEnd + 1;
        if (at < t.size() && isMark(t.at(at), ','))
            ++at;
    }
    // What follows the rows (RETURNING, a conflict's own SET) writes no
    // value that was read.
    for (qsizetype k = at; k < t.size(); ++k)
        if (t.at(k).kind == Token::Value)
            p.unplaced << t.at(k).text;
    return rows;
}

// Places the values of "UPDATE t [alias] SET c = ..., ... [WHERE ...]"; false
// when the statement has another shape.
bool readUpdate(const QList<Token> &t, Plan &p)
{
    if (t.size() < 3 || t.at(1).kind != Token::Word)
        return false;
    p.table = t.at(1).text;
    qsizetype set = 2;
    if (isWord(t.at(set), "as"))
        ++set;
    if (set < t.size() && !isWord(t.at(set), "set") && t.at(set).kind == Token::Word)
        ++set; // an alias
    if (set >= t.size() || !isWord(t.at(set), "set"))
        return false;
    // The assignments end at the WHERE outside parentheses.
    qsizetype end = t.size();
    int depth = 0;
    for (qsizetype i = set + 1; i < t.size(); ++i) {
        if (isMark(t.at(i), '('))
            ++depth;
        else if (isMark(t.at(i), ')'))
            --depth;
        else if (depth == 0 && (isWord(t.at(i), "where") || isWord(t.at(i), "from") || isWord(t.at(i), "returning"))) {
            if (!isWord(t.at(i), "where"))
                return false;
            end = i;
            break;
        }
    }
    for (const auto &a : pieces(t, set + 1, end)) {
        if (a.second - a.first < 3 || t.at(a.first).kind != Token::Word || !isMark(t.at(a.first + 1), '='))
            return false;
        const QString name = valueOf(t, a.first + 2, a.second);
        if (!name.isEmpty())
            p.columnOf.insert(name.toLower(), bareColumn(t.at(a.first).text));
        else
            for (qsizetype k = a.first + 2; k < a.second; ++k)
                if (t.at(k).kind == Token::Value)
                    p.unplaced << t.at(k).text;
    }
    return true;
}

Plan planOf(const QString &sql)
{
    Plan p;
    const QList<Token> t = sql::tokens(sql);
    for (const Token &k : t)
        if (k.kind == Token::Value && !p.values.contains(k.text))
            p.values << k.text;
    // Read as the layer reads every statement (isRead): a WITH whose parts
    // write stores its values as much as a bare INSERT does.
    const sql::Shape shape = sql::shapeOf(t);
    const bool insert = shape.verb >= 0 && isWord(t.at(shape.verb), "insert");
    const bool update = shape.verb >= 0 && isWord(t.at(shape.verb), "update");
    p.write = insert || update || (shape.prefixed && shape.write);
    if (!p.write || p.values.isEmpty())
        return p;
    const QList<Token> own = shape.verb > 0 ? t.mid(shape.verb) : t;
    if ((insert || update) && (insert ? readInsert(own, p) : readUpdate(own, p))) {
        // What the parts before the statement compute reaches no column read.
        for (qsizetype k = 0; k < shape.verb; ++k)
            if (t.at(k).kind == Token::Value)
                p.unplaced << t.at(k).text;
    } else {
        // A shape not read: no value of it is placed.
        p.columnOf.clear();
        p.unplaced = p.values;
    }
    p.unplaced.removeDuplicates();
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

// A write whose values could not all be placed on a column: told once to the
// log, so that its save is given what it writes (Query::writes).
void logUnread(const QString &sql, const QStringList &unplaced)
{
    static QSet<QString> told;
    static QMutex mutex;
    {
        QMutexLocker lock(&mutex);
        if (told.size() > 1000 || told.contains(sql))
            return;
        told.insert(sql);
    }
    sys::appendErrorLog(QStringLiteral("[recusas] valores sem coluna conhecida (:%1), conferidos apenas quanto a NUL | %2")
                            .arg(unplaced.join(QStringLiteral(", :")), sql.simplified().left(2000)));
}

} // namespace

ValueRefused::ValueRefused(Engine engine, Refusal refusal, const QString &table, const QString &column,
                           const QStringList &figures, const QString &sql)
    : DbError(engine,
              // What the log keeps of it: where, never the value.
              QSqlError(QStringLiteral("valor recusado antes do comando: %1.%2").arg(table, column), {},
                        QSqlError::StatementError,
                        QString::fromLatin1([refusal] {
                            switch (refusal) {
                            case Refusal::TooLong: return "22001";
                            case Refusal::Nul: return "22021";
                            case Refusal::NotANumber:
                            case Refusal::NotAWholeNumber: return "22P02";
                            case Refusal::OutOfRange: return "22003";
                            case Refusal::InvalidDate: return "22007";
                            case Refusal::None: break;
                            }
                            return "22000";
                        }())),
              sql),
      m_table(table), m_column(column)
{
    setRefusal(refusal, column, figures);
}

void refuseImpossibleDates(const QSqlDatabase &db, const QString &table, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (sys::isImpossibleDate(it.value()))
            throw ValueRefused(Dialect::of(db).engine(), DbError::Refusal::InvalidDate, table, it.key());
}

namespace {

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A whole number written as PostgreSQL reads an integer: blanks around an
// optional sign and digits.
std::optional<qint64> wholeNumberOf(const QString &text, bool *overflow)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    *overflow = false;
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok)
        *overflow = true;
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// The text of a date or date-time as both engines store it ("2026-03-31",
// "2026-03-31 10:20:30", "2026-03-31T10:20:30.000"), naming a day that exists.
bool isStoredDateText(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    if (!QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid())
        return false;
    return m.captured(4).isEmpty() || QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()).isValid();
}

QString shownNumber(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

// What a number column refuses of a value already read as a number.
void checkNumber(Engine e, const ColumnDecl &d, double value, bool integral, const QString &table, const QString &sql)
{
    // "nan", "inf" and their kin are no number any column should hold: a
    // server's NUMERIC keeps "NaN", and every comparison with it misleads.
    if (!std::isfinite(value))
        throw ValueRefused(e, DbError::Refusal::NotANumber, table, d.name, {}, sql);
    if (d.kind == ColumnDecl::Integer) {
        if (!integral)
            throw ValueRefused(e, DbError::Refusal::NotAWholeNumber, table, d.name, {}, sql);
        if (value < double(d.minimum) || value > double(d.maximum))
            throw ValueRefused(e, DbError::Refusal::OutOfRange, table, d.name,
                               {shownNumber(d.minimum), shownNumber(d.maximum)}, sql);
    } else if (d.kind == ColumnDecl::Decimal && d.precision > 0) {
        // NUMERIC(p, s) holds fewer than 10^(p - s) once rounded to s places.
        const double limit = std::pow(10.0, d.precision - d.scale);
        const double scaled = std::pow(10.0, d.scale);
        if (std::abs(std::round(value * scaled) / scaled) >= limit) {
            const QString highest = QLocale(QLocale::Portuguese, QLocale::Brazil)
                                        .toString(limit - 1.0 / scaled, 'f', d.scale);
            throw ValueRefused(e, DbError::Refusal::OutOfRange, table, d.name, {QLatin1Char('-') + highest, highest},
                               sql);
        }
    }
}

void checkText(Engine e, const ColumnDecl *d, const QString &shown, const QString &text, const QString &table,
               const QString &sql)
{
    if (text.contains(QChar(0)))
        throw ValueRefused(e, DbError::Refusal::Nul, table, shown, {}, sql);
    if (!d)
        return;
    const QString trimmed = text.trimmed();
    switch (d->kind) {
    case ColumnDecl::Integer: {
        if (trimmed.isEmpty())
            return;
        bool overflow = false;
        if (const auto n = wholeNumberOf(text, &overflow)) {
            checkNumber(e, *d, double(*n), true, table, sql);
            return;
        }
        if (overflow) // more digits than any integer column holds
            checkNumber(e, *d, trimmed.toDouble(), true, table, sql);
        bool ok = false;
        const double n = trimmed.toDouble(&ok);
        throw ValueRefused(e, ok && std::isfinite(n) ? DbError::Refusal::NotAWholeNumber : DbError::Refusal::NotANumber, table, shown, {},
                           sql);
    }
    case ColumnDecl::Decimal:
    case ColumnDecl::Real: {
        // Text typed into a number: PostgreSQL refuses it with its own words,
        // SQLite would keep the text.
        if (trimmed.isEmpty())
            return;
        bool ok = false;
        const double value = trimmed.toDouble(&ok);
        if (!ok)
            throw ValueRefused(e, DbError::Refusal::NotANumber, table, shown, {}, sql);
        checkNumber(e, *d, value, true, table, sql);
        return;
    }
    case ColumnDecl::Date:
        // A date travels as a date, or as the text both engines store; any
        // other text ("amanhã", "31/12/2026") PostgreSQL refuses or reads in
        // its own order.
        if (!trimmed.isEmpty() && !isStoredDateText(text))
            throw ValueRefused(e, DbError::Refusal::InvalidDate, table, shown, {}, sql);
        return;
    case ColumnDecl::Text:
        // Fixed-width texts are stored trimmed: trailing blanks do not count
        // (PostgreSQL drops them as well).
        if (d->size > 0 && text.size() > d->size) {
            qsizetype n = text.size();
            while (n > 0 && text.at(n - 1).isSpace())
                --n;
            if (n > d->size)
                throw ValueRefused(e, DbError::Refusal::TooLong, table, shown, {QString::number(d->size)}, sql);
        }
        return;
    }
}

} // namespace

void checkBoundValues(QSqlQuery &query, const QString &sql, Engine engine, const QString &table,
                      const QHash<QString, QString> &columnOf)
{
    Plan p = cachedPlan(sql);
    if (!table.isEmpty()) {
        // The save says what it writes: its word holds over any reading.
        p.write = true;
        p.table = table;
        p.columnOf = columnOf;
        p.unplaced.clear();
    } else if (!p.unplaced.isEmpty()) {
        logUnread(sql, p.unplaced);
    }
    for (const QString &name : p.values) {
        const QString placeholder = QLatin1Char(':') + name;
        const QVariant value = query.boundValue(placeholder);
        const bool text = value.typeId() == QMetaType::QString;
        if (!p.write) {
            // A search finds the text as if the NUL had not been typed.
            if (text && value.toString().contains(QChar(0)))
                query.bindValue(placeholder, value.toString().remove(QChar(0)));
            continue;
        }
        if (!text && !isNumber(value))
            continue;
        const QString column = p.columnOf.value(name.toLower());
        const auto d = column.isEmpty() ? std::nullopt : columnDeclaration(p.table, column);
        const QString shown = d ? d->name : column;
        if (text) {
            checkText(engine, d ? &*d : nullptr, shown, value.toString(), p.table, sql);
        } else if (d && d->kind != ColumnDecl::Text && d->kind != ColumnDecl::Date) {
            const double n = value.toDouble();
            const bool integral = value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float
                                  || std::trunc(n) == n;
            checkNumber(engine, *d, n, integral, p.table, sql);
        }
    }
}

} // namespace murva::db
