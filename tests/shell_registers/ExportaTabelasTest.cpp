// The insecticide menu's copies of the spraying tables into dBase files.
#include "tests/shell_registers/Fixture.h"

#include "platform/files/DbfReader.h"
#include "shell/ExportaTabelas.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

using namespace murva;
using namespace murva::shell;

namespace {

// Exports tables by their number through exportaTabela and checks what lands on disk, either by
// reading the dBase file back or by comparing its raw bytes. The fixture stores two spraying
// categories and one bulletin. A test calls saveAs before the export, because the file dialog
// opens while exportaTabela runs and the handler must already be there to answer it. Output goes
// to a temporary directory of each test's own, so its listing shows exactly what an export
// created, replaced or left alone.
class ExportaTabelasTest : public test::RegisterFixture {
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        // The name carries accents and an en dash, a character that Latin-1 lacks, so it tests the
        // file's text encoding as well as the copy.
        exec("INSERT INTO Borrifacao_Categoria (id_Borrifacao_Categoria, nome, ind_ativacao, inseridoEm) "
             "VALUES (1, :n, 'ATIVO', :em)",
             {{"n", QString::fromUtf8("Imóvel não borrifado – recusa")},
              {"em", QDateTime(QDate(2024, 5, 6), QTime(0, 0))}});
        exec("INSERT INTO Borrifacao_Categoria (id_Borrifacao_Categoria, nome, ind_ativacao) "
             "VALUES (2, 'Fechado', 'INATIVO')");
        // CodCadastravel and CodCadastravelInq agree in their first ten characters, which is all a
        // dBase field name can hold. Their values differ, so a mix-up of the two columns shows.
        exec("INSERT INTO qe701051 (numbole, num_idto_oper, nridedis, catbole, CodCadastravel, CodCadastravelInq, "
             "datborr) VALUES (7, 3, 1000, 'RO', 41, 42, :d)",
             {{"d", QDateTime(QDate(2024, 2, 1), QTime(0, 0))}});
    }

    // Answers the save dialog with a path (empty: cancels it).
    void saveAs(const QString &path)
    {
        onModal([path](QDialog &d) {
            // The cast to a reference throws if some other dialog opens, so a wrong window cannot
            // be answered by mistake.
            auto &save = dynamic_cast<QFileDialog &>(d);
            EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
            if (path.isEmpty())
                return int(QDialog::Rejected);
            save.selectFile(path);
            return int(QDialog::Accepted);
        });
    }

    // Hidden files are listed too, so a leftover temporary file with a leading dot would also be
    // noticed.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
};

TEST_F(ExportaTabelasTest, CopiesEveryRowAndColumnWithItsTypesAndAccents)
{
    saveAs(dir.filePath("categorias"));
    exportaTabela(510);
    EXPECT_EQ(dialogs->texts(), (QStringList{"Esta operação pode levar alguns minutos.\rDeseja continuar?",
                                            "Operação realizada com sucesso!"}));
    EXPECT_EQ(dialogs->shown().first().kind, ui::Kind::Information);
    EXPECT_EQ(dialogs->shown().first().buttons, ui::Yes | ui::No);
    ASSERT_EQ(files(), QStringList{"categorias.dbf"});

    const files::DbfTable t = files::readDbf(dir.filePath("categorias.dbf"));
    ASSERT_EQ(t.fields.size(), 8);
    EXPECT_EQ(t.fields.at(0).type, 'N');
    EXPECT_EQ(t.fields.at(t.fieldIndex("nome")).type, 'C');
    EXPECT_EQ(t.fields.at(t.fieldIndex("nome")).width, 100);
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(t.value(0, "nome").toString(), QString::fromUtf8("Imóvel não borrifado – recusa"));
    // Column names come back cut to ten characters: id_Borrifacao_Categoria is id_Borrifa here.
    // The two codes must add up to 1 + 2 = 3.
    EXPECT_EQ(t.value(0, "id_Borrifa").toLongLong() + t.value(1, "id_Borrifa").toLongLong(), 3);
    EXPECT_EQ(t.value(0, "inseridoEm").toString(), "06/05/2024");
    EXPECT_EQ(t.value(1, "ind_ativac").toString(), "INATIVO");
}

TEST_F(ExportaTabelasTest, BulletinColumnsWithTheSameStartGetDistinctNames)
{
    saveAs(dir.filePath("boletins.DBF"));
    exportaTabela(508);
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    // A name typed with its extension, in any case, is not given a second one.
    ASSERT_EQ(files(), QStringList{"boletins.DBF"});
    const files::DbfTable t = files::readDbf(dir.filePath("boletins.DBF"));
    ASSERT_EQ(t.rows.size(), 1);
    EXPECT_EQ(t.value(0, "CodCadastr").toInt(), 41);
    // Cutting the second name would give CodCadastr again, so its last character gives way to a
    // digit and it becomes CodCadast1.
    EXPECT_EQ(t.value(0, "CodCadast1").toInt(), 42);
    EXPECT_EQ(t.value(0, "catbole").toString(), "RO");
}

TEST_F(ExportaTabelasTest, NoAtTheQuestionOrCancelInTheDialogWritesNothing)
{
    saveAs({});
    exportaTabela(510);
    // No question was asked, which shows that the file is chosen first and the confirmation comes
    // after it.
    EXPECT_TRUE(dialogs->shown().isEmpty());

    saveAs(dir.filePath("categorias"));
    dialogs->answer(ui::No);
    exportaTabela(510);
    EXPECT_EQ(dialogs->texts(), QStringList{"Esta operação pode levar alguns minutos.\rDeseja continuar?"});
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(ExportaTabelasTest, AFailedExportLeavesTheEarlierFileAsItWas)
{
    const QString path = dir.filePath("atividade.dbf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    saveAs(path);
    // Takes away a table that this export reads, so it fails after the user has already picked an
    // existing file.
    ddl("DROP TABLE qe701052");
    exportaTabela(509);
    EXPECT_EQ(dialogs->last(), "Erro ao transferir arquivo!");
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Error);
    EXPECT_FALSE(dialogs->texts().contains("Operação realizada com sucesso!"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("anterior"));
    // The listing also proves that the failed attempt left no partial file beside the old one.
    EXPECT_EQ(files(), QStringList{"atividade.dbf"});

    // A folder that does not exist fails the same way.
    dialogs->clear();
    saveAs(dir.filePath("nao/existe/categorias"));
    exportaTabela(510);
    EXPECT_EQ(dialogs->last(), "Erro ao transferir arquivo!");
}

TEST_F(ExportaTabelasTest, AnExistingFileIsReplaced)
{
    const QString path = dir.filePath("categorias.dbf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    // Typed without the extension, the name still leads to the categorias.dbf written above.
    saveAs(dir.filePath("categorias"));
    exportaTabela(510);
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    // The old bytes were no dBase table, so two readable rows mean that the whole content was
    // replaced.
    EXPECT_EQ(files::readDbf(path).rows.size(), 2);
}

} // namespace
