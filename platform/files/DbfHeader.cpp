/*
 * Decodes the header and its field descriptors from raw bytes, trusting no count until it has been
 * compared with the sizes at hand. Each check makes the next step possible: the header length
 * bounds the walk over the descriptors, and their summed lengths then bound the record length. The
 * layout is filled along the way, so after a non-empty answer it may be half filled.
 */
#include "platform/files/DbfHeader.h"

#include <QtEndian>

namespace murva::files {

QString readDbfLayout(const QByteArray &head, qint64 fileSize, DbfLayout &layout)
{
    layout = DbfLayout();
    if (head.size() < 32 || fileSize < 32)
        return QStringLiteral("cabeçalho incompleto");
    const auto *d = reinterpret_cast<const uchar *>(head.constData());
    layout.level7 = (d[0] & 0x07) == 4;
    layout.records = qFromLittleEndian<quint32>(d + 4);
    layout.headerLength = qFromLittleEndian<quint16>(d + 8);
    layout.recordLength = qFromLittleEndian<quint16>(d + 10);

    const int descStart = layout.level7 ? 68 : 32;
    const int descSize = layout.level7 ? 48 : 32;
    const int nameSize = layout.level7 ? 32 : 11;
    const int typeAt = layout.level7 ? 32 : 11;
    const int lenAt = layout.level7 ? 33 : 16;
    const int decAt = layout.level7 ? 34 : 17;
    // The walk below reads up to headerLength, so those bytes must be present in `head` and not
    // just in the file.
    if (layout.headerLength < descStart + 1 || layout.headerLength > fileSize || layout.headerLength > head.size())
        return QStringLiteral("cabeçalho incompleto");

    // The descriptors run to the 0x0D mark, which must lie inside the header.
    int pos = descStart;
    // Byte 0 of a record is the deletion flag. Fields of 10 and 5 bytes get offsets 1 and 11, and
    // the sum ends at 16, the shortest record length accepted below.
    int offset = 1;
    for (;;) {
        if (pos >= layout.headerLength)
            return QStringLiteral("descritor de campo incompleto");
        if (d[pos] == 0x0D)
            break;
        if (pos + descSize > layout.headerLength)
            return QStringLiteral("descritor de campo incompleto");
        DbfLayout::Field f;
        const char *name = head.constData() + pos;
        // A name that fills its whole space has no NUL, hence the bounded length.
        f.name = QString::fromLatin1(name, int(qstrnlen(name, nameSize)));
        f.type = char(d[pos + typeAt]);
        f.length = d[pos + lenAt];
        f.decimals = d[pos + decAt];
        // For example, a low byte of 44 and a high byte of 1 make 300 characters.
        if (f.type == 'C' && !layout.level7)
            f.length += d[pos + decAt] * 256; // long character fields keep the high byte there
        f.offset = offset;
        offset += f.length;
        layout.fields.append(f);
        pos += descSize;
    }
    if (layout.fields.isEmpty())
        return QStringLiteral("tabela sem campos");
    if (layout.recordLength < 1 || layout.recordLength < offset)
        return QStringLiteral("tamanho de registro %1 menor que os campos (%2)").arg(layout.recordLength).arg(offset);
    const qint64 room = fileSize - layout.headerLength;
    // Compares with the whole records that fit after the header: with 100 bytes left and records
    // of 30, 3 pass and 4 do not. The check above keeps the divisor from being 0.
    if (qint64(layout.records) > room / layout.recordLength)
        return QStringLiteral("%1 registros declarados não cabem no arquivo").arg(layout.records);
    return {};
}

} // namespace murva::files
