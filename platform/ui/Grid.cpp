/*
 * Formats dates and fits column widths for table and tree views. setUpEveryGrid() puts an event
 * filter on the application, which catches a view's Polish event and hands the view to setUpGrid()
 * or setUpList(). A grid with the stock delegate gets a GridDelegate, which holds the time columns
 * and the painted column; showTimeIn(), paintClickedColumn() and shownText() reach it through
 * delegateOf(). Both kinds of view get a GridFitter, which lets model signals set a flag and
 * measures at the next paint. The view owns both helpers, and the murvaGrid property keeps them
 * from being installed twice.
 */
#include "platform/ui/Grid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>
#include <typeinfo>

namespace murva::ui {

namespace {

// The embedded database hands date-time columns back as ISO text.
const QRegularExpression &isoDate()
{
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d{1,9})?)?)?(?:Z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    return re;
}

// `*out` may be written even when the result is false, so callers use it only on true.
bool asDateTime(const QVariant &value, QDateTime *out)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        *out = QDateTime(value.toDate(), QTime(0, 0));
        return value.toDate().isValid();
    case QMetaType::QDateTime:
        *out = value.toDateTime();
        return out->isValid();
    case QMetaType::QString: {
        const QString text = value.toString();
        // A cheap test before the pattern runs on every text cell: "2026-12-12" has 10 characters,
        // and a full time with nine decimals and "+hh:mm" has 10 + 1 + 8 + 10 + 6 = 35.
        if (text.size() < 10 || text.size() > 35)
            return false;
        const auto m = isoDate().match(text);
        if (!m.hasMatch())
            return false;
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!d.isValid())
            return false;
        // Parts missing from the text convert to 0, so a bare date means midnight; an hour such as
        // 25 also falls back to midnight and keeps the date. The zone suffix is matched but not
        // applied: the clock shown is the one written.
        const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        *out = QDateTime(d, t.isValid() ? t : QTime(0, 0));
        return true;
    }
    default:
        return false;
    }
}

class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSet<int> timeColumns;
    // After a title click: every column on the window's colour, the clicked
    // one on its own (no painting before the first click).
    int paintedColumn = -1;
    QPalette::ColorRole paintedRole = QPalette::Base;

    QPalette::ColorRole background(int column) const
    {
        return column == paintedColumn ? paintedRole : QPalette::Base;
    }

    // Runs the same initStyleOption() as painting, so the text returned cannot drift from the text
    // on screen.
    QString textFor(const QModelIndex &index) const
    {
        QStyleOptionViewItem opt;
        initStyleOption(&opt, index);
        return opt.text;
    }

protected:
    // Painting and size hints both pass through here, so a fitted width is measured on the
    // formatted date. The raw value is read again because the base class has already turned it
    // into text.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        QDateTime when;
        if (asDateTime(index.data(Qt::DisplayRole), &when))
            option->text = gridText(when, timeColumns.contains(index.column()));
        if (paintedColumn >= 0)
            option->backgroundBrush = option->palette.brush(background(index.column()));
    }
};

// Widest a fitted column grows, so that one long text does not push the
// others out of sight.
constexpr int kWidestFit = 420;

// Fits the columns that nobody gave a width whenever the rows change.
class GridFitter : public QObject {
public:
    GridFitter(QAbstractItemView *view, QHeaderView *header) : QObject(view), m_view(view), m_header(header)
    {
        // A scroll area paints on its viewport, so the filter must sit there and not on the view.
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Waiting for the paint joins a burst of model signals into one fit. The filter returns
        // false so that the view still gets the event.
        if (event->type() == QEvent::Paint || event->type() == QEvent::Show) {
            if (m_view->model() != m_model)
                track();
            if (m_dirty)
                fit();
        }
        return false;
    }

private:
    void track()
    {
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = m_view->model();
        m_fitted.clear();
        m_widened.clear();
        m_dirty = true;
        if (!m_model)
            return;
        auto mark = [this] { m_dirty = true; };
        // New columns (a query opened again) are checked against their captions anew.
        auto renew = [this] {
            m_widened.clear();
            m_dirty = true;
        };
        connect(m_model, &QAbstractItemModel::modelReset, this, renew);
        connect(m_model, &QAbstractItemModel::headerDataChanged, this, renew);
        connect(m_model, &QAbstractItemModel::layoutChanged, this, mark);
        connect(m_model, &QAbstractItemModel::rowsInserted, this, mark);
        connect(m_model, &QAbstractItemModel::columnsInserted, this, renew);
        connect(m_model, &QAbstractItemModel::dataChanged, this, mark);
    }

