#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace murva::db {

qint64 nextKey(const QSqlDatabase &db, const QString &table, const QString &column, const QString &scope,
               const QVariantMap &values)
{
    QString sql = QStringLiteral("SELECT max(%1) FROM %2").arg(column, table);
    if (!scope.isEmpty())
        sql += QStringLiteral(" WHERE ") + scope;
    const QVariant v = scalar(db, sql, values);
    return v.isNull() ? 1 : v.toLongLong() + 1;
}

qint64 insertWithNewKey(const QSqlDatabase &db, const std::function<qint64()> &keyFor,
                        const std::function<void(qint64)> &insert, int tries)
{
    const bool inTransaction = Transaction::isOpenOn(db.connectionName());
    for (int attempt = 1;; ++attempt) {
        const qint64 key = keyFor();
        if (inTransaction)
            executeDirect(db, QStringLiteral("SAVEPOINT murva_key"));
        try {
            insert(key);
            if (inTransaction)
                executeDirect(db, QStringLiteral("RELEASE SAVEPOINT murva_key"));
            return key;
        } catch (const DbError &e) {
            if (inTransaction) {
                executeDirect(db, QStringLiteral("ROLLBACK TO SAVEPOINT murva_key"));
                executeDirect(db, QStringLiteral("RELEASE SAVEPOINT murva_key"));
            }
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
    // The smallest candidate is "from" itself or one past a code in use whose
    // successor is free; that covers the gaps and the end of the run.
    const QString where = scope.isEmpty() ? QString() : QStringLiteral(" AND (") + scope + QLatin1Char(')');
    const QString whereInner = scope.isEmpty() ? QString() : QStringLiteral(" AND (") + scope + QLatin1Char(')');
    QVariantMap v = values;
    v.insert(QStringLiteral("murva_from"), from);
    const QString sql = QStringLiteral(
        "SELECT min(c) FROM ("
        " SELECT CAST(:murva_from AS INTEGER) AS c"
        " WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = :murva_from%3)"
        " UNION ALL"
        " SELECT t.%2 + 1 AS c FROM %1 t WHERE t.%2 >= :murva_from%4"
        " AND NOT EXISTS (SELECT 1 FROM %1 u WHERE u.%2 = t.%2 + 1%3)"
        ") x")
        .arg(table, column, whereInner, where);
    const QVariant r = scalar(db, sql, v);
    return r.isNull() ? from : r.toLongLong();
}

} // namespace murva::db
