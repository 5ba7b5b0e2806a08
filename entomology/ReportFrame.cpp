/*
 * Describes every numbered report in one table and supplies the machinery that runs one. A menu
 * choice becomes a screen request through reportRequest(), which reads the report's row to pick a
 * dialog or a direct preview; produceReport() then has a registered factory build the report and
 * previews it. Around each layout m_report calls startRun() and endRun(): the first loads the
 * data, with load() free to open the export, and the second commits that export. The run counter
 * and the in-run flag tie these steps together, as the export calls write during the first run
 * alone.
 */
#include "entomology/ReportFrame.h"

#include "platform/system/Formats.h"
#include "platform/ui/ConversionError.h"
#include "platform/db/Query.h"
#include "platform/report/Font.h"
#include "platform/system/DataFolder.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace murva::entomology {

using namespace murva::report;

namespace {

// Turns "a;b;c" into a list of three names, so a table row can give its export fields as one
// literal. A name must not contain a semicolon.
QStringList f(const char *fields) { return QString::fromUtf8(fields).split(QLatin1Char(';')); }

} // namespace

// The list is a function-local static, built at the first call and kept until the program ends.
// References and pointers to its rows, such as those reportInfo() returns, therefore stay valid.
const QList<ReportInfo> &numberedReports()
{
    using O = Opener;
    using P = PeriodOption;
    // Rows are filled by position: number, form, caption, opener, period, positivity,
    // districtDisabled, nineDistricts, then export path, fields, paper and previewKeepsIcons. A
    // new member in the middle of ReportInfo would shift every row. The consolidated variants need
    // numbers of their own, 3612 and 3732, because 361 and 373 are taken by the complete ones;
    // their captions still show the short number.
    static const QList<ReportInfo> reports = {
        {300, "TFrmRela300", "300 - Distrito Sanitário", O::Menu, P::None, false, false, false, {}, {}},
        {301, "TFrmRela301", "301 - Área de Abrangência por Distrito Sanitário", O::Param342, P::None, false, false, false,
         "c:\\MURva\\Arquivo_exportado\\arquivo_301.txt", f("nridedis;nrideaab;dsideaab;nrantaab")},
        {302, "TFrmRela302", "302 - Quarteirão por Área de Abrangência", O::Param391, P::None, false, false, false,
         "\\MURva\\Arquivo_exportado\\arquivo_302.txt", f("nridedis;nrideaab;cdquactm;cdzonctm;nrsetcen;nrsetctm")},
        {303, "TFrmRela303_2", "303 - Logradouros", O::Param342, P::None, true, false, true, {}, {}, QPageSize::A4, true},
        {304, "TFrmRela304", "304 - Tipo de Depósito (Criadouro)", O::Menu, P::None, false, false, false,
         "c:\\MURva\\Arquivo_exportado\\arquivo_304.txt", f("nridedep;dsidedep")},
        {320, "TfrmRela320", "320 - Agente Sanitário por Distrito Sanitário", O::Menu, P::None, false, false, false,
         "c:\\MURva\\Arquivo_exportado\\arquivo_320.txt", f("cdauxsan;nmauxsan;tpvinsan;cdatisan")},
        {321, "TFrmRela321", "321 - Pesquisa Larvária", O::Menu, P::None, false, false, false,
         "c:\\MURva\\Arquivo_exportado\\arquivo_321.txt", f("nridepes;dsidepes;tpidepes;peamopes;dtinipes;dtfimpes")},
        {322, "TFrmRela322", "322 - Tratamento Antivetorial", O::Menu, P::None, false, false, false,
         "\\MURva\\Arquivo_exportado\\arquivo_322.txt", f("nridetra;dsidetra;tporitra;dtinitra;dtfintra;nridepes")},
        {323, "TFrmRela323", "323 - Semana Epidemiológica", O::Menu, P::None, false, false, false,
         "c:\\MURva\\Arquivo_exportado\\arquivo_323.txt", f("nrideano;nridesep;dsidesep;dtinisep;dtfimsep")},
        {340, "TfrmRela340", "340 - Quarteirões Pesquisados (Digitados) - Concluídos", O::Param342, P::None, true, false,
         false, "\\MURVA\\Arquivo_Exportado\\Arquivo_340.txt", f("nridedis;nrideaab;cdquactm;dtfimqua;nrideati;pesquisados")},
        {341, "TfrmRela341", "341 - Imóveis Pesquisados por Agente Sanitário", O::Param342, P::Survey, false, false, false,
         "\\MURVA\\Arquivo_Exportado\\Arquivo_341.txt",
         f("nridedis;nrideaab;cdauxsan;nmauxsan;qrlDiasTrab;COLUMN6;COLUMN1;qrlRendim")},
        {343, "TfrmRela343", "343 - Quarteirões Pesquisados (Digitados) - Não Concluídos", O::Param342, P::None, true, false,
         false, "\\MURVA\\Arquivo_Exportado\\Arquivo_343.txt", f("nridedis;nrideaab;cdquactm;nrideati;pesquisados")},
        {344, "TfrmRela344", "344 - Quarteirões não Pesquisados ou não \"Digitados\"", O::Param342, P::None, true, false,
         false, "\\MURVA\\Arquivo_Exportado\\Arquivo_344.txt", f("nridedis;nrideaab;cdquactm")},
        {350, "TfrmRela350", "350 - Quarteirões Tratados (Digitados) - Concluídos", O::Param342, P::None, true, false, false,
         "\\MURVA\\Arquivo_Exportado\\Arquivo_350.txt", f("nridedis;nrideaab;cdquactm;dtfimqua;nrideatt;tratados")},
        {351, "TfrmRela351", "351 - Imóveis Tratados por Agente Sanitário", O::Param342, P::Treatment, false, false, false,
         "\\MURVA\\Arquivo_Exportado\\Arquivo_351.txt", f("nridedis;nrideaab;cdauxsan;nmauxsan;qrlDias;column6;column1;qrlRend")},
        {353, "TfrmRela353", "353 - Quarteirões Tratados (Digitados) - Não Concluídos", O::Param342, P::None, true, false,
         false, "\\MURVA\\Arquivo_Exportado\\Arquivo_353.txt", f("nridedis;nrideaab;cdquactm;nrideatt;tratados")},
        {354, "TfrmRela354", "354 - Quarteirões não Tratados ou não \"Digitados\"", O::Param342, P::None, true, false, false,
         "\\MURVA\\Arquivo_Exportado\\Arquivo_354.txt", f("nridedis;nrideaab;cdquactm")},
        {360, "TfrmRela360", "360 - Quarteirões Positivos", O::Param342, P::None, true, false, false,
         "\\MURva\\Arquivo_exportado\\arquivo_360.txt", f("nridedis;nrideaab;cdquactm"), QPageSize::A4, true},
        {361, "TfrmRela361", "361 - Total de Imóveis Pesquisados / Positivos, Completo", O::Param342, P::Survey, true, false,
         false, "\\MURva\\Arquivo_exportado\\arquivo_361.txt",
         f("nridedis;nrideaab;pesquisados;pesquisadosPE;positivos;positivosPE;qrlIPB;qrlIPS;qrlIPC")},
        {3612, "TfrmRela361_2", "361 - Total de Imóveis Pesquisados / Positivos, Consolidado", O::Param342, P::Survey, true,
         true, false, {}, {}},
        {362, "TfrmRela362", "362 - Endereço dos Imóveis Positivos", O::Param342, P::Survey, false, false, false,
         "\\MURva\\Arquivo_exportado\\arquivo_362.txt",
         f("nridedis;nrideaab;qrlnrideati;qrlNrideamo;qrlcdquactm;qlrendereco;dsidedep")},
        {363, "TfrmRela363", "363 - Imóveis Pesquisados por Tipo de Unidade", O::Param342, P::Survey, true, false, false,
         "\\MURva\\Arquivo_exportado\\arquivo_363.txt", f("nridedis;nrideaab;qrlRes;qrlCom;qrlTB;qrlPE;qrlOut;qrlP")},
        {364, "TfrmRela364", "364 - Quantidade: Imóveis / Amostras / Tubitos / Larvas", O::Param342, P::Survey, true, false,
         false, "\\MURva\\Arquivo_exportado\\arquivo_364.txt",
         f("nridedis;nrideaab;dsideaab;queImoPes;queAmostras;queTubLarvas;queTubAegypt;qrlCol2;qrlCol3;qrlCol4")},
        {365, "TfrmRela365", "365 - Quarteirões Positivos PE", O::Param342, P::Survey, true, false, false,
         "\\MURva\\Arquivo_exportado\\arquivo_365.txt", f("nridedis;nrideaab;cdquactm")},
        {366, "TfrmRela366", "366 - Recipientes Positivos por Tipo de Unidade Inspecionada", O::Param342, P::None, false,
         false, false, "\\MURVA\\Arquivo_Exportado\\Arquivo_366.txt",
         f("nridepes;nridedis;nrideaab;nridedep;dsidedep;qrlR;qrlC;qrlTB;qrlPE;qrlOut;qrlP;qrlTot")},
        {367, "TfrmRela367", "367 - Produção por Digitador", O::Param342, P::Treatment, false, false, false,
         "\\MURva\\Arquivo_exportado\\arquivo_367.txt", f("nridetra;nridedis;cddigatt;nmauxsan;COLUMN5;COLUMN1")},
        {373, "TfrmRela373", "373 - Imóveis Tratados por Tipo de Unidade, Completo", O::Param342, P::Treatment, false, false,
         false, "\\MURva\\Arquivo_exportado\\arquivo_373.txt", f("nridedis;nrideaab;qrlRes;qrlCom;qrlTB;qrlPE;qrlOut;qrlP"),
         QPageSize::Letter},
        {3732, "TfrmRela373_2", "373 - Imóveis Tratados por Tipo de Unidade, Consolidado", O::Param342, P::Treatment, false,
         true, false, {}, {}, QPageSize::Letter},
        {374, "TfrmRela374", "374 - Pendências por Tipo de Unidade Inspecionada", O::Param342, P::Treatment, true, false,
         false, "\\MURVA\\Arquivo_Exportado\\Arquivo_374.txt",
         f("nridetra;nridedis;nrideaab;FecR;FecC;FecTB;FecPE;FecOut;FecSub;RecR;RecC;RecTB;RecPE;RecOut;RecSub"),
         QPageSize::Letter},
        {375, "TfrmRela375", "375 - Larvicidas e Adulticidas por Tipo de Tratamento", O::Param342, P::Treatment, false,
         false, false, "\\MURVA\\Arquivo_Exportado\\Arquivo_375.txt",
         f("nridetra;nridedis;nrideaab;tpidetra;cdauxsan;nmauxsan;tpuniloc;Column2;Column3;Column4")},
        {376, "TfrmRela376", "376 - Resgate de Pendências por Tipo de Unidade", O::Param342, P::Treatment, true, false,
         false, "\\MURVA\\Arquivo_Exportado\\Arquivo_376.txt", f("nridetra;nridedis;nrideaab;unidade;pendentes;resgatados"),
         QPageSize::Letter},
        {392, "TfrmRela392", "392 - Boletim Tratamento Resgate", O::Param391, P::None, false, false, false, {}, {}},
        {393, "TfrmRela393", "393 - Boletim Tratamento Resgate (Novo)", O::Param391, P::None, false, false, false, {}, {}},
        {395, "TfrmRela395", "395 - Boletins digitados por Distrito Sanitário", O::Param342, P::None, true, false, false,
         "\\MURVA\\Arquivo_Exportado\\Arquivo_395.txt",
         f("nridepes;nridedis;nrideaab;nrideati;dtreaati;nridetur;nmauxsan;nmauxsan_1;R;C;TB;PE;Out;Sub;total;amostras")},
        {396, "TfrmRela396", "396 - Boletins digitados por D. S.", O::Param342, P::Treatment, true, false, false,
         "\\MURVA\\Arquivo_Exportado\\Arquivo_396.txt",
         f("nridetra;nridedis;nrideaab;nrideatt;dtreaatt;nridetur;nmauxsan;nmauxsan_1;R;C;TB;PE;Out;Sub;total;recusados;"
           "fechados;larvicida;adulticida")},
        {397, "TfrmRela397", "397 - Produção por Digitador", O::Param342, P::Survey, true, false, false,
         "\\MURva\\Arquivo_exportado\\arquivo_397.txt", f("nridepes;nridedis;cddigati;nmauxsan;COLUMN5;COLUMN1")},
    };
    return reports;
}

