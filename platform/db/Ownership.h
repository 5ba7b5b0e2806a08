#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace murva::db {

// Whether a database is one this program may open and write in. A database
// the program made holds its schema's mark (kSchemaMark, Schema.h), written
// by every schema run since the first; one that lost it is still known when
// every table it holds is one of the program's. Anything else belongs to
// another program, or is a damaged file: the program never writes in it,
// not even a journal mode.
enum class Ownership {
    New,     // no file, an empty file, a database without any table or view
    Own,     // the mark, or the program's tables alone
    Foreign, // other tables without the mark, or a file that is no database or is damaged
    Unknown, // it could not be read (permissions, a lock): opening it will tell
};

// Judged from the names of a database's tables and views (any schema).
Ownership ownershipOfTables(const QStringList &names);

// An embedded database file, read without writing in it or beside it (no
// journal mode set, no -wal or -shm made beside a file that has no -wal).
Ownership sqliteFileOwnership(const QString &path, int lockWaitMs);

// PostgreSQL: a column for a session's first statement, 1 when the database
// holds the mark in any schema, 2 when it holds no table or view of its own
// (the system's and its extensions' aside), 0 otherwise.
QString postgresOwnershipColumn();
// The database's ownership from that column's value on its session `db`
// (the names read only for a 0).
Ownership postgresOwnership(const QSqlDatabase &db, int columnValue);

} // namespace murva::db
