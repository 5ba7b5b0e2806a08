/*
 * Builds .xlsx workbooks through a sink interface, so that the same calls can end in a file or in
 * memory. Workbook makes sure that a sheet exists and passes cells, merges and sizes on to its
 * sink; XlsxSink turns them into libxlsxwriter calls, and RecordingSink stores them for reading
 * back. With rows in order, XlsxSink queues its calls in blocks for a second thread; otherwise
 * they run at once on the caller's thread. Failures show at close(), which Workbook::save() calls,
 * since the writing calls return no result. Two replaceable hooks decide which sink is made and
 * how a finished file is opened.
 */
#include "platform/files/Workbook.h"
#include "platform/files/WriteBehind.h"
#include "platform/system/ErrorLog.h"

#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringEncoder>
#include <QUrl>
#include <cerrno>
#include <mutex>
#include <vector>
#include <xlsxwriter.h>

namespace murva::files {

// ---- recording sink

RecordingSink::Sheet &RecordingSink::current()
{
    // A cell may arrive before any addSheet(). The reference returned holds until the next sheet
    // is added, which may move the list's elements.
    if (sheets.isEmpty())
        sheets.append(Sheet{QStringLiteral("Sheet1")});
    return sheets.last();
}

void RecordingSink::addSheet(const QString &name) { sheets.append(Sheet{name}); }

void RecordingSink::write(int row, int col, const QVariant &value, const CellFormat &format)
{
    // A null leaves no cell, not even its format, as in XlsxSink::write().
    if (value.isNull())
        return;
    current().cells.insert({row, col}, value);
    if (!format.isDefault())
        current().formats.insert({row, col}, format);
}

void RecordingSink::merge(int firstRow, int firstCol, int lastRow, int lastCol, const QVariant &value,
                          const CellFormat &format)
{
    // The merge is recorded even when its value is null; a value is stored at the top left cell
    // alone.
    current().merges.append({firstRow, firstCol, lastRow, lastCol});
    write(firstRow, firstCol, value, format);
}

void RecordingSink::columnWidth(int col, double width) { current().widths.insert(col, width); }
void RecordingSink::rowHeight(int row, double height) { current().heights.insert(row, height); }

bool RecordingSink::close(QString *)
{
    closed = true;
    return true;
}

QVariant RecordingSink::cell(int row, int col) const
{
    // Reads the first sheet, whereas write() fills the last one.
    return sheets.isEmpty() ? QVariant() : sheets.first().cells.value({row, col});
}

int RecordingSink::lastRow() const
{
    // Rows count from 1, so 0 means that the first sheet holds no cell.
    int last = 0;
    if (!sheets.isEmpty())
        for (auto it = sheets.first().cells.cbegin(); it != sheets.first().cells.cend(); ++it)
            last = std::max(last, it.key().first);
    return last;
}

// ---- xlsx sink

namespace {
lxw_datetime toLxw(const QDateTime &dt)
{
    // The library takes seconds with a fraction: 9 s and 250 ms become 9.25.
    return lxw_datetime{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                        dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
}

// One call of the sink, as the writing thread takes it.
struct Op {
    // The kind decides which fields count: Sheet carries its name in value, Width uses col and
    // size, Height uses row and size, and Merge needs all four corners.
    enum Kind : quint8 { Write, Merge, Sheet, Width, Height } kind = Write;
    int row = 0, col = 0, lastRow = 0, lastCol = 0;
    double size = 0;
    QVariant value;
    int format = -1;  // in the sink's looks; -1: the default look
};
} // namespace

// While the writing thread runs, the library's objects, formats, keep and text are its to use. The
// caller's side works on filling, lastRow and outOfOrder, and looks is shared under the lock.
// finishWriting() gives everything back to the caller.
struct XlsxSink::Impl {
    QByteArray path;
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    QList<QPair<CellFormat, lxw_format *>> formats;
    lxw_format *dateFormat = nullptr;
    lxw_format *dateTimeFormat = nullptr;
    QList<QByteArray> keep; // strings libxlsxwriter holds until the file is written
    QByteArray text;        // one cell's text, its memory kept from cell to cell
    bool inOrder = false;
    int lastRow = 0;         // in rows in order: the row being written
    bool outOfOrder = false; // a cell came after its row was written

