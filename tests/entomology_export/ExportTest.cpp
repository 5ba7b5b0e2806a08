// The production table export: statements by code, the dBase file, the
// failure path with its error file.
#include "entomology/ExpTab.h"
#include "platform/files/DbfReader.h"
#include "platform/system/DataFolder.h"
#include "tests/entomology_reports/Fixture.h"
#include "tests/support/CancelExport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace murva::test {
namespace {

using entomology::TfrmExpTab;

// Exercises the export of one table to a dBase file, both through its form and by calling
// exportStatement and exportaTabela directly. The table code and the module are globals set before
// the form is built, because its titles and target name depend on them. A run asks a question,
// whose answer has to be queued before the click, then writes into the export folder and reports.
// The tests read the file back as a table, or compare its raw bytes to see that an earlier file
// survived.
class ExpTab : public LarvalReports {
protected:
    QString folder() { return sys::exportFolder(); }
    files::DbfTable read(const QString &file) { return files::readDbf(QDir(folder()).filePath(file)); }
    // Lower case lets the names be compared with the database columns however the file spells
    // them; the field order is kept.
    static QStringList names(const files::DbfTable &t)
    {
        QStringList out;
        for (const files::DbfField &f : t.fields)
            out << f.name.toLower();
        return out;
    }
    // Writes one header and as many activity rows as props says, numbered from 1 and all on block
    // 00010.
    void treatmentBulletin(int tra, int num, int dis, int aab, int props)
    {
        exec("INSERT INTO qe701011 (nridetra, nrideatt, nridedis, nrideaab, tpidetra, cdauxsan, dtreaatt)"
             " VALUES (:t, :b, :d, :a, 'F', 1, :dt)",
             {{"t", tra}, {"b", num}, {"d", dis}, {"a", aab}, {"dt", dt("02/02/2011")}});
        for (int i = 1; i <= props; ++i)
            exec("INSERT INTO qe701012 (nridetra, nrideatt, nrideloc, cdquactm, tpuniloc) VALUES (:t, :b, :l, '00010', 'R')",
                 {{"t", tra}, {"b", num}, {"l", i}});
    }
};

TEST_F(ExpTab, WholeTableCodeClearsAndDisablesTheDistrictAndCopiesEveryRow)
{
    exec("INSERT INTO qe701020 (nridedep, dsidedep) VALUES (1, 'PNEU'), (2, 'VASO')");
    // This user has a district that other codes preselect, so the index of -1 below shows that
    // code 20 overrides it.
    gIdxDistrito = 3;
    gNumTabelaExportacao = 20;
    TfrmExpTab form;
    EXPECT_EQ(form.windowTitle(), "QE701220   -   Exporta Tabelas de Produção de Pesquisa");
    EXPECT_EQ(form.edtNridepes->text(), "7");
    EXPECT_EQ(form.cbxDsidedis->currentIndex(), -1);
    EXPECT_FALSE(form.cbxDsidedis->isEnabled());
    EXPECT_EQ(form.edtTabela->text(), "\\MURVA\\ARQUIVO_EXPORTADO\\TBTIPDEP.DBF");

    // The question is answered from inside the click, so the reply must be waiting beforehand.
    dialogs.answer(ui::Yes);
    form.bitAtualizar->click();
    EXPECT_EQ(dialogs.texts(), QStringList({"O arquivo destino conterá os valores da seleção informada. Continua?",
                                            "Processamento efetuado com sucesso."}));
    // A successful run locks the button, whereas a failure, a cancel or a No leaves it enabled.
    EXPECT_FALSE(form.bitAtualizar->isEnabled());
    const files::DbfTable t = read("TBTIPDEP.DBF");
    EXPECT_EQ(names(t), QStringList({"nridedep", "dsidedep"}));
    EXPECT_EQ(t.rows.size(), 2);
}

TEST_F(ExpTab, StaffOfTheChosenDistrictWithTheFiveColumnsInOrder)
{
    staff(11, 3000, "ANA");
    staff(12, 3000, "BETO");
    // The row the district filter has to leave out.
    staff(13, 1000, "CELIA");
    gIdxDistrito = 3; // a user of district 3000
    gNumTabelaExportacao = 6;
    TfrmExpTab form;
    EXPECT_EQ(form.cbxDsidedis->currentText(), "3000 - D. S. LESTE");
    EXPECT_TRUE(form.cbxDsidedis->isEnabled());
    dialogs.answer(ui::Yes);
    form.bitAtualizar->click();
    ASSERT_EQ(dialogs.last(), "Processamento efetuado com sucesso.");
    const files::DbfTable t = read("TBAGESAN.DBF");
    // The list is compared whole, so an added, missing or reordered column fails the test.
    EXPECT_EQ(names(t), QStringList({"cdauxsan", "nmauxsan", "tpvinsan", "nridedis", "cdatisan"}));
    ASSERT_EQ(t.rows.size(), 2);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(t.value(r, "nridedis").toInt(), 3000);
}

TEST_F(ExpTab, FieldActivityOfOneDistrictTakesTheJoinedFormWithTheDetailColumnsOnly)
{
    surveyBulletin(1, 3000, 3001, {"00010", "00011"});
    surveyBulletin(2, 1000, 1001, {"00020"});
    surveyBulletin(3, 3000, 3001, {"00012"}, 8); // another survey
    // After the table code and the module come the survey, the treatment and the district, where 0
    // stands for all districts.
    const auto st = entomology::exportStatement(3, 1, "7", "", 3000);
    // Activity rows carry no district, so the bulletin header T2 is joined to filter on it.
    // Selecting T3.* keeps the header's columns out of the file.
    EXPECT_TRUE(st.sql.startsWith("select T3.* from qe701002 T2, qe701003 T3 where T2.nridepes = :nridepes")) << st.sql.toStdString();
    EXPECT_EQ(st.values.value("nridedis").toInt(), 3000);

    const QString path = entomology::exportaTabela(db(), 3, 1, "7", "", 3000, folder());
    EXPECT_TRUE(path.endsWith("PQBOLSEQ.DBF"));
    const files::DbfTable t = files::readDbf(path);
    EXPECT_EQ(names(t), QStringList({"nridepes", "nrideati", "nrideamo", "cdquactm", "tpuniamo", "tpexiamo"}));
    // Bulletin 1 gives both rows: bulletin 2 lies in another district and bulletin 3 in another
    // survey.
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(t.value(0, "nrideati").toInt(), 1);
    // All districts: every row of the survey.
    EXPECT_EQ(files::readDbf(entomology::exportaTabela(db(), 3, 1, "7", "", 0, folder())).rows.size(), 3);
}

TEST_F(ExpTab, CompletedBlocksFollowTheModule)
{
    // The first argument separates survey blocks (1) from treatment blocks (2), giving one row for
    // survey 7 and two for treatment 4.
    completed(1, 7, 1000, 1001, "00010");
    completed(2, 4, 1000, 1001, "00011");
    completed(2, 4, 2000, 2001, "00012");
    // Modules 2 and 3 must produce the same file from the same treatment rows; the trace tells
    // which of them failed.
    for (int module : {2, 3}) {
        SCOPED_TRACE(module);
        const QString path = entomology::exportaTabela(db(), 9, module, "7", "4", 0, folder());
        EXPECT_TRUE(path.endsWith("TRQUACON.DBF"));
        EXPECT_EQ(files::readDbf(path).rows.size(), 2);
    }
    // The arguments are the same except for the module, which now picks survey 7 over treatment 4
    // and changes the file name too.
    const QString path = entomology::exportaTabela(db(), 9, 1, "7", "4", 0, folder());
    EXPECT_TRUE(path.endsWith("PQQUACON.DBF"));
    EXPECT_EQ(files::readDbf(path).rows.size(), 1);
    // District 2000 keeps one of the two treatment rows.
    EXPECT_EQ(files::readDbf(entomology::exportaTabela(db(), 9, 2, "7", "4", 2000, folder())).rows.size(), 1);
}

TEST_F(ExpTab, TreatmentBulletinsWithoutCurrentTreatmentFailWithTheErrorFile)
{
    // A bulletin does exist, so the failure below comes from the missing treatment number and not
    // from an empty table.
    treatmentBulletin(4, 1, 1000, 1001, 1);
    const QByteArray earlier = "an earlier export";
    // The content need not be a valid table, since it is only compared byte for byte after the
    // failed run.
    home.write("Arquivo_exportado/TRBOLCAB.DBF", earlier);
    gModulo = 2;
    gNridetra.clear();
    gDsidetra.clear();
    gNumTabelaExportacao = 11;
    TfrmExpTab form;
    EXPECT_EQ(form.windowTitle(), "QE701220   -   Exporta Tabelas de Produção de Tratamento");
    EXPECT_EQ(form.grbPesq->title(), "Tratamento Antivetorial");
    dialogs.answer(ui::Yes);
    form.bitAtualizar->click();
    EXPECT_EQ(dialogs.last(), "Erro no processamento. Tabela QE701011 -  Boletim Diário de Tratamento");
    // After a failure the user can try again from the same form.
    EXPECT_TRUE(form.bitAtualizar->isEnabled());

    QFile err(QDir(folder()).filePath("ERRO_EXPORT.txt"));
    ASSERT_TRUE(err.open(QIODevice::ReadOnly));
    const QByteArray text = err.readAll();
    // Together with the count below, this fixes the error file at exactly one line, ended by CR
    // and LF.
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_EQ(text.count('\n'), 1);
    QFile old(QDir(folder()).filePath("TRBOLCAB.DBF"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), earlier);
}

// Stopped on its progress window, the export is no failure: no error file,
// no message after the question, the earlier table as it was.
TEST_F(ExpTab, ACancelledExportKeepsTheEarlierTableAndWritesNoErrorFile)
{
    treatmentBulletin(4, 1, 1000, 1001, 2);
    const QByteArray earlier = "an earlier export";
    home.write("Arquivo_exportado/TRBOLSEQ.DBF", earlier);
    gModulo = 2;
    gNumTabelaExportacao = 12;
    TfrmExpTab form;
    dialogs.answer(ui::Yes);
    bool pressed = false;
    // Must be armed before the click, which returns only once the export has ended.
    cancelExportWhenItStarts(form, &pressed);
    form.bitAtualizar->click();
    // Proves that the cancel was really pressed, so the checks below do not speak of a run that
    // was never interrupted.
    EXPECT_TRUE(pressed);
    EXPECT_EQ(dialogs.texts(), QStringList({"O arquivo destino conterá os valores da seleção informada. Continua?"}));
    EXPECT_TRUE(form.bitAtualizar->isEnabled());
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("ERRO_EXPORT.txt")));
    QFile old(QDir(folder()).filePath("TRBOLSEQ.DBF"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), earlier);
}

