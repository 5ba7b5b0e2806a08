#include "shell/FixedCodes.h"

namespace murva::shell {

const QStringList &labMonthCodes()
{
    static const QStringList codes = {QStringLiteral("JA"), QStringLiteral("FV"), QStringLiteral("MR"),
                                      QStringLiteral("AB"), QStringLiteral("MA"), QStringLiteral("JN"),
                                      QStringLiteral("JL"), QStringLiteral("AG"), QStringLiteral("ST"),
                                      QStringLiteral("OT"), QStringLiteral("NV"), QStringLiteral("DZ")};
    return codes;
}

QString labMonthCode(int month) { return month >= 1 && month <= 12 ? labMonthCodes().at(month - 1) : QString(); }

int monthOfLabCode(const QString &code) { return int(labMonthCodes().indexOf(code)) + 1; }

const QStringList &monthNames()
{
    static const QStringList names = {QStringLiteral("Janeiro"),  QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                                      QStringLiteral("Abril"),    QStringLiteral("Maio"),      QStringLiteral("Junho"),
                                      QStringLiteral("Julho"),    QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
                                      QStringLiteral("Outubro"),  QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
    return names;
}

QString monthName(int month) { return month >= 1 && month <= 12 ? monthNames().at(month - 1) : QString(); }

bool isPositiveLike(const QString &result)
{
    const QString r = result.trimmed();
    return r == QLatin1String("PO") || r == QLatin1String("RE");
}

QString positiveLikeCondition(const QString &column)
{
    return QStringLiteral("(%1 in ('PO', 'RE'))").arg(column);
}

} // namespace murva::shell
