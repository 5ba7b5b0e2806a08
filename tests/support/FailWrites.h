#pragma once
// Makes the database refuse a write, as a broken or full database would, so
// that a test sees what a save does when a statement in its middle fails.
#include <QSqlDatabase>
#include <QString>

namespace murva::test {

// From now on every statement of the event ("INSERT", "UPDATE", "DELETE",
// "UPDATE OF column") on the table fails with "falha injetada", on either
// engine; with a condition over NEW or OLD (SQL from the test, "NEW.codamostra =
// 'P003'") only the rows that meet it fail. Returns the trigger's name, for a
// test that lifts the failure again (stopFailing).
QString failWrites(const QSqlDatabase &db, const QString &table, const QString &event, const QString &when = {});
void stopFailing(const QSqlDatabase &db, const QString &table, const QString &trigger);

// What a screen that shows that failure prints: the plain words for an
// error of the database (its own text goes to the error log only).
QString failureText();

// What the error log of the data folder gained while the object lived: the
// database's own text of each error a screen showed in plain words.
class ErrorLogWatch {
public:
    ErrorLogWatch();
    QString added() const;

private:
    qint64 m_start;
};

} // namespace murva::test