TEST_F(ExpTab, NoToTheQuestionWritesNothingAndAMissingFolderIsCreated)
{
    treatmentBulletin(4, 1, 1000, 1001, 2);
    gModulo = 2;
    gNumTabelaExportacao = 12;
    TfrmExpTab form;
    // Two levels below the home folder, so the export has to create the parent as well.
    const QString missing = QDir(home.path()).filePath("nova/pasta");
    form.setFolder(missing);
    dialogs.answer(ui::No);
    form.bitAtualizar->click();
    EXPECT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(form.bitAtualizar->isEnabled());
    EXPECT_FALSE(QFile::exists(QDir(missing).filePath("TRBOLSEQ.DBF")));

    // The same form is used again: answering No must not use up the run.
    dialogs.answer(ui::Yes);
    form.bitAtualizar->click();
    EXPECT_EQ(dialogs.last(), "Processamento efetuado com sucesso.");
    // One row for each of the two activities written above, not one for the bulletin.
    EXPECT_EQ(files::readDbf(QDir(missing).filePath("TRBOLSEQ.DBF")).rows.size(), 2);
}

TEST_F(ExpTab, TheCatalogueRequestCarriesItsCode)
{
    exec("INSERT INTO qe701001 (nridepes, dsidepes) VALUES (8, 'OUTRA')");
    int seen = 0;
    // Runs in place of a user while openScreen has the dialog open, so the form can be inspected
    // before the call returns.
    onModal = [&](QDialog &d) {
        if (auto *f = qobject_cast<TfrmExpTab *>(&d)) {
            seen = gNumTabelaExportacao;
            EXPECT_EQ(f->edtTabela->text(), "\\MURVA\\ARQUIVO_EXPORTADO\\PQTABPES.DBF");
        }
        // Rejecting closes the form without starting an export.
        return int(QDialog::Rejected);
    };
    shell::ScreenRequest r;
    r.screen = "TfrmExpTab";
    r.values = {{"tabela", 1}};
    ASSERT_TRUE(shell::openScreen(r));
    // Were the form never opened, this would still be 0; the 1 shows that the request's code
    // reached the global by the time the form was up.
    EXPECT_EQ(seen, 1);
}

} // namespace
} // namespace murva::test
