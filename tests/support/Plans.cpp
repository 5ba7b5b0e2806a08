/*
 * Asks the engine under test to explain a statement and joins the plan's rows into one string a
 * test can search. SQLite gets the values bound, while for PostgreSQL they are written into the
 * text as literals.
 */
#include "tests/support/Plans.h"

#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>
#include <algorithm>

namespace murva::test {

namespace {

QString explained(const QSqlDatabase &db, QString sql, const QVariantMap &values, const QString &explain)
{
    QStringList passos;
    if (!onPostgres()) {
        db::Query q(db, "EXPLAIN QUERY PLAN " + sql);
        q.bind(values).exec();
        // Column 3 of SQLite's answer holds the readable step.
        while (q.next())
            passos << q.value(3).toString();
        return passos.join(" | ");
    }
    // The longest names first: one name may begin another.
    QStringList nomes = values.keys();
    // With :id and :idade, replacing :id by 7 first would turn :idade into 7ade.
    std::sort(nomes.begin(), nomes.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &n : nomes) {
        const QVariant v = values.value(n);
        const QString literal = v.isNull() ? QString("NULL")
                                : v.typeId() == QMetaType::QDateTime
                                    ? "'" + v.toDateTime().toString("yyyy-MM-dd HH:mm:ss") + "'::timestamp"
                                : v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                                    ? v.toString()
                                    : "'" + v.toString().replace("'", "''") + "'";
        sql.replace(':' + n, literal);
    }
    QSqlQuery q(db);
    // A refused statement fails the test but does not stop it, and the plan comes back empty.
    EXPECT_TRUE(q.exec(explain + ' ' + sql)) << q.lastError().text().toStdString();
    while (q.next())
        passos << q.value(0).toString().trimmed();
    return passos.join(" | ");
}

} // namespace

QString planOf(const QSqlDatabase &db, QString sql, const QVariantMap &values)
{
    return explained(db, sql, values, "EXPLAIN");
}

// ANALYZE really executes the statement, so on PostgreSQL a write passed here changes the data.
QString planAsRun(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    return explained(db, sql, values, "EXPLAIN ANALYZE");
}

} // namespace murva::test
