#pragma once
#include "platform/files/ExportText.h"
#include "platform/files/RowSource.h"

#include <QList>
#include <QVariant>

namespace murva::files {

// A dBase III or IV table read whole: its fields and its rows (deleted rows
// left out). Text is decoded from Windows-1252 and trimmed on the right;
// numbers become qlonglong (no decimals) or double, dates QDate, logicals
// bool; a blank value is null (an invalid QVariant).
struct DbfTable {
    QList<DbfField> fields;
    QList<QVariantList> rows;

    // Index of a field by name, without regard to case; -1 when absent.
    int fieldIndex(const QString &name) const;
    QVariant value(int row, const QString &field) const;
};

// Reads the file at exactly this path, whatever the case of its extension.
// Throws FileError when it is missing or no dBase table.
DbfTable readDbf(const QString &path);

} // namespace murva::files
