#pragma once
#include "platform/db/Dialect.h"
#include "platform/system/ErrorLog.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>
#include <atomic>
#include <memory>
#include <stdexcept>

namespace murva::db {

// A failed statement. Carries the database's error, the engine that raised
// it (whose codes tell a key violation from the rest, db/Failure), the
// statement with its placeholders, and the name of the save it broke.
// The user's words are not kept here: ui::dbErrorText gives them. what()
// holds the program's own words of an error it raised itself, else only the
// error's code, never the database's text (which may quote a row's values).
class DbError : public std::runtime_error {
public:
    // An error of the engine in use on `engine`'s connection.
    DbError(Engine engine, const QSqlError &error, const QString &sql = {});
    // An error the program raises itself, with the words the user reads.
    struct Words {
        QString text;
    };
    DbError(Engine engine, const QSqlError &error, const Words &words, const QString &sql = {});

    // A value refused before any statement ran (ValueRefused, Refusals.h):
    // what it broke. Its words are the user interface's (ui::plainWords),
    // naming the column and the figures the refusal gives.
    enum class Refusal { None, TooLong, Nul, NotANumber, NotAWholeNumber, OutOfRange, InvalidDate };

    const QSqlError &error() const { return m_error; }
    bool isKeyViolation() const;
    // The engine whose error it is.
    Engine engine() const { return m_engine; }
    // The words the user reads: the program's own, else those the user
    // interface gives for the error's kind (ui::dbErrorText; it logs too).
    // Has no side effect.
    QString message() const;
    // The program's own words, empty for an engine's error.
    const QString &ownWords() const { return m_words; }
    const QString &sql() const { return m_sql; }
    // The save that met the error (db::save names each), for its log line.
    const QString &saveName() const { return m_save; }
    void setSaveName(const QString &name) { m_save = name; }
    // A write (or a commit) whose session was lost while it ran: the server
    // may have done it. Its words say so, so that the user checks before
    // trying again.
    bool outcomeUnknown() const { return m_outcomeUnknown; }
    void setOutcomeUnknown() { m_outcomeUnknown = true; }
    // What a refused value broke (None for any other error), the column the
    // words name, and their figures: a size; the lowest and highest values.
    Refusal refusal() const { return m_refusal; }
    const QString &refusedColumn() const { return m_refusedColumn; }
    const QStringList &refusalFigures() const { return m_figures; }
    // The folder whose disk holds the database the error came from: an
    // embedded database's file's folder, empty for a server's (whose folder
    // is the server's own). A full disk's words name it.
    const QString &folder() const { return m_folder; }
    // Notes the folder of `db`'s files; the error itself, to be thrown.
    DbError &on(const QSqlDatabase &db);

    // Where the user's words come from: set once by the user interface, so
    // that the database layer holds none of them.
    using WordsSource = QString (*)(const DbError &error);
    static void setWordsSource(WordsSource source);

protected:
    void setRefusal(Refusal refusal, const QString &column, const QStringList &figures);

private:
    QSqlError m_error;
    QString m_sql;
    QString m_words;
    QString m_save;
    Engine m_engine = Engine::Sqlite;
    bool m_outcomeUnknown = false;
    Refusal m_refusal = Refusal::None;
    QString m_refusedColumn;
    QStringList m_figures;
    QString m_folder;
};

// A statement with named values (":name"), bound in the engine's form. Typed
// text only ever reaches the database through bind().
//
// A connection the server lost, or that was closed, opens again at its next
// statement (reopenLost). What runs again by itself is only what cannot have
// taken effect:
// - a statement prepared on a session since ended is prepared again on the
//   current one before it runs, with the values bound to it;
// - a statement sent on a connection found closed, or ended by the server
//   since its last statement, goes on the reopened connection: it never
//   reached the server;
// - a read (SELECT, VALUES, SHOW, EXPLAIN, PRAGMA, a WITH that changes no
//   table) whose session is lost while it runs, outside a transaction, runs
//   once more on the reopened connection.
// A write run outside a transaction whose session is lost while it runs is
// never run again: the server may have done it before the session ended.
// It fails, the connection reopened for what comes next, with
// DbError::outcomeUnknown() set: the user reads that the write may have been
// done and is to be checked before it is tried again. A write that must
// either be done whole or not at all goes through db::save (Save.h), as every
// save of the program does: inside its transaction nothing runs again on its
// own, a session lost before the commit undoes it all (the user is told it
// was not done) and the save's own retry rules apply; only a commit whose
// answer was lost fails with outcomeUnknown().
// Inside a transaction nothing runs again and no connection reopens: the rest
// of the save fails.
class Query {
public:
    explicit Query(const QSqlDatabase &db);
    Query(const QSqlDatabase &db, const QString &sql);
    ~Query();

    void prepare(const QString &sql);
    // What the statement writes each named value to, for a save that knows
    // it (the statement built from its table and columns): the values are
    // checked against those columns' declarations (Columns.h) before it
    // runs, and the statement's text is not read for them.
    Query &writes(const QString &table, const QHash<QString, QString> &columnOfValue);
    Query &bind(const QString &name, const QVariant &value);
    Query &bind(const QVariantMap &values);
    // Runs the statement; throws DbError on failure.
    Query &exec();
    // Runs a statement; returns false (error kept in lastError) instead of throwing.
    bool tryExec();

