#pragma once
#include <QList>
#include <QString>
#include <QVariant>

namespace murva::files {

// Writes a small dBase level-7 table (field names up to 31 characters), as
// the connection configuration tables are. Types: 'C' text (Windows-1252),
// 'N' number, 'L' logical. The whole file is written at once; false when it
// could not be.
struct Dbf7Field {
    QString name;
    char type;
    int length;
};
bool writeDbf7(const QString &path, const QList<Dbf7Field> &fields, const QList<QList<QVariant>> &rows);

} // namespace murva::files
