/*
 * These tests cover the plain export of a spraying search, which runs a SELECT and writes its rows
 * as a DBF made up entirely of character columns. The fixture builds a result table holding just
 * some of the expected columns, and exporta passes the SQL text, no bound values and a target path
 * to the export. The tests check how numbers, dates and long text become strings, and what happens
 * to an existing file when writing fails. The data dictionary window and the closing message of
 * the export are checked without a database.
 */
#include "platform/db/Query.h"
#include "platform/files/DbfReader.h"
#include "spraying/ExportacaoPesquisaBorrifacao.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace murva;

namespace {

// A stand-in for the search's result: the columns the export reads, by name.
class ExportacaoPesquisa : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Just nine columns exist here. The export finds its sources by name, so it has to cope
        // with the many that are absent.
        db::executeDirect(t.db(), "CREATE TABLE resultado (NUM_IDTO_OPER INTEGER, DES_OPER VARCHAR(60), numbole INTEGER, "
                            "quacarg DOUBLE PRECISION, datborr TIMESTAMP, semepid VARCHAR(40), deslogr VARCHAR(120), "
                            "motirec VARCHAR(20), coo_end_X DOUBLE PRECISION)");
        // The street name is bound as 100 characters, longer than its DBF column, and the date is
        // at midnight; both affect the text that is written.
        db::execute(t.db(), "INSERT INTO resultado VALUES (12, 'OPERAÇÃO VERÃO', 7, 1.5, '2026-03-04 00:00:00', "
                            "'202610', :longo, '0 - Casa Fechada', NULL)",
                    {{"longo", QString(100, QLatin1Char('R'))}});
        db::execute(t.db(), "INSERT INTO resultado VALUES (12, 'OPERAÇÃO VERÃO', 8, NULL, '2026-03-05 10:30:00', "
                            "'10', 'RUA A', NULL, -46.5)");
    }
    // The progress callback defaults to an empty one, so the export has to work without a
    // listener.
    qint64 exporta(const QString &arquivo, const files::DbfProgress &progresso = {})
    {
        return spraying::exportarPesquisaBorrifacao(t.db(), "SELECT * FROM resultado ORDER BY numbole", {}, arquivo,
                                                    progresso);
    }
    test::TestDatabase t;
    QTemporaryDir dir;
};

} // namespace

TEST_F(ExportacaoPesquisa, WritesTheFortyThreeColumnsAsText)
{
    QList<qint64> passos;
    const QString arquivo = dir.filePath("borr");
    // The callback only records that it was called. How often it fires is left open, since the
    // test demands no more than one call.
    EXPECT_EQ(exporta(arquivo, [&](qint64 feitos, qint64) { passos << feitos; }), 2);
    EXPECT_FALSE(passos.isEmpty());

    const files::DbfTable tabela = files::readDbf(dir.filePath("borr.dbf"));
    ASSERT_EQ(tabela.fields.size(), 43);
    const QList<files::DbfField> esperado = spraying::colunasExportacaoBorrifacao();
    EXPECT_EQ(tabela.fields, esperado);
    for (const files::DbfField &f : tabela.fields)
        EXPECT_EQ(f.type, 'C') << f.name.toStdString();
    EXPECT_EQ(tabela.fields.at(0).name, "mesBorrifa");
    EXPECT_EQ(tabela.fields.at(1).name, "NUM_OPER");
    EXPECT_EQ(tabela.fields.at(16).width, 20); // quacarg
    // With a width of 2, '202610' is cut to its first two characters, "20", as the rows below
    // show.
    EXPECT_EQ(tabela.fields.at(24).width, 2);  // semepid

    ASSERT_EQ(tabela.rows.size(), 2);
    EXPECT_EQ(tabela.value(0, "NUM_OPER").toString(), "12");
    EXPECT_EQ(tabela.value(0, "DES_OPER").toString(), QString::fromUtf8("OPERAÇÃO VERÃO"));
    // Numbers are written with a decimal comma, so 1.5 becomes "1,5" whatever the separator used
    // in the SQL.
    EXPECT_EQ(tabela.value(0, "quacarg").toString(), "1,5");
    // A timestamp at exactly midnight is written as a date alone; the second row, at 10:30, keeps
    // its time.
    EXPECT_EQ(tabela.value(0, "datborr").toString(), "04/03/2026");
    EXPECT_EQ(tabela.value(1, "datborr").toString(), "05/03/2026 10:30:00");
    EXPECT_EQ(tabela.value(0, "semepid").toString(), "20");
    // The 100 characters are cut to the column's 80 and the row is still exported.
    EXPECT_EQ(tabela.value(0, "deslogr").toString(), QString(80, QLatin1Char('R')));
    EXPECT_EQ(tabela.value(0, "motirec").toString(), "0 - Casa Fechada");
    EXPECT_EQ(tabela.value(1, "coo_end_X").toString(), "-46,5");
    EXPECT_FALSE(tabela.value(1, "quacarg").isValid());
    // The columns with names too long for dBase, and those the result lacks, stay empty.
    for (int row = 0; row < 2; ++row)
        for (int col : {0, 23, 33, 35, 36, 2 + 3})
            EXPECT_FALSE(tabela.rows.at(row).at(col).isValid()) << row << " " << col;
}