    // The next row. Throws DbError when the statement was reset under its
    // reader since it ran (a transaction begun on its SQLite connection,
    // Transaction): reading on would start again from its first row; and
    // when the driver fails a fetch (a server's result discarded by another
    // statement on the connection): the rows did not end, they were cut.
    bool next();
    QVariant value(const QString &column) const { return m_query.value(column); }
    QVariant value(int index) const { return m_query.value(index); }
    QSqlRecord record() const { return m_query.record(); }
    // The remaining rows as maps keyed by the column names in lower case
    // (PostgreSQL hands them back in lower case, SQLite as written).
    // At most `max` rows when given, so that a long result is read in parts.
    QList<QVariantMap> rows(qsizetype max = -1);
    int numRowsAffected() const { return m_query.numRowsAffected(); }
    QSqlError lastError() const { return m_query.lastError(); }
    QSqlQuery &raw() { return m_query; }
    const QString &sql() const { return m_sql; }
    Dialect dialect() const { return m_dialect; }

private:
    // Before the statement is sent: a connection closed or ended by the
    // server opens again, and a statement prepared on an older session is
    // prepared again on the current one. Throws DbError.
    void readyToRun();
    // Prepares m_sql on a new statement of the current session, with the
    // values bound to the old one. Throws DbError.
    void renew();
    // After a run that met a connection the server lost, outside any
    // transaction: a read runs once more on the reopened connection. False
    // when it did not run again (a write: m_outcomeUnknown set) or failed
    // again.
    bool runOnReopened();
    [[noreturn]] void fail();

    QSqlDatabase m_db;
    QSqlQuery m_query;
    Dialect m_dialect;
    QString m_sql;
    QString m_table;                     // writes(): the table written
    QHash<QString, QString> m_columnOf;  // writes(): value (lower case) -> column
    quint64 m_session = 0; // sessionOf(m_db) when m_sql was prepared
    quint64 m_ran = 0;     // readResetMark() when the statement last ran
    bool m_read = false;
    bool m_outcomeUnknown = false;
};

// Whether a statement only reads (SELECT, VALUES, SHOW, EXPLAIN, PRAGMA, or a
// WITH whose parts change no table): running it again changes nothing.
bool isRead(const QString &sql);

// A statement run again and again with new values (a grid's pages, an
// export's batches): prepared only when its text changes, read forward-only.
// A statement prepared on a session since ended is prepared anew before it
// runs (Query); a statement that fails is not run again here.
class RepeatedQuery {
public:
    explicit RepeatedQuery(const QSqlDatabase &db = {}) : m_db(db) {}
    // Another connection drops the statement prepared on the last one.
    void setDatabase(const QSqlDatabase &db);
    // Runs `sql` with `values`; the caller reads the rows, then finish()es
    // (or runs it again). Throws DbError.
    Query &run(const QString &sql, const QVariantMap &values);
    void finish();

private:
    void prepare(const QString &sql);

    QSqlDatabase m_db;
    std::unique_ptr<Query> m_query;
};

// A background job (BackgroundQuery) stopped by its owner: thrown by the
// job's next statement, so that the job ends without running the rest.
class JobStopped : public sys::FixedTextError {
public:
    JobStopped() : sys::FixedTextError("background job stopped") {}
};
// The stop flag of the background job running on this thread (null when
// none): each statement checks it before it runs.
void setJobStopFlag(const std::atomic<bool> *stop);

// Lets go the statements of ended sessions that were set aside while a
// transaction was open on the named connection (the driver drops each by
// name on the current session, where that name is unknown): called on the
// connection's thread once no transaction is open on it.
void releaseSetAside(const QString &connectionName);

// Qt refuses a statement on a closed connection without an error of its own:
// the connection's last error (why it could not connect) stands for it, or a
// message naming the closed connection.
QSqlError closedConnectionError(const QSqlDatabase &db);

// One statement, run at once.
void execute(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {});
// A statement without values, run unprepared (SAVEPOINT and the like,
// which a server will not prepare).
void executeDirect(const QSqlDatabase &db, const QString &sql);
// The first column of the first row, or an invalid value when there is none.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {});
// The server's current date and time.
QDateTime serverNow(const QSqlDatabase &db);
// The values of `columns` asked together in one statement without a table
// (questions that each answer with one value); empty when the statement
// fails, as it does on a database not set up yet.
QVariantList askTogether(const QSqlDatabase &db, const QStringList &columns);

// Statements this process has sent to its databases through this layer,
// transactions' begin and end included: what a test or a benchmark counts
// of a piece of work (a start, a screen's opening). An embedded session's
// set-up (its pragmas, its attached files) is left out: it is no round trip,
// and a server's session gets the same with its connection request.
// A server session's own check is counted.
qint64 statementsRun();
// Counts one statement about to be sent: the layer's pieces that run one
// without Query call it.
void countStatement();

// Texts of fixed-width columns are compared and stored trimmed.
inline QString trimmed(const QVariant &v) { return v.toString().trimmed(); }

} // namespace murva::db
