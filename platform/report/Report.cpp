/*
 * Turns bands of items and rows of data into pages of items placed in millimetres. Report holds
 * the bands, the groups and the data source; its run() fetches the rows and hands them to a Layout
 * made for that one run. Layout walks the rows, or lets a feed push them, and sends each band
 * through place(), which lets a callback adjust a copy of the items, works out their texts, finds
 * room and adds them to the current page. The vertical position, the column state and the lists of
 * rows seen so far are shared by these steps, so the order in which they change decides what a
 * header, a footer or a total shows. Page totals are filled in at the end, when the number of
 * pages is known.
 */
#include "platform/report/Report.h"
#include "platform/report/Font.h"

#include <QFontMetricsF>
#include <QHash>
#include <memory>
#include <QPageSize>
#include <stdexcept>

namespace murva::report {

namespace {

// The name a band gets when it is made without one; it ends up in PlacedItem::band, by which a
// page's items can be looked up.
QString defaultBandName(BandKind kind)
{
    switch (kind) {
    case BandKind::Title: return QStringLiteral("Title");
    case BandKind::PageHeader: return QStringLiteral("PageHeader");
    case BandKind::ColumnHeader: return QStringLiteral("ColumnHeader");
    case BandKind::GroupHeader: return QStringLiteral("GroupHeader");
    case BandKind::Detail: return QStringLiteral("Detail");
    case BandKind::SubDetail: return QStringLiteral("SubDetail");
    case BandKind::GroupFooter: return QStringLiteral("GroupFooter");
    case BandKind::Summary: return QStringLiteral("Summary");
    case BandKind::PageFooter: return QStringLiteral("PageFooter");
    }
    return {};
}

// Text is measured as the printer will draw it: on a 600 dpi device, with
// one set of metrics per font (building metrics costs more than measuring).
constexpr double kMeasureDpi = 600.0;
// 600 / 25.4 gives about 23.62 dots to a millimetre.
constexpr double kDotsPerMm = kMeasureDpi / 25.4;

// The metrics live behind a shared pointer, so a reference handed out stays good when the hash
// later grows and moves its slots.
const QFontMetricsF &metricsOf(const QFont &font)
{
    // Only the resolution of this one-pixel image matters: 600 / 0.0254 rounds to 23622 dots per
    // metre.
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_Mono);
        img.setDotsPerMeterX(int(kMeasureDpi / 0.0254 + 0.5));
        img.setDotsPerMeterY(int(kMeasureDpi / 0.0254 + 0.5));
        return img;
    }();
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    auto &slot = cache[font.key()];
    if (!slot)
        slot = std::make_shared<QFontMetricsF>(font, &device);
    return *slot;
}

double textHeightMm(const QFont &font, double widthMm, const QString &text, bool wrap)
{
    int flags = Qt::AlignLeft | Qt::AlignTop;
    if (wrap)
        flags |= Qt::TextWordWrap;
    // The height of 1e6 dots, some 42 metres, is there so that the rectangle does not limit the
    // text and the real height comes back.
    const QRectF r = metricsOf(font).boundingRect(QRectF(0, 0, widthMm * kDotsPerMm, 1e6), flags, text);
    return r.height() / kDotsPerMm;
}

// The longest start of a line that fits the width (whole characters); a
// line that does not fit whole ends in "…", so that a reader sees a name
// was cut (where the box holds the mark at all).
QString cutLine(const QFontMetricsF &fm, const QString &line, double widthDots, double *usedDots)
{
    const double whole = fm.horizontalAdvance(line);
    // The half dot, about 0.02 mm, absorbs rounding, so that a text exactly as wide as its box is
    // not cut.
    if (whole <= widthDots + 0.5) {
        *usedDots = whole;
        return line;
    }
    const QString mark = QStringLiteral("\u2026");
    const double markDots = fm.horizontalAdvance(mark);
    const bool marked = markDots <= widthDots + 0.5;
    const double room = marked ? widthDots - markDots : widthDots;
    // Halves the range until the two ends meet. With 10 characters of which 6 fit, (0, 10) becomes
    // (5, 10), (5, 7) and then (6, 7), which leaves lo at 6. The whole line is already known not
    // to fit, which makes the starting hi valid.
    int lo = 0, hi = int(line.size()); // lo fits, hi does not
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (fm.horizontalAdvance(line.left(mid)) <= room + 0.5)
            lo = mid;
        else
            hi = mid;
    }
    // A character outside the basic plane takes two QChars. If the cut falls between them, the
    // first half goes too.
    if (lo > 0 && line.at(lo - 1).isHighSurrogate())
        --lo;
    QString cut = line.left(lo);
    if (marked) {
        // "Maria Silva" cut after the space reads "Maria…" and not "Maria …".
        while (cut.endsWith(QLatin1Char(' ')))
            cut.chop(1);
        cut += mark;
    }
    *usedDots = fm.horizontalAdvance(cut);
    return cut;
}

