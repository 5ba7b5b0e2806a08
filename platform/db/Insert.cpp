/*
 * Builds and runs inserts from a map of column names to values. Each placeholder is named after
 * its column, so values bind by name and not by position. The variant that picks the key adds it
 * to the map and goes through the same insert.
 */
#include "platform/db/Insert.h"

#include "platform/db/Keys.h"
#include "platform/db/Query.h"

namespace murva::db {

QString insertStatement(const QString &table, const QStringList &columns)
{
    QStringList markers;
    for (const QString &c : columns)
        markers << QLatin1Char(':') + c;
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")));
}

void insertRow(const QSqlDatabase &db, const QString &table, const QVariantMap &values)
{
    // Each value goes to the column it is named after.
    QHash<QString, QString> columns;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        columns.insert(it.key(), it.key());
    Query q(db, insertStatement(table, values.keys()));
    q.writes(table, columns).bind(values).exec();
}

qint64 insertRowUnderNextKey(const QSqlDatabase &db, const QString &table, const QString &keyColumn,
                             const QVariantMap &values)
{
    return insertWithNextKey(db, table, keyColumn, {}, {}, [&](qint64 key) {
        // A fresh copy for each try: a key violation runs this again with another key.
        QVariantMap row = values;
        row.insert(keyColumn, key);
        insertRow(db, table, row);
    });
}

} // namespace murva::db