TEST_F(ExportacaoPesquisa, KeepsTheTypedExtensionAndAnEarlierFileOnFailure)
{
    // The extension check ignores case: "x.DBF" already counts as having one.
    EXPECT_EQ(exporta(dir.filePath("x.DBF")), 2);
    EXPECT_TRUE(QFile::exists(dir.filePath("x.DBF")));
    EXPECT_FALSE(QFile::exists(dir.filePath("x.DBF.dbf")));

    // A folder that does not exist: the error reaches the caller.
    EXPECT_THROW(exporta(dir.filePath("nada/saida")), files::FileError);

    // A folder that cannot be written (not testable as root, who writes anywhere):
    // the earlier file stays as it was.
    if (::geteuid() == 0)
        return;
    const QString antigo = dir.filePath("antigo.dbf");
    {
        QFile f(antigo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    // Without write permission on the folder no entry can be created, renamed or removed in it,
    // yet antigo.dbf itself stays writable. An export that simply reopened and truncated the old
    // file would therefore succeed and lose its content.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    // A failed expectation does not stop the test, so the next line still restores the permissions
    // that the temporary folder needs for its own removal.
    EXPECT_THROW(exporta(antigo), files::FileError);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile f(antigo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "anterior");
}

TEST(DicionarioBorrifacao, ShowsItsThirtyNineLinesReadOnly)
{
    spraying::TfrmDicioarioBorrifacao w;
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Dicioário de dados - Borrifação"));
    const QStringList linhas = w.memPrincipal->toPlainText().split('\n');
    // The count also rules out a trailing line break, because split would then give an empty
    // fortieth entry.
    ASSERT_EQ(linhas.size(), 39);
    EXPECT_EQ(linhas.first(), QString::fromUtf8("Dicionário de dados - Exportação borrifação."));
    EXPECT_EQ(linhas.last(), QString::fromUtf8("coo_OBS = Informação referente a precisão das coordenadas  do endereço."));
    EXPECT_TRUE(w.memPrincipal->isReadOnly());
    // The folder as chosen keeps its final separator, and "/" follows it.
    const struct {
        const char *pasta;
        const char *nome;
        const char *caminho;
    } casos[] = {{"/tmp/", "saida", "/tmp//saida."}, {"C:\\dados\\", "saida.dbf", "C:\\dados\\/saida.dbf."}};
    // For the first case the parts are "/tmp/", "/", "saida" and a full stop, giving
    // "/tmp//saida.". The name is shown as typed, so no ".dbf" is added to it in the message.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.pasta);
        EXPECT_EQ(spraying::mensagemExportacaoConcluida(c.pasta, c.nome),
                  QString::fromUtf8("Operação realizada com sucesso!\rArquivo foi salvo em ") + c.caminho);
    }
}