// Keeps a text item inside its box: a one-line text is cut at the box's
// width; a wrapped text in a box that does not grow keeps the lines the box
// holds (at least the first). Sets what prints, and where its ink lies.
void fitText(PlacedItem &p)
{
    // The results are cleared first because an item may be fitted twice: page-count items come
    // back here once their final text is known.
    p.ink = {};
    p.clipped = false;
    p.fullText.clear();
    if (p.text.isEmpty() || p.rect.width() <= 0)
        return;
    const QFontMetricsF &fm = metricsOf(p.font);
    const double widthDots = p.rect.width() * kDotsPerMm;
    const double lineDots = fm.lineSpacing();
    QString shown;
    double usedDots = 0;
    int lines = 0;
    if (p.wordWrap) {
        const QRectF all = fm.boundingRect(QRectF(0, 0, widthDots, 1e9), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                           p.text);
        // A box lower than one line still gets room for one, so the first line prints. The extra
        // dot absorbs rounding.
        const double roomDots = qMax(p.rect.height() * kDotsPerMm, lineDots) + 1;
        if (all.height() <= roomDots) {
            shown = p.text;
            lines = qMax(1, int(all.height() / lineDots + 0.5));
        } else {
            // Cut after the last whole word that still fits the box.
            QString kept;
            for (const QString &word : p.text.split(QLatin1Char(' '))) {
                const QString next = kept.isEmpty() ? word : kept + QLatin1Char(' ') + word;
                const QRectF r = fm.boundingRect(QRectF(0, 0, widthDots, 1e9),
                                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, next);
                if (r.height() > roomDots)
                    break;
                kept = next;
            }
            if (kept.isEmpty()) // one word wider than the box: its start
                kept = cutLine(fm, p.text.section(QLatin1Char(' '), 0, 0), widthDots, &usedDots);
            shown = kept;
            // With lines of 4 mm, a box 10 mm high counts as 2 lines.
            lines = qMax(1, int(roomDots / lineDots));
        }
        usedDots = qMin(widthDots, all.width());
    } else {
        QStringList out;
        // Without word wrap the text still breaks at its own line feeds. Each line is cut
        // separately and the widest one gives the width of the ink.
        for (const QString &line : p.text.split(QLatin1Char('\n'))) {
            double used = 0;
            out << cutLine(fm, line, widthDots, &used);
            usedDots = qMax(usedDots, used);
        }
        shown = out.join(QLatin1Char('\n'));
        lines = int(out.size());
    }
    // Any difference means something was cut. The whole value is kept because the page-count step
    // adds its number to the uncut text.
    if (shown != p.text) {
        p.clipped = true;
        p.fullText = p.text;
        p.text = shown;
    }
    // The ink: as wide as the text, placed by the alignment; as tall as its
    // lines, but never past its box (a line a hair taller than a tight band
    // is no overprint).
    const double w = usedDots / kDotsPerMm;
    const double h = qMin(p.rect.height(), lines * lineDots / kDotsPerMm);
    // For a box from 20 to 60 mm and a text 10 mm wide, the ink starts at 20 when left-aligned, at
    // 50 when right-aligned and at 35 when centred. The vertical position follows the same
    // pattern.
    double x = p.rect.left();
    if (p.alignment & Qt::AlignRight)
        x = p.rect.right() - w;
    else if (p.alignment & Qt::AlignHCenter)
        x = p.rect.center().x() - w / 2;
    double y = p.rect.top();
    if (p.alignment & Qt::AlignBottom)
        y = p.rect.bottom() - h;
    else if (p.alignment & Qt::AlignVCenter)
        y = p.rect.center().y() - h / 2;
    p.ink = QRectF(x, y, w, h);
}

// These kinds are set in the carried face and cut to their box; pictures and shapes skip both
// steps.
bool isText(ItemKind kind) { return kind != ItemKind::Picture && kind != ItemKind::Shape; }

} // namespace

// ---------------------------------------------------------------- Band

Band::Band(Report *report, BandKind kind, QString name, double height)
    : m_report(report), m_kind(kind), m_name(name.isEmpty() ? defaultBandName(kind) : std::move(name)),
      m_height(height < 0 ? 0 : height)
{
}

// The item's font is overwritten here, so a different size or weight has to be set on the returned
// reference, after the item was added.
Item &Band::add(Item it)
{
    // Whatever family the report asked for: the carried face, at its size.
    it.font = pageFont(m_report->font());
    m_items.push_back(std::move(it));
    return m_items.back();
}

Item &Band::label(const QRectF &mm, const QString &text, const QString &name)
{
    Item it;
    it.kind = ItemKind::Label;
    it.rect = mm;
    it.text = text;
    it.name = name;
    return add(std::move(it));
}

Item &Band::field(const QRectF &mm, const QString &column, const QString &mask, const QString &name)
{
    Item it;
    it.kind = ItemKind::Field;
    it.rect = mm;
    it.column = column;
    it.mask = mask;
    // An unnamed field answers to its column name in item().
    it.name = name.isEmpty() ? column : name;
    return add(std::move(it));
}

