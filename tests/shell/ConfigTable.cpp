#include "tests/shell/ConfigTable.h"
#include "platform/system/DataFolder.h"
#include "shell/ConfigBDE.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFileInfo>

namespace murva::test {

bool writeConfigTable(const QString &path, const QList<ConfigRow> &rows)
{
    // The program's own writer, the one an administrator uses.
    QList<shell::ConfigRow> table;
    for (const ConfigRow &r : rows) {
        shell::ConfigRow row;
        row.alias = r.alias;
        row.database = r.database;
        row.server = r.server;
        row.login = onPostgres() ? paramsFor(QStringLiteral("x")).user : QString();
        row.appName = r.appName;
        row.keepConnection = r.keep;
        table << row;
    }
    shell::TNAVUConfigBDE config;
    // The component's folder is a path of the installation, inside the data folder.
    config.Path = QDir(sys::dataFolder()).relativeFilePath(QFileInfo(path).absolutePath());
    config.Table = QFileInfo(path).fileName();
    QString message;
    return config.SalvarArquivo(table, message);
}

} // namespace murva::test
