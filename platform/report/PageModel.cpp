/*
 * Answers questions about the items placed on a page and paints finished pages to a printer or a
 * PDF. Item boxes are in millimetres from the sheet's corner, and paintPage scales them by the
 * device's dots per millimetre. exportPdf sets up a PDF writer over a save file and runs paint,
 * which walks the pages and calls paintPage for each. The lookups return pointers into the page's
 * own item list, so they hold only while that list is unchanged.
 */
#include "platform/report/PageModel.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>

namespace murva::report {

// Gives the texts in reading order, top to bottom and then left to right, as printed: a cut text
// appears in its cut form.
QStringList Page::texts() const
{
    QList<const PlacedItem *> list;
    for (const auto &it : items)
        if (it.kind != ItemKind::Picture && it.kind != ItemKind::Shape && !it.text.isEmpty())
            list << &it;
    // The stable sort keeps items at the same position in the order they were placed.
    std::stable_sort(list.begin(), list.end(), [](const PlacedItem *a, const PlacedItem *b) {
        if (qAbs(a->rect.top() - b->rect.top()) > 0.01)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (auto *p : list)
        out << p->text;
    return out;
}

// Returns the first item placed under that name, or null when there is none; later items of the
// same name are reached through inBand or the item list.
const PlacedItem *Page::find(const QString &name) const
{
    for (const auto &it : items)
        if (it.name == name)
            return &it;
    return nullptr;
}

QList<const PlacedItem *> Page::inBand(const QString &band) const
{
    QList<const PlacedItem *> out;
    for (const auto &it : items)
        if (it.band == band)
            out << &it;
    return out;
}

bool Page::hasText(const QString &text) const
{
    return std::any_of(items.cbegin(), items.cend(), [&](const PlacedItem &it) { return it.text == text; });
}

// Compares a clipped item by its full text, so a value is found even when the page shows only part
// of it; hasText compares the printed text instead.
const PlacedItem *Page::findValue(const QString &value) const
{
    for (const auto &it : items)
        if (it.kind != ItemKind::Picture && it.kind != ItemKind::Shape
            && (it.clipped ? it.fullText : it.text) == value)
            return &it;
    return nullptr;
}

QList<QPair<const PlacedItem *, const PlacedItem *>> Page::overprints() const
{
    // A touch of tolerance: neighbouring boxes that share an edge do not
    // overprint.
    constexpr double tolerance = 0.05;
    QList<const PlacedItem *> inked;
    for (const auto &it : items)
        if (!it.ink.isEmpty())
            inked << &it;
    QList<QPair<const PlacedItem *, const PlacedItem *>> out;
    // Starting j after i reports each pair once and never pairs an item with itself.
    for (int i = 0; i < inked.size(); ++i)
        for (int j = i + 1; j < inked.size(); ++j) {
            const QRectF both = inked[i]->ink & inked[j]->ink;
            // The overlap must exceed the tolerance in both directions: ink sharing a strip 0.04
            // wide is ignored however tall it is.
            if (both.width() > tolerance && both.height() > tolerance)
                out.append(qMakePair(inked[i], inked[j]));
        }
    return out;
}

// Margins are zero so the painter's origin is the sheet's corner, where the item boxes are
// measured from; a margin here would shift everything painted.
QPageLayout Document::pageLayout() const
{
    return QPageLayout(QPageSize(pageId), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void Document::paintPage(QPainter &painter, const Page &page, double dpmm)
{
    auto toDevice = [dpmm](const QRectF &r) {
        return QRectF(r.x() * dpmm, r.y() * dpmm, r.width() * dpmm, r.height() * dpmm);
    };
    for (const auto &it : page.items) {
        const QRectF r = toDevice(it.rect);
        switch (it.kind) {
        case ItemKind::Shape: {
            QPen pen(it.color);
            // At least one device dot, so thin lines stay visible. At 600 dpi a millimetre is
            // about 23.6 dots: a 0.1 mm pen is 2.36 dots wide, and a 0.02 mm pen is raised from
            // 0.47 to 1.
            pen.setWidthF(qMax(1.0, it.penWidth * dpmm));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            switch (it.shape) {
            case ShapeKind::HorizontalLine:
                painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
                break;
            case ShapeKind::VerticalLine:
                painter.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
                break;
            case ShapeKind::Rectangle:
                painter.drawRect(r);
                break;
            case ShapeKind::Ellipse:
                painter.drawEllipse(r);
                break;
            }
            break;
        }
        case ItemKind::Picture: {
            if (it.image.isNull())
                break;
            QRectF target = r;
            // The picture is fitted inside the box and kept at its top left corner, not centred:
            // 200 by 100 in a 300 by 300 box becomes 300 by 150. Otherwise it is stretched to fill
            // the box.
            if (it.keepAspect) {
                QSizeF s = QSizeF(it.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.topLeft(), s);
            }
            painter.drawImage(target, it.image);
            break;
        }
        default: {
            if (it.text.isEmpty())
                break;
            painter.setFont(it.font);
            painter.setPen(it.color);
            // The layout has already cut the text to its box; the clip keeps
            // a printer whose glyphs come out a hair wider inside it too.
            // Only the sides clip: a line a little taller than its band
            // keeps its descenders.
            int flags = int(it.alignment) | Qt::TextDontClip;
            if (it.wordWrap)
                flags |= Qt::TextWordWrap;
            // The clip only ever narrows, so without this save and the restore below one item's
            // clip would cut the items painted after it.
            painter.save();
            // The clip reaches one box height above and below the box, which leaves only the sides
            // to cut.
            painter.setClipRect(QRectF(r.left(), r.top() - r.height(), r.width(), r.height() * 3),
                                Qt::IntersectClip);
            painter.drawText(r, flags, it.text);
            painter.restore();
            break;
        }
        }
    }
}

// A painter passed in `open` must already be active on the device and is left active for the
// caller to end. Without one, a painter is begun and ended here, and the result of ending it is
// returned.
bool Document::paint(QPagedPaintDevice &device, QPainter *open) const
{
    QPainter own;
    QPainter *painter = open;
    if (!painter) {
        if (!own.begin(&device))
            return false;
        painter = &own;
    }
    const double dpmm = device.logicalDpiX() / 25.4;
    for (int i = 0; i < pages.size(); ++i) {
        // The device starts on its first page, so a new one is asked for only between pages.
        if (i > 0 && !device.newPage())
            return false;
        paintPage(*painter, pages.at(i), dpmm);
    }
    if (painter == &own)
        return own.end();
    return true;
}

bool Document::exportPdf(const QString &path, QString *error) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves an earlier file at that path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        // The inner block destroys the writer before the file is committed.
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("MURVA"));
        // Must be set before painting, since paint derives its scale from the device's resolution.
        writer.setResolution(600);
        writer.setPageLayout(pageLayout());
        if (!paint(writer)) {
            file.cancelWriting();
            if (error)
                *error = QStringLiteral("PDF");
            return false;
        }
    }
    // Write errors met earlier also surface here, so success is reported only after the commit.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace murva::report
