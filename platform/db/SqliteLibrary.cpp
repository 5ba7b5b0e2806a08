/*
 * Finds out whether the program and Qt's SQLite driver run on the same loaded library, and words
 * the refusal when they do not. Each side is described by file, load address and source id; the
 * first two come from asking the dynamic linker which loaded object holds sqlite3_sourceid. The
 * two descriptions are compared by sqliteMismatch, and sqliteLibraryProblem keeps the result for
 * the life of the process.
 */
#include "platform/db/SqliteLibrary.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <dlfcn.h>
#include <link.h>
#include <sqlite3.h>

namespace murva::db {

namespace {
SqliteLibrary holderOf(const void *symbol)
{
    SqliteLibrary l;
    Dl_info info{};
    if (symbol && dladdr(symbol, &info) && info.dli_fname) {
        // The canonical path resolves symbolic links, so one file reached by two names compares
        // equal. It is empty when the name leads to no existing file; the linker's own name is
        // then kept.
        l.file = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
        if (l.file.isEmpty())
            l.file = QString::fromLocal8Bit(info.dli_fname);
        l.base = reinterpret_cast<quintptr>(info.dli_fbase);
    }
    return l;
}

// The loaded file of Qt's SQLite driver plugin, when it is a plugin.
QByteArray driverPluginFile()
{
    QByteArray found;
    // Returning 1 stops the walk at the first match. The plugin is found only once loaded, which
    // is why driverSqlite opens a connection before it calls this.
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            const QByteArray name(info->dlpi_name ? info->dlpi_name : "");
            if (name.contains("qsqlite")) {
                *static_cast<QByteArray *>(data) = name;
                return 1;
            }
            return 0;
        },
        &found);
    return found;
}
} // namespace

SqliteLibrary programSqlite()
{
    SqliteLibrary l = holderOf(reinterpret_cast<const void *>(&sqlite3_sourceid));
    l.sourceId = QString::fromLatin1(sqlite3_sourceid());
    return l;
}

SqliteLibrary driverSqlite()
{
    SqliteLibrary l;
    // A unique name, since addDatabase would replace a connection that already had it.
    const QString name = QStringLiteral("murva_sqlite_check_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT sqlite_source_id()")) && q.next())
                l.sourceId = q.value(0).toString();
        }
        db.close();
    }
    // The block above has ended, so db and q are gone: Qt warns when a connection is removed while
    // still in use.
    QSqlDatabase::removeDatabase(name);
    const QByteArray plugin = driverPluginFile();
    if (plugin.isEmpty())
        return l; // built into Qt: only its version can be compared
    // The symbol as the plugin resolves it: in the shared library it links
    // with, or in a copy of its own.
    if (void *h = dlopen(plugin.constData(), RTLD_LAZY | RTLD_NOLOAD)) {
        // RTLD_NOLOAD gives a handle only to what is already loaded, and dlclose below merely
        // gives that reference back. The lookup tries the plugin first and then the libraries it
        // depends on.
        const void *symbol = dlsym(h, "sqlite3_sourceid");
        // Kept aside because the next line replaces l whole.
        const QString version = l.sourceId;
        l = symbol ? holderOf(symbol) : SqliteLibrary{QString::fromLocal8Bit(plugin), 0, {}};
        l.sourceId = version;
        dlclose(h);
    }
    return l;
}

QString sqliteMismatch(const SqliteLibrary &program, const SqliteLibrary &driver)
{
    const QString lead = QStringLiteral("O MURVA não pode ser executado: ");
    const QString tail = QStringLiteral(" Reinstale o programa ou contate o administrador.");
    if (driver.sourceId.isEmpty())
        return lead + QStringLiteral("o driver SQLite do Qt não está instalado ou não abre um banco.") + tail;
    // A source id begins with a date and time, yyyy-MM-dd HH:mm:ss; those 19 characters are what
    // the message shows.
    if (driver.sourceId != program.sourceId)
        return lead
            + QStringLiteral("o programa usa o SQLite %1 e o driver SQLite do Qt usa o SQLite %2.")
                  .arg(program.sourceId.left(19), driver.sourceId.left(19))
            + tail;
    // Equal versions are not enough: two loaded copies each have their own global state. With no
    // file known for the driver, this comparison is left out.
    if (!driver.file.isEmpty() && (driver.file != program.file || driver.base != program.base))
        return lead
            + QStringLiteral("o programa e o driver SQLite do Qt usam cópias diferentes da biblioteca SQLite (%1 e %2).")
                  .arg(program.file, driver.file)
            + tail;
    return {};
}

QString sqliteLibraryProblem()
{
    static const QString problem = sqliteMismatch(programSqlite(), driverSqlite());
    return problem;
}

} // namespace murva::db
