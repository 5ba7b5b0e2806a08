#pragma once
// The frame of the larval module's numbered reports: the table of every
// report (opener, options, export file, field order), what a run is given
// (the dialog's values at OK), the page furniture, the district captions,
// and the run of a report with its text export.
//
// A report is a NumberedReport: its constructor lays out its bands on rep,
// load() reads the database once (the first run), and the run counter,
// the export file and the preview are the frame's. Reports are made by
// number through the factories registered with registerReportFactory(),
// which the parameter dialogs dispatch to.
#include "platform/files/TextExport.h"
#include "platform/report/Report.h"
#include "shell/Screens.h"

#include <QDateTime>
#include <QPageSize>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

class QWidget;

namespace murva::entomology {

enum class Opener { Menu, Param342, Param391 };
enum class PeriodOption { None, Survey, Treatment };

struct ReportInfo {
    int number;
    QString form;          // the report form's class name ("TfrmRela340")
    QString caption;       // the menu caption, without its accelerator mark
    Opener opener;
    PeriodOption period = PeriodOption::None;
    bool positivity = false;
    bool districtDisabled = false; // the consolidated variants
    bool nineDistricts = false;    // 303: the list without "0000 - Todos Distritos"
    QString exportPath;            // as the old program wrote it; empty: no export
    QStringList fields;            // the export line's fields, in order
    QPageSize::PageSizeId paper = QPageSize::A4;
    // The preview keeps its minimise and maximise buttons (303 and 360);
    // every other report's keeps only its system menu.
    bool previewKeepsIcons = false;
};

// The 36 numbered reports, in menu order.
const QList<ReportInfo> &numberedReports();
const ReportInfo *reportInfo(int number);
// The code label of the page furniture: "QE701" + number, "QE701361_2" and
// "QE701373_2" for the consolidated variants, "QE701394" for 393.
QString reportCode(int number);
// The file the export writes, in the data folder's "Arquivo_exportado".
QString exportFile(const ReportInfo &info);

// The district lists of the dialogs: "0000 - Todos Distritos" then the nine.
const QStringList &reportDistrictItems();
// The header caption of a district number: its item for 1000 to 9000, the
// bare number otherwise.
QString districtCaption(const QVariant &district);

// A failure that stops a report before it shows: the message the user sees.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
// The plain text-to-integer conversion of the work context's numbers; an
// empty or non-numeric text fails with the conversion message.
int toInteger(const QString &text);

// What a report is given: the dialog's values at the moment OK was pressed.
struct ReportParams {
    int number = 0;
    int module = 0;             // gModulo
    QString workNumber;         // the number edit of the module group
    QString workDescription;
    // TfrmParam342
    QString districtItem;       // the chosen item's text
    int districtIndex = -1;
    QString periodStart, periodEnd; // "dd/mm/yyyy" as typed
    int positivity = 0;         // rdgPositiv's item
    // TfrmParam391
    int selection = -1;         // rdgSelecao: 0 area, 1 agent
    int area = 0;               // queArea's current row (0 when never opened)
    QString areaDescription;
    int agent = 0;              // queAgente's current row

    // The district code of the chosen item (first four characters).
    int districtCode() const;
    // "0000 - Todos Distritos" gives 1000 to 9000; another item its code twice.
    int rangeFrom() const;
    int rangeTo() const;
    // From 00:00 of the first day to the end of the last day.
    QDateTime periodFrom() const;
    QDateTime periodTo() const;
};

// The current survey's or treatment's number, description and dates (work
// context); `treatment` chooses.
struct WorkItem {
    QString number, description, start, end;
};
WorkItem currentSurvey();
WorkItem currentTreatment();

// The export of one report form: created at the first run, a line for each
// printed detail row of that run, put in place when that run has laid out
// its pages. Later runs (a print from the preview) write nothing, so the file
// holds each row once.
class ReportExport {
public:
    explicit ReportExport(const ReportInfo &info);
    // Creates the folder when missing and the file (a temporary one until
    // commit); throws ReportError when it cannot.
    void open();
    bool isOpen() const { return bool(m_file); }
    // One line; throws ReportError at the first write the file refused (a
    // full disk names its folder), dropping the file.
    void line(const QVariantList &values, bool trailingSeparator = false);
    void lineTexts(const QStringList &values, bool trailingSeparator = false);
    // Puts the file in place; throws ReportError when that fails.
    void commit();
    QString path() const { return m_path; }

private:
    [[noreturn]] void fail();

    QString m_path;
    std::unique_ptr<files::TextExport> m_file;
    bool m_writing = false;
};

class NumberedReport {
public:
    NumberedReport(const ReportParams &params, const QSqlDatabase &db);
    // A report printed in this frame that is not one of the numbered table
    // (another module's): its own info, which must outlive the report.
    NumberedReport(const ReportInfo &info, const ReportParams &params, const QSqlDatabase &db);
    virtual ~NumberedReport();
    NumberedReport(const NumberedReport &) = delete;
    NumberedReport &operator=(const NumberedReport &) = delete;

    const ReportInfo &info() const { return *m_info; }
    const ReportParams &params() const { return m_params; }
    report::Report &report() { return m_report; }
    int runCounter() const { return m_runCounter; }
    ReportExport *exportFile() { return m_export.get(); }

    // One generation of the pages (the first reads the data and creates the
    // export); throws ReportError or db::DbError.
    report::Document run();
    // Previews modally; a failure shows its message and no preview.
    virtual int preview(QWidget *parent);
    // Reads the data unless done already (the first run does it).
    void ensureLoaded();

protected:
    // Reads the data, once per report form. Exporting reports create their
    // file here (openExport) after their queries, as the frame expects.
    virtual void load() = 0;
    // At the start of every generation, after load(): totals back to zero.
    virtual void beforeEachRun() {}
    void openExport();
    // A line of the export, written only while the first run lays out.
    void exportLine(const QVariantList &values, bool trailingSeparator = false);
    void exportTexts(const QStringList &values, bool trailingSeparator = false);
    bool exporting() const { return m_export && m_export->isOpen() && m_runCounter == 1 && m_inRun; }

    // The page header's furniture: system title, code label, "CALDRINA",
    // date and time of the server; returns the band for the report's own.
    report::Band &pageHeader(double height, const QString &title);
    // "Página" and the number in the page footer.
    void pageFooter(const QString &text = QStringLiteral("Página"));

    QSqlDatabase m_db;
    report::Report m_report;

private:
    void startRun();
    void endRun();
    const ReportInfo *m_info;
    ReportParams m_params;
    std::unique_ptr<ReportExport> m_export;
    int m_runCounter = 0;
    bool m_inRun = false;
    bool m_loaded = false;
};

// Makes a report form by number; registered by each report's file.
using ReportFactory = std::function<std::unique_ptr<NumberedReport>(const ReportParams &, const QSqlDatabase &)>;
void registerReportFactory(int number, ReportFactory factory);
// The report form of a number, or nullptr when none is built for it.
std::unique_ptr<NumberedReport> makeReport(const ReportParams &params, const QSqlDatabase &db);

// Creates the report of the number, previews it and frees it; an error is
// shown and nothing previewed. Unknown numbers do nothing.
void produceReport(const ReportParams &params, QWidget *parent);

// What the menu item of a report hands the catalogue: the dialog (or the
// report form of a directly previewed list) with the number and options.
shell::ScreenRequest reportRequest(int number, QWidget *parent = nullptr);
// Opens a report as its menu item does (also the items of the menu set that
// is never installed). Sets gNumRelatorio for the dialogs.
bool openNumberedReport(int number, QWidget *parent = nullptr);

} // namespace murva::entomology
