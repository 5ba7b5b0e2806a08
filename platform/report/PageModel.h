#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPainter;

namespace murva::report {

enum class ItemKind { Label, Field, System, Aggregate, Picture, Shape };
enum class ShapeKind { HorizontalLine, VerticalLine, Rectangle, Ellipse };

// One item placed on a page. Rectangles are in millimetres from the paper's
// top-left corner.
struct PlacedItem {
    ItemKind kind = ItemKind::Label;
    QString name;   // the item's name in its band ("qrlTotal"); may be empty
    QString band;   // the band that printed it ("Detail", "grpDistrito.footer"...)
    QRectF rect;
    QString text;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    QColor color = Qt::black;
    ShapeKind shape = ShapeKind::Rectangle;
    double penWidth = 0.2; // mm
    QImage image;
    bool keepAspect = true;
    // Text never leaves its box: a value wider than a one-line box, or longer
    // than a fixed wrapped box holds, prints cut. `text` is what prints; the
    // whole value stays in `fullText` and `clipped` says it was cut.
    bool clipped = false;
    QString fullText;
    // Where the printed text lies (mm), inside `rect`; empty for pictures,
    // shapes and empty text.
    QRectF ink;
};

struct Page {
    QList<PlacedItem> items;

    // Texts of the page's text items, top to bottom then left to right.
    QStringList texts() const;
    // The first item of that name, or nullptr.
    const PlacedItem *find(const QString &name) const;
    // Items printed by a band, in the order they were placed.
    QList<const PlacedItem *> inBand(const QString &band) const;
    // Whether some text item reads exactly this.
    bool hasText(const QString &text) const;
    // The first text item whose whole value is this (printed or cut).
    const PlacedItem *findValue(const QString &value) const;
    // Pairs of text items whose printed text overlaps: what a reader sees as
    // overprinted. A sound page has none.
    QList<QPair<const PlacedItem *, const PlacedItem *>> overprints() const;
};

// A laid-out report: what a preview shows, a printer prints and a PDF holds.
class Document {
public:
    QString title;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QPageSize::PageSizeId pageId = QPageSize::A4;
    QSizeF pageSize{210, 297}; // mm
    QList<Page> pages;

    int pageCount() const { return int(pages.size()); }

    // The page layout the report is made for: its paper and orientation, with
    // no device margin (positions already include the report's own margins).
    QPageLayout pageLayout() const;

    // Paints every page on a paged device (a printer or a PDF writer) whose
    // page layout is pageLayout(); a painter may be given when one is
    // already open on the device. False when the device cannot be painted.
    bool paint(QPagedPaintDevice &device, QPainter *painter = nullptr) const;
    static void paintPage(QPainter &painter, const Page &page, double dotsPerMm);

    // Writes the document as a PDF, through a temporary file that replaces
    // the target only when the whole file was written.
    bool exportPdf(const QString &path, QString *error = nullptr) const;
};

} // namespace murva::report