    // Rows in order: the library's calls run on a thread of the sink's own
    // while the caller reads and builds the next rows (its text and XML cost
    // as much as the reading).
    std::unique_ptr<WriteBehind<std::vector<Op>>> behind;
    std::mutex lock;
    std::vector<Op> filling;
    // The looks the cells ask for, by their order of arrival: the caller
    // adds, the writing thread reads what an op handed over names.
    std::deque<CellFormat> looks;

    // Gives the index of a look, adding it when new, so that an op carries a number in place of a
    // whole CellFormat. The search needs no lock, since additions are made here, on the caller's
    // thread, and the writing thread just reads.
    int look(const CellFormat &f)
    {
        if (f.isDefault())
            return -1;
        for (size_t i = 0; i < looks.size(); ++i)
            if (looks[i] == f)
                return int(i);
        // Growing the deque changes its bookkeeping, which the writing thread may be reading in
        // apply().
        std::lock_guard l(lock);
        looks.push_back(f);
        return int(looks.size() - 1);
    }

    // Calls per block: the two threads meet once in 4096 calls, not at each cell.
    static constexpr size_t kBlock = 4096;

    // Equal looks share one library format, so thousands of bold cells make a single one. Null
    // stands for the default look and lets write() choose its date formats.
    lxw_format *format(const CellFormat &f)
    {
        if (f.isDefault())
            return nullptr;
        for (const auto &known : formats)
            if (known.first == f)
                return known.second;
        lxw_format *made = workbook_add_format(book);
        if (f.bold)
            format_set_bold(made);
        if (f.italic)
            format_set_italic(made);
        if (f.fontSize > 0)
            format_set_font_size(made, f.fontSize);
        if (!f.fontName.isEmpty()) {
            // Growing the list may move the QByteArray objects but not the characters they own, so
            // pointers given out earlier stay valid.
            keep.append(f.fontName.toUtf8());
            format_set_font_name(made, keep.last().constData());
        }
        if (f.centre) {
            // The library keeps horizontal and vertical alignment apart, so the second call does
            // not undo the first.
            format_set_align(made, LXW_ALIGN_CENTER);
            format_set_align(made, LXW_ALIGN_VERTICAL_CENTER);
        }
        if (f.wrap)
            format_set_text_wrap(made);
        if (f.border)
            format_set_border(made, LXW_BORDER_THIN);
        // A full border already includes the bottom edge.
        if (f.bottomBorder && !f.border)
            format_set_bottom(made, LXW_BORDER_THIN);
        if (f.underline)
            format_set_underline(made, LXW_UNDERLINE_SINGLE);
        if (!f.numberFormat.isEmpty()) {
            keep.append(f.numberFormat.toUtf8());
            format_set_num_format(made, keep.last().constData());
        }
        formats.append({f, made});
        return made;
    }

    void addSheet(const QString &name)
    {
        keep.append(name.toUtf8());
        // With a null name the library picks its own, such as Sheet1.
        sheet = workbook_add_worksheet(book, name.isEmpty() ? nullptr : keep.last().constData());
    }

    void ensureSheet()
    {
        if (!sheet)
            addSheet({});
    }

