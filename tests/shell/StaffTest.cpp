/*
 * Fills the staff table with chosen codes and checks which one is offered next: the smallest
 * positive number no row uses, whatever the row's district or status. Codes 1, 2 and 4 give 3.
 */
#include "platform/db/Query.h"
#include "shell/Staff.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace murva;

TEST(Staff, LowestFreeCodeOverEveryDistrictAndStatus)
{
    test::TestDatabase tdb;
    tdb.createSchema();
    struct Case {
        std::vector<std::tuple<int, int, const char *>> rows; // code, district, Controle
        int expected;
    };
    const Case cases[] = {
        {{}, 1},
        {{{1, 0, "A"}, {2, 1000, "A"}, {4, 2000, "A"}}, 3},
        {{{1, 0, "A"}, {2, 1000, "A"}, {3, 2000, "A"}}, 4},
        {{{1, 0, "A"}, {2, 0, "E"}, {3, 0, "A"}}, 4},      // an inactive row keeps its code
        {{{2, 0, "A"}, {3, 0, "A"}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.rows));
        // The schema is made once for all cases, so rows left by the case before would occupy
        // codes in this one.
        db::execute(tdb.db(), "DELETE FROM qe701006");
        for (const auto &[code, district, controle] : c.rows)
            db::execute(tdb.db(), "INSERT INTO qe701006 (cdauxsan, nridedis, Controle) VALUES (:c, :d, :s)",
                        {{"c", code}, {"d", district}, {"s", controle}});
        EXPECT_EQ(shell::menorCodigoLivre(tdb.db()), c.expected);
    }
}
