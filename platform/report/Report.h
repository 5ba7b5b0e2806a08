#pragma once
// The report engine: band reports laid out into pages, previewed, printed
// and written to PDF.
//
// A screen defines its report in code, gives it rows and previews it:
//
//   using namespace murva::report;
//   Report rep(QStringLiteral("RIC007"));
//   rep.setTitle(QStringLiteral("Usuário e Agente Cadastrado"));
//   rep.setNow(db::serverNow(db));                    // what the date labels print
//
//   Band &head = rep.band(BandKind::PageHeader, 22);
//   head.label({0, 0, 90, 6}, QStringLiteral("MURva - Sistema Murvino")).bold();
//   head.system(SystemKind::Date, {160, 0, 30, 5});
//
//   Group &dist = rep.group(QStringLiteral("grpDistrito"), QStringLiteral("codlmv"));
//   dist.newPage = true;                              // a page per district
//   dist.header.setHeight(8);
//   dist.header.field({0, 0, 120, 6}, QStringLiteral("Descricao")).bold();
//   dist.footer.setHeight(8);
//   dist.footer.label({0, 1, 60, 5}, QStringLiteral("Total cadastrado na regional:"));
//   dist.footer.aggregate({60, 1, 20, 5}, AggregateKind::Count);   // resets per district
//
//   Band &det = rep.band(BandKind::Detail, 5);
//   det.field({0, 0, 15, 5}, QStringLiteral("cdauxsan"));
//   det.field({100, 0, 25, 5}, QStringLiteral("valor"), QStringLiteral("#,##0.00"));
//   det.label({130, 0, 15, 5}, {}, QStringLiteral("qrlBloqueado"));
//   det.beforePrint = [](BandContext &c) {           // as the band prints
//       const bool blocked = c.value("Bloqueado").toString() == "1";
//       c.item("qrlBloqueado").text = blocked ? "Sim" : "Não";
//       c.item("qrlBloqueado").font.setBold(!blocked);
//   };
//
//   SubDetail &sub = rep.subDetail("Amostras", 5, [&](const Row &bulletin) {
//       return samplesOf(Rows::value(bulletin, "numboletim"));   // child rows
//   });
//   sub.band.field({10, 0, 30, 5}, QStringLiteral("codamostra"));
//   sub.footer.setHeight(5);
//   sub.footer.aggregate({10, 0, 30, 5}, AggregateKind::Count).text = "QTE ";
//
//   rep.band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {170, 0, 20, 5}, "Pag.:");
//
//   rep.setData([&] {                                 // asked at every run
//       db::Query q(db, "select ... where nridedis = :d");
//       q.bind("d", district).exec();
//       return Rows::fromQuery(q.raw());
//   });
//   rep.preview(this);                                // modal, through execModal
//
// Positions and sizes are millimetres; an item's rectangle is relative to its
// band, inside the page margins. run() lays the report out into a Document
// (pages of placed items) that tests read; preview(), print() and exportPdf()
// paint it. A report runs again (data, callbacks, page numbers from 1) at
// every run(); with setRerunOnPrint(true) printing from the preview runs it
// again instead of printing the pages already shown.
//
// Bands may also decide as they print: BandContext::newPage() puts the band
// at the top of a new page (never leaving a blank page: on a page with no
// body yet it changes nothing), BandContext::setHeight() gives the band its
// height for this print (0: the band takes no room). Band::newPageBefore
// does the former for every print of a band (a summary alone on its page).
//
// Bands fed by hand: a report given a feed (setFeed) does not walk rows; the
// feed prints the bands itself, in the order and as often as it wants, each
// with its row (Feed::print), while the page header, title, column header,
// page footer and summary keep their places:
//
//   Band &agent = rep.freeBand(QStringLiteral("banResg"), 40);
//   Band &line = rep.freeBand(QStringLiteral("banCasa"), 6);
//   rep.setFeed([&](Feed &feed) {
//       for (const Row &a : agents) {
//           feed.newPage();
//           feed.print(agent, a);
//           for (const Row &h : housesOf(a))
//               feed.print(line, h);
//       }
//   });
//
// Other settings: setOrientation(Landscape), setMargins,
// setColumns(n, spacing) for a detail in columns, setPrintIfEmpty(true),
// Band::newPagePerRow (a certificate a page), Group::newPage, page header and
// footer onFirstPage / onLastPage, Item::wrap() for text that grows its band,
// pictures from a QImage or a BLOB column, lines and shapes.
//
// Order of bands on a page: page header (every page), title (first page),
// column header (every page), then group headers, detail with its
// sub-details, group footers, the summary at the end, and the page footer at
// the foot of each page. A band that no longer fits goes to the next page
// (or the next column of a multi-column detail).

