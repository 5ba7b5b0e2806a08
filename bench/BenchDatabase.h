#pragma once
#include "platform/db/Connection.h"
#include "volume/VolumeGenerator.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <benchmark/benchmark.h>
#include <memory>

namespace murva::bench {

// The three databases of an installation, with every table, for a benchmark:
// SQLite files in a temporary folder, or a new database on a PostgreSQL server
// when MURVA_BENCH_ENGINE is "postgres" (the server of MURVA_BENCH_PGHOST,
// MURVA_BENCH_PGPORT and MURVA_BENCH_PGUSER; the MURVA_TEST_ variables of the
// test cluster serve as well). The database is dropped at the end unless
// MURVA_BENCH_KEEP is set, in which case its place is printed.
// MURVA_BENCH_REUSE names a place kept between runs (an SQLite folder, or a
// PostgreSQL database name): created when missing and never dropped, so that
// a large year is generated once (hasYear() tells whether it is there).
class BenchDatabases {
public:
    BenchDatabases();
    ~BenchDatabases();
    BenchDatabases(const BenchDatabases &) = delete;
    BenchDatabases &operator=(const BenchDatabases &) = delete;

    db::Engine engine() const { return m_central.engine; }
    QSqlDatabase main() { return m_main->database(); }
    QSqlDatabase zsci() { return m_zsci->database(); }
    QSqlDatabase padrao() { return m_padrao->database(); }
    // The central connection itself, for the screens that take it.
    db::Connection &mainConnection() { return *m_main; }
    // The central database's parameters, for further sessions of it.
    const db::ConnectionParams &centralParams() const { return m_central; }
    // Where the data are: the SQLite folder or the PostgreSQL database.
    QString place() const;
    // Whether the databases already hold a canine year (a reused place).
    bool hasYear();

    // Closes the connections and drops a temporary server database. Runs by
    // itself while the application is being destroyed: a benchmark's
    // databases are often held by a static, which C++ destroys after Qt's
    // own statics (the SQL plugins among them) are gone, and a connection
    // closed then crashes in the unloaded driver.
    void release();
    // Closes the connections and leaves the data where they are (dropped by
    // release() as before): a benchmark that starts the program itself needs
    // the connection names free.
    void closeConnections();

    // A copy of the central database beside it, named after it with `suffix`
    // (a file of the SQLite folder, a database of the server), made once
    // and kept with the rest (MURVA_BENCH_REUSE): `prepare` runs on it as it
    // is made, on a connection of its own. The year is filled first. Returns
    // the copy's parameters, for a connection of the benchmark's own.
    db::ConnectionParams copyOfCentral(const QString &suffix, const std::function<void(const QSqlDatabase &)> &prepare);

private:
    void open();
    QTemporaryDir m_dir;
    db::ConnectionParams m_central;
    std::unique_ptr<db::Connection> m_main;
    std::unique_ptr<db::Connection> m_zsci;
    std::unique_ptr<db::Connection> m_padrao;
    bool m_keep = false;
    bool m_released = false;
    QStringList m_copies;  // server databases to drop with the central one
};

// The indexes that the general canine search's title clicks added to the
// bulletins and samples; without them, and with the owner's index that one
// of them stood for, the year has the indexes it had before them (the bare
// side of a save's and of the fill's cost).
void withoutTitleClickIndexes(const QSqlDatabase &db);

// Benchmarks whose cases are known only once the program runs (read from
// a resource, a file named in the environment): `add` registers them in
// main(), after the application is made and before any benchmark is listed.
// Called from a namespace-scope initializer; returns what it keeps.
int registerAtStart(void (*add)());
// Runs every registration kept (BenchMain's main()).
void runStartRegistrations();

// What a bare side reads of a statement run: every value of every row.
// Returns the rows.
inline int readEveryValue(QSqlQuery &q)
{
    const int columns = q.record().count();
    int n = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++n;
    }
    return n;
}

} // namespace murva::bench

namespace murva::bench {
// The benchmarks name the city generator's pieces as their own.
using namespace murva::volume;
} // namespace murva::bench
