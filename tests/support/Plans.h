#pragma once
// The plan an engine makes of a statement, for tests that check how a read
// is done rather than only what it gives.
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace murva::test {

// The steps of the plan of `sql` run with `values`, joined by " | ": SQLite's
// EXPLAIN QUERY PLAN, or PostgreSQL's EXPLAIN, where the values are written
// into the statement (a server prepares no EXPLAIN).
QString planOf(const QSqlDatabase &db, QString sql, const QVariantMap &values);
// The same plan as the statement ran: PostgreSQL's EXPLAIN ANALYZE, each
// step with the rows it gave, "(never executed)" after a step that never
// ran; SQLite's as planOf() (it tells nothing of a run).
QString planAsRun(const QSqlDatabase &db, const QString &sql, const QVariantMap &values);

} // namespace murva::test