// The prefix is stored as the item's text, and resolve() puts the value after it: "Página "
// becomes "Página 3".
Item &Band::system(SystemKind what, const QRectF &mm, const QString &prefix, const QString &name)
{
    Item it;
    it.kind = ItemKind::System;
    it.system = what;
    it.rect = mm;
    it.text = prefix;
    it.name = name;
    return add(std::move(it));
}

// Which rows are totalled is not fixed here but by the band that prints the item: a group's header
// and footer use that group's rows, page bands the page's rows, and the summary all rows.
Item &Band::aggregate(const QRectF &mm, AggregateKind what, const QString &column, const QString &mask,
                      const QString &name)
{
    Item it;
    it.kind = ItemKind::Aggregate;
    it.aggregate = what;
    it.rect = mm;
    it.column = column;
    it.mask = mask;
    it.name = name;
    return add(std::move(it));
}

Item &Band::picture(const QRectF &mm, const QImage &image, const QString &name)
{
    Item it;
    it.kind = ItemKind::Picture;
    it.rect = mm;
    it.image = image;
    it.name = name;
    return add(std::move(it));
}

// Shares the Picture kind with picture(); a column that is not empty is what makes resolve() read
// the image from the row.
Item &Band::pictureField(const QRectF &mm, const QString &blobColumn, const QString &name)
{
    Item it;
    it.kind = ItemKind::Picture;
    it.rect = mm;
    it.column = blobColumn;
    it.name = name.isEmpty() ? blobColumn : name;
    return add(std::move(it));
}

Item &Band::shape(ShapeKind what, const QRectF &mm, const QString &name)
{
    Item it;
    it.kind = ItemKind::Shape;
    it.shape = what;
    it.rect = mm;
    it.name = name;
    return add(std::move(it));
}

// Gives the band's own item, so a change lasts for later printings too, unlike one made through
// BandContext::item(). The first match wins when names repeat, and an unknown name throws.
Item &Band::item(const QString &name)
{
    for (auto &it : m_items)
        if (it.name == name)
            return it;
    throw std::out_of_range(("report band " + m_name + " has no item " + name).toStdString());
}

SubDetail::SubDetail(Report *report, const QString &n, double height, std::function<Rows(const Row &)> kids)
    : name(n), header(report, BandKind::SubDetail, n + QStringLiteral(".header"), 0),
      band(report, BandKind::SubDetail, n, height), footer(report, BandKind::SubDetail, n + QStringLiteral(".footer"), 0),
      children(std::move(kids))
{
}

// The header and footer names are built from the member `name`, since `n` has been moved from by
// then. This relies on `name` being declared before both bands in the class.
Group::Group(Report *report, QString n, std::function<QVariant(const Row &)> k)
    : name(std::move(n)), key(std::move(k)),
      header(report, BandKind::GroupHeader, name + QStringLiteral(".header"), 0),
      footer(report, BandKind::GroupFooter, name + QStringLiteral(".footer"), 0)
{
}

// ---------------------------------------------------------------- Layout

class Layout {
public:
    // Keeps references to the report, the document and the rows, so all three have to outlive the
    // layout. On A4 with 10 mm margins and a 15 mm page footer, m_bottom is 287 and m_limit, the
    // lowest point the body may reach, is 272.
    Layout(Report &report, Document &doc, const Rows &rows) : m_r(report), m_doc(doc), m_rows(rows)
    {
        const QSizeF size = report.pageSize();
        m_pageHeight = size.height();
        m_left = report.margins().left();
        m_right = size.width() - report.margins().right();
        m_top = report.margins().top();
        m_bottom = m_pageHeight - report.margins().bottom();
        m_footer = report.findBand(BandKind::PageFooter);
        // An unused footer counts as none and reserves no space.
        if (m_footer && !m_footer->isUsed())
            m_footer = nullptr;
        m_limit = m_bottom - (m_footer ? m_footer->height() : 0);
        m_columns = qMax(1, report.columns());
        // With 190 mm of content, two columns and 4 mm between them, each column is (190 - 4) / 2
        // = 93 mm wide.
        m_colWidth = (report.contentWidth() - report.columnSpacing() * (m_columns - 1)) / m_columns;
        m_groupRows.resize(report.groups().size());
        for (auto &g : m_groupRows)
            g.rows = &m_rows;
        m_reportRows.rows = &m_rows;
        m_pageRows.rows = &m_rows;
    }

