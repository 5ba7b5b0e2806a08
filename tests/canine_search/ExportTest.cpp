/*
 * Exports the rows of a search to a DBF file and reads the file back to compare it with the grid
 * and the stored data. The fixture stores five samples that differ in address, confirmation date
 * and result, which decide the geocoding note and the fields a district user may see. Most tests
 * search, set the answer to the save dialog and then click ToolButton1; a few call the export
 * directly with the grid's own statement and bound values. The interrupted runs check that a
 * failure leaves the folder as it was and the form ready for use.
 */
#include "platform/files/DbfReader.h"
#include "platform/files/ExportPipeline.h"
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

// Each test starts from samples E1 to E5 in district 1000, seen by a district user, and writes to
// a temporary folder unless it looks at the default one.
class Export : public test::SearchFixture {
protected:
    Export() : SearchFixture(true) {}
    void SetUp() override
    {
        SearchFixture::SetUp();
        Bulletin b;
        bulletin(b);
        exec("UPDATE qe701041 SET nrideaab = 3001, codlab = 'AB1'");
        // The block is stored as '00012' while the samples say "12"; the coordinates expected
        // later show that the two are matched in spite of the zeros.
        exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, coo_x, coo_y) VALUES (1000, 3001, '00012', 1.5, 2.25)");
        // Street 10 has just the numbers 100 and 102. The house numbers go through numImovTexto so
        // that they are stored in the text form the lookup compares.
        db::execute(sys->padrao(), "INSERT INTO LogradouroImovel (Num_Logr, Num_Imov, Val_Cood_X, Val_Cood_Y) VALUES "
                                   "(10, :a, 100.5, 200.25), (10, :b, 101.5, 201.25)",
                    {{"a", territory::numImovTexto(100)}, {"b", territory::numImovTexto(102)}});
        // The dates are counted from the database's clock, so "today" does not depend on the clock
        // of the machine that runs the test.
        const QDateTime now = db::serverNow(db());
        const auto add = [&](const QString &code, const QVariant &street, const QVariant &number, const QDateTime &conf,
                             const QVariant &result = QStringLiteral("NR")) {
            Sample s;
            s.code = code;
            s.owner = QString::fromUtf8("JOSÉ DA CONCEIÇÃO");
            s.block = "12";
            s.street = street;
            s.number = number;
            s.result = result;
            s.conf = "OK";
            s.confirmed = conf;
            s.collar = "P";
            sample(s);
        };
        add("E1", 10, 100, now);               // confirmed today, exact address
        add("E2", QVariant(), 100, now.addDays(-5));  // no street code
        add("E3", 10, 104, now.addDays(-5));   // the nearest number stands in
        add("E4", QVariant(), QVariant(), now.addDays(-5));
        add("E5", 10, 100, now.addDays(-5), QVariant());  // confirmed, released, no result yet
        // The certificate printed for a sample with a result and for one without.
        exec("INSERT INTO monitoracao (CodMonitoracao, CodTipoOcorMonit, cdauxsan, nridedis, dataOcorencia, codAmostra,"
             " numinca) VALUES (1, 2, 1, 1000, :d, 'E2', 1), (2, 2, 1, 1000, :d, 'E5', 1)",
             {{"d", QDateTime(QDate(2026, 4, 1), QTime(10, 0))}});
        distrito(1000);
    }
    // Has to be called before the click, because the dialog runs inside it. The reference cast
    // throws if some other dialog comes up, so a wrong dialog cannot pass unnoticed.
    void saveAs(const QString &path)
    {
        onModal = [path](QDialog &d) {
            auto &save = dynamic_cast<QFileDialog &>(d);
            save.selectFile(path);
            return int(QDialog::Accepted);
        };
    }
    // Hidden files are listed too, so a leftover working file with a leading dot would also make
    // the comparisons fail.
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
        // Names are compared without regard to case, but the order and the widths have to agree
        // with the field list exactly.
        EXPECT_EQ(t.fields.at(i).name.toLower(), expected.at(i).name.toLower()) << i;
        EXPECT_EQ(t.fields.at(i).width, expected.at(i).width) << i;
        EXPECT_EQ(t.fields.at(i).type, 'C') << i;
    }
    EXPECT_EQ(t.fields.at(8).name.toLower(), "desclograd");
    ASSERT_EQ(t.rows.size(), 5);
    const auto v = [&](int row, const char *field) { return t.value(row, field).toString(); };
    EXPECT_EQ(v(0, "codamostra"), "E1");
    EXPECT_EQ(v(0, "nompropri"), QString::fromUtf8("JOSÉ DA CONCEIÇÃO"));
    EXPECT_EQ(v(0, "numdist"), "1000");
    // A collection date at midnight is written without a time; one with a time, as in the large
    // export below, keeps it.
    EXPECT_EQ(v(0, "dtcoleta"), "10/03/2026");
    EXPECT_EQ(v(0, "TColeira"), "P");
    // Confirmed today: a district user gets no result fields.
    EXPECT_EQ(v(0, "resultFim"), "");
    EXPECT_EQ(v(0, "confAmost"), "");
    // Numbers are written with a decimal comma: the stored 100.5 becomes "100,5".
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
    // Comes from the audit row stored for E2, whose result this user may see.
    EXPECT_EQ(v(1, "dtOcor"), "01/04/2026 10:00:00");
    // Confirmed and released without a result: the confirmation shows, the
    // printing does not (it goes with a result).
    EXPECT_EQ(v(4, "codamostra"), "E5");
    EXPECT_EQ(v(4, "resultFim"), "");
    EXPECT_EQ(v(4, "confAmost"), "OK");
    EXPECT_FALSE(v(4, "dtconf").isEmpty());
    EXPECT_EQ(v(4, "dtOcor"), "");
    // E3 asks for number 104, which street 10 does not have. Of 100 and 102 the nearer is 102, so
    // its coordinates 101,5 are taken and the note says so.
    EXPECT_EQ(v(2, "obs_end"), "APROXIMADO");
    EXPECT_EQ(v(2, "x_end"), "101,5");
    // With neither street nor number the row gets a note, unlike E2, which has a number and stays
    // without one.
    EXPECT_EQ(v(3, "obs_end"), "ENDERECO INCOMPLETO");
}

