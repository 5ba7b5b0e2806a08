#pragma once
// Codes the canine, laboratory and statistics screens fix in the same way,
// defined once: the laboratory's month codes and the month names.
#include <QString>
#include <QStringList>

namespace murva::shell {

// "JA", "FV", "MR", "AB", "MA", "JN", "JL", "AG", "ST", "OT", "NV", "DZ":
// January to December, characters 2 and 3 of a laboratory code (the rows
// of mes_codLab).
const QStringList &labMonthCodes();
// 1..12 to its code; empty outside.
QString labMonthCode(int month);
// The month of a code ("AB" 4); 0 when it is none.
int monthOfLabCode(const QString &code);

// "Janeiro" to "Dezembro".
const QStringList &monthNames();
// 1..12 to its name; empty outside.
QString monthName(int month);
// The twelve names as the month lists show them, each after its number and
// " - ", the number padded with zeros to the width: "01 - Janeiro" (width 2),
// "1 - Janeiro" (width 1).
QStringList numberedMonthNames(int width);

// A result that counts as positive: "PO" or "RE" (trimmed text).
bool isPositiveLike(const QString &result);
// The same rule as an SQL condition over a column expression taken from
// the code: "(<column> in ('PO', 'RE'))".
QString positiveLikeCondition(const QString &column);

// How a screen spells a bulletin category's caption: the canine, laboratory
// and statistics screens write "CP - Contra prova" and "RH - Raio humano";
// the spraying screens write "CP - Contra Prova" and "RH - Raio Humano" and
// add the positive-dog categories CPA and CPC.
enum class CategorySpelling { Canine, Spraying };

// "CE" to "CE - Censitário" (the code trimmed); empty for a code that has no
// caption in that spelling.
QString categoryCaption(const QString &code, CategorySpelling spelling = CategorySpelling::Canine);
// The captions of the codes, in the order given.
QStringList categoryCaptions(const QStringList &codes, CategorySpelling spelling = CategorySpelling::Canine);

} // namespace murva::shell