    // For each row this closes the groups that ended, opens the new ones, prints the detail and
    // then its sub-details. A stop request returns early with pages half done, which Report::run()
    // then discards.
    void run()
    {
        if (m_r.hasFeed()) {
            runFeed();
            return;
        }
        if (m_rows.isEmpty() && !m_r.printIfEmpty())
            return;
        newPage();
        const auto &groups = m_r.groups();
        const int G = int(groups.size());
        QVariantList keys(G);
        const Band *detail = m_r.findBand(BandKind::Detail);
        for (int i = 0; i < m_rows.size(); ++i) {
            if (!tell(i, int(m_rows.size())))
                return;
            const Row &row = m_rows.at(i);
            // The outermost group whose key changed, or G when none did. All groups inside it
            // restart too, even with equal keys: with region and city, a new region closes city
            // then region, and opens region then city.
            int change = G;
            if (i == 0) {
                change = 0;
            } else {
                for (int g = 0; g < G; ++g) {
                    if (groups[g].key(row) != keys[g]) {
                        change = g;
                        break;
                    }
                }
                // Runs before the group's rows are cleared, so that totals still cover the
                // finished group, and prints on that group's last row.
                for (int g = G - 1; g >= change; --g)
                    place(groups[g].footer, m_rows.at(m_lastRow), nullptr, &m_groupRows[g]);
            }
            // Set after the closing footers and before the headers: a page opened by a footer
            // still carries the old row in its header, one opened by a new group the new row.
            m_current = i;
            for (int g = change; g < G; ++g) {
                keys[g] = groups[g].key(row);
                // The list is emptied before the header prints, so an aggregate in a group header
                // sees no rows of its group.
                m_groupRows[g].index.clear();
                // The test for body content avoids a blank page before the first group.
                if (groups[g].newPage && m_bodyOnPage)
                    newPage();
                place(groups[g].header, row, nullptr, &m_groupRows[g]);
            }
            // Added before the detail prints, so an aggregate in the detail band is a running
            // total that includes its own row.
            m_reportRows.index << i;
            for (auto &gr : m_groupRows)
                gr.index << i;
            // Raised before the detail, so the first one prints 1; a group header just above it
            // still sees the previous number.
            ++m_rowNumber;
            if (detail) {
                if (detail->newPagePerRow && m_detailsOnPage > 0)
                    newPage();
                place(*detail, row, nullptr, &m_reportRows, true);
            }
            // Added only after the detail is placed, because placing it may open a page. The
            // footer of the page being left must not count this row, and newPage() would have
            // cleared it from the new page's list.
            m_pageRows.index << i;
            m_lastRow = i;
            ++m_detailsOnPage;
            // The scope of the child rows grows as they print: aggregates in the header see none,
            // each line sees those up to itself, and the footer sees all. The main row is passed
            // along as the master.
            for (const SubDetail &sub : m_r.subDetails()) {
                RowScope kids;
                const Rows children = sub.children ? sub.children(row) : Rows();
                kids.rows = &children;
                place(sub.header, row, &row, &kids, true);
                for (int k = 0; k < children.size(); ++k) {
                    kids.index << k;
                    place(sub.band, children.at(k), &row, &kids, true);
                }
                place(sub.footer, row, &row, &kids, true);
            }
        }
        // The last row has no successor to trigger the footers, so the groups still open are
        // closed here, innermost first.
        if (!m_rows.isEmpty())
            for (int g = G - 1; g >= 0; --g)
                place(groups[g].footer, m_rows.at(m_lastRow), nullptr, &m_groupRows[g]);
        if (const Band *summary = m_r.findBand(BandKind::Summary))
            place(*summary, currentRow(), nullptr, &m_reportRows);
        // A last report at the full count, which can still cancel the run.
        if (!tell(int(m_rows.size()), int(m_rows.size())))
            return;
        finishPage(true);
        // These items were placed with their prefix alone. The number of pages is added to the
        // uncut prefix, "de " becoming "de 12", and the text is fitted again because it is now
        // longer.
        for (const auto &[page, index] : m_pageCountItems) {
            PlacedItem &p = m_doc.pages[page].items[index];
            p.text = (p.clipped ? p.fullText : p.text) + QString::number(m_doc.pages.size());
            fitText(p);
        }
    }

    // The number of pages opened so far, 0 before the first. A beforePrint callback runs before
    // its band has found room, so it may see the page the band is about to leave.
    int pageNumber() const { return int(m_doc.pages.size()); }
    int rowNumber() const { return m_rowNumber; }
    bool stopped() const { return m_stopped; }
    const Rows &rows() const { return m_rows; }

    // A band fed by hand: its row is kept so that aggregates and footers
    // can see it.
    void feed(const Band &band, const Row &row)
    {
        // After a stop the feed's function still runs to its end, but its calls print nothing.
        if (m_stopped)
            return;
        // The first page opens with the first band, so a feed that prints nothing yields no pages.
        // The headers of that page see an empty row, as none has been stored yet.
        if (m_doc.pages.isEmpty())
            newPage();
        m_fedRows.append(row);
        const int i = m_fedRows.size() - 1;
        m_reportRows.index << i;
        m_pageRows.index << i;
        m_lastRow = i;
        ++m_rowNumber;
        place(band, m_fedRows.at(i), nullptr, &m_reportRows);
    }
    // Does nothing on a page without body content, so two calls in a row give one break.
    void feedNewPage()
    {
        if (m_stopped)
            return;
        if (m_doc.pages.isEmpty())
            newPage();
        else if (m_bodyOnPage)
            newPage();
    }

private:
    void runFeed()
    {
        // The totals have to index the rows kept from the feed, not those the report was given.
        m_reportRows.rows = &m_fedRows;
        m_pageRows.rows = &m_fedRows;
        Feed feed(this);
        m_r.feed()(feed);
        if (m_stopped || m_doc.pages.isEmpty())
            return;
        if (const Band *summary = m_r.findBand(BandKind::Summary))
            place(*summary, currentRow(), nullptr, &m_reportRows);
        finishPage(true);
        for (const auto &[page, index] : m_pageCountItems) {
            PlacedItem &p = m_doc.pages[page].items[index];
            p.text = (p.clipped ? p.fullText : p.text) + QString::number(m_doc.pages.size());
            fitText(p);
        }
    }