    void write(int row, int col, const QVariant &value, lxw_format *f)
    {
        ensureSheet();
        // Callers count from 1 and the library from 0: row 1, column 1 is A1 and becomes (0, 0).
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(col - 1);
        switch (value.typeId()) {
        case QMetaType::Int: case QMetaType::UInt:
        case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Double:
            // Numbers are stored as doubles, so integers beyond 2^53 may lose their last digits.
            worksheet_write_number(sheet, r, c, value.toDouble(), f);
            break;
        case QMetaType::QDate: {
            lxw_datetime dt = toLxw(value.toDate().startOfDay());
            // The caller's format replaces the date format whole: a bold date whose look has no
            // numberFormat shows as a bare day number.
            worksheet_write_datetime(sheet, r, c, &dt, f ? f : dateFormat);
            break;
        }
        case QMetaType::QDateTime: {
            lxw_datetime dt = toLxw(value.toDateTime());
            worksheet_write_datetime(sheet, r, c, &dt, f ? f : dateTimeFormat);
            break;
        }
        case QMetaType::QString: {
            const QString &t = *static_cast<const QString *>(value.constData());
            // A UTF-16 unit takes at most 3 bytes in UTF-8 (a surrogate pair takes 4 for its two
            // units). Ten units thus need up to 30 bytes, plus one for the closing zero.
            text.resize(t.size() * 3 + 1);
            QStringEncoder utf8(QStringEncoder::Utf8);
            char *end = utf8.appendToBuffer(text.data(), t);
            *end = '\0';
            worksheet_write_string(sheet, r, c, text.constData(), f);
            break;
        }
        default: {
            // Other types, booleans among them, are written as their text.
            const QByteArray other = value.toString().toUtf8();
            worksheet_write_string(sheet, r, c, other.constData(), f);
        }
        }
    }

    void apply(const Op &op)
    {
        lxw_format *f = nullptr;
        if (op.format >= 0) {
            CellFormat wanted;
            {
                std::lock_guard l(lock);  // the caller may be adding one
                // Copied, so that the lock is released before format() calls the library and the
                // caller is not held up.
                wanted = looks[size_t(op.format)];
            }
            f = format(wanted);
        }
        switch (op.kind) {
        case Op::Write:
            write(op.row, op.col, op.value, f);
            break;
        case Op::Merge: {
            ensureSheet();
            // A merged range takes its value as text, whatever its type.
            const QByteArray t = op.value.toString().toUtf8();
            worksheet_merge_range(sheet, lxw_row_t(op.row - 1), lxw_col_t(op.col - 1), lxw_row_t(op.lastRow - 1),
                                  lxw_col_t(op.lastCol - 1), t.constData(), f);
            break;
        }
        case Op::Sheet:
            addSheet(op.value.toString());
            break;
        case Op::Width:
            ensureSheet();
            worksheet_set_column(sheet, lxw_col_t(op.col - 1), lxw_col_t(op.col - 1), op.size, nullptr);
            break;
        case Op::Height:
            ensureSheet();
            worksheet_set_row(sheet, lxw_row_t(op.row - 1), op.size, nullptr);
            break;
        }
    }

    void post(Op &&op)
    {
        // No writing thread: the rows are not in order, or finishWriting() has already ended it.
        if (!behind) {
            apply(op);
            return;
        }
        filling.push_back(std::move(op));
        if (filling.size() >= kBlock)
            behind->hand(filling);
    }

    // On the writing thread, blocks in order.
    void applyAll(std::vector<Op> &block)
    {
        for (const Op &op : block)
            apply(op);
        block.clear();
    }

