/*
 * Builds the connection parameters for the updater's database. It starts from a complete SQLite
 * setup on the embedded file and lets the settings file override it, so each early return hands
 * back usable defaults or an error text. A caller has to look at the error before using the
 * parameters.
 */
#include "updater/UpdaterSettings.h"
#include "platform/system/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace murva::updater {

QString settingsFile()
{
    return sys::mapPath(QStringLiteral("C:\\murva\\bin\\Pelmorin.ini"));
}

QString embeddedDatabaseFile()
{
    return sys::dataFolder() + QStringLiteral("/MURva_ZPDR.sqlite");
}

DatabaseSettings readDatabaseSettings()
{
    DatabaseSettings out;
    out.params.engine = db::Engine::Sqlite;
    out.params.database = embeddedDatabaseFile();
    out.params.appName = QStringLiteral("Pelmorin");

    const QString file = settingsFile();
    if (!QFileInfo::exists(file))
        return out;

    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("DadosMurva"));
    const QString engine = ini.value(QStringLiteral("Engine")).toString().trimmed().toLower();
    const QString database = ini.value(QStringLiteral("Database")).toString().trimmed();

    if (engine.isEmpty() || engine == QLatin1String("sqlite")) {
        // A relative name is resolved against the data folder, so "central/a.sqlite" becomes that
        // folder plus "/central/a.sqlite"; an empty one keeps the embedded file.
        if (!database.isEmpty())
            out.params.database = QDir::isAbsolutePath(database)
                ? database
                : QDir::cleanPath(sys::dataFolder() + QLatin1Char('/') + database);
        return out;
    }
    if (engine != QLatin1String("postgres") && engine != QLatin1String("postgresql")) {
        // The parameters still describe the embedded SQLite file here; only the error tells this
        // case from a valid default.
        out.error = QStringLiteral("Tipo de banco de dados desconhecido em %1: \"%2\".").arg(file, engine);
        return out;
    }
    out.params.engine = db::Engine::Postgres;
    out.params.database = database;
    out.params.host = ini.value(QStringLiteral("Host")).toString().trimmed();
    bool ok = false;
    const int port = ini.value(QStringLiteral("Port")).toInt(&ok);
    // A missing, non-numeric, zero or negative port becomes -1.
    out.params.port = ok && port > 0 ? port : -1;
    out.params.user = ini.value(QStringLiteral("User")).toString().trimmed();
    // Not trimmed, unlike the other values, because blanks may belong to a password.
    out.params.password = ini.value(QStringLiteral("Password")).toString();
    if (database.isEmpty())
        out.error = QStringLiteral("Falta o nome do banco de dados (Database) em %1.").arg(file);
    return out;
}

} // namespace murva::updater