    // Footers stand on the last row printed; headers on the row about to
    // print, so that a page opened by a group break heads that group.
    const Row &currentRow() const
    {
        if (m_r.hasFeed())
            return m_lastRow >= 0 ? m_fedRows.at(m_lastRow) : m_empty;
        return m_lastRow >= 0 ? m_rows.at(m_lastRow) : m_empty;
    }
    const Row &comingRow() const
    {
        // A feed's next row cannot be known in advance. feed() stores its row before placing the
        // band, so a page opened by that band does see it.
        if (m_r.hasFeed())
            return currentRow();
        if (m_current >= 0)
            return m_rows.at(m_current);
        return m_rows.isEmpty() ? m_empty : m_rows.at(0);
    }

    // Tells the report's progress now and then: every 64 rows, and at each
    // page of a feed. False once it has asked to stop.
    bool tell(int done, int total)
    {
        if (m_stopped)
            return false;
        const auto &progress = m_r.progress();
        // With 150 rows the callback is called at 0, 64, 128 and 150. A total of 0 lets each call
        // through.
        if (!progress || (total > 0 && done % 64 != 0 && done != total))
            return true;
        if (!progress(done, total))
            m_stopped = true;
        return !m_stopped;
    }

    // Closes the current page before opening the next: the footer needs the page's rows, which are
    // cleared further down.
    void newPage()
    {
        // The answer is not used here. The page is opened even after a stop, since place() needs
        // one to write on, and later feed calls then return at once.
        if (m_r.hasFeed())
            tell(int(m_doc.pages.size()), 0);
        if (!m_doc.pages.isEmpty())
            finishPage(false);
        m_doc.pages.append(Page{});
        m_y = m_top;
        m_bodyOnPage = false;
        m_detailsOnPage = 0;
        m_pageRows.index.clear();
        m_col = 0;
        const bool first = m_doc.pages.size() == 1;
        // Placed as Fixed, so that a header cannot ask for another page from within newPage() and
        // does not count as body content.
        if (const Band *h = m_r.findBand(BandKind::PageHeader); h && (!first || h->onFirstPage))
            place(*h, comingRow(), nullptr, &m_pageRows, false, Fixed);
        if (first)
            if (const Band *t = m_r.findBand(BandKind::Title))
                place(*t, comingRow(), nullptr, &m_reportRows, false, Fixed);
        if (const Band *c = m_r.findBand(BandKind::ColumnHeader))
            place(*c, comingRow(), nullptr, &m_pageRows, false, Fixed);
        // The body's columns start below the headers, and a move to the next column returns to
        // this height.
        m_colTop = m_y;
        m_colMaxY = m_y;
    }

    // Prints the footer in the strip kept free between m_limit and m_bottom. The strip stays
    // reserved on the last page even when the footer is not printed there.
    void finishPage(bool last)
    {
        if (m_footer && (!last || m_footer->onLastPage)) {
            m_y = m_bottom - m_footer->height();
            place(*m_footer, currentRow(), nullptr, &m_pageRows, false, Fixed);
        }
    }

    // Flow bands look for room, may open a page and count as body content. Fixed bands print at
    // m_y as it stands.
    enum Mode { Flow, Fixed };

