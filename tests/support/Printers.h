#pragma once
// How a failing assertion prints Qt values: as text, not as the bytes of the
// object. Every test program is compiled with this header first, so that a
// QString compared anywhere reads in the failure.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest-printers.h>
#include <ostream>
#include <sstream>

// The text between quotes, with the line breaks the messages carry shown as
// \r and \n instead of breaking the failure's own lines.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"';
    for (const char c : s.toStdString()) {
        switch (c) {
        case '\r': *os << "\\r"; break;
        case '\n': *os << "\\n"; break;
        case '\t': *os << "\\t"; break;
        case '"': *os << "\\\""; break;
        case '\\': *os << "\\\\"; break;
        default: *os << c;
        }
    }
    *os << '"';
}
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << '"' << b.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (i > 0)
            *os << ", ";
        PrintTo(l.at(i), os);
    }
    *os << '}';
}
inline void PrintTo(const QDate &d, std::ostream *os)
{
    *os << (d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")).toStdString() : std::string("(data inválida)"));
}
inline void PrintTo(const QDateTime &d, std::ostream *os)
{
    *os << (d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).toStdString()
                        : std::string("(data e hora inválidas)"));
}
inline void PrintTo(const QVariant &v, std::ostream *os)
{
    if (!v.isValid()) {
        *os << "QVariant()";
        return;
    }
    *os << "QVariant(" << v.typeName() << ", ";
    if (v.typeId() == QMetaType::QStringList)
        PrintTo(v.toStringList(), os);
    else if (v.typeId() == QMetaType::QDate)
        PrintTo(v.toDate(), os);
    else if (v.typeId() == QMetaType::QDateTime)
        PrintTo(v.toDateTime(), os);
    else
        PrintTo(v.toString(), os);
    *os << ')';
}

// A literal compared with a QString prints as the text it holds, as the
// QString beside it does, not as its address.
namespace testing::internal {
template <>
class FormatForComparison<const char *, QString> {
public:
    static std::string Format(const char *value)
    {
        std::ostringstream os;
        PrintTo(QString::fromUtf8(value), &os);
        return os.str();
    }
};
template <>
class FormatForComparison<char *, QString> : public FormatForComparison<const char *, QString> {};
} // namespace testing::internal
