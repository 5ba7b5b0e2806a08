// The next sample letter both sample screens propose, each with its own last
// letter.
#include "canine/AmostrasBoletim.h"

#include <gtest/gtest.h>

using namespace murva::canine;

namespace {

// Table of last code, the screen's last letter and the expected proposal. The letter is the code's
// second character: 7A15 gives B.
TEST(LetraSeguinte, FollowsTheLastCodeUpToTheScreensLastLetter)
{
    struct Caso {
        const char *ultimo;
        char limite;
        char esperada; // 0: none
    };
    // An empty code starts at A. The limit itself can still be proposed, so 7M15 gives N, but
    // nothing follows it. A digit in the letter's place, as in 7515, or a code of one character
    // gives no letter.
    const Caso casos[] = {
        {"", 'N', 'A'},     {"7A15", 'N', 'B'}, {"7M15", 'N', 'N'}, {"7N15", 'N', 0},
        {"7N15", 'O', 'O'}, {"7O15", 'O', 0},   {"7515", 'N', 0},   {"7", 'O', 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.ultimo) + " até " + c.limite);
        const auto letra = letraSeguinte(QString::fromLatin1(c.ultimo), QLatin1Char(c.limite));
        if (c.esperada)
            EXPECT_EQ(letra, QChar(QLatin1Char(c.esperada))) << c.ultimo << " " << c.limite;
        else
            EXPECT_FALSE(letra.has_value()) << c.ultimo << " " << c.limite;
    }
}

} // namespace
