#pragma once
#include <QList>
#include <QString>

namespace murva::test {

// One row of a connection configuration table.
struct ConfigRow {
    QString alias;
    QString database;
    QString server;
    bool keep = true;
    QString appName = QStringLiteral("MURVA");
};

// Writes a configuration table with every column the program reads.
bool writeConfigTable(const QString &path, const QList<ConfigRow> &rows);

} // namespace murva::test
