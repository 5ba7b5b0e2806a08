/*
 * Builds the whole table in memory and hands it to the file in one write. The order of the bytes
 * is fixed: a 68-byte header, one 48-byte descriptor per field, the 0x0D mark, the records, then
 * 0x1A. Both lengths in the header are reckoned before a byte is appended, so the loops below must
 * add exactly that much.
 */
#include "platform/files/Dbf7Writer.h"

#include <QFile>
#include <QStringEncoder>
#include <QtEndian>

namespace murva::files {

bool writeDbf7(const QString &path, const QList<Dbf7Field> &fields, const QList<QList<QVariant>> &rows)
{
    QByteArray header(68, '\0');
    header[0] = 0x04;
    header[1] = 123;
    header[2] = 1;
    header[3] = 1;
    // Starts at 1 for the deletion flag before the fields: lengths 10 and 1 give records of 12
    // bytes, and two fields a header of 68 + 96 + 1 = 165.
    int recordLen = 1;
    for (const Dbf7Field &f : fields)
        recordLen += f.length;
    const int headerLen = 68 + 48 * int(fields.size()) + 1;
    qToLittleEndian<quint32>(quint32(rows.size()), header.data() + 4);
    qToLittleEndian<quint16>(quint16(headerLen), header.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLen), header.data() + 10);

    QByteArray out = header;
    for (const Dbf7Field &f : fields) {
        QByteArray d(48, '\0');
        // At most 31 of the 32 name bytes are used, so a NUL from the zero fill ends the name.
        const QByteArray name = f.name.toLatin1().left(31);
        std::copy(name.begin(), name.end(), d.begin());
        d[32] = f.type;
        d[33] = char(f.length);
        out += d;
    }
    out += char(0x0D);
    QStringEncoder enc("windows-1252");
    for (const auto &row : rows) {
        out += ' ';
        for (int i = 0; i < fields.size(); ++i) {
            const Dbf7Field &f = fields.at(i);
            // A row shorter than the field list is filled up with nulls.
            const QVariant v = i < row.size() ? row.at(i) : QVariant();
            QByteArray cell;
            if (f.type == 'L')
                cell = v.isNull() ? "?" : (v.toBool() ? "T" : "F");
            else if (f.type == 'N')
                cell = v.isNull() ? QByteArray() : v.toString().toLatin1().rightJustified(f.length, ' ');
            else
                cell = enc.encode(v.toString());
            // Pads or cuts the cell to exactly the field's length; otherwise later fields would
            // shift away from their places.
            out += cell.leftJustified(f.length, ' ', true);
        }
    }
    out += char(0x1A);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(out) == out.size();
}

} // namespace murva::files
