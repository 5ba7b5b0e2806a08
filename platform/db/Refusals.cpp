#include "platform/db/Refusals.h"
#include "platform/db/Columns.h"
#include "platform/system/TypedDate.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace murva::db {

namespace {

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
        const qsizetype end = closingParen(s, open);
        if (end < 0)
            return p;
        const QStringList columns = splitOutsideParens(s.mid(open + 1, end - open - 2), QLatin1Char(','));
        qsizetype at = end;
        const QRegularExpressionMatch v =
            values.match(sql, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!v.hasMatch())
            return p;
        at = v.capturedEnd(0);
        // One or more rows of values, each by position.
        while (at < s.size() && s.at(at) == QLatin1Char('(')) {
            const qsizetype rowEnd = closingParen(s, at);
            if (rowEnd < 0)
                break;
            const QStringList exprs = splitOutsideParens(s.mid(at + 1, rowEnd - at - 2), QLatin1Char(','));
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
        for (const QString &assignment : splitOutsideParens(rest, QLatin1Char(','))) {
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

QString notAWholeNumberMessage(const QString &column)
{
    return QStringLiteral("O campo \"%1\" aceita somente números inteiros.").arg(column);
}

QString outOfRangeMessage(const QString &column, const QString &lowest, const QString &highest)
{
    return QStringLiteral("O campo \"%1\" aceita valores de %2 a %3.").arg(column, lowest, highest);
}

QString nulMessage(const QString &column)
{
    if (column.isEmpty())
        return QStringLiteral("O texto informado contém um caractere inválido (NUL).");
    return QStringLiteral("O campo \"%1\" contém um caractere inválido (NUL).").arg(column);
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
void checkNumber(const ColumnDecl &d, double value, bool integral, const QString &table, const QString &sql)
{
    if (d.kind == ColumnDecl::Integer) {
        if (!integral)
            throw ValueRefused(table, d.name, notAWholeNumberMessage(d.name), QStringLiteral("22P02"), sql);
        if (value < double(d.minimum) || value > double(d.maximum))
            throw ValueRefused(table, d.name,
                               outOfRangeMessage(d.name, shownNumber(d.minimum), shownNumber(d.maximum)),
                               QStringLiteral("22003"), sql);
    } else if (d.kind == ColumnDecl::Decimal && d.precision > 0) {
        // NUMERIC(p, s) holds fewer than 10^(p - s) once rounded to s places.
        const double limit = std::pow(10.0, d.precision - d.scale);
        const double scaled = std::pow(10.0, d.scale);
        if (std::abs(std::round(value * scaled) / scaled) >= limit) {
            const QString highest = QLocale(QLocale::Portuguese, QLocale::Brazil)
                                        .toString(limit - 1.0 / scaled, 'f', d.scale);
            throw ValueRefused(table, d.name, outOfRangeMessage(d.name, QLatin1Char('-') + highest, highest),
                               QStringLiteral("22003"), sql);
        }
    } else if (d.kind == ColumnDecl::Real && !std::isfinite(value)) {
        throw ValueRefused(table, d.name, notANumberMessage(d.name), QStringLiteral("22P02"), sql);
    }
}

void checkText(const ColumnDecl *d, const QString &shown, const QString &text, const QString &table,
               const QString &sql)
{
    if (text.contains(QChar(0)))
        throw ValueRefused(table, shown, nulMessage(shown), QStringLiteral("22021"), sql);
    if (!d)
        return;
    const QString trimmed = text.trimmed();
    switch (d->kind) {
    case ColumnDecl::Integer: {
        if (trimmed.isEmpty())
            return;
        bool overflow = false;
        if (const auto n = wholeNumberOf(text, &overflow)) {
            checkNumber(*d, double(*n), true, table, sql);
            return;
        }
        if (overflow) // more digits than any integer column holds
            checkNumber(*d, trimmed.toDouble(), true, table, sql);
        bool ok = false;
        trimmed.toDouble(&ok);
        throw ValueRefused(table, shown, ok ? notAWholeNumberMessage(shown) : notANumberMessage(shown),
                           QStringLiteral("22P02"), sql);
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
            throw ValueRefused(table, shown, notANumberMessage(shown), QStringLiteral("22P02"), sql);
        checkNumber(*d, value, true, table, sql);
        return;
    }
    case ColumnDecl::Date:
        // A date travels as a date, or as the text both engines store; any
        // other text ("amanhã", "31/12/2026") PostgreSQL refuses or reads in
        // its own order.
        if (!trimmed.isEmpty() && !isStoredDateText(text))
            throw ValueRefused(table, shown, sys::invalidDateMessage(), QStringLiteral("22007"), sql);
        return;
    case ColumnDecl::Text:
        // Fixed-width texts are stored trimmed: trailing blanks do not count
        // (PostgreSQL drops them as well).
        if (d->size > 0 && text.size() > d->size) {
            qsizetype n = text.size();
            while (n > 0 && text.at(n - 1).isSpace())
                --n;
            if (n > d->size)
                throw ValueRefused(table, shown, tooLongMessage(shown, d->size), QStringLiteral("22001"), sql);
        }
        return;
    }
}

} // namespace

void checkBoundValues(QSqlQuery &query, const QString &sql)
{
    const Plan p = cachedPlan(sql);
    for (const QString &name : p.placeholders) {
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
            checkText(d ? &*d : nullptr, shown, value.toString(), p.table, sql);
        } else if (d && d->kind != ColumnDecl::Text && d->kind != ColumnDecl::Date) {
            const double n = value.toDouble();
            const bool integral = value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float
                                  || std::trunc(n) == n;
            checkNumber(*d, n, integral, p.table, sql);
        }
    }
}

} // namespace murva::db
