#pragma once
// The layout a dBase file declares in its header, checked against the file
// itself before anything is read or allocated by its counts: a header or a
// field descriptor cut short, a record length of 0 or shorter than its
// fields, or more records than the file holds is a damaged file.
#include <QByteArray>
#include <QList>
#include <QString>

namespace murva::files {

struct DbfLayout {
    struct Field {
        QString name;
        char type = 'C';
        int length = 0;
        int decimals = 0;
        int offset = 0; // within the record, after the deletion flag
    };
    bool level7 = false;
    quint32 records = 0;
    int headerLength = 0;
    int recordLength = 0;
    QList<Field> fields;
};

// The longest header a dBase file can declare (its length is 16 bits).
constexpr int kDbfMaxHeader = 65535;

// `head`: the file's first bytes (at least the declared header, or all of a
// shorter file); `fileSize`: the whole file's size. Empty when the layout is
// sound, else why it is not.
QString readDbfLayout(const QByteArray &head, qint64 fileSize, DbfLayout &layout);

} // namespace murva::files
