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
