#pragma once
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

namespace murva::db {

enum class Engine { Sqlite, Postgres };

// Everything that differs between the embedded SQLite database and a
// PostgreSQL server is said here, and nowhere else names a driver.
class Dialect {
public:
    explicit Dialect(Engine engine) : m_engine(engine) {}
    static Dialect of(const QSqlDatabase &db);

    Engine engine() const { return m_engine; }
    bool isSqlite() const { return m_engine == Engine::Sqlite; }
    bool isPostgres() const { return m_engine == Engine::Postgres; }

    // The server's current local date and time, as an SQL expression.
    QString now() const;
    // The server's current date (no time), as an SQL expression.
    QString today() const;
    // An expression that turns "dd/mm/yyyy" text into a date.
    QString dateFromText(const QString &expr) const;
    // Year, month or day of a date or date-time expression, as an integer.
    QString year(const QString &expr) const;
    QString month(const QString &expr) const;
    QString day(const QString &expr) const;
    // The date part of a date-time expression.
    QString dateOf(const QString &expr) const;
    // Case- and accent-insensitive form of a text expression.
    QString fold(const QString &expr) const { return QStringLiteral("murva_fold(") + expr + QLatin1Char(')'); }
    // Expression that casts to text.
    QString toText(const QString &expr) const;
    // Type name of a large binary column.
    QString blobType() const { return isPostgres() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"); }

    // A duplicate primary key or unique value.
    bool isKeyViolation(const QSqlError &error) const;

    // A value to bind: dates and date-times in the form the engine stores
    // and compares (SQLite keeps them as ISO text with a blank before the time).
    QVariant bindable(const QVariant &value) const;

private:
    Engine m_engine;
};

// Reading back: a date or date-time column as the engine returned it.
QDate toDate(const QVariant &v);
QDateTime toDateTime(const QVariant &v);

} // namespace murva::db
