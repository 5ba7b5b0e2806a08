#pragma once
#include <QList>
#include <QString>
#include <QVariant>

namespace murva::files {

// Reads a whole dBase table of level 7 (field names up to 31 characters, as
// the connection configuration tables have) or of the older levels with
// ten-character names. Small tables only: everything is read at once.
class Dbf7Reader {
public:
    struct Field {
        QString name;
        char type = 'C';
        int length = 0;
        int decimals = 0;
    };

    // False when the file is missing or is no dBase table; error() says why.
    bool open(const QString &path);

    const QList<Field> &fields() const { return m_fields; }
    // Index of a column by its full name, compared without case; -1 if absent.
    int fieldIndex(const QString &name) const;
    int rowCount() const { return int(m_rows.size()); }
    // Deleted rows are skipped. Text is trimmed on the right; numbers become
    // int or double, logicals bool, dates QDate; empty values are null.
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString &field) const;
    // The same, for a column that must be there: a missing one throws
    // FileError "Campo '<name>' não encontrado", as the old dataset layer
    // answered a field it did not have.
    QVariant fieldByName(int row, const QString &field) const;
    const QString &error() const { return m_error; }
    bool isLevel7() const { return m_level7; }

private:
    QList<Field> m_fields;
    QList<QList<QVariant>> m_rows;
    QString m_error;
    bool m_level7 = false;
};

} // namespace murva::files
