#pragma once
#include "platform/db/Dialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace murva::db {

class Interrupter;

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
    // How long a statement waits for another session's lock before it gives
    // up with the database's message (SQLite's busy timeout, PostgreSQL's
    // lock_timeout).
    int lockWaitMs = 10000;
    // PostgreSQL: the schema this connection works in, for a database of the
    // system that lives as a schema of the central database (Dialect::
    // otherTable). The schema is created when missing and comes first on the
    // search path, so that unqualified names and the schema files land there.
    // Empty for the database's own default schema. Ignored on SQLite.
    QString schema;
};

// Parameters of the connection to another database of the system (the
// address reference database, the older register database) beside a central
// database opened with `central`: on SQLite the other database's own file
// `sqliteFile`; on PostgreSQL the central database itself, working in the
// schema named `database` (Dialect::padraoDatabase(), zsciDatabase()).
ConnectionParams otherDatabaseParams(const ConnectionParams &central, const QString &database,
                                     const QString &sqliteFile);

// One named connection of the data module ("MURva_ZPDR", "DadosPadrao", ...).
// The Qt connection carries the same name. Like the old database layer, a
// disconnected connection connects again when a query needs it; and one the
// server lost (a restart, an administrator's shutdown, the network gone)
// opens again at its next statement, for every handle a screen took of it
// (reopenLost).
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
    // Columns a caller asks together with the session's own check when the
    // connection opens on a server: a start's questions ride on the one
    // round trip that opening costs anyway. Their values, read at the last
    // open, are answersAtOpen(); empty when they could not be read (a
    // database not set up yet) or when nothing is asked at open (SQLite).
    void askAtOpen(const QStringList &columns) { m_ask = columns; }
    const QVariantList &answersAtOpen() const { return m_answers; }

    // Closes and opens again with the same parameters and session: what a
    // connection the server lost needs. False with the error kept.
    bool reopen();
    bool isOpen() const;
    QSqlError lastError() const { return m_lastError; }

    // The Qt database, connected on demand. A connection closed while a
    // transaction is open on it stays closed, so that the rest of that save
    // fails instead of running outside the transaction.
    QSqlDatabase database();
    Dialect dialect() const { return Dialect(m_params.engine); }

    // Makes another SQLite file reachable as "schema.table" on this
    // connection (the old "database..table" names). On PostgreSQL the other
    // database is a schema of the same database, reachable already: nothing
    // to do, and true.
    bool attach(const QString &schema, const QString &file);

    // A connection to a database the program keeps its schema in: open()
    // refuses, before it writes anything there (the embedded file's journal
    // mode, the server's fold function and schemas), a database another
    // program made or a damaged file (Ownership.h), every file it attaches
    // included, with an error of kind NotOurDatabase that names it. Kept
    // across setParams.
    void setProgramDatabaseOnly(bool on) { m_programOnly = on; }
    // Whether an open since the last setParams or attach found the database
    // the program's (or new).
    bool ownershipChecked() const { return m_ownershipChecked; }

    // Armed with each session this connection opens and disarmed before it
    // closes, so that another thread can stop the statement running on it
    // whatever reopened it since (a reader's, Reader.h). Null for none.
    void setInterrupter(Interrupter *interrupter) { m_interrupter = interrupter; }
    // The files attached (SQLite): schema name and file, in their order.
    const QList<QPair<QString, QString>> &attached() const { return m_attached; }

private:
    // Readies a new session; on PostgreSQL returns the schema it works in.
    QString prepareSession(QSqlDatabase &db, bool &foreign);
    // Keeps the refusal of the database at `place` as the last error.
    bool refuse(const QString &place);

    QString m_name;
    ConnectionParams m_params;
    bool m_configured = false;
    QSqlError m_lastError;
    QList<QPair<QString, QString>> m_attached;
    QStringList m_ask;
    QVariantList m_answers;
    Interrupter *m_interrupter = nullptr;
    bool m_programOnly = false;
    bool m_ownershipChecked = false;
};

// Makes the older register database and the address reference database
// reachable from the central connection under their cross-database names
// (Dialect::otherTable), once their connections have their parameters.
// - SQLite: their files are attached to the central connection.
// - PostgreSQL: both connections point at the central database, each
//   working in its own schema.
// Call it before the schemas are created and the connections used.
// Afterwards the other two connections are closed; the central one is
// closed on SQLite (the files attach when it opens again) and as it was on
// PostgreSQL. False when an attach fails.
bool linkOtherDatabases(Connection &central, Connection &zsci, Connection &padrao);

// The Connection whose session the handle `db` is (every reader's too), on
// the handle's thread; null for a handle of none, or one kept across a
// change of its Connection's parameters.
Connection *connectionOf(const QSqlDatabase &db);

// Opens again the connection behind `db` after the server lost it or it was
// closed, so that the handle (and every copy of it: they share one session)
// runs statements again. Its Connection reopens it with its own session
// set-up; a connection of no Connection opens again as it was.
// Never inside a transaction open on it: the rest of that save must fail,
// not run outside the transaction. True when the connection is open again.
bool reopenLost(const QSqlDatabase &db);

// The named connection, opened by its Connection when it is closed (a
// connection not kept, closed after the start): with its session's set-up,
// which Qt's own opening of a name would skip.
QSqlDatabase openDatabase(const QString &name);

// Which session of its connection the handle `db` is on: a number that
// grows each time the connection opens (Connection::open, reopenLost), shared
// by every copy of the handle. A statement prepared under another number
// belongs to a session that is gone, and is prepared again before it runs
// (Query).
quint64 sessionOf(const QSqlDatabase &db);

// Whether the server ended the session of `db` since its last statement (a
// restart, an administrator's shutdown): read from what the server sent, with
// no round trip. A statement sent on it would never reach the server. False
// on SQLite, and where it cannot tell (a network gone without a word).
bool sessionEnded(const QSqlDatabase &db);

// Whether a statement that failed with `error` on `db`, outside any
// transaction of it, met a connection the server lost: worth reopening the
// connection and running the statement once more.
bool lostOutsideTransaction(const QSqlDatabase &db, const QSqlError &error);

} // namespace murva::db
