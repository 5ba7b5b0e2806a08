#include "platform/db/Ownership.h"
#include "platform/db/Failure.h"
#include "platform/db/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>
#include <sqlite3.h>

namespace murva::db {

Ownership ownershipOfTables(const QStringList &names)
{
    if (names.isEmpty())
        return Ownership::New;
    bool onlyOurs = true;
    for (const QString &name : names) {
        if (name.compare(QLatin1String(kSchemaMark), Qt::CaseInsensitive) == 0)
            return Ownership::Own;
        onlyOurs = onlyOurs && isProgramTable(name);
    }
    return onlyOurs ? Ownership::Own : Ownership::Foreign;
}

namespace {

// The file's header says it keeps its changes in a write-ahead log.
bool walHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = f.read(20);
    return header.size() == 20 && header.startsWith(QByteArrayLiteral("SQLite format 3\0"))
        && (header.at(18) == 2 || header.at(19) == 2);
}

// The names of the file's tables and views, or the engine's result code.
Ownership readFile(const QString &path, int lockWaitMs)
{
    // A file in WAL mode whose log is not there is read as it stands: the
    // engine would make the log and its index beside it, even to read. No
    // process has it open (one would have made the log).
    QUrl uri = QUrl::fromLocalFile(path);
    uri.setQuery(walHeader(path) && !QFileInfo::exists(path + QStringLiteral("-wal")) ? QStringLiteral("immutable=1")
                                                                                       : QStringLiteral("mode=ro"));
    sqlite3 *handle = nullptr;
    int rc = sqlite3_open_v2(uri.toString(QUrl::FullyEncoded).toUtf8().constData(), &handle,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    QStringList names;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(handle, qMax(0, lockWaitMs));
        sqlite3_stmt *stmt = nullptr;
        rc = sqlite3_prepare_v2(handle,
                                "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                                -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(handle);
    // Text, a picture, a cut copy: no database, or a damaged one.
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
        return Ownership::Foreign;
    if (rc != SQLITE_OK)
        return Ownership::Unknown;
    return ownershipOfTables(names);
}

} // namespace

Ownership sqliteFileOwnership(const QString &path, int lockWaitMs)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Ownership::New;
    if (!info.isFile())
        return Ownership::Unknown;
    if (info.size() == 0)
        return Ownership::New;
    return readFile(path, lockWaitMs);
}

namespace {
// The database's own tables and views, in any schema: the system's schemas
// and what an extension made (a spatial extension's reference table) aside.
const char kOwnRelations[] = "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                             "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                             "AND n.nspname <> 'information_schema' AND n.nspname NOT LIKE 'pg\\_%' "
                             "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d "
                             "WHERE d.classid = 'pg_catalog.pg_class'::regclass AND d.objid = c.oid "
                             "AND d.deptype = 'e')";
} // namespace

QString postgresOwnershipColumn()
{
    return QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM pg_catalog.pg_class WHERE relname = '%1' "
                          "AND relkind IN ('r', 'p')) THEN 1 WHEN EXISTS (SELECT 1 %2) THEN 0 ELSE 2 END")
        .arg(QLatin1String(kSchemaMark), QLatin1String(kOwnRelations));
}

Ownership postgresOwnership(const QSqlDatabase &db, int columnValue)
{
    if (columnValue == 1)
        return Ownership::Own;
    if (columnValue == 2)
        return Ownership::New;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    countStatement();
    if (!q.exec(QStringLiteral("SELECT c.relname ") + QLatin1String(kOwnRelations)))
        return Ownership::Unknown;
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return ownershipOfTables(names);
}

} // namespace murva::db
