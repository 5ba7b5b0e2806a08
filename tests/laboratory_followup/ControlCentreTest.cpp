// "039 - Animais Oriundo do CCZ": the dogs the control centre collected for a
// district, and their printed list.
#include "laboratory/AnimalOriundoCCZ.h"
#include "shell/TextHelpers.h"
#include "tests/laboratory_followup/FollowUpFixture.h"

#include <QComboBox>
#include <QTableWidget>
#include "shell/ShellWidgets.h"

using namespace murva;
using namespace murva::laboratory;

namespace {

using murva::shell::S;

// Runs the control-centre search screen against database rows and checks its grid, status panel,
// dialogs and printed list. SetUp seeds three bulletins with one sample each; a test may add rows
// that must drop out, then buscar makes the two choices, runs the search and hands back the form
// to inspect or print. The period globals set in SetUp show up again in the printed text. The
// address formatter is also checked alone, without the fixture.
class ControlCentreTest : public test::FollowUpFixture {
protected:
    void SetUp() override
    {
        FollowUpFixture::SetUp();
        gDatInicInqr = QStringLiteral("01/01/2024");
        gDatFimInqr = QStringLiteral("31/12/2024");
        // Control-centre bulletins (district 0) with dogs collected for 3000.
        for (int b : {20, 21, 22}) {
            boletim(b, 0, 9, QDateTime(QDate(2024, 3, 1), QTime()), "0MR1");
            amostra(QStringLiteral("0A%1").arg(b), b, 0, "OK");
        }
        // With no WHERE, this reaches the samples present now, 0A20 to 0A22. A sample added later
        // by a test gets none of these values, so the test must set its district and result
        // itself.
        exec("UPDATE qe701042 SET CCZDistrito = 3000, resultamostra = 'PO', nomecao = 'REX', nompropri = 'ANA',"
             " tipolograd = 'RUA', desclograd = 'DAS ROSAS', numendprop = 7, aptocomprop = 'FUNDOS',"
             " CCZCategoria = 'RECOLHIMENTO', respconfamostra = 5");
    }
    // Both entries are matched by prefix, so "3000" is enough. findText gives -1 when nothing
    // matches, which leaves the box without a choice, and the search then stops at a message.
    std::unique_ptr<TfrmAnimalOriundoCCZ_2> buscar(const char *distrito, const char *resultado)
    {
        auto f = std::make_unique<TfrmAnimalOriundoCCZ_2>();
        f->cbbDistrito->setCurrentIndex(f->cbbDistrito->findText(S(distrito), Qt::MatchStartsWith));
        f->cbbResultado->setCurrentIndex(f->cbbResultado->findText(S(resultado), Qt::MatchStartsWith));
        f->btnAtualizarClick();
        return f;
    }
};

TEST_F(ControlCentreTest, ListsTheDogsWithoutDestinationAndCountsThem)
{
    // A control-centre occurrence of type 9 excludes its bulletin; 12 does not.
    ocorrencia(1, "0A20", 20, 0, QVariant(), QDate(2024, 4, 1), 0);
    exec("UPDATE qe701043 SET tpocorlaudo = '9' WHERE numboletim = 20");
    ocorrencia(1, "0A21", 21, 0, QVariant(), QDate(2024, 4, 1), 0);
    exec("UPDATE qe701043 SET tpocorlaudo = '12' WHERE numboletim = 21");
    // A destination already on the sample, another result, another district.
    amostra("0B22", 22, 0, "OK");
    // 0B22 has the right district and result, so the destination alone keeps it out.
    exec("UPDATE qe701042 SET CCZDistrito = 3000, resultamostra = 'PO', tpocorlaudo = '2' WHERE codamostra = '0B22'");
    amostra("0C22", 22, 0, "OK");
    exec("UPDATE qe701042 SET CCZDistrito = 3000, resultamostra = 'NE' WHERE codamostra = '0C22'");
    amostra("0D22", 22, 0, "OK");
    exec("UPDATE qe701042 SET CCZDistrito = 4000, resultamostra = 'PO' WHERE codamostra = '0D22'");

    auto f = buscar("3000", "PO");
    QStringList codigos;
    for (int i = 0; i < f->dbgPrincipal->rowCount(); ++i)
        codigos << f->dbgPrincipal->item(i, 5)->text();
    // 0A20 falls to its type 9 occurrence, and 0B22, 0C22 and 0D22 each miss one condition. The
    // comparison fixes the row order too.
    EXPECT_EQ(codigos, QStringList({"0A21", "0A22"}));
    EXPECT_EQ(f->stbPrincipal->panelText(0), S("Quant. registro :2"));
    EXPECT_TRUE(f->dbgPrincipal->item(0, 0)->font().bold());
    EXPECT_EQ(f->dbgPrincipal->horizontalHeaderItem(14)->text(), "respconfamostra");
    EXPECT_EQ(f->dbgPrincipal->item(0, 14)->text(), "5");
    EXPECT_TRUE(dialogs->texts().isEmpty());

    f->btnImprimirClick();
    ASSERT_EQ(printed.size(), 1);
    // The printout is a list of strings, so contains needs one entry equal to the whole text,
    // spaces included.
    EXPECT_TRUE(printed.last().contains(S("RUA: DAS ROSAS ,Nº:7 , FUNDOS"))) << printed.last().join('|').toStdString();
    EXPECT_TRUE(printed.last().contains(S("Período de 01/01/2024 a 31/12/2024 ")));
    EXPECT_TRUE(printed.last().contains(S("REL1000")));
}

TEST_F(ControlCentreTest, ChoicesAreRequiredAndAnEmptySearchStillPrints)
{
    TfrmAnimalOriundoCCZ_2 f;
    EXPECT_EQ(f.cbbDistrito->count(), 9);
    f.btnAtualizarClick();
    EXPECT_EQ(dialogs->last(), S("Falta selecionar o distrito."));
    // Index 0 already satisfies the district check, so the next refusal is about the result: the
    // first entry is a real choice, not a blank prompt.
    f.cbbDistrito->setCurrentIndex(0);
    f.btnAtualizarClick();
    EXPECT_EQ(dialogs->last(), S("Falta selecionar o tipo de resultado."));
    dialogs->clear();
    auto g = buscar("9000", "PO");
    EXPECT_EQ(dialogs->texts(), QStringList({S("Nenhum registro encontrado!")}));
    EXPECT_EQ(g->stbPrincipal->panelText(0), S("Quant. registro :0"));
    EXPECT_EQ(g->dbgPrincipal->rowCount(), 0);
    g->btnImprimirClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.last().contains(S("Animais Positivos com Entrada no CCZ - Centro de Controle do Zoonoses")));
    EXPECT_TRUE(printed.last().contains(S("Endereço:")));
}

TEST(ControlCentreAddress, WithoutComplement)
{
    // A complement of blanks counts as none: the text ends after the number, without the " , "
    // that precedes FUNDOS in the printed list.
    const report::Row r = {{"tipolograd", "AV"}, {"desclograd", "BRASIL"}, {"numendprop", 12}, {"aptocomprop", "  "}};
    EXPECT_EQ(AnimalOriundoCCZ::endereco(r), S("AV: BRASIL ,Nº:12"));
}

} // namespace
