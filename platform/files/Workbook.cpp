#include "platform/files/Workbook.h"

#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QUrl>
#include <xlsxwriter.h>

namespace murva::files {

// ---- recording sink

RecordingSink::Sheet &RecordingSink::current()
{
    if (sheets.isEmpty())
        sheets.append(Sheet{QStringLiteral("Sheet1")});
    return sheets.last();
}

void RecordingSink::addSheet(const QString &name) { sheets.append(Sheet{name}); }

void RecordingSink::write(int row, int col, const QVariant &value, const CellFormat &format)
{
    if (value.isNull())
        return;
    current().cells.insert({row, col}, value);
    if (!format.isDefault())
        current().formats.insert({row, col}, format);
}

void RecordingSink::merge(int firstRow, int firstCol, int lastRow, int lastCol, const QVariant &value,
                          const CellFormat &format)
{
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
    return sheets.isEmpty() ? QVariant() : sheets.first().cells.value({row, col});
}

int RecordingSink::lastRow() const
{
    int last = 0;
    if (!sheets.isEmpty())
        for (auto it = sheets.first().cells.cbegin(); it != sheets.first().cells.cend(); ++it)
            last = std::max(last, it.key().first);
    return last;
}

// ---- xlsx sink

struct XlsxSink::Impl {
    QByteArray path;
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    QList<QPair<CellFormat, lxw_format *>> formats;
    lxw_format *dateFormat = nullptr;
    lxw_format *dateTimeFormat = nullptr;
    QList<QByteArray> keep; // strings libxlsxwriter holds until the file is written
    bool inOrder = false;
    int lastRow = 0;         // in rows in order: the row being written
    bool outOfOrder = false; // a cell came after its row was written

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
            keep.append(f.fontName.toUtf8());
            format_set_font_name(made, keep.last().constData());
        }
        if (f.centre) {
            format_set_align(made, LXW_ALIGN_CENTER);
            format_set_align(made, LXW_ALIGN_VERTICAL_CENTER);
        }
        if (f.wrap)
            format_set_text_wrap(made);
        if (f.border)
            format_set_border(made, LXW_BORDER_THIN);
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
};

XlsxSink::XlsxSink(const QString &path, CellOrder order) : d(std::make_unique<Impl>())
{
    d->path = QFile::encodeName(path);
    d->inOrder = order == CellOrder::RowsInOrder;
    lxw_workbook_options options{};
    options.constant_memory = d->inOrder ? LXW_TRUE : LXW_FALSE;
    d->book = workbook_new_opt(d->path.constData(), &options);
    if (d->book) {
        d->dateFormat = workbook_add_format(d->book);
        format_set_num_format(d->dateFormat, "dd/mm/yyyy");
        d->dateTimeFormat = workbook_add_format(d->book);
        format_set_num_format(d->dateTimeFormat, "dd/mm/yyyy hh:mm:ss");
    }
}

XlsxSink::~XlsxSink()
{
    if (d->book)
        workbook_close(d->book);
}

void XlsxSink::addSheet(const QString &name)
{
    if (!d->book)
        return;
    d->keep.append(name.toUtf8());
    d->sheet = workbook_add_worksheet(d->book, name.isEmpty() ? nullptr : d->keep.last().constData());
}

namespace {
lxw_datetime toLxw(const QDateTime &dt)
{
    return lxw_datetime{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                        dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
}
} // namespace

void XlsxSink::write(int row, int col, const QVariant &value, const CellFormat &format)
{
    if (!d->book || value.isNull())
        return;
    if (!d->sheet)
        addSheet({});
    if (d->inOrder) {
        if (row < d->lastRow)
            d->outOfOrder = true;
        d->lastRow = std::max(d->lastRow, row);
    }
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(col - 1);
    lxw_format *f = d->format(format);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        worksheet_write_number(d->sheet, r, c, value.toDouble(), f);
        break;
    case QMetaType::QDate: {
        lxw_datetime dt = toLxw(value.toDate().startOfDay());
        worksheet_write_datetime(d->sheet, r, c, &dt, f ? f : d->dateFormat);
        break;
    }
    case QMetaType::QDateTime: {
        lxw_datetime dt = toLxw(value.toDateTime());
        worksheet_write_datetime(d->sheet, r, c, &dt, f ? f : d->dateTimeFormat);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        worksheet_write_string(d->sheet, r, c, text.constData(), f);
    }
    }
}

void XlsxSink::merge(int firstRow, int firstCol, int lastRow, int lastCol, const QVariant &value,
                     const CellFormat &format)
{
    if (!d->book)
        return;
    if (!d->sheet)
        addSheet({});
    d->outOfOrder = d->outOfOrder || d->inOrder;
    const QByteArray text = value.toString().toUtf8();
    worksheet_merge_range(d->sheet, lxw_row_t(firstRow - 1), lxw_col_t(firstCol - 1), lxw_row_t(lastRow - 1),
                          lxw_col_t(lastCol - 1), text.constData(), d->format(format));
}

void XlsxSink::columnWidth(int col, double width)
{
    if (!d->book)
        return;
    if (!d->sheet)
        addSheet({});
    worksheet_set_column(d->sheet, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr);
}

void XlsxSink::rowHeight(int row, double height)
{
    if (!d->book)
        return;
    if (!d->sheet)
        addSheet({});
    worksheet_set_row(d->sheet, lxw_row_t(row - 1), height, nullptr);
}

bool XlsxSink::close(QString *error)
{
    if (!d->book) {
        if (error)
            *error = QStringLiteral("Não foi possível criar o arquivo.");
        return false;
    }
    if (!d->sheet)
        addSheet({});
    const lxw_error result = workbook_close(d->book);
    d->book = nullptr;
    if (d->outOfOrder) {
        if (error)
            *error = QStringLiteral("Células gravadas fora da ordem das linhas.");
        return false;
    }
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

// ---- workbook

void Workbook::ensureSheet()
{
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
    ensureSheet();
    return m_sink.close(error);
}

QString scratchWorkbookPath(const QString &folder, const QString &name, const QString &keepName)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    if (QFile::exists(path)) {
        const QString kept = QDir(folder).filePath(keepName);
        QFile::remove(kept);
        QFile::copy(path, kept);
        QFile::remove(path);
    }
    return path;
}

namespace {
SinkFactory &sinkFactory()
{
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
    if (sinkFactory())
        return sinkFactory()(path);
    return std::make_unique<XlsxSink>(path, order);
}

void setWorkbookSinkFactory(SinkFactory factory) { sinkFactory() = std::move(factory); }

namespace {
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
    return [&sink](const QString &) -> std::unique_ptr<WorkbookSink> { return std::make_unique<ForwardingSink>(sink); };
}

void openWithDesktop(const QString &path)
{
    if (opener())
        opener()(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setDesktopOpener(std::function<void(const QString &)> f) { opener() = std::move(f); }

} // namespace murva::files
