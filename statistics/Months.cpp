/*
 * Keeps one table of the twelve months, built on first use, and answers name, code and combo
 * lookups from it. Reading a combo text back relies on the two-digit number that monthComboItems
 * puts in front, and the two period functions give the start of a month and its exclusive end.
 */
#include "statistics/Months.h"

#include "shell/FixedCodes.h"

namespace murva::statistics {

const QList<Month> &months()
{
    static const QList<Month> list = [] {
        QList<Month> l;
        for (int m = 1; m <= 12; ++m)
            l.append({m, shell::monthName(m), shell::labMonthCode(m)});
        return l;
    }();
    return list;
}

QString monthName(int number)
{
    return number >= 1 && number <= 12 ? months().at(number - 1).name : QString();
}

QString monthCode(int number)
{
    return number >= 1 && number <= 12 ? months().at(number - 1).code : QString();
}

QStringList monthComboItems()
{
    QStringList items{QString()};
    for (const Month &m : months())
        items << QStringLiteral("%1 - %2").arg(m.number, 2, 10, QLatin1Char('0')).arg(m.name);
    return items;
}

int monthOfText(const QString &text, bool *ok)
{
    bool good = false;
    // "10 - Outubro" gives 10; the empty first item gives 0 with false in *ok.
    const int n = text.left(2).trimmed().toInt(&good);
    if (ok)
        *ok = good;
    return good ? n : 0;
}

QDateTime monthStart(int year, int month)
{
    return QDateTime(QDate(year, month, 1), QTime(0, 0));
}

QDateTime nextMonthStart(int year, int month)
{
    // For December 2023 this is 1 January 2024.
    return monthStart(year, month).addMonths(1);
}

} // namespace murva::statistics
