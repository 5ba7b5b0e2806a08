#pragma once
#include "platform/db/Connection.h"

#include <QString>

namespace murva::updater {

// The updater reaches the central database on its own terms: it never reads
// the main program's configuration tables. Its settings live in
// "Bin/Pelmorin.ini" of the data folder:
//
//   [DadosMurva]
//   Engine=postgres        ; or sqlite (the default)
//   Database=murva         ; PostgreSQL: database name; SQLite: file (relative to the data folder)
//   Host=db.example        ; PostgreSQL: host name or socket folder
//   Port=5432
//   User=murva
//   Password=...           ; optional; libpq's own means (.pgpass, PGPASSWORD) work too
//
// Without the file (or without Engine and Database) the updater reads the
// embedded main database, "MURva_ZPDR.sqlite" in the data folder.
struct DatabaseSettings {
    db::ConnectionParams params;
    QString error; // set when the file names something the updater cannot use
};

QString settingsFile();
QString embeddedDatabaseFile();
DatabaseSettings readDatabaseSettings();

} // namespace murva::updater
