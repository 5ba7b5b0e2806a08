/*
 * Checks the lookup that finds coordinates for a street and house number, against a small table of
 * properties filled anew for each test. One test sends a table of addresses through both the batch
 * and the single form, holds the two against each other and then the single answer against the
 * expected one. The other narrows the permitted distance and reads the same table through the
 * central connection. The expected values follow from the rows SetUp inserts, so a changed row
 * there means rechecking the cases.
 */
#include "platform/db/Query.h"
#include "territory/PesquisaXY.h"
#include "tests/schema/SchemaFixture.h"

#include <gtest/gtest.h>

using namespace murva;
using territory::ResultadoPesquisaXY;

namespace {

class PesquisaXY : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbs = std::make_unique<test::SystemDatabases>();
        // Street 10: even numbers 80, 100, 150, 250, 300A (with a letter) and
        // 400 (no coordinates); odd numbers 101 and 103. Street 20 has none.
        struct Row {
            const char *imov;
            QVariant x, y;
        };
        // House numbers are stored as text, padded with zeros to five digits and with any letter
        // after them. Lookups have to match that form, not a plain integer.
        const Row rows[] = {{"00080", 1.5, -1.5}, {"00100", 2.5, -2.5}, {"00101", 3.5, -3.5}, {"00103", 4.5, -4.5},
                            {"00150", 5.5, -5.5}, {"00250", 6.5, -6.5}, {"00300A", 7.5, -7.5}, {"00400", {}, {}}};
        for (const Row &r : rows)
            db::execute(dbs->padrao(),
                        "INSERT INTO LogradouroImovel (Num_Logr, Num_Imov, Val_Cood_X, Val_Cood_Y) VALUES (10, :i, :x, :y)",
                        {{"i", r.imov}, {"x", r.x}, {"y", r.y}});
        // A lookup that ignored the street would find this 120 when asked for number 120 of street
        // 10, and answer EXATO where the nearest number, 100, is expected.
        db::execute(dbs->padrao(),
                    "INSERT INTO LogradouroImovel (Num_Logr, Num_Imov, Val_Cood_X, Val_Cood_Y) VALUES (30, '00120', 9, -9)");
        // Street 40: number 500 only with letters after it, written B before
        // A; 99990 at the top of the numbers; 700 given as text.
        for (const Row &r : {Row{"00500B", 11.5, -11.5}, Row{"00500A", 12.5, -12.5}, Row{"99990", 13.5, -13.5},
                             Row{"00700", "14.5", "-14.5"}})
            db::execute(dbs->padrao(),
                        "INSERT INTO LogradouroImovel (Num_Logr, Num_Imov, Val_Cood_X, Val_Cood_Y) VALUES (40, :i, :x, :y)",
                        {{"i", r.imov}, {"x", r.x}, {"y", r.y}});
    }
    std::unique_ptr<test::SystemDatabases> dbs;
};

} // namespace

