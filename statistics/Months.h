#pragma once
// The months as the statistics screens name them: number, name and the
// two-letter month code of the laboratory codes (the rows of mes_codLab).
#include <QDate>
#include <QString>
#include <QStringList>

namespace murva::statistics {

struct Month {
    int number;   // 1 to 12
    QString name; // "Janeiro" ... "Dezembro"
    QString code; // "JA", "FV", "MR", "AB", "MA", "JN", "JL", "AG", "ST", "OT", "NV", "DZ"
};

const QList<Month> &months();
// Name and code of a month number; empty outside 1 to 12.
QString monthName(int number);
QString monthCode(int number);

// The items of the month combos: an empty first item, then "01 - Janeiro"
// to "12 - Dezembro".
QStringList monthComboItems();
// The month number of a month combo's text: the number in its first two
// characters; false in *ok when they are not a number.
int monthOfText(const QString &text, bool *ok = nullptr);

// The first moment of the month and the first moment of the next one: a
// period that holds the whole last day.
QDateTime monthStart(int year, int month);
QDateTime nextMonthStart(int year, int month);

} // namespace murva::statistics