TEST_F(Export, WithoutASearchTheQuestionIsAskedAndYesWritesAnEmptyTable)
{
    auto &f = open();
    dialogs.answer(ui::No);
    f.ToolButton1->click();
    EXPECT_EQ(dialogs.last(), QString::fromUtf8("Não há registro para ser exportado.\rDeseja continuar a operação? "));
    // Answering "No" ends the operation before a file is created.
    EXPECT_TRUE(files().isEmpty());
    dialogs.answer(ui::Yes);
    // Typed without an extension; the file is then found as vazio.dbf, with its 54 fields and no
    // rows.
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

// GoogleTest calls this to print the parameter in its messages; without it the struct would be
// shown as raw bytes.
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

    // The first export closed its form, so the second one needs a form and a search of its own.
    auto &g = open();
    search();
    // The table of blocks is dropped after the search, so the grid is already filled and the
    // failure comes during the export, at the first sample, E1.
    if (!c.cancela)
        db::executeDirect(db(), "DROP TABLE qe701008");
    saveAs(dir.filePath("saida"));
    // Taken after the first export, so its success message is already in the list. Comparing the
    // whole list then shows that the second run added the expected message or, when cancelled,
    // none.
    QStringList esperadas = dialogs.texts();
    if (*c.mensagem)
        esperadas << QString::fromUtf8(c.mensagem);
    // A queued call waits for the event loop, so the cancel arrives while the click below is being
    // handled. A direct call here would come before there was an export to cancel.
    if (c.cancela)
        QMetaObject::invokeMethod(g.btnCancelarExportacao, "click", Qt::QueuedConnection);
    g.ToolButton1->click();
    EXPECT_EQ(dialogs.texts(), esperadas);
    EXPECT_TRUE(g.isVisible());
    EXPECT_FALSE(g.Gauge->isVisible());
    EXPECT_FALSE(g.btnCancelarExportacao->isVisible());
    EXPECT_TRUE(g.bmpPesquisa->isEnabled());
    EXPECT_EQ(files(), QStringList{"saida.dbf"});
    // The earlier file can still be read to its end, with its five rows.
    EXPECT_EQ(files::readDbf(dir.filePath("saida.dbf")).rows.size(), 5);
}

// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores.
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
    // The last argument is asked again and again whether to stop: it answers false at the first
    // and second call and true at the third, and the stop reaches the caller as an exception.
    EXPECT_THROW(canine::exportaPesquisa(db(), g.qryPesquisa()->orderedStatement(), g.qryPesquisa()->values(), -1,
                                         dir.filePath("outra.dbf"), g.visao(), {}, nullptr,
                                         [&asked] { return ++asked > 2; }),
                 files::ExportCancelled);
    EXPECT_TRUE(files().isEmpty());
}

// The save dialog is the system's "Salvar como", in the export folder, with
// no file-type filter and no default extension. A name typed with ".dbf"
// gets no second one.
TEST_F(Export, TheSaveDialogHasNoFilterNorDefaultExtension)
{
    // Has to exist before the form opens, so that the default export folder lies in a temporary
    // home and not in that of the user running the tests.
    test::TempHome home;
    auto &f = open();
    search();
    QStringList filters;
    // Starts with a text that cannot come from the dialog, so an empty suffix afterwards proves
    // that the handler ran and read it.
    QString suffix = QStringLiteral("unread"), folder;
    onModal = [&](QDialog &d) {
        auto &save = dynamic_cast<QFileDialog &>(d);
        filters = save.nameFilters();
        suffix = save.defaultSuffix();
        folder = save.directory().absolutePath();
        save.selectFile(save.directory().filePath(QStringLiteral("saida.dbf")));
        return int(QDialog::Accepted);
    };
    f.ToolButton1->click();
    EXPECT_FALSE(filters.join(';').contains("dbf")) << filters.join(';').toStdString();
    EXPECT_TRUE(suffix.isEmpty());
    EXPECT_EQ(folder, QFileInfo(sys::exportFolder()).absoluteFilePath());
    EXPECT_EQ(files::readDbf(QDir(folder).filePath("saida.dbf")).rows.size(), 5);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("saida.dbf.dbf")));
}

