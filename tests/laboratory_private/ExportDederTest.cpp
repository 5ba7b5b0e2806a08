#include "laboratory/ExportaDadosDEDER.h"
#include "platform/files/DbfReader.h"
#include "tests/laboratory/LabFixture.h"
#include "tests/support/CancelExport.h"
#include "tests/support/SaveDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace murva::test {
namespace {

using laboratory::ExportaDeder;
using laboratory::TfrmExportaDadosDEDER;

class ExportDeder : public LabFixture {
protected:
    void SetUp() override
    {
        LabFixture::SetUp();
        exec("INSERT INTO qe701040 (numinca, descinca) VALUES (1, 'INQUERITO 2026'), (2, 'INQUERITO 2025')");
        // Survey 1: a March code with a confirmed and a blank-confirmed
        // sample, an April code; survey 2 registers code 3MA0001 in March too.
        codigo(1, "3MA0001", QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        codigo(1, "4AB0002", QDateTime(QDate(2026, 4, 2), QTime()));
        codigo(2, "3MA0009", QDateTime(QDate(2025, 3, 5), QTime()));
        boletim(10, 1000, 0, QDateTime(QDate(2026, 3, 1), QTime()), "3MA0001");
        amostra("1A10", 10, 1000, "OK");
        amostra("1B10", 10, 1000, "  ");
        boletim(11, 1000, 0, QDateTime(QDate(2026, 3, 20), QTime()), "4AB0002");
        amostra("1A11", 11, 1000, "OK");
        // A bulletin of survey 1 whose code was registered only under survey 2.
        boletim(12, 2000, 0, QDateTime(QDate(2026, 3, 1), QTime()), "3MA0009");
        amostra("2A12", 12, 2000, "OK");
        exec("UPDATE qe701042 SET nomecao = 'REX', resultelisa = 'RE', resultrifi = 'NR' WHERE codamostra = '1A10'");
    }
    void codigo(int numinca, const QString &codlab, const QDateTime &quando)
    {
        exec("INSERT INTO qe701045 (numinca, codlab, dtcodlab) VALUES (:i, :c, :d)",
             {{"i", numinca}, {"c", codlab}, {"d", quando}});
    }
    QStringList amostras(const files::DbfTable &t)
    {
        QStringList out;
        for (const QVariantList &r : t.rows)
            out << r.value(1).toString().trimmed();
        out.sort();
        return out;
    }
    QTemporaryDir dir;
};

// The month is read as the statement takes it, once the file is named: an
// unreadable one stops with the conversion's error and writes nothing; a
// number that names no month exports an empty table, with no word.
TEST_F(ExportDeder, TheMonthIsReadAfterTheFileIsNamed)
{
    const struct {
        const char *typed;
        std::optional<int> month;
    } cases[] = {{"", std::nullopt}, {"ab", std::nullopt}, {"13", 13}, {"00", 0}, {"3", 3}, {"03", 3}, {"12", 12}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ExportaDeder::mes(QString::fromLatin1(c.typed)), c.month) << c.typed;
    }

    TfrmExportaDadosDEDER form;
    int asked = 0;
    onModal([&](QDialog &d) {
        ++asked;
        dynamic_cast<QFileDialog &>(d).selectFile(dir.filePath("mes"));
        return int(QDialog::Accepted);
    });
    form.mkeMes->setText("");
    form.btnComConfirmacao->click();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Error);
    EXPECT_EQ(dialogs->last(), "'' não é um valor inteiro válido.");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("mes.dbf")));

    dialogs->clear();
    form.mkeMes->setText("13");
    form.btnComConfirmacao->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_TRUE(files::readDbf(dir.filePath("mes.dbf")).rows.isEmpty());
}

