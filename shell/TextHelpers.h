#pragma once
// Text helpers the registers share: proper-name capitalisation, accent
// removal.
#include <QString>
#include <QVariant>

namespace murva::shell {

// A UTF-8 literal as text, for captions and messages that carry accents.
inline QString S(const char *text) { return QString::fromUtf8(text); }

// A value that holds no text: null, or blanks only.
inline bool vazio(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Typed digits as a whole number for a column; a null number when the text
// is blank or not a number.
inline QVariant inteiroOuNulo(const QString &text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType(QMetaType::LongLong));
}

// Collapses each run of blanks to one blank, then capitalises every word:
// the first letter of the text and every letter after a blank upper case,
// the others lower case. Only the letters A to Z change case; accented
// letters keep theirs ("JOÃO" gives "JoÃo"). A run of blanks at the end
// leaves one trailing blank ("ana  " gives "Ana ").
QString FormataNomeProprio(const QString &text);

// Replaces the accented letters of Portuguese (and "ü") by their plain
// letter, keeping the case; every other character is returned unchanged.
QString RemoveAcentos(const QString &text);

} // namespace murva::shell