#include "platform/report/Format.h"
#include "platform/report/PageModel.h"
#include "platform/report/Rows.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <deque>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace murva::report {

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, SubDetail, GroupFooter, Summary, PageFooter };
enum class SystemKind { Date, Time, DateTime, PageNumber, PageCount, RowNumber };
// Over the detail rows of the band's scope: a group footer counts its group,
// a page footer its page, a sub-detail footer the child rows, the summary (or
// any other band) the whole report.
enum class AggregateKind { Count, Sum, Average, Min, Max };

class BandContext;
class Report;

// An item of a band. What it prints is decided as the band prints: a label
// its text, a field its column through its mask, a system item its value
// after its text ("Pag.:" then the number), an aggregate likewise.
struct Item {
    ItemKind kind = ItemKind::Label;
    QString name;
    QRectF rect; // mm, in the band
    QString text;
    QString column;
    // A computed value in place of the column (field, aggregate).
    std::function<QVariant(const BandContext &)> expression;
    QString mask;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    bool stretch = false; // grows the band to the height of its text
    bool visible = true;
    QColor color = Qt::black;
    SystemKind system = SystemKind::PageNumber;
    AggregateKind aggregate = AggregateKind::Count;
    ShapeKind shape = ShapeKind::Rectangle;
    double penWidth = 0.2;
    QImage image;
    bool keepAspect = true;

    Item &bold(bool on = true) { font.setBold(on); return *this; }
    Item &italic(bool on = true) { font.setItalic(on); return *this; }
    Item &size(double points) { font.setPointSizeF(points); return *this; }
    Item &align(Qt::Alignment a) { alignment = a; return *this; }
    Item &right() { alignment = Qt::AlignRight | Qt::AlignTop; return *this; }
    Item &center() { alignment = Qt::AlignHCenter | Qt::AlignTop; return *this; }
    Item &wrap(bool grow = true) { wordWrap = true; stretch = grow; return *this; }
    Item &withMask(const QString &m) { mask = m; return *this; }
    Item &named(const QString &n) { name = n; return *this; }
    Item &compute(std::function<QVariant(const BandContext &)> f) { expression = std::move(f); return *this; }
};

class Band {
public:
    Band(Report *report, BandKind kind, QString name, double height);

    BandKind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    double height() const { return m_height; }
    Band &setHeight(double mm) { m_height = mm; return *this; }
    bool isUsed() const { return m_height > 0 || !m_items.empty(); }

    Item &label(const QRectF &mm, const QString &text, const QString &name = {});
    Item &field(const QRectF &mm, const QString &column, const QString &mask = {}, const QString &name = {});
    Item &system(SystemKind what, const QRectF &mm, const QString &prefix = {}, const QString &name = {});
    Item &aggregate(const QRectF &mm, AggregateKind what, const QString &column = {}, const QString &mask = {},
                    const QString &name = {});
    Item &picture(const QRectF &mm, const QImage &image, const QString &name = {});
    Item &pictureField(const QRectF &mm, const QString &blobColumn, const QString &name = {});
    Item &shape(ShapeKind what, const QRectF &mm, const QString &name = {});
    Item &line(const QRectF &mm) { return shape(ShapeKind::HorizontalLine, mm); }

    Item &item(const QString &name); // throws std::out_of_range when absent
    const std::deque<Item> &items() const { return m_items; }

    // Runs each time the band is about to print, on the band's own copy of
    // its items; it may change their text, font and visibility, or skip the
    // band (BandContext::skip()).
    std::function<void(BandContext &)> beforePrint;
    // Detail: each row on a page of its own. Group headers use Group::newPage.
    bool newPagePerRow = false;
    // The band always starts a new page (unless nothing of the body is on
    // the current page yet).
    bool newPageBefore = false;
    // Page header and footer: whether they print on the first / last page.
    bool onFirstPage = true;
    bool onLastPage = true;

private:
    Item &add(Item it);

    Report *m_report;
    BandKind m_kind;
    QString m_name;
    double m_height;
    std::deque<Item> m_items;
};

// A group: a header printed when its key changes (and before the first row),
// a footer after its last row. Groups nest in the order they were added, the
// first the outermost; an outer change restarts the inner groups too.
struct Group {
    Group(Report *report, QString name, std::function<QVariant(const Row &)> key);
    QString name;
    std::function<QVariant(const Row &)> key;
    Band header;
    Band footer;
    bool newPage = false; // each group (after the first) starts a page
};