TEST_F(ExportDeder, ConfirmedAndUnconfirmedSamplesOfTheMonthInTheirColumnOrder)
{
    TfrmExportaDadosDEDER form;
    EXPECT_EQ(form.dblInquerito->currentText(), "INQUERITO 2026");
    form.mkeMes->setText("03");
    const QString semExtensao = dir.filePath("marco");
    onModal([&](QDialog &d) {
        auto &save = dynamic_cast<QFileDialog &>(d);
        save.selectFile(semExtensao);
        return int(QDialog::Accepted);
    });
    form.btnComConfirmacao->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << "the export has no message of its own";
    const files::DbfTable com = files::readDbf(semExtensao + ".dbf");
    QStringList nomes;
    for (const files::DbfField &f : com.fields)
        nomes << f.name.toLower();
    EXPECT_EQ(nomes, (QStringList{"codlab", "codamostra", "nomecao", "dtcoleta", "numlotrifi", "resultelis",
                                  "resultrifi", "confamostr", "dtcodlab"}));
    // April's code and the code registered under the other survey stay out.
    EXPECT_EQ(amostras(com), QStringList{"1A10"});
    ASSERT_EQ(com.rows.size(), 1);
    EXPECT_EQ(com.rows[0][0].toString().trimmed(), "3MA0001");
    EXPECT_EQ(com.rows[0][2].toString().trimmed(), "REX");
    EXPECT_EQ(com.rows[0][5].toString().trimmed(), "RE");
    // Dates as the export writes them: a date alone at midnight.
    EXPECT_EQ(com.rows[0][3].toString().trimmed(), "01/03/2026");
    EXPECT_EQ(com.rows[0][8].toString().trimmed(), "10/03/2026 09:00:00");

    // A confirmation of blanks counts as none.
    form.btnSemConfirmacao->click();
    EXPECT_EQ(amostras(files::readDbf(semExtensao + ".dbf")), QStringList{"1B10"});
}

TEST_F(ExportDeder, AFolderThatCannotBeWrittenShowsTheErrorAndLeavesNoFile)
{
    TfrmExportaDadosDEDER form;
    form.mkeMes->setText("3");
    const QString alvo = dir.filePath("nao/existe/saida.dbf");
    onModal([&](QDialog &d) {
        dynamic_cast<QFileDialog &>(d).selectFile(alvo);
        return int(QDialog::Accepted);
    });
    form.btnComConfirmacao->click();
    ASSERT_FALSE(dialogs->shown().isEmpty());
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Error);
    // The file dialog hands the folder over as it resolved it.
    EXPECT_TRUE(dialogs->last().startsWith("A pasta /")) << dialogs->last().toStdString();
    EXPECT_TRUE(dialogs->last().endsWith("/nao/existe não existe.")) << dialogs->last().toStdString();
    EXPECT_FALSE(QFileInfo::exists(alvo));
}

// The export shows its progress from the start and can be stopped there: no
// message, and a file of that name stays as it was.
TEST_F(ExportDeder, ACancelledExportLeavesTheEarlierFileAndSaysNothing)
{
    TfrmExportaDadosDEDER form;
    form.mkeMes->setText("3");
    const QString alvo = dir.filePath("marco.dbf");
    {
        QFile antes(alvo);
        ASSERT_TRUE(antes.open(QIODevice::WriteOnly));
        antes.write("anterior");
    }
    onModal([&](QDialog &d) {
        dynamic_cast<QFileDialog &>(d).selectFile(alvo);
        return int(QDialog::Accepted);
    });
    bool pressed = false;
    cancelExportWhenItStarts(form, &pressed);
    form.btnComConfirmacao->click();
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    QFile depois(alvo);
    ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
    EXPECT_EQ(depois.readAll(), "anterior");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"marco.dbf"}) << "no temporary file left";

    // The next export runs to its end.
    form.btnComConfirmacao->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(amostras(files::readDbf(alvo)), QStringList{"1A10"});
}

// The save dialog asks nothing when the chosen file exists: the export replaces it.
TEST_F(ExportDeder, AnExistingFileIsReplacedWithoutAQuestion)
{
    const QString alvo = dir.filePath("antigo.dbf");
    ASSERT_TRUE(test::leaveFile(alvo));
    TfrmExportaDadosDEDER form;
    form.mkeMes->setText("03");
    bool pergunta = true;
    onModal(test::chooseInSaveDialog(alvo, &pergunta));
    form.btnComConfirmacao->click();
    EXPECT_FALSE(pergunta);
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(amostras(files::readDbf(alvo)), QStringList{"1A10"});
}

} // namespace
} // namespace murva::test