    // Works in three steps: the callback adjusts a copy of the items, the texts are resolved and
    // the height found, and only then is the page or column chosen and the items added. The height
    // has to come before the choice, because stretched text can make the band too tall for the
    // room left.
    void place(const Band &band, const Row &row, const Row *master, const RowScope *scope,
               bool columnar = false, Mode mode = Flow)
    {
        if (!band.isUsed())
            return;
        columnar = columnar && m_columns > 1;
        // The callback works on this copy, so hiding an item or changing its text lasts for this
        // printing only.
        std::deque<Item> items = band.items();
        BandContext ctx;
        ctx.m_report = &m_r;
        ctx.m_band = &band;
        ctx.m_row = &row;
        // For a band without a master, the row stands in as its own master.
        ctx.m_master = master ? master : &row;
        ctx.m_items = &items;
        ctx.m_scope = scope;
        ctx.m_layout = this;
        if (band.beforePrint)
            band.beforePrint(ctx);
        // A skipped band takes no height and opens no page.
        if (ctx.m_skip)
            return;
        if (mode == Flow && (band.newPageBefore || ctx.m_newPage) && m_bodyOnPage)
            newPage();

        // What every item prints, but the page numbers, which wait for the
        // page the band lands on.
        QList<QString> texts(items.size());
        QList<QImage> images(items.size());
        // A height set by the callback replaces the band's own; a negative one means it was not
        // set.
        double height = ctx.m_height >= 0 ? ctx.m_height : band.height();
        for (size_t i = 0; i < items.size(); ++i) {
            Item &it = items[i];
            if (!it.visible)
                continue;
            // A font a callback set whole still prints in the carried face.
            if (isText(it.kind) && !isPageFont(it.font))
                it.font = pageFont(it.font);
            texts[i] = resolve(it, ctx, &images[i]);
            // The band grows to hold its tallest stretched text. In a 5 mm band, a text 12 mm high
            // whose item starts at 1 mm makes it 13 mm.
            if (it.stretch && !texts[i].isEmpty()) {
                const double h = textHeightMm(it.font, it.rect.width(), texts[i], it.wordWrap);
                height = qMax(height, it.rect.top() + qMax(h, it.rect.height()));
            }
        }

        if (mode == Flow) {
            // A full-width band goes below the longest column, and the columns after it begin
            // again at the first.
            if (!columnar && m_columns > 1) {
                m_y = qMax(m_y, m_colMaxY);
                m_col = 0;
            }
            // At 268 mm with a limit of 272, a band of 5 mm moves on. The second test lets a band
            // taller than a whole page print on an empty one; without it such a band would first
            // leave a blank page behind. The small margin absorbs rounding in the sums.
            if (m_y + height > m_limit + 1e-6 && (m_bodyOnPage || m_y > m_colTop + 1e-6)) {
                // The next column is tried before a new page.
                if (columnar && m_col + 1 < m_columns) {
                    ++m_col;
                    m_y = m_colTop;
                } else {
                    newPage();
                }
            }
            m_bodyOnPage = true;
        }
        // With a left margin of 10, columns of 93 and a spacing of 4, the second column starts at
        // 107 mm.
        const double x = m_left + (columnar ? m_col * (m_colWidth + m_r.columnSpacing()) : 0);
        const double y = m_y;
        // Taken only now, because newPage() above may have added a page: an earlier reference
        // would point at the old one or at moved memory.
        Page &page = m_doc.pages.last();
        for (size_t i = 0; i < items.size(); ++i) {
            const Item &it = items[i];
            if (!it.visible)
                continue;
            PlacedItem p;
            p.kind = it.kind;
            p.name = it.name;
            p.band = band.name();
            p.rect = it.rect.translated(x, y);
            // Stretched items reach down to the band's bottom, so that neighbouring frames end
            // level whichever text made the band grow.
            if (it.stretch)
                p.rect.setHeight(qMax(it.rect.height(), height - it.rect.top()));
            p.font = it.font;
            p.alignment = it.alignment;
            p.wordWrap = it.wordWrap;
            p.color = it.color;
            p.shape = it.shape;
            p.penWidth = it.penWidth;
            p.keepAspect = it.keepAspect;
            p.image = images[i];
            p.text = texts[i];
            if (it.kind == ItemKind::System) {
                // The page number is set here, once the band's page is settled. For a page count
                // the position noted is the one this item takes when it is appended below.
                if (it.system == SystemKind::PageNumber)
                    p.text = it.text + QString::number(m_doc.pages.size());
                else if (it.system == SystemKind::PageCount)
                    m_pageCountItems.append({int(m_doc.pages.size()) - 1, int(page.items.size())});
            }
            // Nothing but a picture reaches past the right margin, whatever
            // its box: a text is cut there, a line or a frame stops there.
            if (it.kind != ItemKind::Picture && p.rect.right() > m_right)
                p.rect.setRight(qMax(p.rect.left(), m_right));
            // Has to follow the cut at the right margin, since the text is fitted to the narrowed
            // box.
            if (isText(it.kind))
                fitText(p);
            page.items.append(std::move(p));
        }
        m_y = y + height;
        // A column only records how far down it reached. A full-width band moves the columns'
        // start below itself, so that later columns do not print over it.
        if (columnar) {
            m_colMaxY = qMax(m_colMaxY, m_y);
        } else if (mode == Flow) {
            m_colTop = m_y;
            m_colMaxY = m_y;
        }
    }

