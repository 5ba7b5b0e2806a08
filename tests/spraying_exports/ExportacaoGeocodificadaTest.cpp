/*
 * These tests drive the geocoded spraying export from end to end. The fixture seeds streets,
 * areas, agents and block centroids, then hands the export an open query over a small result
 * table. The export needs a template DBF in its Bin folder, so garanteModeloBorrifacao has to run
 * first, and without that template the call throws files::FileError. Each written file is read
 * back with readDbf, which checks what actually reached the disk. The last test runs the same path
 * through the form, with dialogs replaced by fakes.
 */
#include "platform/db/Query.h"
#include "platform/files/DbfReader.h"
#include "spraying/ExportacaoGeocodificada.h"
#include "spraying/ExportacaoBorrifacao.h"
#include "platform/system/DataFolder.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/Guards.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include "tests/schema/SchemaFixture.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace murva;

namespace {

// Three sprayed houses of district 0 as the older search returns them: one
// geocoded exactly in block 12 of area 5, one without a house number, one
// whose block has no area.
class ExportacaoGeocodificada : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSqlDatabase m = dbs.main();
        // The house number is stored as five digits, '00041', while the result row below carries
        // '41'. The EXATO expected later depends on the export matching the two forms.
        db::execute(dbs.padrao(), "INSERT INTO LogradouroImovel (Num_Logr, Num_Imov, Val_Cood_X, Val_Cood_Y) "
                                  "VALUES (10, '00041', -46.12345678, -23.5)");
        db::execute(dbs.padrao(), "INSERT INTO AreaAbrang (COD_AREA_ABRN, DES_AREA_ABRN, COD_DITR_SANI) VALUES (5, 'AREA CINCO', 0)");
        // Agent code 3 exists in districts 0 and 1000 under different names. A lookup by code
        // alone could return 'OUTRO' for the district 0 rows.
        db::execute(m, "INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (3, 0, 'AGENTE TRES'), (3, 1000, 'OUTRO')");
        db::execute(m, "INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, coo_x, coo_y) VALUES (0, 5, '00012', 1.25, 2.5)");
        db::executeDirect(m, "CREATE TABLE resultado (ordem INTEGER, NUM_IDTO_OPER INTEGER, DES_OPER VARCHAR(40), numbole INTEGER, "
                       "nridedis INTEGER, areabrg INTEGER, datborr TIMESTAMP, agesani INTEGER, catbole VARCHAR(3), "
                       "numdigi INTEGER, numquat VARCHAR(7), codlogr INTEGER, numende VARCHAR(10), quacarg DOUBLE PRECISION, "
                       "SituacaoBoletim INTEGER)");
        // Row 1 resolves in every lookup. Row 2 has an agent and a category that match nothing and
        // no house number. Row 3 has a trailing space in its category and neither area nor street,
        // so each gap is tested without failing the whole export.
        db::execute(m, "INSERT INTO resultado VALUES "
                       "(1, 12, 'OPERACAO', 7, 0, 5, '2026-03-04 10:00:00', 3, 'RH', 3, '12', 10, '41', 1.25, 0), "
                       "(2, 12, 'OPERACAO', 7, 0, 5, '2026-03-04 00:00:00', 9, 'XX', NULL, '12', 10, NULL, NULL, 1), "
                       "(3, 12, 'OPERACAO', 8, 0, NULL, '2026-03-05 00:00:00', NULL, 'AM ', NULL, '13', NULL, '5', 2, 0)");
        // Only the path is set here and the folder is not created. A test must call
        // garanteModeloBorrifacao or make the folder itself.
        bin = dir.filePath("Bin");
    }
    QSqlQuery resultado()
    {
        // The query is handed over already executed and standing before its first row, so the
        // export does the walking.
        QSqlQuery q(dbs.main());
        EXPECT_TRUE(q.exec("SELECT * FROM resultado ORDER BY ordem"));
        return q;
    }
    test::SystemDatabases dbs;
    QTemporaryDir dir;
    QString bin;
};

} // namespace