// A sub-detail: for each detail row, its child rows (a child query), each
// printed by the band, with the header before and the footer after them
// even when there is none (a footer's count then reads 0).
// - The band's callbacks see the child row in row(), the detail row in
//   master().
// - Header and footer see the detail row in both; the footer's aggregates
//   run over the child rows.
struct SubDetail {
    SubDetail(Report *report, const QString &name, double height, std::function<Rows(const Row &master)> children);
    QString name;
    Band header;
    Band band;
    Band footer;
    std::function<Rows(const Row &master)> children;
};

// The rows an aggregate runs over.
struct RowScope {
    const Rows *rows = nullptr;
    QList<int> index;
};

// What a band's callback sees and may change.
class BandContext {
public:
    const Band &band() const { return *m_band; }
    // The row the band prints: the detail row; in a sub-detail the child row;
    // in a group footer or page footer the last detail row printed; in a
    // group header the group's first row.
    const Row &row() const { return *m_row; }
    QVariant value(const QString &column) const { return Rows::value(*m_row, column); }
    // In a sub-detail: the detail row it belongs to.
    const Row &master() const { return *m_master; }

    // This print's copy of an item of the band.
    Item &item(const QString &name);
    void setText(const QString &name, const QString &text) { item(name).text = text; }
    void skip() { m_skip = true; } // the band does not print this time
    // This print of the band starts a new page, unless the current page
    // holds no body yet (so no page is ever left blank).
    void newPage() { m_newPage = true; }
    // The band's height for this print, in mm (0: the band takes no room).
    void setHeight(double mm) { m_height = mm < 0 ? 0 : mm; }
    // None of the band's items prints this time.
    void hideItems();

    int pageNumber() const;
    int rowNumber() const; // detail rows printed so far, this one included
    // Over the detail rows of the band's scope (see AggregateKind).
    int count() const;
    double sum(const QString &column) const;
    QDateTime now() const;
    Report &report() const { return *m_report; }

private:
    friend class Layout;
    Report *m_report = nullptr;
    const Band *m_band = nullptr;
    const Row *m_row = nullptr;
    const Row *m_master = nullptr;
    std::deque<Item> *m_items = nullptr;
    const RowScope *m_scope = nullptr;
    const class Layout *m_layout = nullptr;
    bool m_skip = false;
    bool m_newPage = false;
    double m_height = -1;
};

// What a feed (Report::setFeed) lays out with.
class Feed {
public:
    // Prints a band with its row, after what is already on the page; its
    // callback runs as for any band. Aggregates see the rows fed so far.
    void print(const Band &band, const Row &row = {});
    // Starts a new page unless the current page has no body yet.
    void newPage();
    int pageNumber() const;

private:
    friend class Layout;
    explicit Feed(class Layout *layout) : m_layout(layout) {}
    class Layout *m_layout;
};

class Report {
public:
    explicit Report(QString name = {});
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    const QString &name() const { return m_name; }
    // The preview window's title and the PDF's title.
    void setTitle(const QString &title) { m_title = title; }
    const QString &title() const { return m_title; }

    void setOrientation(QPageLayout::Orientation o) { m_orientation = o; }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    // A4 unless set: a report prints on the paper its screen names (letter
    // where it says letter). Set it before laying out the bands, whose
    // widths follow the paper.
    void setPageSize(QPageSize::PageSizeId id) { m_pageId = id; }
    QPageSize::PageSizeId pageSizeId() const { return m_pageId; }
    void setMargins(const QMarginsF &mm) { m_margins = mm; }
    const QMarginsF &margins() const { return m_margins; }
    QSizeF pageSize() const; // mm
    double contentWidth() const;
    // Detail bands in columns, filled down each column, then across.
    void setColumns(int count, double spacingMm = 0);
    int columns() const { return m_columns; }
    double columnSpacing() const { return m_columnSpacing; }
    // With no rows the report still prints its title, headers, summary and
    // footers on one page; otherwise it prints no page at all.
    void setPrintIfEmpty(bool on) { m_printIfEmpty = on; }
    bool printIfEmpty() const { return m_printIfEmpty; }
    // The font of the items added after this call.
    void setFont(const QFont &font) { m_font = font; }
    const QFont &font() const { return m_font; }
    // What the date and time items print; the workstation's clock unless set.
    void setNow(const QDateTime &now) { m_now = now; }
    QDateTime now() const;

