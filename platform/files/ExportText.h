#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <stdexcept>

namespace murva::files {

// A file that could not be written or read. The message is in the users'
// language; the screens show their own fixed texts and may log this one.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Every dBase and text export is in the Windows ANSI code page that the old
// installations and the tools that read the files expect. A character
// outside it becomes "?".
QByteArray toWindows1252(QStringView text);
QString fromWindows1252(QByteArrayView bytes);

// The same into the end of `out`: at most `maxBytes` bytes (-1: all), one
// byte per character (a character outside the BMP is one "?").
void appendWindows1252(QStringView text, QByteArray &out, qsizetype maxBytes = -1);

// The same into `out`, which has room for `room` bytes: how many it wrote.
qsizetype putWindows1252(QStringView text, char *out, qsizetype room);

// The export text of a value (exportText()) in Windows-1252 at the end of
// `out`, at most `maxBytes` bytes: texts, integers, dates and date-times are
// written from the value itself, with no text in between.
void appendExportBytes(const QVariant &value, QByteArray &out, qsizetype maxBytes = -1);
// The same into `out`, which has room for `room` bytes: how many it wrote.
// Texts, integers, dates and date-times go straight there.
qsizetype putExportBytes(const QVariant &value, char *out, qsizetype room);

// The text form of a value in an export: integers in decimal, other numbers
// with the decimal comma, dates as "dd/mm/yyyy" with " hh:mm:ss" after them
// when the time is not midnight, texts as stored, empty for null.
QString exportText(const QVariant &value);

} // namespace murva::files
