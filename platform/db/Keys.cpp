#include "platform/db/Keys.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/db/Transaction.h"

#include <QSqlDriver>
#include <optional>

namespace murva::db {

namespace {

QString keyReaderName(const QString &connectionName)
{
    return connectionName + QStringLiteral("#chaves");
}

// What the reading of a new key needs to know of the writer's session.
struct KeySession {
    bool fixedSnapshot = false; // repeatable read: the transaction sees no later commits
    QString searchPath;
};

// On PostgreSQL, waits until no other transaction is reading a new key of the
// same table and scope, and holds that turn until this transaction ends: the
// writer before has committed (or rolled back) its row by then. Outside a
// transaction the turn ends with the statement. Nothing to do on SQLite,
// whose write transactions already run one at a time.
std::optional<KeySession> takeTurn(const QSqlDatabase &db, const QString &table, const QString &column,
                                   const QString &scope, const QVariantMap &values)
{
    if (!Dialect::of(db).isPostgres())
        return std::nullopt;
    QString turn = table.trimmed().toLower() + QLatin1Char('|') + column.trimmed().toLower() + QLatin1Char('|')
                   + scope.simplified();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        turn += QLatin1Char('|') + it.key() + QLatin1Char('=') + it.value().toString();
    Query q(db, QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(:turn, 0)),"
                               " current_setting('transaction_isolation'), current_setting('search_path')"));
    q.bind(QStringLiteral("turn"), turn).exec();
    KeySession s;
    if (q.next()) {
        const QString isolation = q.value(1).toString();
        s.fixedSnapshot = isolation == QLatin1String("repeatable read") || isolation == QLatin1String("serializable");
        s.searchPath = q.value(2).toString();
    }
    return s;
}

// A second session of the same database, in autocommit and read committed,
// that sees the rows other writers committed after this transaction's
// snapshot was taken.
QSqlDatabase keyReader(const QSqlDatabase &db, const QString &searchPath)
{
    const QString name = keyReaderName(db.connectionName());
    if (!QSqlDatabase::contains(name))
        QSqlDatabase::cloneDatabase(db, name);
    QSqlDatabase reader = QSqlDatabase::database(name, false);
    if (!reader.isOpen()) {
        if (!reader.open())
            throw DbError(Dialect::of(reader).engine(), reader.lastError());
        Query q(reader, QStringLiteral("SELECT set_config('search_path', :p, false)"));
        q.bind(QStringLiteral("p"), searchPath).exec();
    }
    return reader;
}

qint64 largestPlusOne(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    const QVariant v = scalar(db, sql, values);
    return v.isNull() ? 1 : v.toLongLong() + 1;
}

qint64 lowestFreeFrom(const QSqlDatabase &db, const QString &sql, const QVariantMap &values, qint64 from)
{
    QVariantMap v = values;
    v.insert(QStringLiteral("murva_from"), from);
    const QVariant r = scalar(db, sql, v);
    return r.isNull() ? from : r.toLongLong();
}

} // namespace

qint64 nextKey(const QSqlDatabase &db, const QString &table, const QString &column, const QString &scope,
               const QVariantMap &values)
{
    const auto session = takeTurn(db, table, column, scope, values);
    QString sql = QStringLiteral("SELECT max(%1) FROM %2").arg(column, table);
    if (!scope.isEmpty())
        sql += QStringLiteral(" WHERE ") + scope;
    // The transaction's own rows are seen only by its own session; the other
    // writers' rows, under a fixed snapshot, only by a fresh one.
    qint64 key = largestPlusOne(db, sql, values);
    if (session && session->fixedSnapshot)
        key = std::max(key, largestPlusOne(keyReader(db, session->searchPath), sql, values));
    return key;
}

qint64 insertWithNewKey(const QSqlDatabase &db, const std::function<qint64()> &keyFor,
                        const std::function<void(qint64)> &insert, int tries)
{
    // The turn taken while reading the key lasts until the row is committed,
    // so outside a transaction the reading and the insert are one save.
    if (!Transaction::isOpenOn(db.connectionName()))
        return save(db, "insertWithNewKey", [&] { return insertWithNewKey(db, keyFor, insert, tries); });
    for (int attempt = 1;; ++attempt) {
        const qint64 key = keyFor();
        try {
            Transaction::nested(db, [&] { insert(key); });
            return key;
        } catch (const DbError &e) {
            if (!e.isKeyViolation() || attempt >= tries)
                throw;
        }
    }
}

qint64 insertWithNextKey(const QSqlDatabase &db, const QString &table, const QString &column,
                         const QString &scope, const QVariantMap &values,
                         const std::function<void(qint64)> &insert, int tries)
{
    return insertWithNewKey(
        db, [&] { return nextKey(db, table, column, scope, values); }, insert, tries);
}

qint64 lowestFreeCode(const QSqlDatabase &db, const QString &table, const QString &column,
                      const QString &scope, const QVariantMap &values, qint64 from)
{
    const auto session = takeTurn(db, table, column, scope, values);
    // The smallest candidate is "from" itself or one past a code in use whose
    // successor is free; that covers the gaps and the end of the run.
    const QString where = scope.isEmpty() ? QString() : QStringLiteral(" AND (") + scope + QLatin1Char(')');
    const QString sql = QStringLiteral(
        "SELECT min(c) FROM ("
        " SELECT CAST(:murva_from AS INTEGER) AS c"
        " WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = :murva_from%3)"
        " UNION ALL"
        " SELECT t.%2 + 1 AS c FROM %1 t WHERE t.%2 >= :murva_from%3"
        " AND NOT EXISTS (SELECT 1 FROM %1 u WHERE u.%2 = t.%2 + 1%3)"
        ") x")
        .arg(table, column, where);
    if (!session || !session->fixedSnapshot)
        return lowestFreeFrom(db, sql, values, from);
    // Under a fixed snapshot the codes in use are those the transaction sees
    // and those committed since: the lowest code free in both views.
    const QSqlDatabase reader = keyReader(db, session->searchPath);
    qint64 code = from;
    for (;;) {
        const qint64 mine = lowestFreeFrom(db, sql, values, code);
        const qint64 theirs = lowestFreeFrom(reader, sql, values, mine);
        if (theirs == mine)
            return mine;
        code = theirs;
    }
}

void closeKeyReader(const QString &connectionName)
{
    const QString name = keyReaderName(connectionName);
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

} // namespace murva::db
