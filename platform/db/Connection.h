#pragma once
#include "platform/db/Dialect.h"

#include <QSqlDatabase>
#include <QString>

namespace murva::db {

// What a named connection opens: an embedded SQLite file, or a database on a
// PostgreSQL server.
struct ConnectionParams {
    Engine engine = Engine::Sqlite;
    QString database;    // SQLite: the file's path; PostgreSQL: the database name
    QString host;        // PostgreSQL: host name, or a socket folder
    int port = -1;       // PostgreSQL: -1 for the default
    QString user;
    QString password;
    QString clientHost;  // sent to the server as the workstation's name
    QString appName;     // sent to the server as the application's name
    int isolation = 1;   // 0 dirty read, 1 read committed, 2 repeatable read
    bool keepConnection = true;
};

// One named connection of the data module ("MURva_ZPDR", "DadosPadrao", ...).
// The Qt connection carries the same name. Like the old database layer, a
// disconnected connection connects again when a query needs it.
class Connection {
public:
    explicit Connection(QString name);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &name() const { return m_name; }
    const ConnectionParams &params() const { return m_params; }
    bool isConfigured() const { return m_configured; }

    // Replaces driver and parameters; the connection ends disconnected.
    void setParams(const ConnectionParams &params);

    // Connects with the current parameters; false with the error kept.
    bool open();
    void close();
    bool isOpen() const;
    QSqlError lastError() const { return m_lastError; }

    // The Qt database, connected on demand.
    QSqlDatabase database();
    Dialect dialect() const { return Dialect(m_params.engine); }

    // Makes another SQLite file reachable as "schema.table" on this
    // connection (the old "database..table" names).
    bool attach(const QString &schema, const QString &file);

private:
    void prepareSession(QSqlDatabase &db);

    QString m_name;
    ConnectionParams m_params;
    bool m_configured = false;
    QSqlError m_lastError;
    QList<QPair<QString, QString>> m_attached;
};

} // namespace murva::db