// Scans the table from the top and returns the first match. An unknown number gives nullptr, which
// callers have to test before use.
const ReportInfo *reportInfo(int number)
{
    for (const ReportInfo &r : numberedReports())
        if (r.number == number)
            return &r;
    return nullptr;
}

QString reportCode(int number)
{
    // The three cases are the labels that the number alone would not give: 3612 would otherwise
    // become "QE7013612". All other numbers take the default, so 340 gives "QE701340".
    switch (number) {
    case 3612: return QStringLiteral("QE701361_2");
    case 3732: return QStringLiteral("QE701373_2");
    case 393: return QStringLiteral("QE701394");
    default: return QStringLiteral("QE701") + QString::number(number);
    }
}

QString exportFile(const ReportInfo &info)
{
    // An empty path stays empty and is not sent through mapPath(), so a report without an export
    // gets no file name.
    return info.exportPath.isEmpty() ? QString() : sys::mapPath(info.exportPath);
}

const QStringList &reportDistrictItems()
{
    // Position matters here: districtCaption() takes item code / 1000, so the items must stay in
    // code order without gaps. ReportParams::districtCode() reads the first four characters, so
    // each text must begin with its four-digit code.
    static const QStringList items = {
        QStringLiteral("0000 - Todos Distritos"), QStringLiteral("1000 - D. S. QUINELO"),
        QStringLiteral("2000 - D. S. VALDOREL"),  QStringLiteral("3000 - D. S. LESTE"),
        QStringLiteral("4000 - D. S. NORDESTE"),  QStringLiteral("5000 - D. S. NOROESTE"),
        QStringLiteral("6000 - D. S. NORTE"),     QStringLiteral("7000 - D. S. OESTE"),
        QStringLiteral("8000 - D. S. LIRANDEL"),  QStringLiteral("9000 - D. S. CAMPO DURIEL"),
    };
    return items;
}