TEST_F(ExportacaoGeocodificada, WritesNamesCentroidsAndGeocoding)
{
    spraying::garanteModeloBorrifacao(bin);
    const files::DbfTable modelo = files::readDbf(QDir(bin).filePath("BorrifacaoOriginal.dbf"));
    // This asserts rather than expects, because the lookups below index the field list by
    // position.
    ASSERT_EQ(modelo.fields.size(), 50);
    EXPECT_EQ(modelo.fields.at(modelo.fieldIndex("QUACARG")), (files::DbfField{"QUACARG", 'N', 12, 2}));
    EXPECT_EQ(modelo.fields.at(modelo.fieldIndex("LOGRAD_X")), (files::DbfField{"LOGRAD_X", 'N', 19, 8}));
    EXPECT_EQ(modelo.fields.at(modelo.fieldIndex("NUMBOLE")), (files::DbfField{"NUMBOLE", 'N', 10, 0}));
    // The template supplies structure only. A row left in it would turn up in every export made
    // from it.
    EXPECT_TRUE(modelo.rows.isEmpty());

    QSqlQuery q = resultado();
    QStringList contagens;
    QStringList observacoes;
    // The target is given without an extension, and the file is read back below as saida.dbf.
    const qint64 n = spraying::exportarBorrifacaoGeocodificada(
        dbs.main(), q, bin, dir.filePath("saida"), "100", [&](const spraying::ProgressoGeocodificada &p) {
            // The callback fires once per row, with the count still excluding the current row: the
            // first call says "0 de 3." yet already carries row 1's EXATO. ultimo is empty for a
            // row that was not geocoded, hence the "-" entries.
            contagens << p.contagem();
            observacoes << (p.ultimo ? p.ultimo->observacao : QString("-"));
        });
    EXPECT_EQ(n, 3);
    EXPECT_EQ(contagens, (QStringList{"0 de 3.", "1 de 3.", "2 de 3."}));
    EXPECT_EQ(observacoes, (QStringList{"EXATO", "-", "-"}));

    const files::DbfTable t = files::readDbf(dir.filePath("saida.dbf"));
    ASSERT_EQ(t.rows.size(), 3);
    EXPECT_EQ(t.value(0, "COD").toLongLong(), 1);
    EXPECT_EQ(t.value(2, "COD").toLongLong(), 3);
    EXPECT_EQ(t.value(0, "DSCATBOLE").toString(), "RH - Raio Humano");
    EXPECT_EQ(t.value(2, "DSCATBOLE").toString(), "AM - Amostral");
    EXPECT_FALSE(t.value(1, "DSCATBOLE").isValid());
    EXPECT_EQ(t.value(0, "DSNRIDEDIS").toString(), "0000 - CCZ");
    EXPECT_EQ(t.value(0, "DSAREA").toString(), "AREA CINCO");
    EXPECT_EQ(t.value(0, "NOMEAGENTE").toString(), "AGENTE TRES");
    EXPECT_EQ(t.value(0, "NOMEDIGITO").toString(), "AGENTE TRES");
    EXPECT_FALSE(t.value(1, "NOMEAGENTE").isValid()); // agent 9 is nobody
    // The source time was 10:00; the DBF date field keeps just the day.
    EXPECT_EQ(t.value(0, "DATBORR").toDate(), QDate(2026, 3, 4));
    EXPECT_DOUBLE_EQ(t.value(0, "QUACARG").toDouble(), 1.25);
    // Block "12" is "00012" of area 5.
    EXPECT_DOUBLE_EQ(t.value(0, "QUAT_X").toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(t.value(1, "QUAT_Y").toDouble(), 2.5);
    // A block without an area is exported without its centroid.
    EXPECT_FALSE(t.value(2, "QUAT_X").isValid());
    // All eight decimals survive because LOGRAD_X is declared as N 19,8 in the template.
    EXPECT_DOUBLE_EQ(t.value(0, "LOGRAD_X").toDouble(), -46.12345678);
    EXPECT_EQ(t.value(0, "OBS_ARQUIV").toString(), "EXATO");
    // Without a house number or a street code: no geocoding at all.
    EXPECT_FALSE(t.value(1, "OBS_ARQUIV").isValid());
    EXPECT_FALSE(t.value(2, "LOGRAD_X").isValid());
    // A second file, Borrifacao.dbf, remains in the Bin folder after the export, beside the
    // template.
    EXPECT_TRUE(QFile::exists(QDir(bin).filePath("Borrifacao.dbf")));
}

TEST_F(ExportacaoGeocodificada, AMissingTemplateWritesNothing)
{
    // The folder exists but is empty, so the error can only come from the absent template and not
    // from an absent folder.
    QDir().mkpath(bin);
    QSqlQuery q = resultado();
    EXPECT_THROW(spraying::exportarBorrifacaoGeocodificada(dbs.main(), q, bin, dir.filePath("saida.dbf"), "100"),
                 files::FileError);
    EXPECT_FALSE(QFile::exists(dir.filePath("saida.dbf")));
}

TEST(ExportacaoGeocodificadaTextos, CategoriesAndDistricts)
{
    EXPECT_EQ(spraying::categoriaBorrifacao("CPC"), QString::fromUtf8("CPC - Cão positivo Censitário"));
    EXPECT_EQ(spraying::categoriaBorrifacao("ZZ"), QString());
    EXPECT_EQ(spraying::distritoBorrifacao(0), "0000 - CCZ");
    // The district is accepted as text as well as a number; an unknown code or a null gives an
    // empty string instead of an error.
    EXPECT_EQ(spraying::distritoBorrifacao("9000"), "9000 - D.S.Campo Duriel");
    EXPECT_EQ(spraying::distritoBorrifacao(1234), QString());
    EXPECT_EQ(spraying::distritoBorrifacao(QVariant()), QString());
}

TEST_F(ExportacaoGeocodificada, TheScreenExportsAndReportsAMissingTemplate)
{
    test::FakeDialogs dialogs;
    ui::setDialogService(&dialogs);
    QString escolhido = dir.filePath("tela");
    // The handler captures escolhido by reference. This guard is declared after that string and so
    // is destroyed before it, which removes the handler while the string still exists.
    const test::Restore modal([] { ui::setModalHandler({}); });
    ui::setModalHandler([&](QDialog &d) {
        // A cast to a reference throws if any other dialog opens, so an unexpected modal cannot be
        // accepted by mistake.
        dynamic_cast<QFileDialog &>(d).selectFile(escolhido);
        return int(QDialog::Accepted);
    });
    QSqlQuery q = resultado();
    {
        spraying::TfrmExportacaoBorrifacao tela(dbs.main(), q);
        EXPECT_EQ(tela.Aproximacao->text(), "100");
        EXPECT_EQ(tela.Aproximacao->maxLength(), 4);
        tela.btnExportar->click();
        EXPECT_EQ(dialogs.last(), QString::fromUtf8("Operação concluída!"));
        // The label keeps the text of the last progress call, made before row 3 was counted, while
        // the gauge does reach 3.
        EXPECT_EQ(tela.lblContagem->text(), "2 de 3.");
        EXPECT_EQ(tela.Observacao->text(), "EXATO");
        EXPECT_EQ(tela.Gauge->value(), 3);
        EXPECT_EQ(files::readDbf(dir.filePath("tela.dbf")).rows.size(), 3);

        // The template gone: the two-line error, and the chosen file is not created.
        ASSERT_TRUE(QFile::remove(QDir(sys::binFolder()).filePath("BorrifacaoOriginal.dbf")));
        escolhido = dir.filePath("outra");
        tela.btnExportar->click();
        EXPECT_EQ(dialogs.last(), QString::fromUtf8("Um erro ocorreu.\nA operação não pode ser concluída."));
        EXPECT_FALSE(QFile::exists(dir.filePath("outra.dbf")));
    }
}
