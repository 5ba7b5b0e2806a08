/*
 * Feeds the same typed codes to three formatting functions and compares each with its own column.
 * The pickers' rule drops spaces before padding to five, so "9 87" gives 00987, while the
 * registers count the space and give 09 87.
 */
#include "territory/FormataQuadra.h"

#include <gtest/gtest.h>

using namespace murva::territory;

TEST(FormataQuadra, ThePickersRuleAndTheTwoRegisterVariants)
{
    struct Case {
        const char *typed;
        const char *pickers;  // FormataQuadra
        const char *blocks;   // the block register's variant
        const char *foci;     // the focus register's variant
    };
    // The two register variants part only on the empty text: one keeps it empty, the other gives
    // 00000.
    const Case cases[] = {
        {"9 87", "00987", "09 87", "09 87"},
        {"305", "00305", "00305", "00305"},
        {"12", "00012", "00012", "00012"},
        {"7", "00007", "00007", "00007"},
        {"12 3", "00123", "012 3", "012 3"},
        {"123456", "123456", "123456", "123456"},
        {"12345", "12345", "12345", "12345"},
        {"", "", "", "00000"},
        {" ", "", "0000 ", "0000 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(FormataQuadra(QString::fromLatin1(c.typed)).toStdString(), c.pickers);
        EXPECT_EQ(FormataQuadraCadastro(QString::fromLatin1(c.typed)).toStdString(), c.blocks);
        EXPECT_EQ(FormataQuadraRaio(QString::fromLatin1(c.typed)).toStdString(), c.foci);
    }
}
