#pragma once
// Text helpers the registers share: proper-name capitalisation, accent
// removal.
#include "platform/system/Formats.h"

#include <QString>
#include <QVariant>

namespace murva::shell {

// A UTF-8 literal as text, for captions and messages that carry accents.
inline QString S(const char *text) { return QString::fromUtf8(text); }

// A value that holds no text: null, or blanks only.
inline bool vazio(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Digits as a whole number for a column, read by the one reader of typed
// numbers; a null number when the text is blank. Meant for text already
// held to digits (a digits-only field, a list's code): text that still is
// no whole number gives a null number too, so a save that takes typed text
// from elsewhere refuses it first (ui::wholeNumberOf).
inline QVariant inteiroOuNulo(const QString &text)
{
    const std::optional<qint64> n = sys::readWholeNumber(text);
    return n ? QVariant(qlonglong(*n)) : QVariant(QMetaType(QMetaType::LongLong));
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
