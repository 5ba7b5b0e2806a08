/*
 * Keeps the fixed month, result and category codes and the small conversions over them. Month
 * lookups index two twelve-entry lists in calendar order, so a month's number is its position plus
 * one; reordering a list would change the meaning of every number. The lists are built on first
 * use and handed out by reference. Category captions come from one of two tables, chosen by
 * spelling and code, and an unknown code gives empty text instead of an error.
 */
#include "shell/FixedCodes.h"

#include <QHash>

namespace murva::shell {

const QStringList &labMonthCodes()
{
    static const QStringList codes = {QStringLiteral("JA"), QStringLiteral("FV"), QStringLiteral("MR"),
                                      QStringLiteral("AB"), QStringLiteral("MA"), QStringLiteral("JN"),
                                      QStringLiteral("JL"), QStringLiteral("AG"), QStringLiteral("ST"),
                                      QStringLiteral("OT"), QStringLiteral("NV"), QStringLiteral("DZ")};
    return codes;
}

// The range test keeps at() inside the list: 4 reads index 3, "AB", while 0 and 13 give an empty
// string.
QString labMonthCode(int month) { return month >= 1 && month <= 12 ? labMonthCodes().at(month - 1) : QString(); }

// indexOf gives -1 for an unknown code, which the + 1 turns into 0; "AB" at index 3 gives 4. The
// match is exact, so "ab" or a padded code also gives 0.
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

// The width is a minimum: at width 2, month 1 becomes "01" and 10 stays "10"; at width 1 no zero
// is added and 10 is still written in full.
QStringList numberedMonthNames(int width)
{
    QStringList items;
    for (int m = 1; m <= 12; ++m)
        items << QStringLiteral("%1 - %2").arg(m, width, 10, QLatin1Char('0')).arg(monthName(m));
    return items;
}

// Trimming lets padded column text such as "PO " match; the case must still be exact. The two
// codes are repeated in positiveLikeCondition, so a change to one needs the same change in the
// other.
bool isPositiveLike(const QString &result)
{
    const QString r = result.trimmed();
    return r == QLatin1String("PO") || r == QLatin1String("RE");
}

// The column goes into the SQL unescaped, so it must be an expression written in code. The outer
// parentheses let the condition be joined with AND, OR or NOT as it stands.
QString positiveLikeCondition(const QString &column)
{
    return QStringLiteral("(%1 in ('PO', 'RE'))").arg(column);
}

QString categoryCaption(const QString &code, CategorySpelling spelling)
{
    static const QHash<QString, QString> canine = {
        {QStringLiteral("AD"), QStringLiteral("Adoção")},
        {QStringLiteral("AM"), QStringLiteral("Amostral")},
        {QStringLiteral("CA"), QStringLiteral("Castração")},
        {QStringLiteral("CC"), QStringLiteral("Censitário + Coleira")},
        {QStringLiteral("CE"), QStringLiteral("Censitário")},
        {QStringLiteral("CP"), QStringLiteral("Contra prova")},
        {QStringLiteral("DE"), QStringLiteral("Denúncia")},
        {QStringLiteral("IN"), QStringLiteral("Indeterminado")},
        {QStringLiteral("MO"), QStringLiteral("Monitorar")},
        {QStringLiteral("OC"), QStringLiteral("Observação CCZ")},
        {QStringLiteral("RC"), QStringLiteral("Resgate CCZ")},
        {QStringLiteral("RE"), QStringLiteral("Reagente")},
        {QStringLiteral("RH"), QStringLiteral("Raio humano")},
        {QStringLiteral("TC"), QStringLiteral("Troca de coleira")},
    };
    // The spraying screens know ten categories: six spelt as above, two
    // with a capital, and the two positive-dog categories.
    static const QStringList sprayingAsCanine = {QStringLiteral("AM"), QStringLiteral("CA"), QStringLiteral("CE"),
                                                 QStringLiteral("DE"), QStringLiteral("IN"), QStringLiteral("MO")};
    static const QHash<QString, QString> spraying = {
        {QStringLiteral("CP"), QStringLiteral("Contra Prova")},
        {QStringLiteral("CPA"), QStringLiteral("Cão positivo Amostral")},
        {QStringLiteral("CPC"), QStringLiteral("Cão positivo Censitário")},
        {QStringLiteral("RH"), QStringLiteral("Raio Humano")},
    };
    const QString c = code.trimmed();
    // In the spraying spelling, "AM" is in the shared list and takes the canine caption, "CP"
    // comes from the spraying table as "Contra Prova", and "AD" is in neither, so its name is
    // empty.
    const QString name = spelling == CategorySpelling::Canine || sprayingAsCanine.contains(c) ? canine.value(c)
                                                                                             : spraying.value(c);
    return name.isEmpty() ? QString() : c + QStringLiteral(" - ") + name;
}

// A code without a caption still adds an empty entry, so each caption keeps the position of its
// code.
QStringList categoryCaptions(const QStringList &codes, CategorySpelling spelling)
{
    QStringList captions;
    for (const QString &code : codes)
        captions << categoryCaption(code, spelling);
    return captions;
}

} // namespace murva::shell
