// The monthly quota columns: one row per month of the survey's reference
// year, and a reallocation that never takes a column below zero.
#include "tests/canine_older/Fixture.h"

#include "canine/Cotas.h"

#include <QComboBox>
#include <QLineEdit>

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

} // namespace