    // The one band of a kind (title, page header, column header, detail,
    // summary, page footer); created on first use.
    Band &band(BandKind kind, double heightMm = -1);
    // A sub-detail: its band prints once per child row after each detail
    // row; sub-details print in the order they were added.
    SubDetail &subDetail(const QString &name, double heightMm, std::function<Rows(const Row &master)> children);
    Group &group(const QString &name, const QString &keyColumn);
    Group &group(const QString &name, std::function<QVariant(const Row &)> key);

    // The rows, fixed; or a source asked for them at every run (a re-query).
    // A report given no rows at all prints its detail once, as a form does.
    void setRows(const Rows &rows);
    void setData(std::function<Rows()> source);
    // Runs first at every run (the report's own "before print").
    std::function<void(Report &)> beforeRun;
    // Runs when a run has laid out its pages, with the run's document.
    std::function<void(Report &, const Document &)> afterRun;

    // A band printed only by a feed; any number of them, by name.
    Band &freeBand(const QString &name, double heightMm);
    // Bands fed by hand: the feed replaces the walk over the rows (see above).
    // A feed that prints nothing leaves a document without pages.
    void setFeed(std::function<void(Feed &)> feed) { m_feed = std::move(feed); }
    bool hasFeed() const { return bool(m_feed); }
    const std::function<void(Feed &)> &feed() const { return m_feed; }

    // Told now and then how far a run has got: detail rows laid out of all
    // of them, or, when a feed prints the bands (total 0), pages begun.
    // Answering false stops the run: its document then holds no page and
    // cancelled() says so. The preview, printing and the PDF export show a
    // progress dialog of their own besides this.
    using Progress = std::function<bool(int done, int total)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    const Progress &progress() const { return m_progress; }
    // Whether the last run was stopped by its progress.
    bool cancelled() const { return m_cancelled; }

    void setRerunOnPrint(bool on) { m_rerunOnPrint = on; }
    bool rerunOnPrint() const { return m_rerunOnPrint; }

    // The preview window keeps only its system menu and close box, with no
    // minimise or maximise button.
    void setPreviewSystemMenuOnly(bool on) { m_previewSystemMenuOnly = on; }
    bool previewSystemMenuOnly() const { return m_previewSystemMenuOnly; }

    // Lays the report out. Every call is a new run.
    Document run();
    int runCount() const { return m_runs; }
    // The rows of the last run.
    const Rows &rows() const { return m_rows; }

    // Modal print preview (Portuguese, with "Exportar para PDF"); returns the
    // dialog's result. The preview prints through the print dialog; Ctrl+P
    // prints and Ctrl+E exports.
    int preview(QWidget *parent = nullptr);
    // Shows the print dialog and prints; false when cancelled or failed.
    bool print(QWidget *parent = nullptr);
    // Runs and paints on a printer set up by the caller.
    bool print(QPrinter &printer);
    // Runs and writes a PDF; the error, if any, in *error.
    bool exportPdf(const QString &path, QString *error = nullptr);

    // The bands in declaration order, for the layout.
    const std::deque<Band> &bands() const { return m_bands; }
    const std::deque<Group> &groups() const { return m_groups; }
    const std::deque<SubDetail> &subDetails() const { return m_subDetails; }
    const Band *findBand(BandKind kind) const;

    // Sets a printer to the report's page: its paper, orientation, no margin.
    void setUpPrinter(QPrinter &printer) const;
    // A run that shows its progress in a dialog over `parent` when it takes
    // more than a moment, with "Cancelar" to stop it (then cancelled()).
    Document runShowingProgress(QWidget *parent);
    // The file name a PDF export proposes: the report's title.
    QString pdfFileName() const;

private:
    QString m_name;
    QString m_title;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QPageSize::PageSizeId m_pageId = QPageSize::A4;
    QMarginsF m_margins{10, 10, 10, 10};
    int m_columns = 1;
    double m_columnSpacing = 0;
    bool m_printIfEmpty = false;
    bool m_rerunOnPrint = false;
    bool m_previewSystemMenuOnly = false;
    QFont m_font;
    QDateTime m_now;
    std::deque<Band> m_bands;
    std::deque<SubDetail> m_subDetails;
    std::deque<Group> m_groups;
    std::deque<Band> m_freeBands;
    std::function<void(Feed &)> m_feed;
    bool m_hasRows = false;
    Rows m_fixedRows;
    std::function<Rows()> m_source;
    Rows m_rows;
    int m_runs = 0;
    Progress m_progress;
    bool m_cancelled = false;
};

} // namespace murva::report
