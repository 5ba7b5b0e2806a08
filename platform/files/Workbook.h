#pragma once
// Workbooks the program writes for the user to open in a spreadsheet: cells
// addressed as the spreadsheet shows them (row 1, column 1 is A1), written to
// a sink. The xlsx sink makes the file; the recording sink keeps the cells for
// a test to read.
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace murva::files {

// How a cell looks. Defaults leave the spreadsheet's own look.
struct CellFormat {
    bool bold = false;
    bool italic = false;
    double fontSize = 0;   // 0: the default size
    QString fontName;      // empty: the default font
    bool centre = false;   // horizontal and vertical centring
    bool wrap = false;     // wrapped text
    bool border = false;   // thin border on the four sides
    bool underline = false;
    bool bottomBorder = false; // a thin line under the cell only
    QString numberFormat;  // e.g. "dd/mm/yyyy hh:mm"; empty: general
    bool isDefault() const
    {
        return !bold && !italic && fontSize == 0 && fontName.isEmpty() && !centre && !wrap && !border
            && !underline && !bottomBorder && numberFormat.isEmpty();
    }
    bool operator==(const CellFormat &) const = default;
};

// Where the cells go. Every call is in spreadsheet coordinates (1-based).
class WorkbookSink {
public:
    virtual ~WorkbookSink() = default;
    virtual void addSheet(const QString &name) = 0;
    // Numbers stay numbers, dates and date-times become spreadsheet dates,
    // everything else text; a null value leaves the cell untouched.
    virtual void write(int row, int col, const QVariant &value, const CellFormat &format) = 0;
    virtual void merge(int firstRow, int firstCol, int lastRow, int lastCol, const QVariant &value,
                       const CellFormat &format) = 0;
    virtual void columnWidth(int col, double width) = 0;
    virtual void rowHeight(int row, double height) = 0;
    // Finishes the workbook; false with the reason when it cannot be written.
    virtual bool close(QString *error) = 0;
};

// The sink of the tests: the cells of every sheet, by (row, column).
class RecordingSink : public WorkbookSink {
public:
    struct Sheet {
        QString name;
        QMap<QPair<int, int>, QVariant> cells;
        QMap<QPair<int, int>, CellFormat> formats;
        QList<QList<int>> merges; // first row, first column, last row, last column
        QMap<int, double> widths;
        QMap<int, double> heights;
    };
    void addSheet(const QString &name) override;
    void write(int row, int col, const QVariant &value, const CellFormat &format) override;
    void merge(int firstRow, int firstCol, int lastRow, int lastCol, const QVariant &value,
               const CellFormat &format) override;
    void columnWidth(int col, double width) override;
    void rowHeight(int row, double height) override;
    bool close(QString *error) override;

    QList<Sheet> sheets;
    bool closed = false;
    // The cell of the first sheet (invalid when never written).
    QVariant cell(int row, int col) const;
    // The highest row written in the first sheet (0 when none).
    int lastRow() const;

private:
    Sheet &current();
};

// The order in which a screen writes its cells. In rows in order every cell
// of a row comes before the next row, rows from the top down, and no cell is
// merged: the xlsx file then keeps only the row being written in memory (a
// district's year is hundreds of thousands of cells). A cell written out of
// that order fails the workbook when it is closed, rather than going missing.
enum class CellOrder { Any, RowsInOrder };

// An .xlsx file through libxlsxwriter, written when closed.
class XlsxSink : public WorkbookSink {
public:
    explicit XlsxSink(const QString &path, CellOrder order = CellOrder::Any);
    ~XlsxSink() override;
    void addSheet(const QString &name) override;
    void write(int row, int col, const QVariant &value, const CellFormat &format) override;
    void merge(int firstRow, int firstCol, int lastRow, int lastCol, const QVariant &value,
               const CellFormat &format) override;
    void columnWidth(int col, double width) override;
    void rowHeight(int row, double height) override;
    bool close(QString *error) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The workbook a screen fills: a first sheet is made on the first write.
class Workbook {
public:
    explicit Workbook(WorkbookSink &sink) : m_sink(sink) {}
    Workbook &sheet(const QString &name);
    Workbook &cell(int row, int col, const QVariant &value, const CellFormat &format = {});
    // A row of values from the given column on.
    Workbook &row(int row, int firstCol, const QVariantList &values, const CellFormat &format = {});
    Workbook &merge(int firstRow, int firstCol, int lastRow, int lastCol, const QVariant &value,
                    const CellFormat &format = {});
    Workbook &columnWidth(int col, double width);
    Workbook &rowHeight(int row, double height);
    bool save(QString *error = nullptr);

private:
    void ensureSheet();
    WorkbookSink &m_sink;
    bool m_hasSheet = false;
};

// A scratch workbook in a folder: the previous file of that name is first
// copied to keepName (replacing an older copy). Returns the path to write.
QString scratchWorkbookPath(const QString &folder, const QString &name, const QString &keepName);

// Which sink the screens write to for a path: the xlsx file unless a test
// installed a factory (e.g. one handing out recording sinks).
using SinkFactory = std::function<std::unique_ptr<WorkbookSink>(const QString &path)>;
std::unique_ptr<WorkbookSink> makeWorkbookSink(const QString &path, CellOrder order = CellOrder::Any);
void setWorkbookSinkFactory(SinkFactory factory); // empty restores the xlsx files
// A factory whose sinks all write into the one recording sink the caller
// keeps (a test reads it after the screen let its own sink go).
SinkFactory recordInto(RecordingSink &sink);

// Opens a finished file with the desktop's program; tests install a recorder.
void openWithDesktop(const QString &path);
void setDesktopOpener(std::function<void(const QString &)> opener); // empty restores the desktop

} // namespace murva::files
