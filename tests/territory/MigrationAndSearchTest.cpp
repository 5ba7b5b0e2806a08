/*
 * Tests three screens on the same fixture: TfrmMigraDados, which brings the city's block file into
 * qe701008, TfrmPesquisaLogradouro, which searches the streets by several fields, and
 * TfrmAreaAbrang, which lists the areas of a district. The migration needs a source folder
 * recognised by ReconhecerBase before it will copy anything. The search keeps its last filter, so
 * a title click sorts the rows found and a refused search leaves them on screen.
 */
#include "platform/files/DbfReader.h"
#include "platform/files/DbfWriter.h"
#include "platform/ui/Grid.h"
#include "territory/Consultas.h"
#include "territory/MigraDados.h"
#include "tests/territory/Fixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

using namespace murva;
using namespace murva::territory;

namespace {
class MigrationAndSearch : public test::TerritoryFixture {
protected:
    // A source table as the city's block file comes.
    QString source(const QTemporaryDir &dir)
    {
        // Each column is given by name, type, length and decimals. The block codes have eight
        // digits here, and the register keeps the last five: 00100012 becomes 00012. The districts
        // are short as well, 3 standing for 3000.
        files::MemoryRowSource rows({{"CDZONCTM", 'C', 10, 0}, {"CDQUACTM", 'C', 10, 0}, {"NRIDEDIS", 'N', 2, 0},
                                     {"NRIDEAAB", 'N', 4, 0}, {"NRSETCTM", 'N', 4, 0}, {"NRSETCEN", 'C', 15, 0}},
                                    {{"Z1", "00100012", 3, 31, 7, "CEN1"},
                                     {"Z1", "00100013", 3, 31, 7, "CEN2"},
                                     {"Z2", "00200999", 2, 12, 4, "CEN3"}});
        // The screen is given only the folder and finds the table by this file name, so the name
        // is fixed and the folder is what is returned.
        files::writeDbf(dir.filePath("QDRCT2005.dbf"), rows);
        return dir.path();
    }
};
} // namespace

TEST_F(MigrationAndSearch, TheBlockMigrationRunTwiceInsertsNothingTheSecondTime)
{
    QTemporaryDir dir;
    // This is the same block as the third source row (district 2, area 12, code 00200999), so the
    // migration must skip it.
    exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, cdzonctm) VALUES (2000, 12, '00999', 'OLD')");
    TfrmMigraDados form;
    form.show();
    // The page shown first lists the block table as it stands.
    EXPECT_EQ(form.pgcPrincipal->currentWidget(), form.dbgQuadras->parentWidget());
    ASSERT_EQ(form.dbgQuadras->model()->rowCount(), 1);
    EXPECT_EQ(form.dbgQuadras->model()->index(0, 2).data().toString().trimmed(), "00999");
    // No source is open yet, so the migration refuses to start.
    form.BitBtn3Click();
    EXPECT_EQ(dialogs->last(), "Conecção com uma das Bases falhou! Tente novamente.");
    form.dlbDiretorio->setText(dir.filePath("nowhere"));
    form.ReconhecerBase();
    EXPECT_EQ(dialogs->last(), "Conecção com a Base de origem falhou!");

    form.dlbDiretorio->setText(source(dir));
    form.ReconhecerBase();
    ASSERT_TRUE(form.origemAberta());
    EXPECT_TRUE(form.memResumo->toPlainText().startsWith("Local:"));
    form.BitBtn3Click();
    // The two rows of area 31 arrive with district 3000 and with 'ZAP' for the zone, in place of
    // the file's Z1.
    EXPECT_EQ(count("select count(*) from qe701008 where nridedis = 3000 and nrideaab = 31 and cdzonctm = 'ZAP' "
                    "and nrsetctm = 7"),
              2);
    EXPECT_EQ(scalar("select nrsetcen from qe701008 where cdquactm = '00012'").toString(), "CEN1");
    EXPECT_EQ(scalar("select cdzonctm from qe701008 where cdquactm = '00999'").toString(), "OLD")
        << "an existing block stays as it is";
    EXPECT_TRUE(form.memMigracao->toPlainText().contains("00012"));
    // One block was there before and two of the three source rows were new.
    EXPECT_EQ(form.dbgQuadras->model()->rowCount(), 3) << "the grid shows the blocks inserted";

    const qlonglong before = count("select count(*) from qe701008");
    // The second run calls the migration directly on the same folder. All three keys are taken by
    // now, so it reports 0 and the count stays.
    const migracao::Resultado again = migracao::migrarQuadras(db(), migracao::lerOrigem(dir.path()));
    EXPECT_EQ(again.inseridas, 0);
    EXPECT_EQ(count("select count(*) from qe701008"), before);

    // "Migrar Dados" copies the block codes into the working table beside the source.
    form.MigrarDados();
    // Run twice on purpose: each run appends the three source rows, which gives six. The codes are
    // copied here at their full eight digits.
    form.MigrarDados();
    const files::DbfTable destino = files::readDbf(dir.filePath("destino2005.dbf"));
    ASSERT_EQ(destino.rows.size(), 6);
    EXPECT_EQ(destino.value(2, "CDQUACTM").toString(), "00200999");
}

