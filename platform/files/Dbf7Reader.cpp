/*
 * Reads a whole dBase table into memory and serves its cells as QVariants. The layout comes from
 * readDbfLayout; open then decodes the records field by field into m_rows, and the lookups only
 * read what it stored. Each row holds its values in the order of m_fields, so an index from
 * fieldIndex fits them all. A new open discards the previous table first, and a failed one leaves
 * no rows and a message in m_error.
 */
#include "platform/files/Dbf7Reader.h"
#include "platform/files/DbfHeader.h"
#include "platform/files/ExportText.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QtEndian>
#include <cstring>

namespace murva::files {

namespace {

QString decodeText(const QByteArray &bytes)
{
    // Without this codec Latin-1 stands in, which differs only in bytes 0x80 to 0x9F: the euro
    // sign, 0x80, would be lost.
    QStringDecoder dec("windows-1252");
    if (!dec.isValid())
        return QString::fromLatin1(bytes);
    return dec.decode(bytes);
}

// Level 7 stores integers and doubles big-endian with the sign bit flipped,
// so that the bytes sort like the numbers.
qint32 decodeLong(const char *p)
{
    quint32 u = qFromBigEndian<quint32>(p);
    // Bytes 80 00 00 05 give 5, and 7F FF FF FF give -1.
    u ^= 0x80000000u;
    return qint32(u);
}

double decodeDouble(const char *p)
{
    quint64 u = qFromBigEndian<quint64>(p);
    // A set top bit marks a positive number, where only that bit was flipped; a negative one had
    // all its bits inverted, so that larger magnitudes sort lower. 1.0 is stored as
    // BFF0000000000000 and -1.0 as 400FFFFFFFFFFFFF.
    if (u & 0x8000000000000000ull)
        u ^= 0x8000000000000000ull;
    else
        u = ~u;
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

QVariant decodeValue(const Dbf7Reader::Field &f, const char *p)
{
    const QByteArray raw(p, f.length);
    switch (f.type) {
    case 'C': {
        QByteArray t = raw;
        // Only trailing padding goes; leading spaces stay. A blank field gives an empty string,
        // not an invalid QVariant.
        while (!t.isEmpty() && (t.endsWith(' ') || t.endsWith('\0')))
            t.chop(1);
        return decodeText(t);
    }
    case 'N':
    case 'F': {
        const QByteArray t = raw.trimmed();
        // Asterisks fill a field whose number did not fit; it reads as no value, like a blank.
        if (t.isEmpty() || t.startsWith('*'))
            return {};
        bool ok = false;
        // 42 becomes an int and 3000000000 a qlonglong; digits beyond 64 bits fail here and fall
        // through to double.
        if (f.decimals == 0 && !t.contains('.')) {
            const qlonglong v = t.toLongLong(&ok);
            if (ok)
                return (v >= INT_MIN && v <= INT_MAX) ? QVariant(int(v)) : QVariant(v);
        }
        const double d = t.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case 'L': {
        const char c = raw.isEmpty() ? '?' : raw.at(0);
        if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
            return true;
        if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
            return false;
        return {};
    }
    case 'D': {
        const QByteArray t = raw.trimmed();
        if (t.isEmpty())
            return {};
        // Text that is no real date gives a null QDate, whereas a blank gives an invalid QVariant.
        return QDate::fromString(QString::fromLatin1(t), QStringLiteral("yyyyMMdd"));
    }
    case 'I':
    case '+':
        // decodeLong reads four bytes whatever the field's length, hence the check.
        if (f.length == 4)
            return decodeLong(p);
        return {};
    case 'O':
        if (f.length == 8)
            return decodeDouble(p);
        return {};
    default:
        return {};
    }
}

} // namespace

bool Dbf7Reader::open(const QString &path)
{
    m_fields.clear();
    m_rows.clear();
    m_error.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return false;
    }
    // A configuration table is small; the file's own size bounds the read.
    const QByteArray data = f.readAll();
    DbfLayout layout;
    const QString damage = readDbfLayout(data, data.size(), layout);
    if (!damage.isEmpty()) {
        m_error = QStringLiteral("Arquivo dBase inválido %1: %2").arg(QDir::toNativeSeparators(path), damage);
        return false;
    }
    m_level7 = layout.level7;
    for (const DbfLayout::Field &lf : std::as_const(layout.fields))
        m_fields.append({lf.name, lf.type, lf.length, lf.decimals});
    m_rows.reserve(qsizetype(layout.records));
    for (quint32 r = 0; r < layout.records; ++r) {
        // r is widened before the multiplication so that the offset does not wrap at 32 bits. With
        // a header of 100 bytes and records of 20, record 3 starts at byte 160.
        const char *rec = data.constData() + qsizetype(layout.headerLength) + qsizetype(r) * layout.recordLength;
        // An asterisk in the first byte marks a deleted record. Skipping it means that row numbers
        // count the records kept, not positions in the file.
        if (rec[0] == '*')
            continue;
        QList<QVariant> row;
        row.reserve(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i)
            row.append(decodeValue(m_fields.at(i), rec + layout.fields.at(i).offset));
        m_rows.append(row);
    }
    return true;
}

int Dbf7Reader::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Dbf7Reader::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return {};
    return m_rows.at(row).at(field);
}

QVariant Dbf7Reader::value(int row, const QString &field) const
{
    // An unknown name becomes index -1 and so an invalid QVariant; fieldByName throws instead.
    return value(row, fieldIndex(field));
}

QVariant Dbf7Reader::fieldByName(int row, const QString &field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw FileError(QStringLiteral("Campo '%1' não encontrado").arg(field));
    return value(row, i);
}

} // namespace murva::files
