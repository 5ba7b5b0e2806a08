/*
 * Pins the fixed code lists and their captions: months, positive results and categories. Callers
 * depend on the exact texts, so the expectations are written out in full, accents and capitals
 * included. Each lookup is also given input outside its list, which must yield an empty text, 0 or
 * false. The tests need no database and share no state, so they can run in any order.
 */
#include "shell/FixedCodes.h"

#include <gtest/gtest.h>

using namespace murva::shell;

TEST(FixedCodes, MonthCodesAndNamesRunJanuaryToDecember)
{
    EXPECT_EQ(labMonthCodes(), QStringList({"JA", "FV", "MR", "AB", "MA", "JN", "JL", "AG", "ST", "OT", "NV", "DZ"}));
    // Months count from 1, so 1 and 12 are the ends of the range, and 0 and 13 give an empty text.
    EXPECT_EQ(labMonthCode(1), "JA");
    EXPECT_EQ(labMonthCode(12), "DZ");
    EXPECT_EQ(labMonthCode(0), QString());
    EXPECT_EQ(labMonthCode(13), QString());
    EXPECT_EQ(monthOfLabCode("AB"), 4);
    // The reverse lookup is case-sensitive, and 0, which is no month, stands for an unknown code.
    EXPECT_EQ(monthOfLabCode("ab"), 0);
    EXPECT_EQ(monthOfLabCode("XX"), 0);
    EXPECT_EQ(monthName(3), QString::fromUtf8("Março"));
    EXPECT_EQ(monthName(2), "Fevereiro");
    EXPECT_EQ(monthName(13), QString());
}

TEST(FixedCodes, NumberedMonthListsPadToTheirWidth)
{
    // The width is a minimum: at width 1 September is "9" but October keeps both digits, "10".
    const struct {
        int width;
        int month;
        const char *item;
    } cases[] = {{2, 1, "01 - Janeiro"}, {2, 3, "03 - Março"}, {2, 9, "09 - Setembro"}, {2, 12, "12 - Dezembro"},
                 {1, 1, "1 - Janeiro"},  {1, 9, "9 - Setembro"}, {1, 10, "10 - Outubro"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1 casas, mês %2").arg(c.width).arg(c.month).toStdString());
        const QStringList items = numberedMonthNames(c.width);
        // Stops the test here on a wrong size, because at() below must not be given an index
        // outside the list.
        ASSERT_EQ(items.size(), 12);
        EXPECT_EQ(items.at(c.month - 1), QString::fromUtf8(c.item)) << c.width << " " << c.month;
    }
}

TEST(FixedCodes, PositiveLikeIsPoOrRe)
{
    // Spaces around the result are ignored but case is not: " RE " counts and "po" does not.
    const struct {
        const char *result;
        bool positive;
    } cases[] = {{"PO", true}, {"RE", true}, {" RE ", true}, {"NR", false}, {"IN", false},
                 {"MO", false}, {"po", false}, {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(isPositiveLike(QString::fromLatin1(c.result)), c.positive) << c.result;
    }
    EXPECT_EQ(positiveLikeCondition("a.resultamostra"), "(a.resultamostra in ('PO', 'RE'))");
}

TEST(FixedCodes, CategoryCaptionsInEachSpelling)
{
    // An empty caption means that the spelling does not know the code: CC has only a canine
    // caption, CPC only a spraying one. CP and RH are known to both and differ in one capital
    // letter.
    const struct {
        const char *code;
        const char *canine;
        const char *spraying;
    } cases[] = {{"CE", "CE - Censitário", "CE - Censitário"},
                 {" AM ", "AM - Amostral", "AM - Amostral"},
                 {"CP", "CP - Contra prova", "CP - Contra Prova"},
                 {"RH", "RH - Raio humano", "RH - Raio Humano"},
                 {"CC", "CC - Censitário + Coleira", ""},
                 {"TC", "TC - Troca de coleira", ""},
                 {"OC", "OC - Observação CCZ", ""},
                 {"RE", "RE - Reagente", ""},
                 {"CPC", "", "CPC - Cão positivo Censitário"},
                 {"CPA", "", "CPA - Cão positivo Amostral"},
                 {"XX", "", ""},
                 {"", "", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Without a second argument the canine spelling applies.
        EXPECT_EQ(categoryCaption(QString::fromUtf8(c.code)), QString::fromUtf8(c.canine)) << c.code;
        EXPECT_EQ(categoryCaption(QString::fromUtf8(c.code), CategorySpelling::Spraying), QString::fromUtf8(c.spraying))
            << c.code;
    }
    // The list form keeps the order of the codes it is given.
    EXPECT_EQ(categoryCaptions({"AD", "CA", "DE", "IN", "MO", "RC"}),
              QStringList({QString::fromUtf8("AD - Adoção"), QString::fromUtf8("CA - Castração"),
                           QString::fromUtf8("DE - Denúncia"), "IN - Indeterminado", "MO - Monitorar",
                           "RC - Resgate CCZ"}));
}