    void fit()
    {
        // Cleared before any resize, so that the repaint a resize causes finds nothing left to do.
        m_dirty = false;
        QHeaderView *h = m_header;
        if (!m_model || h->isHidden())
            return;
        const bool empty = m_model->rowCount() == 0;
        const int last = h->count() - 1;
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c) || h->sectionResizeMode(c) != QHeaderView::Interactive)
                continue;
            if (c == last && h->stretchLastSection())
                continue;
            const int now = h->sectionSize(c);
            const int caption = h->sectionSizeHint(c);
            // A column is still the fitter's while its width is the one it last gave, or the
            // header's default if it gave none. Fitted to 180 and dragged to 150, it no longer
            // matches and is left alone from then on.
            const auto was = m_fitted.constFind(c);
            // A width the screen or the user set stays, but a screen's width
            // never cuts the column's caption: it grows to show it once, and
            // the user may still narrow it.
            const bool ours = was != m_fitted.cend() ? *was == now : now == h->defaultSectionSize();
            if (!ours) {
                // No fitted width on record means the width came from outside before any fit; a
                // column the user dragged after a fit has a record and is not widened.
                if (was == m_fitted.cend() && !m_widened.contains(c)) {
                    m_widened.insert(c);
                    if (now < caption)
                        h->resizeSection(c, caption);
                }
                continue;
            }
            // An empty grid fits its captions, so that none is cut before
            // the first rows come.
            const int content = empty ? 0 : m_view->sizeHintForColumn(c);
            // The cap is applied last and holds for captions too: content 600 and caption 80 give
            // 420, content 50 and caption 80 give 80.
            const int want = qMin(kWidestFit, qMax(content, caption));
            if (want != now)
                h->resizeSection(c, want);
            // Read back from the header, which may enforce its own limits; recording `want` would
            // then make the next pass take the column for one set by hand.
            m_fitted.insert(c, h->sectionSize(c));
        }
    }

    QAbstractItemView *m_view;
    QHeaderView *m_header;
    // Turns null when the model is destroyed, so track() never disconnects from a dead one.
    QPointer<QAbstractItemModel> m_model;
    QHash<int, int> m_fitted;
    QSet<int> m_widened; // screen-set columns already checked against their caption
    bool m_dirty = true;
};

class GridWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // This filter sees the events of the whole application, so the cheap type test comes
        // before the casts.
        if (event->type() != QEvent::Polish)
            return false;
        if (auto *view = qobject_cast<QTableView *>(watched))
            setUpGrid(view);
        else if (auto *list = qobject_cast<QTreeView *>(watched))
            setUpList(list);
        return false;
    }
};

// A header whose titles take two lines, broken at the space that leaves the
// longer line shortest.
class WrappingHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        if (!model())
            return size;
        const QString title = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        const QFontMetrics fm(font());
        const int whole = fm.horizontalAdvance(title);
        // Each space is tried as the break. With a hint of 150, a title 130 wide and a best longer
        // line of 70, the width becomes 150 - 130 + 70 + 1 = 91, which keeps the header's own
        // margins. A title without spaces keeps its width plus the spare pixel, but still gets the
        // second line's height.
        int longer = whole;
        for (qsizetype i = title.indexOf(QLatin1Char(' ')); i >= 0; i = title.indexOf(QLatin1Char(' '), i + 1))
            longer = qMin(longer, qMax(fm.horizontalAdvance(title.left(i)), fm.horizontalAdvance(title.mid(i + 1))));
        // A pixel to spare: the painter's wrap must not break the line again.
        size.setWidth(size.width() - whole + longer + 1);
        size.setHeight(size.height() + fm.lineSpacing());
        return size;
    }
};

GridDelegate *delegateOf(const QTableView *view)
{
    // GridDelegate has no meta object of its own, so qobject_cast could not tell it from the stock
    // delegate. Null means the grid is not set up yet or has the screen's own delegate.
    return dynamic_cast<GridDelegate *>(view->itemDelegate());
}

} // namespace

QString gridText(const QVariant &value, bool withTime)
{
    QDateTime when;
    if (!asDateTime(value, &when))
        return value.toString();
    return when.toString(withTime ? QStringLiteral("dd/MM/yyyy hh:mm:ss") : QStringLiteral("dd/MM/yyyy"));
}

void setUpGrid(QTableView *view)
{
    if (!view || view->property("murvaGrid").toBool())
        return;
    view->setProperty("murvaGrid", true);
    QAbstractItemDelegate *current = view->itemDelegate();
    // Only the stock delegate is replaced (a subclass without its own meta
    // object still counts as a delegate of the screen's own).
    if (!current || typeid(*current) == typeid(QStyledItemDelegate))
        view->setItemDelegate(new GridDelegate(view));
    new GridFitter(view, view->horizontalHeader());
}