TEST_F(Export, EveryFieldOfEveryRowIsWhatTheGridShowsInItsOrderAcrossBatchesOfThousands)
{
    exec("INSERT INTO TipoHistorico (CodTipoHistorico, Nome) VALUES (1, 'VISITA'), (2, 'EUTANASIA')");
    exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (4, 'PO', 'POSITIVO')");
    exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome) VALUES (1, 'SANGUE'), (2, 'SORO')");
    exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (1, 'RIFI')");
    exec("INSERT INTO lote_exame (Id_lote_exame, Numero_lote, Data_validade) VALUES (7, 'L7', :v)",
         {{"v", QDateTime(QDate(2027, 1, 31), QTime())}});
    Bulletin b;
    b.num = 2;
    b.coleta = QDateTime(QDate(2026, 3, 11), QTime(14, 30));
    bulletin(b);
    exec("UPDATE qe701041 SET nrideaab = 3001, codlab = 'AB1'");
    // Yields k from 1 to 2100 and is put in front of several inserts below, so that their rows can
    // be derived from the same numbers.
    const QString n = "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 2100) ";
    const QDateTime now = db::serverNow(db());
    // The remainders of k mix the cases independently: every third sample is PO, every second is
    // confirmed, and every fifth has the exact house number 100 while the others need the nearest
    // one.
    exec(n + "INSERT INTO qe701042 (numinca, numdistrito, numboletim, codamostra, resultamostra, confamostra, "
             "dtconfamostra, nompropri, nomecao, numquart, codlograd, numendprop, desclograd) "
             "SELECT 1, 1000, 2, 'M' || k, CASE WHEN k % 3 = 0 THEN 'PO' ELSE 'NR' END, "
             "CASE WHEN k % 2 = 0 THEN 'OK' END, NULL, "
             "'DONA ' || k || ' D''ÁVILA', 'TOTÓ', '12', 10, CASE WHEN k % 5 = 0 THEN 100 ELSE 104 END, 'RUA A' FROM n");
    // Confirmed days ago, some today (results still hidden from the district).
    exec("UPDATE qe701042 SET dtconfamostra = :d WHERE numboletim = 2", {{"d", now.addDays(-5)}});
    // Has to follow the update above, which would otherwise overwrite it. Codes ending in 4, such
    // as M4 and M14, are moved to today, 210 of the 2100.
    exec("UPDATE qe701042 SET dtconfamostra = :d WHERE numboletim = 2 AND codamostra LIKE '%4'", {{"d", now}});
    // The remainder of 1000 sends several exams to one sample: k = 1 and k = 1001 both pass k % 7
    // < 3 and both go to M2, which fills the columns of a second exam.
    exec(n + "INSERT INTO exame (Id_exame, Codamostra, Numboletim, Numdistrito, Numinca, Id_tipo_amostra, "
             "Id_tipo_metodo_exame, Id_Tipo_resultado, Id_lote_exame) "
             "SELECT k, 'M' || (k % 1000 + 1), 2, 1000, 1, k % 2 + 1, 1, 4, 7 FROM n WHERE k % 7 < 3");
    exec(n + "INSERT INTO qe701043 (CodHistorico, codamostra, numboletim, numdistrito, numinca, dtresultlaudo, "
             "CodTipoHistorico) SELECT k, 'M' || (k % 500 + 1), 2, 1000, 1, NULL, k % 2 + 1 FROM n WHERE k % 3 = 0");
    // Only even keys get a date, and k % 500 keeps the parity within a sample: M7 has the
    // histories 6 and 1506, both dated, while M4 has 3 and 1503, both without a date.
    exec("UPDATE qe701043 SET dtresultlaudo = :w WHERE CodHistorico % 2 = 0",
         {{"w", QDateTime(QDate(2026, 3, 20), QTime(8, 15))}});
    // Every 13th sample is marked as printed. The first key is 13, so it does not collide with the
    // keys 1 and 2 stored by SetUp.
    exec(n + "INSERT INTO monitoracao (CodMonitoracao, CodTipoOcorMonit, cdauxsan, nridedis, dataOcorencia, "
             "codAmostra, numinca) SELECT k, 2, 1, 1000, NULL, 'M' || k, 1 FROM n WHERE k % 13 = 0");
    exec("UPDATE monitoracao SET dataOcorencia = :d", {{"d", QDateTime(QDate(2026, 4, 1), QTime(10, 0))}});

    auto &f = open();
    search();
    auto *m = f.qryPesquisa();
    // The 2100 new samples and the five from SetUp.
    ASSERT_EQ(m->rowCount(), 2105);
    const QString path = dir.filePath("tudo.dbf");
    // Uses the grid's own statement and bound values, so row r of the file can be compared with
    // row r of the grid.
    ASSERT_EQ(canine::exportaPesquisa(db(), m->orderedStatement(), m->values(), -1, path, f.visao(), {}), 2105);
    const files::DbfTable t = files::readDbf(path);
    ASSERT_EQ(t.rows.size(), 2105);

    // Applies the export's own text conversion to the grid's value, so what is compared is the
    // content and not the formatting; the trim drops padding.
    const auto txt = [](const QVariant &v) { return files::exportText(v).trimmed(); };
    int exams = 0, hidden = 0, printed = 0, histories = 0;
    for (int r = 0; r < 2105; ++r) {
        const QVariantMap g = m->rowValues(r);
        // Decides per row whether this user may see results. While they are withheld, the result,
        // its confirmation and its date must be empty in the file, whatever the grid's row holds.
        const bool lib = canine::resultadoLiberado(g, f.visao());
        // The exam results need a second condition: a final result has to be shown in the grid,
        // even when the row is released.
        const bool shown = !txt(g.value("calresultfinal")).isEmpty();
        const auto res = [&](const char *k) { return lib ? txt(g.value(k)) : QString(); };
        const QList<QPair<const char *, QString>> expected = {
            {"numinca", txt(g.value("numinca"))}, {"numdist", txt(g.value("numdistrito"))},
            {"numboletim", txt(g.value("numboletim"))}, {"codamostra", txt(g.value("codamostra"))},
            {"nompropri", txt(g.value("nompropri"))}, {"nomecao", txt(g.value("nomecao"))},
            {"numquart", txt(g.value("numquart"))}, {"codlograd", txt(g.value("codlograd"))},
            {"numendprop", txt(g.value("numendprop"))}, {"nrideaab", txt(g.value("nrideaab"))},
            {"dtcoleta", txt(g.value("dtcoleta"))}, {"codlab", txt(g.value("codlab"))},
            {"resultFim", res("resultamostra")}, {"confAmost", res("confamostra")},
            {"dtconf", res("dtconfamostra")}, {"dtOcor", txt(g.value("calimplaudo"))},
            {"x_quadra", "1,5"}, {"y_quadra", "2,25"},
            {"t_amost1", txt(g.value("calnome_tipo_amostra1"))},
            {"t_metodo1", txt(g.value("calnome_tipo_metodo_exame1"))},
            {"t_result1", lib && shown ? txt(g.value("calnome_tipo_resultado1")) : QString()},
            {"lote1", txt(g.value("callote_exame1"))}, {"val_lote1", txt(g.value("caldt_validade_lote1"))},
            {"t_amost2", txt(g.value("calnome_tipo_amostra2"))},
            {"t_result2", lib && shown ? txt(g.value("calnome_tipo_resultado2")) : QString()},
            {"hist1", txt(g.value("calnome_ultimo_hist1"))}, {"dt_hist1", txt(g.value("caldtresult_hist1"))},
            {"hist2", txt(g.value("calnome_ultimo_hist2"))}, {"dt_hist3", txt(g.value("caldtresult_hist3"))},
        };
        // Stops at the first difference, which names its row and field, instead of reporting
        // thousands that follow from it.
        for (const auto &e : expected)
            ASSERT_EQ(t.value(r, e.first).toString(), e.second) << "row " << r << " field " << e.first;
        // The counters guard against a comparison that succeeds because both sides are empty: each
        // adds one for a row in which the kind of value concerned really occurs.
        exams += !t.value(r, "t_amost2").toString().isEmpty();
        hidden += !t.value(r, "t_amost1").toString().isEmpty() && t.value(r, "t_result1").toString().isEmpty();
        printed += !t.value(r, "dtOcor").toString().isEmpty();
        histories += !t.value(r, "hist2").toString().isEmpty() && !t.value(r, "dt_hist1").toString().isEmpty();
    }
    // Each kind of calculated value was there to compare, shown and hidden.
    EXPECT_GT(exams, 100);
    EXPECT_GT(hidden, 100);
    EXPECT_GT(printed, 10);
    EXPECT_GT(histories, 50);
    // The rows 0 to 4 are E1 to E5. The codes are sorted as text, so M10 follows M1 directly and
    // M2 comes much later.
    EXPECT_EQ(t.value(5, "codamostra").toString(), "M1");
    EXPECT_EQ(t.value(6, "codamostra").toString(), "M10");
    EXPECT_EQ(t.value(5, "dtcoleta").toString(), "11/03/2026 14:30:00");
    EXPECT_EQ(t.value(5, "nompropri").toString(), QString::fromUtf8("DONA 1 D'ÁVILA"));
}

