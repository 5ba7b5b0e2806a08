// The laboratory's fixed rules: the code format, the sample code, the fixed
// lists and the keys.
#include "laboratory/LabRules.h"
#include "tests/laboratory/LabFixture.h"

using namespace murva;
using laboratory::LabRules;

namespace {

// The typed text is kept as a plain pointer, which suits the string literals used below.
struct CodeCase {
    const char *typed;
    LabRules::CodeCheck expected;
};

// Each case is named by the code typed and what it should be.
void PrintTo(const CodeCase &c, std::ostream *os)
{
    // Indexed by the enumerator's value, so the names must stay in the order of CodeCheck; a new
    // enumerator needs its name here too.
    static const char *const names[] = {"valido", "invalido", "mes invalido"};
    *os << '"' << c.typed << "\" " << names[int(c.expected)];
}

class CodeCheckTest : public ::testing::TestWithParam<CodeCase> {};

// Runs once for each entry in the list below.
TEST_P(CodeCheckTest, FormatOfTheLaboratoryCode)
{
    EXPECT_EQ(LabRules::checkCode(QString::fromUtf8(GetParam().typed)), GetParam().expected) << GetParam().typed;
}

// A valid code is a digit, a two-letter month and a number, with outer blanks ignored: "5AB12" is
// 5, AB, 12. "7ZZ9" has that shape but no such month, so it gets its own answer; "4JNA1" has a
// letter too many and "1JA" lacks the number.
INSTANTIATE_TEST_SUITE_P(Codes, CodeCheckTest,
                         ::testing::Values(CodeCase{"7ZZ9", LabRules::CodeCheck::InvalidMonth},
                                           CodeCase{"1XX5", LabRules::CodeCheck::InvalidMonth},
                                           CodeCase{"4JNA1", LabRules::CodeCheck::Invalid},
                                           CodeCase{"XJA9", LabRules::CodeCheck::Invalid},
                                           CodeCase{"AJA5", LabRules::CodeCheck::Invalid},
                                           CodeCase{"1JA", LabRules::CodeCheck::Invalid},
                                           CodeCase{"", LabRules::CodeCheck::Invalid},
                                           CodeCase{"5AB12", LabRules::CodeCheck::Valid},
                                           CodeCase{"1JA5", LabRules::CodeCheck::Valid},
                                           CodeCase{"0DZ120", LabRules::CodeCheck::Valid},
                                           CodeCase{" 3MR7 ", LabRules::CodeCheck::Valid}));

TEST(LabRules, MessagesOfTheChecks)
{
    EXPECT_EQ(LabRules::codeMessage(LabRules::CodeCheck::Invalid), "Código do laboratório inválido.");
    EXPECT_EQ(LabRules::codeMessage(LabRules::CodeCheck::InvalidMonth),
              "Código do laboratório inválido. Verifique o mês corretamete.");
}

// The first digit times 1000 is the district and the digits from the third character on are the
// bulletin: "5B1234" gives 5000 and 1234. Failure is -1 because 0 is a real district.
TEST(LabRules, SampleCodeGivesDistrictAndBulletin)
{
    EXPECT_EQ(LabRules::sampleDistrict("5B1234"), 5000);
    EXPECT_EQ(LabRules::sampleBulletin("5B1234"), 1234);
    EXPECT_EQ(LabRules::sampleDistrict("0A7"), 0);
    EXPECT_EQ(LabRules::sampleDistrict("XA7"), -1);
    EXPECT_EQ(LabRules::sampleBulletin("5B"), -1);
}

// An item's key is the number before the dash. Month items count from 0, so index 11 is December,
// while monthCode counts from 1.
TEST(LabRules, FixedListsAndTheirKeys)
{
    ASSERT_EQ(LabRules::districtItems().size(), 10);
    EXPECT_EQ(LabRules::districtOfItem("0000 - NAVU CENTRAL / CCZ"), 0);
    EXPECT_EQ(LabRules::districtOfItem(LabRules::districtItems().last()), 9000);
    EXPECT_EQ(LabRules::itemOfDistrict(3000), "3000 - D. S. LESTE");
    EXPECT_EQ(LabRules::keyOfItem("123 - ELISA"), 123);
    EXPECT_EQ(LabRules::monthItems().at(11), "12 - Dezembro");
    EXPECT_EQ(LabRules::monthCode(4), "AB");
    EXPECT_EQ(LabRules::monthOfCode("DZ"), 12);
}

class LabKeysTest : public test::LabFixture {};

// The month codes exist both in the program and in mes_codLab, so a change to one must be made in
// the other.
TEST_F(LabKeysTest, MonthCodesAgreeWithTheTable)
{
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(db::trimmed(scalar("SELECT mes_char FROM mes_codLab WHERE mes_int = :m", {{"m", m}})),
                  LabRules::monthCode(m));
}

// An empty scope starts at 1. With key 4 in survey 1 the next is 5, while survey 2, still empty,
// gives 1.
TEST_F(LabKeysTest, KeysTakeTheLargestInTheirScopePlusOne)
{
    EXPECT_EQ(LabRules::nextKey(db(), LabRules::Table::LoteExame), 1);
    exec("INSERT INTO lote_exame (Id_lote_exame) VALUES (7)");
    EXPECT_EQ(LabRules::nextKey(db(), LabRules::Table::LoteExame), 8);
    exec("INSERT INTO ExameParticular (CodExPar, numinca) VALUES (4, 1)");
    EXPECT_EQ(LabRules::nextKey(db(), LabRules::Table::ExameParticular, {{"numinca", 1}}), 5);
    EXPECT_EQ(LabRules::nextKey(db(), LabRules::Table::ExameParticular, {{"numinca", 2}}), 1);
}

} // namespace