    // Returns the item's text with its prefix, while a picture comes back through `image` and
    // leaves the text empty.
    QString resolve(const Item &it, const BandContext &ctx, QImage *image) const
    {
        switch (it.kind) {
        case ItemKind::Label:
        case ItemKind::Shape:
            return it.text;
        case ItemKind::Field: {
            // An expression takes precedence over the column.
            const QVariant v = it.expression ? it.expression(ctx) : ctx.value(it.column);
            return it.text + formatValue(v, it.mask);
        }
        case ItemKind::Picture: {
            if (it.column.isEmpty()) {
                *image = it.image;
            } else {
                // A QImage value is used as it is and anything else is decoded as image file
                // bytes. Bytes that cannot be decoded leave the image null.
                const QVariant v = ctx.value(it.column);
                if (v.typeId() == QMetaType::QImage)
                    *image = v.value<QImage>();
                else
                    image->loadFromData(v.toByteArray());
            }
            return {};
        }
        case ItemKind::System: {
            const QDateTime now = m_r.now();
            switch (it.system) {
            case SystemKind::Date:
                return it.text + formatDateTime(now, it.mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : it.mask);
            case SystemKind::Time:
                return it.text + formatDateTime(now, it.mask.isEmpty() ? QStringLiteral("hh:nn:ss") : it.mask);
            case SystemKind::DateTime:
                return it.text + formatDateTime(now, it.mask.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : it.mask);
            case SystemKind::RowNumber:
                return it.text + QString::number(m_rowNumber);
            // Only the prefix for now: the page is not settled yet, and the count is known only at
            // the end.
            case SystemKind::PageNumber:
            case SystemKind::PageCount:
                return it.text;
            }
            return it.text;
        }
        case ItemKind::Aggregate:
            return it.text + aggregate(it, ctx);
        }
        return {};
    }

    // Works over the rows the band's scope has collected so far. An item with neither expression
    // nor column counts rows; otherwise null values are left out, so the average of 10, null and
    // 20 is 15.
    QString aggregate(const Item &it, const BandContext &ctx) const
    {
        const RowScope &scope = ctx.m_scope ? *ctx.m_scope : m_reportRows;
        int n = 0;
        double sum = 0, lo = 0, hi = 0;
        // A copy, so that the expression can be pointed at each row while the band's own context
        // stays on its row.
        BandContext rowCtx = ctx;
        for (int r : scope.index) {
            const Row &row = scope.rows->at(r);
            QVariant v;
            if (it.expression) {
                rowCtx.m_row = &row;
                v = it.expression(rowCtx);
            } else if (!it.column.isEmpty()) {
                v = Rows::value(row, it.column);
            } else {
                ++n;
                continue;
            }
            if (v.isNull())
                continue;
            double d = 0;
            // A value that is not a number still counts for Count, but takes no part in the other
            // results.
            if (!toNumber(v, &d)) {
                if (it.aggregate == AggregateKind::Count)
                    ++n;
                continue;
            }
            // The first number sets both ends; starting from 0 would give 0 as the smallest of 5
            // and 8.
            if (n == 0)
                lo = hi = d;
            lo = qMin(lo, d);
            hi = qMax(hi, d);
            sum += d;
            ++n;
        }
        double result = 0;
        switch (it.aggregate) {
        case AggregateKind::Count: result = n; break;
        case AggregateKind::Sum: result = sum; break;
        // With no values the average is 0 and there is no division.
        case AggregateKind::Average: result = n ? sum / n : 0; break;
        case AggregateKind::Min: result = lo; break;
        case AggregateKind::Max: result = hi; break;
        }
        return formatNumber(result, it.mask);
    }

    friend class BandContext;

    Report &m_r;
    Document &m_doc;
    const Rows &m_rows;
    // Lent out by reference when there is no row yet, which is why it is a member and not a
    // temporary.
    const Row m_empty;
    const Band *m_footer = nullptr;
    // All of these are set by the constructor, in millimetres from the top-left corner of the
    // paper.
    double m_pageHeight = 297, m_left = 10, m_right = 200, m_top = 10, m_bottom = 287, m_limit = 287;
    double m_y = 0;
    int m_columns = 1;
    double m_colWidth = 0;
    int m_col = 0;
    // Where the current set of columns begins, and the lowest point any of them has reached.
    double m_colTop = 0, m_colMaxY = 0;
    // True once a Flow band is on the page. The breaks test it so as not to leave empty pages.
    bool m_bodyOnPage = false;
    int m_detailsOnPage = 0;
    // Index of the last row printed, or -1 before the first; in a feed it indexes m_fedRows.
    int m_lastRow = -1;
    int m_current = -1;
    int m_rowNumber = 0;
    bool m_stopped = false;
    // Each scope lists row indexes, not rows: this one for the whole run, m_pageRows since the
    // page opened, m_groupRows since each group opened.
    RowScope m_reportRows;
    RowScope m_pageRows;
    std::vector<RowScope> m_groupRows;
    // Page index and item index of each page count waiting for its number. The pairs hold because
    // pages and items are only appended during the layout.
    QList<std::pair<int, int>> m_pageCountItems;
    Rows m_fedRows;
};

// A Feed passes its calls on to the layout that made it, so it is of use only while the feed's
// function runs.
void Feed::print(const Band &band, const Row &row) { m_layout->feed(band, row); }
void Feed::newPage() { m_layout->feedNewPage(); }
int Feed::pageNumber() const { return m_layout->pageNumber(); }

// ---------------------------------------------------------------- BandContext

Item &BandContext::item(const QString &name)
{
    // Searches the copy made for this printing, so a change does not carry over to the next row.
    for (auto &it : *m_items)
        if (it.name == name)
            return it;
    throw std::out_of_range(("report band " + m_band->name() + " has no item " + name).toStdString());
}

// The band keeps its height and leaves a blank space, unlike a skipped one.
void BandContext::hideItems()
{
    for (auto &it : *m_items)
        it.visible = false;
}

