#include "platform/files/Dbf7Reader.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>
#include <QtEndian>
#include <cstring>

namespace murva::files {

namespace {

QString decodeText(const QByteArray &bytes)
{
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
    u ^= 0x80000000u;
    return qint32(u);
}

double decodeDouble(const char *p)
{
    quint64 u = qFromBigEndian<quint64>(p);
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
        while (!t.isEmpty() && (t.endsWith(' ') || t.endsWith('\0')))
            t.chop(1);
        return decodeText(t);
    }
    case 'N':
    case 'F': {
        const QByteArray t = raw.trimmed();
        if (t.isEmpty() || t.startsWith('*'))
            return {};
        bool ok = false;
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
        return QDate::fromString(QString::fromLatin1(t), QStringLiteral("yyyyMMdd"));
    }
    case 'I':
    case '+':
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
    const QByteArray data = f.readAll();
    if (data.size() < 32) {
        m_error = QStringLiteral("arquivo dBase inválido");
        return false;
    }
    const auto *d = reinterpret_cast<const uchar *>(data.constData());
    m_level7 = (d[0] & 0x07) == 4;
    const quint32 records = qFromLittleEndian<quint32>(d + 4);
    const quint16 headerLen = qFromLittleEndian<quint16>(d + 8);
    const quint16 recordLen = qFromLittleEndian<quint16>(d + 10);

    const int descStart = m_level7 ? 68 : 32;
    const int descSize = m_level7 ? 48 : 32;
    const int nameSize = m_level7 ? 32 : 11;
    const int typeAt = m_level7 ? 32 : 11;
    const int lenAt = m_level7 ? 33 : 16;
    const int decAt = m_level7 ? 34 : 17;
    for (int pos = descStart; pos + descSize <= headerLen && pos < data.size() && d[pos] != 0x0D;
         pos += descSize) {
        Field fl;
        const char *name = data.constData() + pos;
        fl.name = QString::fromLatin1(name, int(qstrnlen(name, nameSize)));
        fl.type = char(d[pos + typeAt]);
        fl.length = d[pos + lenAt];
        fl.decimals = d[pos + decAt];
        if (fl.type == 'C' && !m_level7)
            fl.length += d[pos + decAt] * 256; // long character fields keep the high byte there
        m_fields.append(fl);
    }
    if (m_fields.isEmpty()) {
        m_error = QStringLiteral("arquivo dBase sem campos");
        return false;
    }
    for (quint32 r = 0; r < records; ++r) {
        const qsizetype start = qsizetype(headerLen) + qsizetype(r) * recordLen;
        if (start + recordLen > data.size())
            break;
        const char *rec = data.constData() + start;
        if (rec[0] == '*')
            continue;
        QList<QVariant> row;
        int offset = 1;
        for (const Field &fl : std::as_const(m_fields)) {
            row.append(offset + fl.length <= recordLen ? decodeValue(fl, rec + offset) : QVariant());
            offset += fl.length;
        }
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
    return value(row, fieldIndex(field));
}

} // namespace murva::files
