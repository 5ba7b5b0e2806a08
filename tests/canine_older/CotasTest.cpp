// The monthly quota columns: one row per month of the survey's reference
// year, and a reallocation that never takes a column below zero.
#include "tests/canine_older/Fixture.h"

#include "canine/Cotas.h"
#include "canine/Visualizar.h"
#include "platform/report/PageModel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace murva;
using namespace murva::canine;

namespace {

using CotasTest = test::OlderCanineFixture;

TEST_F(CotasTest, AMonthIsSavedOnceAndTheReallocationKeepsColumnsAtZeroOrAbove)
{
    gNridedis = QStringLiteral("0");
    TfrmCotas f(db());
    f.show();
    f.cbxMes->setCurrentIndex(5);
    f.edtCota[0]->setText("10");
    f.edtCota[6]->setText("5");
    f.Gravar();
    EXPECT_EQ(f.edtTotal->text(), "15");
    EXPECT_EQ(count("SELECT count(*) FROM qe701047 WHERE numinca = 5 AND cotames = '6' AND cotaAno = 2025 "
                    "AND CotaTotal = 15 AND CotaGasta7000 = 0 AND CodigoCota = 1"),
              1);
    f.Gravar();
    EXPECT_EQ(dialogs->last(), "Já existe cota neste mês.");
    EXPECT_EQ(count("SELECT count(*) FROM qe701047"), 1);

    f.cbxMesRemanejar->setCurrentIndex(5);
    f.cbxOrigem->setCurrentIndex(6); // 7000 holds 5
    f.cbxDestino->setCurrentIndex(0);
    f.edtQuantidade->setText("6");
    f.Remanejar();
    EXPECT_EQ(dialogs->last(), "O Distrito7000 - D. S. OESTE, não tem cotas suficiente para a transferência.");
    EXPECT_EQ(count("SELECT cota7000 FROM qe701047"), 5);
    f.edtQuantidade->setText("5");
    f.Remanejar();
    EXPECT_EQ(count("SELECT cota7000 FROM qe701047"), 0);
    EXPECT_EQ(count("SELECT cota1000 FROM qe701047"), 15);
    f.cbxMesRemanejar->setCurrentIndex(6);
    f.Remanejar();
    EXPECT_EQ(dialogs->last(), "A Cota deste mês ainda não foi cadastrada!");
}

TEST_F(CotasTest, TheTransferAsksItsFieldsSimulatesAndSavesOnlyWhenConfirmed)
{
    gNridedis = QStringLiteral("0");
    gCdatisan = QStringLiteral("ADM");
    ASSERT_TRUE(CotasColunas(db(), 5).incluir(3, {10, 0, 0, 0, 0, 0, 4, 0, 0, 1}, "11").isEmpty());
    TfrmCotas f(db());
    f.show();
    EXPECT_TRUE(f.btnTransferir->isEnabled());
    f.cbxMes->setCurrentIndex(2);
    f.MesMudou();
    EXPECT_EQ(f.edtCota[6]->text(), "4");
    EXPECT_EQ(f.edtTotal->text(), "15");
    f.cbxMes->setCurrentIndex(3);
    f.MesMudou();
    EXPECT_EQ(dialogs->last(), "Não existe cotas cadastradas para este mês!");

    const auto transferir = [&] {
        dialogs->clear();
        f.Transferir();
        return dialogs->last();
    };
    EXPECT_EQ(transferir(), "Digite o Mês.");
    f.cbxMesRemanejar->setCurrentIndex(2);
    EXPECT_EQ(transferir(), "Selecione a origem das cotas.");
    f.cbxOrigem->setCurrentIndex(6);
    EXPECT_EQ(transferir(), "Digite a quantidade de cota para a transferência.");
    f.edtQuantidade->setText("5");
    EXPECT_EQ(transferir(), "Selecione a destino das cotas.");
    f.cbxDestino->setCurrentIndex(0);
    EXPECT_EQ(transferir(), "O Distrito7000 - D. S. OESTE, não tem cotas suficiente para a transferência.");

    // The simulation shows the moved quotas and writes nothing.
    f.edtQuantidade->setText("3");
    f.Simular();
    EXPECT_EQ(f.edtTotalRemanejamento->text(), "15");
    EXPECT_EQ(count("SELECT cota7000 FROM qe701047"), 4);
    dialogs->answer(ui::No);
    EXPECT_EQ(transferir(), "Você esta preste a remanejar as cotas do mês.\nDeseja continuar?");
    EXPECT_EQ(count("SELECT cota7000 FROM qe701047"), 4);
    dialogs->answer(ui::Yes);
    transferir();
    EXPECT_EQ(count("SELECT cota7000 FROM qe701047"), 1);
    EXPECT_EQ(count("SELECT cota1000 FROM qe701047"), 13);

    // The print lists the months by name with their quotas.
    QList<report::Document> docs;
    gVisualizarRelatorio = [&](report::Report &r) { docs << r.run(); };
    f.btnImprimir->click();
    gVisualizarRelatorio = {};
    ASSERT_EQ(docs.size(), 1);
    const QStringList textos = docs.first().pages.first().texts();
    for (const char *t : {"Distribuição de Cotas", "INQUERITO 2025", "Março", "13", "1", "Total Informado:", "15"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;

    std::array<int, 10> cotas{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_TRUE(CotasColunas::simular(cotas, "9000 - D. S. CAMPO DURIEL", "0000 - NAVU CENTRAL / CCZ", 9).isEmpty());
    EXPECT_EQ(cotas[8], 0);
    EXPECT_EQ(cotas[9], 19);
}

TEST_F(CotasTest, ADistrictUserNeitherSavesNorTransfers)
{
    gNridedis = QStringLiteral("7000");
    gCdatisan = QStringLiteral("ADM");
    TfrmCotas f(db());
    EXPECT_FALSE(f.btnGravar->isEnabled());
    EXPECT_FALSE(f.btnTransferir->isEnabled());
    EXPECT_FALSE(f.btnRemanejar->isEnabled());
}

} // namespace