// A system out of threads: the export is an error the user is told, the
// form stays usable and no file is left.
TEST_F(Export, AThreadThatCannotStartIsAnErrorTheUserIsTold)
{
    auto &f = open();
    search();
    struct Starter {
        int started = 0;
        Starter()
        {
            files::setThreadStarter([this](std::function<void()> body) {
                // The first thread starts normally and the second attempt throws what std::thread
                // throws when the system has no more threads, so the export has to wind up with
                // one thread already running.
                if (++started == 2)
                    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
                return std::thread(std::move(body));
            });
        }
        // The hook is shared beyond this test, so it is reset when the object goes out of scope,
        // also if a check leaves the test early.
        ~Starter() { files::setThreadStarter({}); }
    } starter;
    saveAs(dir.filePath("saida"));
    f.ToolButton1->click();
    // Exactly two attempts: the export gives up at the failure and does not try again.
    EXPECT_EQ(starter.started, 2);
    // The sample code stays empty, unlike in the database failure above, which names E1.
    EXPECT_EQ(dialogs.last(), QString::fromUtf8("Erro ao exportar dados.\rAmostra: "));
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.Gauge->isVisible());
    EXPECT_TRUE(f.bmpPesquisa->isEnabled());
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(Export, EachBlockIsLookedUpInItsAreaTheSamplesOwnDistrictFirst)
{
    // Area 3001 holds block 00012 in districts 1000 and 2000; the central
    // level keeps no blocks of its own, its samples lie in the districts' areas.
    exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, coo_x, coo_y) VALUES (2000, 3001, '00012', 9.5, 8.25)");
    // C1 goes to the central level, district 0, and D1 to district 2000; E1 from SetUp stands for
    // district 1000.
    for (const int dist : {0, 2000}) {
        bulletin(dist, 1);
        Sample s;
        s.code = dist == 0 ? "C1" : "D1";
        s.dist = dist;
        s.block = "00012";
        sample(s);
    }
    // Runs after the loop so that the two new bulletins also get area 3001; before it, they would
    // have been missed.
    exec("UPDATE qe701041 SET nrideaab = 3001");
    central();
    auto &f = open();
    // The empty district lets the central user's search cover the three districts at once.
    f.cbbDistrito->setCurrentText(QString());
    search();
    saveAs(dir.filePath("quadras.dbf"));
    f.ToolButton1->click();
    ASSERT_EQ(dialogs.last(), QString::fromUtf8("Operação realizada com sucesso!"));

    const files::DbfTable t = files::readDbf(dir.filePath("quadras.dbf"));
    // Keyed by sample code, so the checks do not depend on the order of the rows.
    QHash<QString, QPair<QString, QString>> quadra;
    for (int r = 0; r < t.rows.size(); ++r)
        quadra.insert(t.value(r, "codamostra").toString().trimmed(),
                      {t.value(r, "x_quadra").toString(), t.value(r, "y_quadra").toString()});
    const struct {
        const char *amostra, *x, *y;
    } casos[] = {
        {"E1", "1,5", "2,25"},   // district 1000: its own block
        {"D1", "9,5", "8,25"},   // district 2000: its own block, not 1000's
        {"C1", "1,5", "2,25"},   // central level: the area's block, of the first district holding it
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.amostra);
        // Without this check a missing sample would show up as an empty coordinate and look like a
        // failed lookup.
        ASSERT_TRUE(quadra.contains(c.amostra));
        EXPECT_EQ(quadra.value(c.amostra).first, c.x);
        EXPECT_EQ(quadra.value(c.amostra).second, c.y);
    }
}