void setUpList(QTreeView *view)
{
    if (!view || view->property("murvaGrid").toBool())
        return;
    // Qt's own dialogs (the file dialog's list) keep their widths.
    const QWidget *window = view->window();
    // A window class without Q_OBJECT reports the name of its nearest base that has one.
    if (!window || !QLatin1String(window->metaObject()->className()).startsWith(QLatin1String("murva::")))
        return;
    // Marked only after the window test, so a list refused above can still be set up by a later
    // call.
    view->setProperty("murvaGrid", true);
    new GridFitter(view, view->header());
}

void wrapTitles(QTreeView *view)
{
    QHeaderView *old = view->header();
    if (dynamic_cast<WrappingHeader *>(old))
        return;
    // Only the four settings below are carried over; widths, resize modes and hidden columns set
    // on the old header are not. setHeader() also discards that header, which an existing
    // GridFitter would still point to, so this must run before setUpList().
    auto *header = new WrappingHeader(Qt::Horizontal, view);
    header->setSectionsMovable(old->sectionsMovable());
    header->setStretchLastSection(old->stretchLastSection());
    header->setSectionsClickable(old->sectionsClickable());
    // TextWordWrap is a text flag, not an alignment; the cast lets it travel with the alignment to
    // the code that draws the title.
    header->setDefaultAlignment(Qt::Alignment(int(old->defaultAlignment()) | Qt::TextWordWrap));
    view->setHeader(header);
}

void showTimeIn(QTableView *view, int column)
{
    // Setting up here lets a screen call this before the grid is first shown.
    setUpGrid(view);
    if (GridDelegate *d = delegateOf(view))
        d->timeColumns.insert(column);
}

QString shownText(const QTableView *view, const QModelIndex &index)
{
    if (const GridDelegate *d = delegateOf(view))
        return d->textFor(index);
    return index.data(Qt::DisplayRole).toString();
}

void paintClickedColumn(QTableView *view, int column, QPalette::ColorRole clicked)
{
    setUpGrid(view);
    if (GridDelegate *d = delegateOf(view)) {
        d->paintedColumn = column;
        d->paintedRole = clicked;
        // The model has not changed and sends no signal, so the repaint must be asked for.
        view->viewport()->update();
    }
}

QPalette::ColorRole columnBackground(const QTableView *view, int column)
{
    const GridDelegate *d = delegateOf(view);
    return d && d->paintedColumn >= 0 ? d->background(column) : QPalette::NoRole;
}

void setUpEveryGrid()
{
    static QPointer<GridWatcher> watcher;
    if (watcher || !qApp)
        return;
    // Owned by the application: when that goes, the QPointer turns null and a later application
    // can get a new watcher.
    watcher = new GridWatcher(qApp);
    qApp->installEventFilter(watcher);
}

QWidget *gridNavigator(QAbstractItemView *view, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("dbnNavegador"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    enum Step { First, Prior, Next, Last };
    const struct {
        const char *name;
        const char *text;
        Step step;
    } buttons[] = {{"btnPrimeiro", "|<", First}, {"btnAnterior", "<", Prior}, {"btnProximo", ">", Next},
                   {"btnUltimo", ">|", Last}};
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.text), bar);
        button->setObjectName(QString::fromLatin1(b.name));
        // A click leaves the focus where it was, so moving through rows does not count as leaving
        // a field.
        button->setFocusPolicy(Qt::NoFocus);
        const Step step = b.step;
        // With `view` as context the connection ends with the view, even if the bar outlives it.
        // The model is looked up at each click, so it may be replaced meanwhile.
        QObject::connect(button, &QPushButton::clicked, view, [view, step] {
            QAbstractItemModel *m = view->model();
            if (!m)
                return;
            if (step == Last)
                while (m->canFetchMore({}))
                    m->fetchMore({});
            const int rows = m->rowCount();
            if (rows == 0)
                return;
            const int now = view->currentIndex().isValid() ? view->currentIndex().row() : -1;
            // No current row counts as -1, so Next goes to row 0 and Prior, at -2, is clamped to
            // 0. On row 9 of 10, Next stays on 9.
            const int to = step == First ? 0 : step == Last ? rows - 1 : qBound(0, now + (step == Next ? 1 : -1), rows - 1);
            const QModelIndex target = m->index(to, qMax(0, view->currentIndex().column()));
            view->setCurrentIndex(target);
            view->scrollTo(target);
        });
        row->addWidget(button);
    }
    row->addStretch();
    return bar;
}

} // namespace murva::ui