QString districtCaption(const QVariant &district)
{
    // Only round thousands from 1000 to 9000 reach the list: 3000 / 1000 = 3 picks "3000 - D. S.
    // LESTE", while 3500 comes back as "3500" and 0 as "0". Text that is no number is returned
    // trimmed, and a null value gives an empty caption.
    bool ok = false;
    const int d = district.toString().trimmed().toInt(&ok);
    if (ok && d >= 1000 && d <= 9000 && d % 1000 == 0)
        return reportDistrictItems().at(d / 1000);
    return ok ? QString::number(d) : district.toString().trimmed();
}

int toInteger(const QString &text)
{
    // Both tests have to pass: " 12" is refused by the comparison with its trimmed form even when
    // the parser accepts it. The failure is a ReportError, so a toInteger() call inside load()
    // ends in the message that preview() shows.
    bool ok = false;
    const int n = sys::parseInt(text, &ok, true);
    if (!ok || text.trimmed() != text) // the plain conversion takes no blanks either
        throw ReportError(ui::notAWholeNumber(text));
    return n;
}

// ------------------------------------------------------------ params

int ReportParams::districtCode() const { return districtItem.left(4).toInt(); }
// Code 0 stands for all districts and opens the range to 1000 through 9000, while "3000 - D. S.
// LESTE" gives 3000 at both ends. toInt() also returns 0 for an empty text, so a report given no
// district item covers them all.
int ReportParams::rangeFrom() const { return districtCode() == 0 ? 1000 : districtCode(); }
int ReportParams::rangeTo() const { return districtCode() == 0 ? 9000 : districtCode(); }

