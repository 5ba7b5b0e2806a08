// The protocol sheet: four bulletins to a row with their samples beneath,
// the totals, the material and the district, the same on paper as in the
// preview.
#include "tests/canine_protocols/Fixture.h"

#include "canine/RelProtocolo.h"
#include "tests/support/Pages.h"

using namespace murva;
using namespace murva::canine;
using murva::test::allTexts;

namespace {

class RelProtocoloTest : public test::CanineFixture {
protected:
    void SetUp() override
    {
        CanineFixture::SetUp();
        exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome) VALUES (1, 'SORO')");
        addProtocol(3, 6000, 11);
        const QList<int> amostras = {2, 5, 5, 1, 4, 0};
        for (int i = 0; i < amostras.size(); ++i)
            addBulletin({.numboletim = i + 1, .distrito = 6000, .amostras = amostras.at(i), .numproto = 3,
                         .entrega = QDate(2025, 11, 20 + i)});
    }
    // Texts of the named item in each placement of a band, in order.
    static QStringList textos(const report::Page &p, const QString &band, const QString &item)
    {
        QStringList out;
        for (const report::PlacedItem *it : p.inBand(band))
            if (it->name == item)
                out << it->text;
        return out;
    }
};

TEST_F(RelProtocoloTest, BulletinsFourToARowWithTheirSamples)
{
    int runs = 0;
    gVisualizarRelatorio = [&](report::Report &r) {
        // The preview, then the user prints from it: the report runs again.
        previews << r.run() << r.run();
        runs = r.runCount();
    };
    ASSERT_TRUE(TfrmRelProtocolo2::imprimir(db(), "5", "3", false));
    ASSERT_EQ(runs, 2);
    EXPECT_EQ(gTotalBoletim, 6);
    for (const report::Document &doc : previews) {
        ASSERT_EQ(doc.pageCount(), 1);
        const report::Page &p = doc.pages.first();
        EXPECT_EQ(test::text(p, "qrlTotBoletim"), "6");
        EXPECT_EQ(test::text(p, "qrlTotAmostra"), "17");
        EXPECT_EQ(test::text(p, "qrlRegional"), "D.S.Norte");
        EXPECT_EQ(test::text(p, "qrdProto"), "3");
        EXPECT_EQ(test::text(p, "qrlMaterial"), "Material:SORO");
        EXPECT_EQ(test::text(p, "qrdMaterial"), "SORO");
        EXPECT_EQ(textos(p, "Title", "lblTotBol"), (QStringList{"Tot. Bol.:"}));
        // Two rows of bulletins: 1..4, then 5 and 6 (6 has no sample: caption, no number).
        EXPECT_EQ(textos(p, "Detail", "lblBoletim1"), (QStringList{"Boletim:", "Boletim:"}));
        EXPECT_EQ(textos(p, "Detail", "qrlBoletim1"), (QStringList{"1", "5"}));
        EXPECT_EQ(textos(p, "Detail", "lblBoletim2"), (QStringList{"Boletim:", "Boletim:"}));
        EXPECT_EQ(textos(p, "Detail", "qrlBoletim2"), (QStringList{"2", ""}));
        EXPECT_EQ(textos(p, "Detail", "lblBoletim3"), (QStringList{"Boletim:", ""}));
        EXPECT_EQ(textos(p, "Detail", "qrlBoletim4"), (QStringList{"4", ""}));
        // Five sample lines under the first row, four under the second.
        EXPECT_EQ(textos(p, "Amostras", "qrlEscravo3"),
                  (QStringList{"6A3", "6B3", "6C3", "6D3", "6E3", "", "", "", ""}));
        EXPECT_EQ(textos(p, "Amostras", "qrlEscravo1"),
                  (QStringList{"6A1", "6B1", "", "", "", "6A5", "6B5", "6C5", "6D5"}));
        EXPECT_EQ(test::nth(textos(p, "Amostras", "qrlNomeCao4"), 0), " - CAO1");
        EXPECT_EQ(test::text(p, "qrlPrevisao"), "Data de Previsão de Entrega: ");
        // The page number alone, from 1 on every run.
        EXPECT_EQ(test::text(p, "qrlPagina"), "1");
    }
    EXPECT_EQ(colunaQueConduz({2, 5, 5, 1}), 3);
    EXPECT_EQ(colunaQueConduz({4, 0}), 1);
}

TEST_F(RelProtocoloTest, FooterDateAndEdgeCases)
{
    gTotalBoletim = 6;
    TfrmRelProtocolo2 comData(db(), 5, 3, true);
    const report::Document doc = comData.report().run();
    EXPECT_EQ(test::text(test::page(doc, -1), "qrlPrevisao"), "Data de Previsão de Entrega: 25/11/2025");

    EXPECT_EQ(nomeRegional(1000), "D.S.Quinelo");
    EXPECT_EQ(nomeRegional(0), "CCZ");
    EXPECT_EQ(nomeRegional(10), "10");

    // A protocol without samples: the material is not found.
    addProtocol(8, 6000, 11);
    addBulletin({.numboletim = 40, .distrito = 6000, .amostras = 0, .numproto = 8});
    TfrmRelProtocolo2 vazio(db(), 5, 8, false);
    const report::Page p = test::page(vazio.report().run());
    EXPECT_EQ(test::text(p, "qrlMaterial"), "Material: Não localizado.");
    EXPECT_EQ(test::text(p, "qrdMaterial"), "Não localizado.");
    EXPECT_EQ(test::text(p, "qrlTotAmostra"), "0");

    EXPECT_FALSE(TfrmRelProtocolo2::imprimir(db(), "5", "77", false));
    EXPECT_FALSE(TfrmRelProtocolo2::imprimir(db(), "4", "3", false));
    EXPECT_EQ(dialogs->texts(), (QStringList{"Protocolo não encontrado.", "Protocolo não encontrado."}));
    EXPECT_TRUE(previews.isEmpty());
}

} // namespace
