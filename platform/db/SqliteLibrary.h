#pragma once
// The program calls SQLite itself on the handles of Qt's SQLite driver (its
// busy wait, its memory counting, the fold function, a reader's interrupt):
// both must run on one and the same SQLite library, loaded once.
#include <QString>

namespace murva::db {

// One SQLite library as a part of the process sees it.
struct SqliteLibrary {
    QString file;         // the loaded file that holds it; empty when unknown
    quintptr base = 0;    // where that file is loaded
    QString sourceId;     // sqlite_source_id(); empty when it could not be read
};

// The library the program is linked with.
SqliteLibrary programSqlite();
// The library Qt's SQLite driver runs on (the driver is loaded to ask it).
SqliteLibrary driverSqlite();

// Empty when the two are one library; otherwise the message that the
// program shows before it refuses to run.
QString sqliteMismatch(const SqliteLibrary &program, const SqliteLibrary &driver);

// The check of this process, made once.
QString sqliteLibraryProblem();

} // namespace murva::db
