// The bytes the writers put on the disk for a fixed set of rows, against
// files kept beside this test: a faster writer must write the same files.
// A mismatch leaves the bytes written beside the test program's folder
// (golden-*.actual) for a look.
#include "platform/files/DbfWriter.h"
#include "platform/files/Workbook.h"
#include "tests/files/Bytes.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace murva;
using files::DbfField;

namespace {

using test::readAll;

QString golden(const char *name)
{
    return QStringLiteral(MURVA_FILES_GOLDEN "/") + QLatin1String(name);
}

void expectSameBytes(const QByteArray &written, const char *name)
{
    const QByteArray kept = readAll(golden(name));
    if (written != kept) {
        QFile out(QStringLiteral("golden-%1.actual").arg(QLatin1String(name)));
        if (out.open(QIODevice::WriteOnly))
            out.write(written);
    }
    ASSERT_FALSE(kept.isEmpty()) << name;
    EXPECT_EQ(written.size(), kept.size()) << name;
    EXPECT_TRUE(written == kept) << name << ": first difference at byte "
                                 << std::mismatch(written.begin(), written.end(), kept.begin(), kept.end()).first
                                        - written.begin();
}

// Every kind of field with the values each takes: texts cut and accented,
// integers, decimals rounded at their scale (ties and negative zero among
// them), numbers given as text with either point, dates from dates,
// date-times and both texts, flags from booleans and letters, and nulls.
const QList<DbfField> kFields = {
    {"texto", 'C', 12, 0},         {"curto", 'C', 3, 0},      {"inteiro", 'N', 11, 0},
    {"grande", 'N', 20, 0},        {"decimal", 'N', 12, 2},   {"coord", 'N', 14, 3},
    {"flutua", 'F', 10, 4},        {"semcasas", 'N', 8, 0},   {"dia", 'D', 8, 0},
    {"marca", 'L', 1, 0},          {"quando", 'C', 20, 0},    {"numtexto", 'C', 15, 0},
};

QList<QVariantList> fixedRows()
{
    const QDateTime tarde(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QDateTime meiaNoite(QDate(2023, 12, 31), QTime(0, 0));
    return {
        {QString::fromUtf8("São João – €"), QString::fromUtf8("Açaí"), 1, qlonglong(9223372036854775807LL), 2.675,
         333123.4567, -1.5, 12.5, QDate(2024, 2, 29), true, tarde, 12.5},
        {QString("x").repeated(40), QString("ab"), -42, qlonglong(-1), 0.125, -0.0005, 0.0, -0.4, meiaNoite, false,
         meiaNoite, 7},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant()},
        {QString(" lead"), QString(""), QString("7"), QString(" 12 "), QString("2,75"), QString("-1.25"),
         QString("1e3"), QString("3,5"), QString("2023-12-31"), QString("S"), QDate(2020, 1, 2), -46.633308},
        {QString("\t"), QString("abcdef"), 0, qlonglong(0), -0.0, 1e9 + 0.125, 99999.99995, 1.5, QString("05/06/2023"),
         QString("n"), tarde.addSecs(1), 1e20},
        {QString::fromUtf8("𝄞x"), QVariant(), uint(4000000000u), qlonglong(1) << 40, 1234567.891, 0.0005, -0.00005,
         2.5, tarde, QString("1"), QString::fromUtf8("ÿ"), qlonglong(123)},
    };
}

} // namespace

TEST(Golden, TheDbaseFileOfFixedRowsIsTheOneKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fixo.dbf");
    files::MemoryRowSource rows(kFields, fixedRows());
    ASSERT_EQ(files::writeDbf(path, rows), 6);
    QByteArray written = readAll(path);
    ASSERT_GT(written.size(), 4);
    // The day it was written, in bytes 1 to 3, is today's.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(int(uchar(written[1])), today.year() - 1900);
    EXPECT_EQ(int(uchar(written[2])), today.month());
    EXPECT_EQ(int(uchar(written[3])), today.day());
    written[1] = written[2] = written[3] = 0;
    expectSameBytes(written, "fixo.dbf");
}

TEST(Golden, AWorkbookWrittenRowsInOrderIsTheOneKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fixo.xlsx");
    {
        files::XlsxSink sink(path, files::CellOrder::RowsInOrder);
        files::Workbook book(sink);
        files::CellFormat negrito;
        negrito.bold = true;
        files::CellFormat data;
        data.numberFormat = QStringLiteral("dd/mm/yyyy hh:mm");
        book.cell(1, 1, QStringLiteral("Título"), negrito);
        book.cell(2, 7, QDateTime(QDate(2026, 1, 1), QTime(6, 0)));
        int r = 3;
        for (const QVariantList &row : fixedRows())
            book.row(r++, 1, row);
        book.row(r++, 1, {QString::fromUtf8("<&> \"aspas\" 'a'"), QString(" espaço "), QString(""), 0.1 + 0.2,
                          QDate(1900, 3, 1), QDateTime(QDate(2026, 2, 1), QTime(12, 30, 15, 500))});
        book.cell(r, 2, QDateTime(QDate(2026, 2, 1), QTime(8, 0)), data);
        book.cell(r, 3, 5, negrito);
        QString error;
        ASSERT_TRUE(book.save(&error)) << error.toStdString();
    }
    // Rows in order keep their texts in the sheet itself.
    for (const char *part : {"xl/worksheets/sheet1.xml", "xl/styles.xml"}) {
        SCOPED_TRACE(part);
        QProcess unzip;
        unzip.start("unzip", {"-p", path, part});
        ASSERT_TRUE(unzip.waitForFinished()) << "unzip is needed to read the workbook back";
        const QByteArray xml = unzip.readAllStandardOutput();
        QString name = QString::fromLatin1(part).section(QLatin1Char('/'), -1);
        expectSameBytes(xml, ("fixo-" + name.toStdString()).c_str());
    }
}
