#pragma once
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>

namespace murva::test {

// The version table as the main program's schema creates it.
inline void createVersionTable(const QSqlDatabase &db)
{
    // As the main program leaves it: with its schema's mark.
    db::ensureSchema(db, db::SchemaTarget::Main);
}

// The one version row (none when ver is null).
inline void setVersionRow(const QSqlDatabase &db, const QVariant &ver, const QString &script)
{
    db::execute(db, QStringLiteral("DELETE FROM ControleVer"));
    if (ver.isNull())
        return;
    db::execute(db,
                QStringLiteral("INSERT INTO ControleVer (CodControleVer, Ver, Descricao, Data, script) "
                               "VALUES (1, :ver, :descricao, :data, :script)"),
                {{QStringLiteral("ver"), ver},
                 {QStringLiteral("descricao"), QStringLiteral("Versão de teste")},
                 {QStringLiteral("data"), QDateTime(QDate(2024, 5, 2), QTime(8, 30))},
                 {QStringLiteral("script"), script}});
}

// Points the updater's settings file of the data folder at a database.
inline void writeUpdaterSettings(const TempHome &home, const db::ConnectionParams &p)
{
    QString ini = QStringLiteral("[DadosMurva]\n");
    if (p.engine == db::Engine::Postgres) {
        ini += QStringLiteral("Engine=postgres\nDatabase=%1\nHost=%2\nPort=%3\nUser=%4\n")
                   .arg(p.database, p.host, QString::number(p.port), p.user);
    } else {
        ini += QStringLiteral("Engine=sqlite\nDatabase=%1\n").arg(p.database);
    }
    home.write(QStringLiteral("Bin/Pelmorin.ini"), ini.toUtf8());
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace murva::test
