#pragma once
#include <QList>
#include <QString>
#include <QVariant>

namespace murva::test {

// Writes a small dBase level-7 table (long field names), as the tools that
// edit the connection configuration tables do. Types: 'C' text, 'N' number,
// 'L' logical.
struct Dbf7Field {
    QString name;
    char type;
    int length;
};
bool writeDbf7(const QString &path, const QList<Dbf7Field> &fields, const QList<QList<QVariant>> &rows);

} // namespace murva::test
