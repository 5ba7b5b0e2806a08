#include "platform/files/DbfReader.h"
#include "platform/system/DataFolder.h"
#include "territory/PesquisaXY.h"
#include "tests/canine_search/Fixture.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProgressBar>
#include <QToolButton>

using namespace murva;

namespace {

class Export : public test::SearchFixture {
protected:
    Export() : SearchFixture(true) {}
    void SetUp() override
    {
        SearchFixture::SetUp();
        Bulletin b;
        bulletin(b);
        exec("UPDATE qe701041 SET nrideaab = 3001, codlab = 'AB1'");
        exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, coo_x, coo_y) VALUES (1000, 3001, '00012', 1.5, 2.25)");
        db::execute(sys->padrao(), "INSERT INTO LogradouroImovel (Num_Logr, Num_Imov, Val_Cood_X, Val_Cood_Y) VALUES "
                                   "(10, :a, 100.5, 200.25), (10, :b, 101.5, 201.25)",
                    {{"a", territory::numImovTexto(100)}, {"b", territory::numImovTexto(102)}});
        const QDateTime now = db::serverNow(db());
        const auto add = [&](const QString &code, const QVariant &street, const QVariant &number, const QDateTime &conf) {
            Sample s;
            s.code = code;
            s.owner = QString::fromUtf8("JOSÉ DA CONCEIÇÃO");
            s.block = "12";
            s.street = street;
            s.number = number;
            s.result = "NR";
            s.conf = "OK";
            s.confirmed = conf;
            s.collar = "P";
            sample(s);
        };
        add("E1", 10, 100, now);               // confirmed today, exact address
        add("E2", QVariant(), 100, now.addDays(-5));  // no street code
        add("E3", 10, 104, now.addDays(-5));   // the nearest number stands in
        add("E4", QVariant(), QVariant(), now.addDays(-5));
        distrito(1000);
    }
    void saveAs(const QString &path)
    {
        onModal = [path](QDialog &d) {
            auto &save = dynamic_cast<QFileDialog &>(d);
            save.selectFile(path);
            return int(QDialog::Accepted);
        };
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(Export, EveryRowIsWrittenWithItsGeocodingUnderTheResultRule)
{
    auto &f = open();
    search();
    saveAs(dir.filePath("saida.dbf"));
    f.ToolButton1->click();
    EXPECT_EQ(dialogs.last(), QString::fromUtf8("Operação realizada com sucesso!"));
    EXPECT_FALSE(f.isVisible());  // the form closes
    EXPECT_EQ(files(), QStringList{"saida.dbf"});  // ".dbf" not doubled

    const files::DbfTable t = files::readDbf(dir.filePath("saida.dbf"));
    const QList<files::DbfField> expected = canine::camposExportacao();
    ASSERT_EQ(t.fields.size(), 54);
    for (int i = 0; i < 54; ++i) {
        EXPECT_EQ(t.fields.at(i).name.toLower(), expected.at(i).name.toLower()) << i;
        EXPECT_EQ(t.fields.at(i).width, expected.at(i).width) << i;
        EXPECT_EQ(t.fields.at(i).type, 'C') << i;
    }
    EXPECT_EQ(t.fields.at(8).name.toLower(), "desclograd");
    ASSERT_EQ(t.rows.size(), 4);
    const auto v = [&](int row, const char *field) { return t.value(row, field).toString(); };
    EXPECT_EQ(v(0, "codamostra"), "E1");
    EXPECT_EQ(v(0, "nompropri"), QString::fromUtf8("JOSÉ DA CONCEIÇÃO"));
    EXPECT_EQ(v(0, "numdist"), "1000");
    EXPECT_EQ(v(0, "dtcoleta"), "10/03/2026");
    EXPECT_EQ(v(0, "TColeira"), "P");
    // Confirmed today: a district user gets no result fields.
    EXPECT_EQ(v(0, "resultFim"), "");
    EXPECT_EQ(v(0, "confAmost"), "");
    EXPECT_EQ(v(0, "x_end"), "100,5");
    EXPECT_EQ(v(0, "y_end"), "200,25");
    EXPECT_EQ(v(0, "obs_end"), "EXATO");
    EXPECT_EQ(v(0, "x_quadra"), "1,5");
    EXPECT_EQ(v(0, "y_quadra"), "2,25");
    // A house number without street code: no coordinates and no note.
    EXPECT_EQ(v(1, "x_end"), "");
    EXPECT_EQ(v(1, "obs_end"), "");
    EXPECT_EQ(v(1, "resultFim"), "NR");
    EXPECT_EQ(v(1, "confAmost"), "OK");
    EXPECT_EQ(v(2, "obs_end"), "APROXIMADO");
    EXPECT_EQ(v(2, "x_end"), "101,5");
    EXPECT_EQ(v(3, "obs_end"), "ENDERECO INCOMPLETO");
}

TEST_F(Export, WithoutASearchTheQuestionIsAskedAndYesWritesAnEmptyTable)
{
    auto &f = open();
    dialogs.answer(ui::No);
    f.ToolButton1->click();
    EXPECT_EQ(dialogs.last(), QString::fromUtf8("Não há registro para ser exportado.\rDeseja continuar a operação? "));
    EXPECT_TRUE(files().isEmpty());
    dialogs.answer(ui::Yes);
    saveAs(dir.filePath("vazio"));
    f.ToolButton1->click();
    const files::DbfTable t = files::readDbf(dir.filePath("vazio.dbf"));
    EXPECT_EQ(t.fields.size(), 54);
    EXPECT_TRUE(t.rows.isEmpty());
}

// A second export to the same name stopped half-way, by a database failure
// or by the user's "Cancelar": the earlier file stays whole, nothing of the
// new one is left, and the form is usable again.
struct Interrupcao {
    const char *caso;
    bool cancela;         // the user presses "Cancelar"; else the database fails
    const char *mensagem; // the one message shown; empty: neither success nor error
};

void PrintTo(const Interrupcao &c, std::ostream *os) { *os << c.caso; }

class ExportInterrupted : public Export, public ::testing::WithParamInterface<Interrupcao> {};

TEST_P(ExportInterrupted, LeavesTheEarlierFileAndNoPartOfTheNewOne)
{
    const Interrupcao &c = GetParam();
    auto &f = open();
    search();
    saveAs(dir.filePath("saida"));
    f.ToolButton1->click();
    ASSERT_EQ(files(), QStringList{"saida.dbf"});

    auto &g = open();
    search();
    if (!c.cancela)
        db::executeDirect(db(), "DROP TABLE qe701008");
    saveAs(dir.filePath("saida"));
    QStringList esperadas = dialogs.texts();
    if (*c.mensagem)
        esperadas << QString::fromUtf8(c.mensagem);
    if (c.cancela)
        QMetaObject::invokeMethod(g.btnCancelarExportacao, "click", Qt::QueuedConnection);
    g.ToolButton1->click();
    EXPECT_EQ(dialogs.texts(), esperadas);
    EXPECT_TRUE(g.isVisible());
    EXPECT_FALSE(g.Gauge->isVisible());
    EXPECT_FALSE(g.btnCancelarExportacao->isVisible());
    EXPECT_TRUE(g.bmpPesquisa->isEnabled());
    EXPECT_EQ(files(), QStringList{"saida.dbf"});
    EXPECT_EQ(files::readDbf(dir.filePath("saida.dbf")).rows.size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Export, ExportInterrupted,
                         ::testing::Values(Interrupcao{"DatabaseFailure", false, "Erro ao exportar dados.\rAmostra: E1"},
                                           Interrupcao{"Cancelled", true, ""}),
                         [](const ::testing::TestParamInfo<Interrupcao> &i) { return std::string(i.param.caso); });

TEST_F(Export, AnExportStoppedAfterTwoRowsLeavesNoFile)
{
    auto &g = open();
    search();
    // A stop after two rows of a file not written before.
    int asked = 0;
    EXPECT_THROW(canine::exportaPesquisa(db(), g.qryPesquisa()->orderedStatement(), g.qryPesquisa()->values(), -1,
                                         dir.filePath("outra.dbf"), g.visao(), {}, nullptr,
                                         [&asked] { return ++asked > 2; }),
                 files::ExportCancelled);
    EXPECT_TRUE(files().isEmpty());
}

// The save dialog proposes a name with its extension in the export folder
// and says the file is a dBase table; one Enter keeps the name.
TEST_F(Export, TheSaveDialogProposesADbaseFileInTheExportFolder)
{
    test::TempHome home;
    auto &f = open();
    search();
    QString title, proposed;
    onModal = [&](QDialog &d) {
        auto &save = dynamic_cast<QFileDialog &>(d);
        title = save.windowTitle();
        proposed = save.selectedFiles().value(0);
        return int(QDialog::Accepted);
    };
    f.ToolButton1->click();
    EXPECT_TRUE(title.contains("dBase")) << title.toStdString();
    EXPECT_EQ(QFileInfo(proposed).fileName(), "pesquisa.dbf");
    EXPECT_EQ(QFileInfo(proposed).absolutePath(), QFileInfo(sys::exportFolder()).absoluteFilePath());
    EXPECT_EQ(files::readDbf(proposed).rows.size(), 4);
}