TEST_F(PesquisaXY, TellsExactNearAndTooFarApart)
{
    struct Case {
        const char *what;
        int logr, numero;
        QVariant aprx;       // the number used when not the one asked for
        QVariant x;          // null: no coordinates; y is always -x here
        const char *rotulo;
    };
    // The distances decide the results. On street 10, 90 lies 10 from both 80 and 100 and takes
    // 100; 251 is 1 from 250, but its nearest odd number, 103, is 148 away and too far; 400 skips
    // its own row and accepts 300A at exactly 100.
    const Case cases[] = {
        {"the number exists", 10, 100, {}, 2.5, "EXATO"},
        {"the number exists with a letter after it", 10, 300, {}, 7.5, "EXATO"},
        {"the nearest on the same side", 10, 120, 100, 2.5, "APROXIMADO"},
        {"equally near: the higher number", 10, 90, 100, 2.5, "APROXIMADO"},
        {"an odd number takes an odd neighbour", 10, 107, 103, 4.5, "APROXIMADO"},
        {"a number without coordinates counts as missing; the window's edge is near enough", 10, 400, 300, 7.5, "APROXIMADO"},
        {"only the other side is near", 10, 251, {}, {}, "DISTANCIA EXCESSIVA"},
        {"nothing within the distance", 10, 600, {}, {}, "DISTANCIA EXCESSIVA"},
        {"a street with no properties", 20, 100, {}, {}, "DISTANCIA EXCESSIVA"},
        {"another street's number", 30, 122, 120, 9.0, "APROXIMADO"},
        {"of two lettered texts of the number, the first in text order", 40, 500, {}, 12.5, "EXATO"},
        {"near a number that is only lettered", 40, 498, 500, 12.5, "APROXIMADO"},
        {"the top number, the window's end past every number", 40, 99950, 99990, 13.5, "APROXIMADO"},
        {"a number beyond five digits", 40, 100050, 99990, 13.5, "APROXIMADO"},
        {"a number no house number comes near", 40, 150000, {}, {}, "DISTANCIA EXCESSIVA"},
        {"coordinates held as text", 40, 700, {}, 14.5, "EXATO"},
    };
    // The batch form answers every address as the single one does.
    QList<QPair<int, int>> enderecos;
    for (const Case &c : cases)
        enderecos.append({c.logr, c.numero});
    const QList<ResultadoPesquisaXY> lote = territory::pesquisaXY(dbs->padrao(), enderecos);
    // Stops the test here on a short answer, since the loop below reads lote by position, one
    // result for each case in the same order.
    ASSERT_EQ(lote.size(), qsizetype(std::size(cases)));
    int at = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ResultadoPesquisaXY single = territory::pesquisaXY(dbs->padrao(), c.logr, c.numero);
        const ResultadoPesquisaXY &batch = lote.at(at++);
        EXPECT_EQ(batch.rotulo(), single.rotulo());
        EXPECT_EQ(batch.numImovLogrAprx, single.numImovLogrAprx);
        EXPECT_EQ(batch.valCoodX, single.valCoodX);
        EXPECT_EQ(batch.valAprx, single.valAprx);
        const ResultadoPesquisaXY &r = single;
        EXPECT_EQ(r.rotulo(), c.rotulo);
        EXPECT_EQ(r.numImovLogrAprx.isNull(), c.aprx.isNull());
        if (!c.aprx.isNull()) {
            EXPECT_EQ(r.numImovLogrAprx.toInt(), c.aprx.toInt());
        }
        EXPECT_EQ(r.valCoodX.isNull(), c.x.isNull());
        EXPECT_EQ(r.valCoodY.isNull(), c.x.isNull());
        if (!c.x.isNull()) {
            EXPECT_DOUBLE_EQ(r.valCoodX.toDouble(), c.x.toDouble());
            EXPECT_DOUBLE_EQ(r.valCoodY.toDouble(), -c.x.toDouble());
        }
    }
}

TEST_F(PesquisaXY, TheDistanceIsAnOptionAndTheMainConnectionReachesTheTable)
{
    territory::PesquisaXYOptions narrow;
    // With a limit of 10, number 120 is 20 away from 100 and gets no answer, while 110 is exactly
    // 10 away and still does: the limit itself counts as near enough.
    narrow.maxDistance = 10;
    EXPECT_EQ(territory::pesquisaXY(dbs->padrao(), 10, 120, narrow).rotulo(), "DISTANCIA EXCESSIVA");
    EXPECT_EQ(territory::pesquisaXY(dbs->padrao(), 10, 110, narrow).numImovLogrAprx.toInt(), 100);

    territory::PesquisaXYOptions fromMain;
    // The central database has no table of this name, so the lookup needs the name by which that
    // connection reaches the address database.
    fromMain.table = db::Dialect::of(dbs->main()).otherTable(db::Dialect::padraoDatabase(), "LogradouroImovel");
    const ResultadoPesquisaXY r = territory::pesquisaXY(dbs->main(), 10, 120, fromMain);
    EXPECT_EQ(r.rotulo(), "APROXIMADO");
    // The distance between the number asked for and the one used: 120 - 100 = 20.
    EXPECT_EQ(r.valAprx.toInt(), 20);
    EXPECT_EQ(territory::numImovTexto(7), "00007");
}