QDateTime ReportParams::periodFrom() const
{
    // The text must match day, month and four-digit year exactly. Anything else gives an invalid
    // date, and with it an invalid QDateTime.
    return QDateTime(QDate::fromString(periodStart, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
}

QDateTime ReportParams::periodTo() const
{
    // The last millisecond of the day makes the end inclusive: a row stamped at any time on the
    // final day still falls within the period.
    return QDateTime(QDate::fromString(periodEnd, QStringLiteral("dd/MM/yyyy")), QTime(23, 59, 59, 999));
}

// Each call takes the values as they stand in the work context at that moment. A report that needs
// the same values during its whole life has to keep the returned item.
WorkItem currentSurvey() { return {gNridepes, gDsidepes, gDtinipes, gDtfimpes}; }
WorkItem currentTreatment() { return {gNridetra, gDsidetra, gDtinitra, gDtfintra}; }

// ------------------------------------------------------------ export

ReportExport::ReportExport(const ReportInfo &info) : m_path(exportFile(info)) {}

void ReportExport::open()
{
    // The old installations had to have the folder; a new one gets it.
    const QString folder = QFileInfo(m_path).absolutePath();
    // mkpath() also succeeds when the folder already exists and creates missing parents, so only a
    // real failure gets to the error.
    if (!QDir().mkpath(folder))
        throw ReportError(QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(folder)));
    m_file = std::make_unique<files::TextExport>(m_path);
    if (!m_file->open()) {
        // The error text is taken before reset(), which destroys the object that holds it.
        // Resetting also makes isOpen() false, so a failed open leaves no half-open export behind.
        const QString error = m_file->errorString();
        m_file.reset();
        throw ReportError(QStringLiteral("Não foi possível criar o arquivo %1.\r%2")
                              .arg(QDir::toNativeSeparators(m_path), error));
    }
}

void ReportExport::line(const QVariantList &values, bool trailingSeparator)
{
    // Without an open file the call does nothing, which covers an export not yet opened, already
    // committed or dropped by fail(). Only a refused write on an open file throws.
    if (m_file && !m_file->writeValues(values, trailingSeparator))
        fail();
}

void ReportExport::lineTexts(const QStringList &values, bool trailingSeparator)
{
    if (m_file && !m_file->writeLine(values, trailingSeparator))
        fail();
}

// Expects m_file to be set, as its callers have checked. The message is fetched first because
// reset() destroys its source; with the file gone, later calls to line() and commit() pass
// quietly.
void ReportExport::fail()
{
    // The first failed write ends the export: the rest would go nowhere.
    const QString words = m_file->failureWords();
    m_file.reset();
    throw ReportError(words);
}

void ReportExport::commit()
{
    if (!m_file)
        return;
    // fail() does not return, so the reset below is reached after a successful commit. From then
    // on isOpen() is false and a second commit() is harmless.
    if (!m_file->commit())
        fail();
    m_file.reset();
}

// ------------------------------------------------------------ report

namespace {
// The delegating constructor needs a reference and so cannot be handed a null row. An unknown
// number therefore throws std::invalid_argument, which preview() does not catch. makeReport()
// checks the table beforehand, so reports made through it do not get here with such a number.
const ReportInfo &tableInfo(int number)
{
    const ReportInfo *info = reportInfo(number);
    if (!info)
        throw std::invalid_argument("no numbered report " + std::to_string(number));
    return *info;
}
} // namespace

NumberedReport::NumberedReport(const ReportParams &params, const QSqlDatabase &db)
    : NumberedReport(tableInfo(params.number), params, db)
{
}

// Keeps a pointer to info, not a copy. Derived constructors run after this one and add their bands
// to an m_report that already has its title, paper and font.
NumberedReport::NumberedReport(const ReportInfo &info, const ReportParams &params, const QSqlDatabase &db)
    : m_db(db), m_report(reportCode(info.number)), m_info(&info), m_params(params)
{
    // The number in the params is overwritten with that of info, so the code label printed by
    // pageHeader() agrees with the report's title even if the caller passed another number.
    m_params.number = info.number;
    m_report.setTitle(reportCode(info.number));
    m_report.setPageSize(info.paper);
    m_report.setPreviewSystemMenuOnly(!info.previewKeepsIcons);
    m_report.setFont(report::pageFont(8));
    // Both callbacks capture this, so the object must stay at its address; the deleted copy
    // operations in the class guarantee that. Work that belongs to every generation hangs on these
    // hooks, however the generation was started.
    m_report.beforeRun = [this](Report &) { startRun(); };
    m_report.afterRun = [this](Report &, const Document &) { endRun(); };
}

NumberedReport::~NumberedReport() = default;

void NumberedReport::openExport()
{
    // A report without an export path leaves m_export null. exporting() is then false, and the
    // report can call exportLine() without asking whether it exports.
    if (m_info->exportPath.isEmpty())
        return;
    m_export = std::make_unique<ReportExport>(*m_info);
    m_export->open();
}

void NumberedReport::exportLine(const QVariantList &values, bool trailingSeparator)
{
    // exporting() limits this to the first run while the file is open. On a second layout the
    // bands make the same calls again, but nothing is written and the rows are not doubled.
    if (exporting())
        m_export->line(values, trailingSeparator);
}

void NumberedReport::exportTexts(const QStringList &values, bool trailingSeparator)
{
    if (exporting())
        m_export->lineTexts(values, trailingSeparator);
}

Document NumberedReport::run()
{
    return m_report.run();
}

void NumberedReport::startRun()
{
    // Only the first generation reads the data and opens the export; a
    // print from the preview lays the same rows out again.
    if (m_runCounter == 0)
        ensureLoaded();
    // The count goes up after loading, so the first layout runs with the value 1 that exporting()
    // and endRun() look for. If load() throws, the count stays 0 and the next attempt loads again.
    // beforeEachRun() comes last and may rely on loaded data.
    ++m_runCounter;
    m_inRun = true;
    beforeEachRun();
}

void NumberedReport::ensureLoaded()
{
    // Lets a report load ahead of its first run, as a preview that must first know whether there
    // is data does. startRun() then finds the flag set and queries nothing twice.
    if (m_loaded)
        return;
    // The report's clock is set from the database server before load(), so the printed date and
    // time do not depend on the workstation. The time stays fixed for later runs.
    m_report.setNow(db::serverNow(m_db));
    load();
    // Set only after load() has returned. When a query throws, the report remains unloaded and a
    // new call starts over.
    m_loaded = true;
}

void NumberedReport::endRun()
{
    m_inRun = false;
    // Commits after the first layout, when all its lines have been written. Later runs skip this,
    // and a run that throws before its end does not commit here.
    if (m_runCounter == 1 && m_export)
        m_export->commit();
}

int NumberedReport::preview(QWidget *parent)
{
    try {
        // Makes printing from the preview generate the pages again, which passes through
        // startRun() with a counter above 1: no new queries and no second export.
        m_report.setRerunOnPrint(true);
        return m_report.preview(parent);
    } catch (const ReportError &e) {
        ui::dialogs().error(e.message(), {}, parent);
    } catch (const db::DbError &e) {
        ui::showDbError(e, parent);
    }
    // Reached only after one of the two caught errors. The run may have broken off before
    // endRun(), so the in-run flag is cleared here, and 0 is returned as for no preview.
    m_inRun = false;
    return 0;
}

Band &NumberedReport::pageHeader(double height, const QString &title)
{
    // The furniture takes the top 17 units, the title lying at 11 with a height of 6. A report
    // places its own items from there down and passes a height with room for both.
    Band &h = m_report.band(BandKind::PageHeader, height);
    // Items on the right are 40 wide and start at w - 40, so they end at the margin for any paper
    // or orientation. Orientation therefore has to be set before this is called.
    const double w = m_report.contentWidth();
    h.label({0, 0, 80, 5}, QStringLiteral("MURva - Sistema Murvino"), QStringLiteral("qrlSistema")).bold().size(10);
    h.label({w - 40, 0, 40, 5}, reportCode(m_params.number), QStringLiteral("qrlCodigo")).right().bold();
    h.label({0, 5, 80, 5}, QStringLiteral("CALDRINA"), QStringLiteral("qrlCidade"));
    h.system(SystemKind::Date, {w - 40, 5, 40, 4}, {}, QStringLiteral("qrsData")).right();
    h.system(SystemKind::Time, {w - 40, 9, 40, 4}, {}, QStringLiteral("qrsHora")).right();
    h.label({0, 11, w, 6}, title, QStringLiteral("qrlTitulo")).center().bold().size(11);
    return h;
}

void NumberedReport::pageFooter(const QString &text)
{
    Band &foot = m_report.band(BandKind::PageFooter, 6);
    const double w = m_report.contentWidth();
    foot.line({0, 0, w, 0.2});
    // The prefix gets its separating blank here, so callers pass the bare word: "Página" prints as
    // "Página 3" on the third page.
    foot.system(SystemKind::PageNumber, {w - 40, 1, 40, 4}, text + QLatin1Char(' '), QStringLiteral("qrsPagina")).right();
}

// ------------------------------------------------------------ registry

namespace {
QHash<int, ReportFactory> &factories()
{
    // A function-local static is built on first use, so a factory can be registered at any moment,
    // even before main().
    static QHash<int, ReportFactory> f;
    return f;
}
} // namespace

// Registering a number again replaces its earlier factory, as QHash::insert() overwrites the value
// of an existing key.
void registerReportFactory(int number, ReportFactory factory) { factories().insert(number, std::move(factory)); }

std::unique_ptr<NumberedReport> makeReport(const ReportParams &params, const QSqlDatabase &db)
{
    // A report needs a factory as well as a table row. The table test comes before the factory
    // runs, because the constructor throws for a number the table lacks.
    const auto it = factories().constFind(params.number);
    if (it == factories().constEnd() || !reportInfo(params.number))
        return nullptr;
    return (*it)(params, db);
}

void produceReport(const ReportParams &params, QWidget *parent)
{
    // The unique_ptr owns the report for the length of the modal preview and frees it on return. A
    // null result, for a number nobody registered, ends quietly.
    std::unique_ptr<NumberedReport> rep = makeReport(params, shell::shellDb());
    if (rep)
        rep->preview(parent);
}

shell::ScreenRequest reportRequest(int number, QWidget *parent)
{
    shell::ScreenRequest r;
    r.formNumber = number;
    r.parent = parent;
    r.freed = true;
    // For an unknown number the request goes back with an empty screen name, which
    // openNumberedReport() takes as the sign to open nothing.
    const ReportInfo *info = reportInfo(number);
    if (!info)
        return r;
    r.caption = info->caption;
    switch (info->opener) {
    case Opener::Menu:
        r.screen = info->form;
        r.preview = true;
        break;
    // The table's options become switches for the dialog. Report 361 sends periodEnabled and
    // positivesEnabled as true; 3612 sends the same and adds districtEnabled as false. That last
    // key is absent for other reports, so its absence must mean enabled.
    case Opener::Param342:
        r.screen = QStringLiteral("TfrmParam342");
        r.values.insert(QStringLiteral("periodEnabled"), info->period != PeriodOption::None);
        r.values.insert(QStringLiteral("positivesEnabled"), info->positivity);
        if (info->districtDisabled)
            r.values.insert(QStringLiteral("districtEnabled"), false);
        break;
    case Opener::Param391:
        r.screen = QStringLiteral("TfrmParam391");
        break;
    }
    // The report number travels only to the dialogs, which serve many reports. A directly
    // previewed list has its number bound into its own screen.
    if (info->opener != Opener::Menu)
        r.values.insert(QStringLiteral("relatorio"), number);
    return r;
}

bool openNumberedReport(int number, QWidget *parent)
{
    const shell::ScreenRequest r = reportRequest(number, parent);
    if (r.screen.isEmpty())
        return false;
    // The key is present just for reports that open a dialog. The global is set before
    // openScreen(), so the dialog finds the right number from the start; a directly previewed list
    // leaves it unchanged.
    if (r.values.contains(QStringLiteral("relatorio")))
        gNumRelatorio = number;
    return shell::openScreen(r);
}

} // namespace murva::entomology