TEST_F(MigrationAndSearch, TheStreetSearchNarrowsByEveryFieldAndSortsKeepingIt)
{
    // The name with an apostrophe is passed as a bound value, so it needs no quoting in the
    // statement.
    execPadrao("INSERT INTO pesquisalograd (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, NUM_BAIR, NOM_BAIR) VALUES "
               "(1, 1, 'RUA', 'SANTANA', 1, 'CENTRO'), (2, 1, 'AVE', 'ANAPOLIS', 2, 'BAIRRO B'), "
               "(3, 1, 'RUA', :d, 3, 'ZONA'), (4, 1, 'RUA', 'FLORES', 1, 'CENTRO')",
               {{"d", QStringLiteral("D'ÁVILA")}});
    TfrmPesquisaLogradouro form;
    form.show();
    // Four streets but two different types, RUA and AVE.
    EXPECT_EQ(form.dbcTipoLograd->count(), 2);
    form.tituloClicado(0); // nothing searched yet: nothing happens
    // With every field empty no filter applies and all four streets are found.
    form.OK();
    EXPECT_EQ(form.stbPrincipal->panelText(0), "4 registros.");
    // The text may stand anywhere in the name and in any case: it is found in SANTANA and in
    // ANAPOLIS.
    form.edtLograd->setText("ana");
    form.OK();
    EXPECT_EQ(form.stbPrincipal->panelText(0), "2 registros.");
    form.tituloClicado(4); // by neighbourhood
    // Still two rows, so the sort ran on the filtered search and not on the whole table.
    ASSERT_EQ(form.qryPrincipal->rowCount(), 2);
    EXPECT_EQ(form.qryPrincipal->value(0, "NOM_BAIR").toString().trimmed(), "BAIRRO B");
    EXPECT_EQ(form.qryPrincipal->value(1, "NOM_BAIR").toString().trimmed(), "CENTRO");
    // Every column on the window's colour, the clicked one on the button
    // face; no sort arrow.
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(ui::columnBackground(form.dbgPrincipal, c), c == 4 ? QPalette::Button : QPalette::Base) << c;
    EXPECT_FALSE(form.dbgPrincipal->horizontalHeader()->isSortIndicatorShown());
    form.tituloClicado(1);
    EXPECT_EQ(ui::columnBackground(form.dbgPrincipal, 4), QPalette::Base);
    EXPECT_EQ(ui::columnBackground(form.dbgPrincipal, 1), QPalette::Button);

    // Small letters, no accent and an apostrophe still find D'ÁVILA.
    form.edtLograd->setText("d'avila");
    form.OK();
    EXPECT_EQ(form.stbPrincipal->panelText(0), "1 registros.");
    form.edtLograd->clear();
    // The fields narrow together: CENTRO has streets 1 and 4, both of type RUA, and the code
    // leaves only 4.
    form.edtBairro->setText("centro");
    form.dbcTipoLograd->setCurrentText("RUA");
    form.edtCodigo->setText("4");
    form.OK();
    EXPECT_EQ(form.stbPrincipal->panelText(0), "1 registros.");

    // A code that is no number is said to be so, on either engine, and the
    // last search's rows stay.
    for (const char *typed : {"12a", "1,5"}) {
        SCOPED_TRACE(typed);
        dialogs->clear();
        form.edtCodigo->setText(typed);
        form.OK();
        // The size is checked on its own because last() would hide a second box.
        ASSERT_EQ(dialogs->texts().size(), 1);
        EXPECT_EQ(dialogs->last(), QStringLiteral("'%1' não é um valor inteiro válido.").arg(typed));
        EXPECT_EQ(form.stbPrincipal->panelText(0), "1 registros.");
    }
}

TEST_F(MigrationAndSearch, TheAreaBrowserListsTheChosenDistrictsAreas)
{
    // Area 32 is inserted before 31, so finding 31 in the first row shows that the list is ordered
    // by code. The area of district 4000 must not appear.
    exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (3000, 32, 'B'), (3000, 31, 'A'), (4000, 41, 'C')");
    TfrmAreaAbrang form;
    // The district list stays locked until Consultar is pressed, which then locks its own button.
    EXPECT_FALSE(form.cbxDsidedis->isEnabled());
    EXPECT_FALSE(form.btnImportar->isEnabled());
    EXPECT_EQ(form.cbxDsidedis->findText("0000", Qt::MatchStartsWith), -1) << "no central level";
    form.Consultar();
    EXPECT_TRUE(form.cbxDsidedis->isEnabled());
    EXPECT_FALSE(form.btnConsultar->isEnabled());
    form.cbxDsidedis->setCurrentIndex(form.cbxDsidedis->findText("3000 - D. S. LESTE"));
    // Called by hand because setting the index in code is not a user's choice.
    form.distritoEscolhido();
    ASSERT_EQ(form.queArea->rowCount(), 2);
    EXPECT_EQ(form.queArea->value(0, "Codigo").toInt(), 31);
    // A district without areas has to empty the list instead of leaving the previous rows.
    form.cbxDsidedis->setCurrentIndex(form.cbxDsidedis->findText("5000 - D. S. NOROESTE"));
    form.distritoEscolhido();
    EXPECT_EQ(form.queArea->rowCount(), 0);
}