    // Every call handed over has reached the library.
    void finishWriting()
    {
        // Both close() and the destructor come here; the second call finds no thread and does
        // nothing.
        if (!behind)
            return;
        // The last block is usually short of 4096 calls and would be lost if it were not handed
        // over before the finish.
        if (!filling.empty())
            behind->hand(filling);
        behind->finish();
        behind.reset();
    }
};

XlsxSink::XlsxSink(const QString &path, CellOrder order) : d(std::make_unique<Impl>())
{
    d->path = QFile::encodeName(path);
    d->inOrder = order == CellOrder::RowsInOrder;
    lxw_workbook_options options{};
    // In this mode libxlsxwriter holds just the current row and flushes it once a later one
    // begins, so a cell for an earlier row can no longer be placed. That is why write() watches
    // the order.
    options.constant_memory = d->inOrder ? LXW_TRUE : LXW_FALSE;
    d->book = workbook_new_opt(d->path.constData(), &options);
    // When the workbook could not be created, book stays null: the writing calls return at once
    // and close() reports it.
    if (d->book) {
        d->dateFormat = workbook_add_format(d->book);
        format_set_num_format(d->dateFormat, "dd/mm/yyyy");
        d->dateTimeFormat = workbook_add_format(d->book);
        format_set_num_format(d->dateTimeFormat, "dd/mm/yyyy hh:mm:ss");
        if (d->inOrder) {
            // Started last, when the two date formats exist, because from here until
            // finishWriting() the library's calls belong to the other thread.
            Impl *impl = d.get();
            d->behind = std::make_unique<WriteBehind<std::vector<Op>>>(
                [impl](std::vector<Op> &block) { impl->applyAll(block); }, 4);
            d->filling.reserve(Impl::kBlock);
        }
    }
}

XlsxSink::~XlsxSink()
{
    // The thread still uses the book, so it must end before the book is closed. After close() the
    // pointer is null and nothing is written twice.
    d->finishWriting();
    if (d->book)
        workbook_close(d->book);
}

void XlsxSink::addSheet(const QString &name)
{
    if (!d->book)
        return;
    Op op;
    op.kind = Op::Sheet;
    op.value = name;
    d->post(std::move(op));
}

void XlsxSink::write(int row, int col, const QVariant &value, const CellFormat &format)
{
    if (!d->book || value.isNull())
        return;
    if (d->inOrder) {
        // Rows 1, 2, 2 pass, as a row may take many cells; a 1 after them sets the flag, and
        // close() then fails.
        if (row < d->lastRow)
            d->outOfOrder = true;
        d->lastRow = std::max(d->lastRow, row);
    }
    d->post(Op{Op::Write, row, col, 0, 0, 0, value, d->look(format)});
}

void XlsxSink::merge(int firstRow, int firstCol, int lastRow, int lastCol, const QVariant &value,
                     const CellFormat &format)
{
    if (!d->book)
        return;
    // With rows in order any merge counts as out of order, so close() will refuse the workbook. A
    // workbook with merges needs the other cell order.
    d->outOfOrder = d->outOfOrder || d->inOrder;
    d->post(Op{Op::Merge, firstRow, firstCol, lastRow, lastCol, 0, value, d->look(format)});
}

void XlsxSink::columnWidth(int col, double width)
{
    if (!d->book)
        return;
    Op op;
    op.kind = Op::Width;
    op.col = col;
    op.size = width;
    d->post(std::move(op));
}

void XlsxSink::rowHeight(int row, double height)
{
    if (!d->book)
        return;
    Op op;
    op.kind = Op::Height;
    op.row = row;
    op.size = height;
    d->post(std::move(op));
}

bool XlsxSink::close(QString *error)
{
    // Comes first: once the thread has ended, the library can be called from here.
    d->finishWriting();
    if (!d->book) {
        if (error)
            *error = QStringLiteral("Não foi possível criar o arquivo.");
        return false;
    }
    d->ensureSheet();
    // The file is written here, whole: a disk out of room refuses it here.
    errno = 0;
    const lxw_error result = workbook_close(d->book);
    // Taken at once, before a later call can change errno.
    const int writeError = errno;
    // workbook_close() frees the workbook even when it fails, so the destructor must not see the
    // pointer again.
    d->book = nullptr;
    // Tested after workbook_close(), so that the workbook is freed on this path too, and before
    // the library's result, so that this message wins when both went wrong.
    if (d->outOfOrder) {
        if (error)
            *error = QStringLiteral("Células gravadas fora da ordem das linhas.");
        return false;
    }
    if (result != LXW_NO_ERROR) {
        const bool full = sys::isDiskFull(writeError);
        // What a full disk took of the file is no workbook: it goes.
        if (full)
            QFile::remove(QFile::decodeName(d->path));
        if (error)
            *error = full ? sys::diskWords(true, QFileInfo(QFile::decodeName(d->path)).absolutePath())
                          : QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

// ---- workbook

void Workbook::ensureSheet()
{
    // "Plan1" appears when something else is called before sheet(); once a sheet was added, this
    // does nothing.
    if (!m_hasSheet)
        sheet(QStringLiteral("Plan1"));
}

Workbook &Workbook::sheet(const QString &name)
{
    m_sink.addSheet(name);
    m_hasSheet = true;
    return *this;
}

Workbook &Workbook::cell(int row, int col, const QVariant &value, const CellFormat &format)
{
    ensureSheet();
    m_sink.write(row, col, value, format);
    return *this;
}

Workbook &Workbook::row(int row, int firstCol, const QVariantList &values, const CellFormat &format)
{
    // Nulls leave a gap but still take their column: row 5 from column 2 with {a, null, c} fills
    // B5 and D5.
    for (int i = 0; i < values.size(); ++i)
        cell(row, firstCol + i, values.at(i), format);
    return *this;
}

Workbook &Workbook::merge(int firstRow, int firstCol, int lastRow, int lastCol, const QVariant &value,
                          const CellFormat &format)
{
    ensureSheet();
    m_sink.merge(firstRow, firstCol, lastRow, lastCol, value, format);
    return *this;
}

Workbook &Workbook::columnWidth(int col, double width)
{
    ensureSheet();
    m_sink.columnWidth(col, width);
    return *this;
}

Workbook &Workbook::rowHeight(int row, double height)
{
    ensureSheet();
    m_sink.rowHeight(row, height);
    return *this;
}

bool Workbook::save(QString *error)
{
    // Saving with no earlier call still gives a workbook with one sheet.
    ensureSheet();
    return m_sink.close(error);
}

QString scratchWorkbookPath(const QString &folder, const QString &name, const QString &keepName)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    if (QFile::exists(path)) {
        const QString kept = QDir(folder).filePath(keepName);
        // QFile::copy() does not overwrite, so the file kept last time goes first. One former
        // workbook is kept, and keepName must differ from name, or this line would remove the
        // workbook itself.
        QFile::remove(kept);
        QFile::copy(path, kept);
        QFile::remove(path);
    }
    return path;
}

namespace {
SinkFactory &sinkFactory()
{
    // A static inside the function is built on first use, so it is ready even for code that runs
    // during start-up.
    static SinkFactory factory;
    return factory;
}
std::function<void(const QString &)> &opener()
{
    static std::function<void(const QString &)> f;
    return f;
}
} // namespace

std::unique_ptr<WorkbookSink> makeWorkbookSink(const QString &path, CellOrder order)
{
    // A factory that was set takes precedence and is given the path but not the cell order.
    // Setting an empty one brings XlsxSink back.
    if (sinkFactory())
        return sinkFactory()(path);
    return std::make_unique<XlsxSink>(path, order);
}

void setWorkbookSinkFactory(SinkFactory factory) { sinkFactory() = std::move(factory); }

namespace {
// makeWorkbookSink() gives its caller a sink to own and destroy; this thin one can go while the
// RecordingSink behind it stays readable.
class ForwardingSink : public WorkbookSink {
public:
    explicit ForwardingSink(RecordingSink &to) : m_to(to) {}
    void addSheet(const QString &name) override { m_to.addSheet(name); }
    void write(int row, int col, const QVariant &value, const CellFormat &format) override
    {
        m_to.write(row, col, value, format);
    }
    void merge(int firstRow, int firstCol, int lastRow, int lastCol, const QVariant &value,
               const CellFormat &format) override
    {
        m_to.merge(firstRow, firstCol, lastRow, lastCol, value, format);
    }
    void columnWidth(int col, double width) override { m_to.columnWidth(col, width); }
    void rowHeight(int row, double height) override { m_to.rowHeight(row, height); }
    bool close(QString *error) override { return m_to.close(error); }

private:
    RecordingSink &m_to;
};
} // namespace

SinkFactory recordInto(RecordingSink &sink)
{
    // The recording sink is held by reference and must outlive the factory and the sinks it makes.
    // The path is ignored, and several workbooks made this way all record into the same sink.
    return [&sink](const QString &) -> std::unique_ptr<WorkbookSink> { return std::make_unique<ForwardingSink>(sink); };
}

void openWithDesktop(const QString &path)
{
    // An opener that was set replaces the desktop altogether; an empty one restores it.
    if (opener())
        opener()(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setDesktopOpener(std::function<void(const QString &)> f) { opener() = std::move(f); }

} // namespace murva::files
