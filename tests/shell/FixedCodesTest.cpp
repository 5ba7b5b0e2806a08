#include "shell/FixedCodes.h"

#include <gtest/gtest.h>

using namespace murva::shell;

TEST(FixedCodes, MonthCodesAndNamesRunJanuaryToDecember)
{
    EXPECT_EQ(labMonthCodes(), QStringList({"JA", "FV", "MR", "AB", "MA", "JN", "JL", "AG", "ST", "OT", "NV", "DZ"}));
    EXPECT_EQ(labMonthCode(1), "JA");
    EXPECT_EQ(labMonthCode(12), "DZ");
    EXPECT_EQ(labMonthCode(0), QString());
    EXPECT_EQ(labMonthCode(13), QString());
    EXPECT_EQ(monthOfLabCode("AB"), 4);
    EXPECT_EQ(monthOfLabCode("ab"), 0);
    EXPECT_EQ(monthOfLabCode("XX"), 0);
    EXPECT_EQ(monthName(3), QString::fromUtf8("Março"));
    EXPECT_EQ(monthName(2), "Fevereiro");
    EXPECT_EQ(monthName(13), QString());
}

TEST(FixedCodes, PositiveLikeIsPoOrRe)
{
    const struct {
        const char *result;
        bool positive;
    } cases[] = {{"PO", true}, {"RE", true}, {" RE ", true}, {"NR", false}, {"IN", false},
                 {"MO", false}, {"po", false}, {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(isPositiveLike(QString::fromLatin1(c.result)), c.positive) << c.result;
    EXPECT_EQ(positiveLikeCondition("a.resultamostra"), "(a.resultamostra in ('PO', 'RE'))");
}

TEST(FixedCodes, CategoryCaptionsInEachSpelling)
{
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
        EXPECT_EQ(categoryCaption(QString::fromUtf8(c.code)), QString::fromUtf8(c.canine)) << c.code;
        EXPECT_EQ(categoryCaption(QString::fromUtf8(c.code), CategorySpelling::Spraying), QString::fromUtf8(c.spraying))
            << c.code;
    }
    EXPECT_EQ(categoryCaptions({"AD", "CA", "DE", "IN", "MO", "RC"}),
              QStringList({QString::fromUtf8("AD - Adoção"), QString::fromUtf8("CA - Castração"),
                           QString::fromUtf8("DE - Denúncia"), "IN - Indeterminado", "MO - Monitorar",
                           "RC - Resgate CCZ"}));
}