int BandContext::pageNumber() const { return m_layout->pageNumber(); }
int BandContext::rowNumber() const { return m_layout->rowNumber(); }
QDateTime BandContext::now() const
{
    return m_report->now();
}

int BandContext::count() const { return m_scope ? int(m_scope->index.size()) : 0; }

// Adds up the rows collected so far, leaving out values that are not numbers; without a scope it
// is 0.
double BandContext::sum(const QString &column) const
{
    double total = 0;
    if (!m_scope)
        return 0;
    for (int r : m_scope->index) {
        double d = 0;
        if (toNumber(m_scope->rows->value(r, column), &d))
            total += d;
    }
    return total;
}

// ---------------------------------------------------------------- Report

Report::Report(QString name) : m_name(std::move(name)), m_font(pageFont(9)) {}
Report::~Report() = default;

// A4 gives 210 x 297 mm upright and 297 x 210 in landscape.
QSizeF Report::pageSize() const
{
    const QSizeF paper = QPageSize(m_pageId).size(QPageSize::Millimeter);
    return m_orientation == QPageLayout::Landscape ? paper.transposed() : paper;
}

double Report::contentWidth() const
{
    return pageSize().width() - m_margins.left() - m_margins.right();
}

// Values out of range are corrected: 0 columns with a spacing of -3 becomes one column with no
// spacing.
void Report::setColumns(int count, double spacingMm)
{
    m_columns = qMax(1, count);
    m_columnSpacing = qMax(0.0, spacingMm);
}

// A date set on the report wins, which makes the output repeatable. Otherwise the clock is read at
// each call.
QDateTime Report::now() const
{
    return m_now.isValid() ? m_now : QDateTime::currentDateTime();
}

// There is one band of each kind: the first call makes it and later ones return the same. A
// negative height leaves an existing band as it is and gives a new one 0. Group and sub-detail
// kinds throw, since there may be several of them.
Band &Report::band(BandKind kind, double heightMm)
{
    if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter || kind == BandKind::SubDetail)
        throw std::invalid_argument("group and sub-detail bands come from group() and subDetail()");
    for (auto &b : m_bands) {
        if (b.kind() == kind) {
            if (heightMm >= 0)
                b.setHeight(heightMm);
            return b;
        }
    }
    m_bands.emplace_back(this, kind, QString(), heightMm);
    return m_bands.back();
}

// Unlike band(), it creates nothing and returns nullptr when the kind was not made.
const Band *Report::findBand(BandKind kind) const
{
    for (const auto &b : m_bands)
        if (b.kind() == kind)
            return &b;
    return nullptr;
}

SubDetail &Report::subDetail(const QString &name, double heightMm, std::function<Rows(const Row &)> children)
{
    m_subDetails.emplace_back(this, name, heightMm, std::move(children));
    return m_subDetails.back();
}

// Kept apart from m_bands, where findBand() looks, so the row loop does not print it; it is for a
// feed to print by hand, and the Detail kind is only a tag.
Band &Report::freeBand(const QString &name, double heightMm)
{
    m_freeBands.emplace_back(this, BandKind::Detail, name, heightMm);
    return m_freeBands.back();
}

Group &Report::group(const QString &name, const QString &keyColumn)
{
    return group(name, [keyColumn](const Row &r) { return Rows::value(r, keyColumn); });
}

// The order of the calls is the nesting: the first group added is the outermost.
Group &Report::group(const QString &name, std::function<QVariant(const Row &)> key)
{
    m_groups.emplace_back(this, name, std::move(key));
    return m_groups.back();
}

void Report::setRows(const Rows &rows)
{
    m_fixedRows = rows;
    m_hasRows = true;
    // run() prefers a source over fixed rows, so an earlier one has to go or these rows would be
    // ignored.
    m_source = nullptr;
}

void Report::setData(std::function<Rows()> source)
{
    // The function is called again on each run, so a rerun before printing gets fresh data.
    m_source = std::move(source);
    m_hasRows = true;
}

Document Report::run()
{
    ++m_runs;
    // Comes before the rows are fetched and the layout reads the page settings, so changes made
    // here still count for this run.
    if (beforeRun)
        beforeRun(*this);
    // The rows are kept in a member because the layout holds only a reference to them.
    if (m_source)
        m_rows = m_source();
    else if (m_hasRows)
        m_rows = m_fixedRows;
    else
        m_rows = Rows({QVariantMap()}); // a form without data prints its detail once

    m_cancelled = false;
    Document doc;
    doc.title = m_title.isEmpty() ? m_name : m_title;
    doc.orientation = m_orientation;
    doc.pageId = m_pageId;
    doc.pageSize = pageSize();
    Layout layout(*this, doc, m_rows);
    layout.run();
    // A stopped run gives back no partial pages and does not call afterRun.
    if (layout.stopped()) {
        m_cancelled = true;
        doc.pages.clear();
        return doc;
    }
    if (afterRun)
        afterRun(*this, doc);
    return doc;
}

} // namespace murva::report
