/*
 * This test checks how a street and house number are turned into coordinates: an exact match
 * first, then the nearest neighbour within a window. It seeds one street and runs a table of cases
 * through a single GeocodificacaoBorrifacao object, comparing the remark and both coordinates.
 */
#include "platform/db/Query.h"
#include "spraying/GeocodificacaoBorrifacao.h"
#include "tests/schema/SchemaFixture.h"

#include <gtest/gtest.h>

using namespace murva;

TEST(GeocodificacaoBorrifacao, TakesTheNearerNeighbourInsideTheWindow)
{
    test::SystemDatabases dbs;
    // Street 10: odd numbers 41, 63, 69 and even 50, 58 (one written with a
    // letter after it); X is the number, Y its negative.
    for (const char *imov : {"00041", "00063", "00069", "00050", "00058A"}) {
        // Only the first five characters count, so "00058A" gives 58.
        const int n = QString::fromLatin1(imov).left(5).toInt();
        db::execute(dbs.padrao(),
                    "INSERT INTO LogradouroImovel (Num_Logr, Num_Imov, Val_Cood_X, Val_Cood_Y) VALUES (10, :i, :x, :y)",
                    {{"i", imov}, {"x", double(n)}, {"y", -double(n)}});
    }
    // A null x means that no coordinates are expected at all.
    struct Case {
        const char *what;
        QVariant logr, numero;
        const char *janela;
        QVariant x;
        const char *observacao;
    };
    // With a window of 20, 57 lies 16 from 41 and 6 from 63, so 63 wins. 54 lies 4 from both 50
    // and 58, and the upper one is taken. 84 has no even number in reach, so 69, at 15, is used
    // despite its parity.
    const Case cases[] = {
        {"the nearer of two on the same side", 10, "57", "20", 63.0, "APROXIMADO"},
        {"equally near: the upper one", 10, 54, "20", 58.0, "APROXIMADO"},
        {"nothing on that side: any parity, never the empty side", 10, 84, "20", 69.0, "APROXIMADO"},
        {"nothing in the window", 10, "300", "20", {}, "DISTANCIA EXCESSIVA"},
        {"a window that is not a number", 10, 57, "abc", {}, "NÃO ENCONTRADO"},
        {"a house number that is not a number", 10, "S/N", "20", {}, "NÃO ENCONTRADO"},
        {"the number itself", "10 ", " 41", "20", 41.0, "EXATO"},
        {"the number read from the first five characters", 10, 58, "20", 58.0, "EXATO"},
        {"a street with no properties", 20, 41, "20", {}, "DISTANCIA EXCESSIVA"},
    };
    spraying::GeocodificacaoBorrifacao geo(dbs.main());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const spraying::ResultadoGeocodificacao r = geo.localiza(c.logr, c.numero, QString::fromLatin1(c.janela));
        EXPECT_EQ(r.observacao, QString::fromUtf8(c.observacao));
        if (c.x.isNull()) {
            EXPECT_TRUE(r.coordX.isNull());
            EXPECT_TRUE(r.coordY.isNull());
        } else {
            EXPECT_DOUBLE_EQ(r.coordX.toDouble(), c.x.toDouble());
            // Y is the negative of X, so swapped coordinates would fail.
            EXPECT_DOUBLE_EQ(r.coordY.toDouble(), -c.x.toDouble());
        }
    }
}
