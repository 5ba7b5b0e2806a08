#include "statistics/Months.h"

namespace murva::statistics {

const QList<Month> &months()
{
    static const QList<Month> list = {
        {1, QStringLiteral("Janeiro"), QStringLiteral("JA")},   {2, QStringLiteral("Fevereiro"), QStringLiteral("FV")},
        {3, QStringLiteral("Março"), QStringLiteral("MR")},     {4, QStringLiteral("Abril"), QStringLiteral("AB")},
        {5, QStringLiteral("Maio"), QStringLiteral("MA")},      {6, QStringLiteral("Junho"), QStringLiteral("JN")},
        {7, QStringLiteral("Julho"), QStringLiteral("JL")},     {8, QStringLiteral("Agosto"), QStringLiteral("AG")},
        {9, QStringLiteral("Setembro"), QStringLiteral("ST")},  {10, QStringLiteral("Outubro"), QStringLiteral("OT")},
        {11, QStringLiteral("Novembro"), QStringLiteral("NV")}, {12, QStringLiteral("Dezembro"), QStringLiteral("DZ")},
    };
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
    return monthStart(year, month).addMonths(1);
}

} // namespace murva::statistics
