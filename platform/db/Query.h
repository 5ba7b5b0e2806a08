#pragma once
#include "platform/db/Dialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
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
    // An error met where no connection is at hand: its kind is read from the
    // form of its code.
    explicit DbError(const QSqlError &error, const QString &sql = {});
    // An error the program raises itself, with the words the user reads.
    struct Words {
        QString text;
    };
    DbError(const QSqlError &error, const Words &words, const QString &sql = {});

    const QSqlError &error() const { return m_error; }
    bool isKeyViolation() const;
    // The engine whose error it is, when known.
    bool engineKnown() const { return m_engineKnown; }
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

    // Where the user's words come from: set once by the user interface, so
    // that the database layer holds none of them.
    using WordsSource = QString (*)(const DbError &error);
    static void setWordsSource(WordsSource source);

private:
    QSqlError m_error;
    QString m_sql;
    QString m_words;
    QString m_save;
    Engine m_engine = Engine::Sqlite;
    bool m_engineKnown = false;
};

// A statement with named values (":name"), bound in the engine's form. Typed
// text only ever reaches the database through bind(). Outside a transaction
// a statement that finds its connection lost (or closed) opens it again and
// runs once more (reopenLost).
class Query {
public:
    explicit Query(const QSqlDatabase &db);
    Query(const QSqlDatabase &db, const QString &sql);

    void prepare(const QString &sql);
    Query &bind(const QString &name, const QVariant &value);
    Query &bind(const QVariantMap &values);
    // Runs the statement; throws DbError on failure.
    Query &exec();
    // Runs a statement; returns false (error kept in lastError) instead of throwing.
    bool tryExec();

    bool next() { return m_query.next(); }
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
    // After a run that met a connection the server lost, outside any
    // transaction: the connection opens again and the statement runs once
    // more with the same values. False when it could not.
    bool runOnReopened();

    QSqlDatabase m_db;
    QSqlQuery m_query;
    Dialect m_dialect;
    QString m_sql;
};

// A statement run again and again with new values (a grid's pages, an
// export's batches): prepared only when its text changes, read forward-only.
// A statement prepared on a session since lost is prepared anew, once.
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
class JobStopped : public std::runtime_error {
public:
    JobStopped() : std::runtime_error("background job stopped") {}
};
// The stop flag of the background job running on this thread (null when
// none): each statement checks it before it runs.
void setJobStopFlag(const std::atomic<bool> *stop);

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
