/*
 * Checks the exports to text, dBase and xlsx files by writing real files into temporary folders
 * and reading them back. For dBase, a row source gives the fields and rows, writeDbf pulls them
 * through and readDbf returns the table to compare; some tests look at the raw bytes or open the
 * file with shapelib. A rule held throughout is that an earlier file is replaced only by a
 * complete export and that a failed one leaves nothing in the folder. The query tests need the
 * test database, and the full-disk test is skipped where its small disk cannot be mounted.
 */
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/files/DbfReader.h"
#include "platform/files/DbfWriter.h"
#include "platform/files/ExportText.h"
#include "platform/files/TextExport.h"
#include "platform/files/Workbook.h"
#include "tests/files/Bytes.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <shapefil.h>
#include <sys/file.h>
#include <unistd.h>

using namespace murva;
using files::DbfField;

namespace {

using test::readAll;
using test::writeBytes;

// Hidden files are listed too, because a dBase export in progress has a name such as
// ".murva-Runnin.dbf". A temporary left behind therefore breaks the exact lists that the tests
// compare with.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The accented text of a street name, with a character from the 0x80-0x9F
// range of Windows-1252 that Latin-1 does not have.
const QString kAccented = QString::fromUtf8("Rua São João – Açaí €");
// The literal is split after \xE7 because the next letter, a, is also a hex digit and would be
// read as part of the escape.
const QByteArray kAccented1252("Rua S\xE3o Jo\xE3o \x96 A\xE7" "a\xED \x80");

// A source whose fetch fails after some rows, as a dropped connection does.
class FailingSource : public files::RowSource {
public:
    QList<DbfField> fields() const override { return {{"nome", 'C', 10, 0}}; }
    bool next() override
    {
        // Two rows are delivered and the third call throws, so the writer is already at work when
        // the failure comes.
        if (++m_row == 3)
            throw files::FileError("conexão perdida");
        return true;
    }
    QVariant value(int) const override { return QStringLiteral("linha %1").arg(m_row); }

private:
    int m_row = 0;
};

} // namespace

TEST(ExportText, Windows1252BothWays)
{
    // The en dash becomes 0x96 and the euro sign 0x80, the two characters that a Latin-1
    // conversion would lose.
    EXPECT_EQ(files::toWindows1252(kAccented), kAccented1252);
    EXPECT_EQ(files::fromWindows1252(kAccented1252), kAccented);
    // Outside the code page: a question mark, not a dropped character.
    EXPECT_EQ(files::toWindows1252(QString::fromUtf8("a→b")), QByteArray("a?b"));
}

TEST(ExportText, TextFormOfValues)
{
    struct Case { QVariant value; QString text; };
    // Decimals take a comma and at most 15 significant digits, which turns 0.1 + 0.2 into "0,3". A
    // number goes to exponent form below 0.0001 or when its whole part needs more than 15 digits,
    // so 0.0001 stays plain and 0.00001234 does not. A date-time at midnight prints as the date
    // alone, and text keeps its outer blanks.
    const Case cases[] = {
        {QVariant(), ""},
        {42, "42"},
        {qlonglong(-7), "-7"},
        {12.5, "12,5"},
        // Coordinates and other decimals: up to 15 significant digits.
        {-46.633308, "-46,633308"},
        {333456.123456789012, "333456,123456789"},
        {0.1 + 0.2, "0,3"},
        {7394512.25, "7394512,25"},
        {0.0001, "0,0001"},
        {0.00001234, "1,234e-05"},
        {1e20, "1e+20"},
        {123456789012345678.0, "1,23456789012346e+17"},
        {0.0, "0"},
        {double(1.5f), "1,5"},
        {QDate(2024, 3, 5), "05/03/2024"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "05/03/2024"},
        {QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "05/03/2024 14:07:09"},
        {QString("  texto "), "  texto "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(files::exportText(c.value), c.text) << c.value.toString().toStdString();
    }
}

TEST(TextExport, WritesSeparatedLinesInWindows1252WithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("arquivo_301.txt");
    files::TextExport out(path);
    ASSERT_TRUE(out.open());
    // The null at the end gives an empty field after the last separator, so the line closes with
    // "2,5;" and the line end.
    out.writeValues({1000, 12, QString::fromUtf8("Área São José"), 2.5, QVariant()});
    // With the second argument true a separator also follows the last value, giving "a;b;" where
    // the default would end at b.
    out.writeLine({"a", "b"}, true);
    // Nothing replaces an earlier file before the export is complete.
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(readAll(path), QByteArray("1000;12;\xC1rea S\xE3o Jos\xE9;2,5;\r\na;b;\r\n"));
    // The listing includes hidden files, so it also shows that no temporary stays in the folder
    // after the commit.
    EXPECT_EQ(entries(dir.path()), QStringList{"arquivo_301.txt"});
}

TEST(TextExport, AnAbandonedExportLeavesTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Arquivo_340.txt");
    writeBytes(path, "antigo\r\n");
    {
        files::TextExport out(path);
        ASSERT_TRUE(out.open());
        // The line goes to the unfinished export only. Leaving the block destroys the object
        // without a commit, which must discard the line and keep the old content.
        out.writeLine({"novo"});
    } // no commit: the report failed half-way
    EXPECT_EQ(readAll(path), QByteArray("antigo\r\n"));
    EXPECT_EQ(entries(dir.path()), QStringList{"Arquivo_340.txt"});

    files::TextExport missing(dir.filePath("nao_existe/arquivo.txt"));
    // The folder does not exist, so opening fails, and a commit after a failed open must report
    // failure too.
    EXPECT_FALSE(missing.open());
    EXPECT_FALSE(missing.commit());
}

TEST(DbfNames, TypedNameGetsTheExtensionOnlyWhenItLacksIt)
{
    // Only a final ".dbf", in any mix of cases, counts as the extension. Another extension is kept
    // and followed by ".dbf", and a file simply called "dbf" has no extension yet.
    const std::pair<const char *, const char *> cases[] = {
        {"/x/saida", "/x/saida.dbf"},
        {"/x/saida.dbf", "/x/saida.dbf"},
        {"/x/saida.DBF", "/x/saida.DBF"},
        {"/x/Saida.Dbf", "/x/Saida.Dbf"},
        {"/x/saida.txt", "/x/saida.txt.dbf"},
        {"/x/saida.dbfx", "/x/saida.dbfx.dbf"},
        {"/x/dbf", "/x/dbf.dbf"},
    };
    for (const auto &[typed, expected] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(files::withDbfExtension(typed), QString(expected)) << typed;
    }
}

TEST(DbfNames, CutToTenWithANumberWhereTwoCollide)
{
    struct Case { QStringList columns; QStringList names; };
    // dBase names hold ten characters. CodCadastravel is cut to CodCadastr; CodCadastravelInq
    // would be cut to the same, so its last character gives way to a number, CodCadast1. From the
    // tenth collision on, two characters give way, as in abcdefgh10.
    const Case cases[] = {
        {{"CodCadastravel", "CodCadastravelInq", "numbole"}, {"CodCadastr", "CodCadast1", "numbole"}},
        // The collision is found without regard to case.
        {{"confamostra", "CONFAMOSTRA_2"}, {"confamostr", "CONFAMOST1"}},
        // Ten and more: the number takes as many characters as it needs.
        {{"abcdefghij1", "abcdefghij2", "abcdefghij3", "abcdefghij4", "abcdefghij5", "abcdefghij6",
          "abcdefghij7", "abcdefghij8", "abcdefghij9", "abcdefghijA", "abcdefghijB"},
         {"abcdefghij", "abcdefghi1", "abcdefghi2", "abcdefghi3", "abcdefghi4", "abcdefghi5",
          "abcdefghi6", "abcdefghi7", "abcdefghi8", "abcdefghi9", "abcdefgh10"}},
        // A name taken by a cut is not given again to a later column.
        {{"abcdefghij", "abcdefghijX", "abcdefghi1"}, {"abcdefghij", "abcdefghi1", "abcdefghi2"}},
        // Accents dropped, other characters replaced, an empty name filled.
        {{QString::fromUtf8("descrição"), "count(*)", ""}, {"descricao", "count___", "CAMPO"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.columns.join(',').toStdString());
        EXPECT_EQ(files::dbfFieldNames(c.columns), c.names) << c.columns.join(',').toStdString();
    }
}

namespace {

// One field of each type the writer handles. The last two names are the same after the cut to ten
// characters, so any table written with these fields also goes through the renaming.
const QList<DbfField> kFields = {
    {"numbole", 'N', 10, 0},
    {"deslogr", 'C', 30, 0},
    {"coo_x", 'N', 12, 3},
    {"quacarg", 'F', 10, 2},
    {"datborr", 'D', 8, 0},
    {"ativo", 'L', 1, 0},
    {"CodCadastravel", 'N', 5, 0},
    {"CodCadastravelInq", 'N', 5, 0},
};

// The rows mix native values with texts the writer has to convert: numbers with a comma, dates as
// 2023-12-31 or 05/06/2023, and flags as S or N. Some reach a limit, such as 9999999999, which
// fills its ten places, and a text of 40 characters for a width of 30.
QList<QVariantList> sampleRows()
{
    return {
        {1, kAccented, 333123.4567, -1.5, QDate(2024, 2, 29), true, 12, 13},
        {qlonglong(9999999999), QString("x").repeated(40), QVariant(), 0.0, QVariant(), false, QVariant(), 0},
        {QVariant(), QVariant(), -0.25, QString("2,75"), QString("2023-12-31"), QVariant(), QString("7"), -5},
        {4, QString(" "), 1e-4, QString(""), QString("05/06/2023"), QString("N"), QVariant(), QVariant()},
        {5, QVariant(), 0.0005, QVariant(), QDateTime(QDate(2022, 7, 8), QTime(23, 59)), QString("S"), QVariant(), QVariant()},
    };
}

} // namespace

TEST(Dbf, ReadsBackColumnsTypesAndAccentedText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("borrifacao.dbf");
    files::MemoryRowSource source(kFields, sampleRows());
    // Starting at -1 shows a progress callback that is never called, which a start at 0 could hide
    // in an empty export.
    qint64 lastDone = -1, lastTotal = 0;
    EXPECT_EQ(files::writeDbf(path, source, [&](qint64 done, qint64 total) {
                  lastDone = done;
                  lastTotal = total;
              }),
              5);
    EXPECT_EQ(lastDone, 5);
    EXPECT_EQ(lastTotal, 5);

    const files::DbfTable t = files::readDbf(path);
    const QList<DbfField> expected = {
        {"numbole", 'N', 10, 0}, {"deslogr", 'C', 30, 0}, {"coo_x", 'N', 12, 3},
        {"quacarg", 'F', 10, 2}, {"datborr", 'D', 8, 0}, {"ativo", 'L', 1, 0},
        {"CodCadastr", 'N', 5, 0}, {"CodCadast1", 'N', 5, 0},
    };
    EXPECT_EQ(t.fields, expected);
    ASSERT_EQ(t.rows.size(), 5);
    // What the file can hold differs from what went in. Numbers are rounded to the field's
    // decimals, so 333123.4567 returns as 333123.457, 1e-4 as 0 and 0.0005 as 0.001. The long text
    // returns with 30 characters, and blank or empty values return as null.
    const QList<QVariantList> back = {
        {qlonglong(1), kAccented, 333123.457, -1.5, QDate(2024, 2, 29), true, qlonglong(12), qlonglong(13)},
        {qlonglong(9999999999), QString("x").repeated(30), QVariant(), 0.0, QVariant(), false, QVariant(), qlonglong(0)},
        {QVariant(), QVariant(), -0.25, 2.75, QDate(2023, 12, 31), QVariant(), qlonglong(7), qlonglong(-5)},
        {qlonglong(4), QVariant(), 0.0, QVariant(), QDate(2023, 6, 5), false, QVariant(), QVariant()},
        {qlonglong(5), QVariant(), 0.001, QVariant(), QDate(2022, 7, 8), true, QVariant(), QVariant()},
    };
    for (int r = 0; r < back.size(); ++r)
        for (int c = 0; c < expected.size(); ++c)
            EXPECT_EQ(t.rows[r][c], back[r][c]) << "row " << r << " field " << expected[c].name.toStdString();

    // The header says Windows ANSI, and the stored bytes are Windows-1252.
    const QByteArray bytes = readAll(path);
    EXPECT_EQ(quint8(bytes[0]), 0x03);
    EXPECT_EQ(quint8(bytes[29]), 0x57);
    // Comparing with raw bytes matters because a reader with the same wrong conversion as the
    // writer would still return the right text.
    EXPECT_TRUE(bytes.contains(kAccented1252));
    EXPECT_EQ(entries(dir.path()), QStringList{"borrifacao.dbf"});
    // The finished table must be readable by other users, although its temporary is private while
    // it is written.
    EXPECT_TRUE(QFile::permissions(path) & QFile::ReadOther);

    // A plain dBase reader (shapelib on its own) opens it too.
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(DBFGetRecordCount(h), 5);
    EXPECT_EQ(DBFGetFieldCount(h), 8);
    EXPECT_EQ(DBFReadIntegerAttribute(h, 0, 0), 1);
    // Shapelib gives the date field as its stored text, eight digits in the order year, month,
    // day.
    EXPECT_STREQ(DBFReadStringAttribute(h, 0, 4), "20240229");
    DBFClose(h);
}

// The stored bytes of every kind of value, as the writer has always written
// them: texts cut to the width (also past accented and unmappable
// characters), date-times as text, numbers right-aligned with their
// decimals, text numbers and dates, flags, nulls as blanks.
TEST(Dbf, EveryKindOfValueKeepsItsBytes)
{
    // The widths add up to 12 + 6 + 9 + 8 + 1 = 36, and each record starts with one byte for the
    // deletion mark, so a record takes 37 bytes.
    const QList<DbfField> fields = {
        {"texto", 'C', 12, 0}, {"inteiro", 'N', 6, 0}, {"decimal", 'N', 9, 3}, {"data", 'D', 8, 0}, {"flag", 'L', 1, 0}};
    const QList<QVariantList> rows = {
        {QStringLiteral("ABC"), 42, 1.5, QDate(2024, 3, 5), true},
        {QStringLiteral("Conceição"), -7, 0.125, QDateTime(QDate(2024, 12, 31), QTime(23, 59)), QStringLiteral("N")},
        {QStringLiteral("ABCDEFGHIJKLMNO"), qlonglong(123456), QStringLiteral("2,25"), QStringLiteral("2024-01-02"), false},
        {QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), 0, -0.0, QStringLiteral("05/03/2024"), QStringLiteral("s")},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {QString::fromUtf8("x\xF0\x9F\x98\x80y\xE2\x82\xAC"), 999999, -1234.5678, QDate(1, 1, 1), QStringLiteral("T")},
        {QStringLiteral("ABCDEFGHIJKÇZ"), 5, 2.0005, QDateTime(QDate(2023, 7, 9), QTime(0, 0)), 1},
        {QDate(2024, 3, 5), 3.0, 7, QDate(9999, 12, 31), QStringLiteral("0")},
        {12.5, QStringLiteral("17"), QStringLiteral("3.5"), QDate(2000, 2, 29), QStringLiteral("1")},
    };
    // The first character of each record is the deletion mark, blank for a live row. The date-time
    // of the fourth row is cut to twelve characters, "05/03/2024 1". The emoji becomes one
    // question mark while the euro sign has its own byte. -1234.5678 rounds to "-1234.568" and
    // fills all nine places, and -0.0 loses its sign.
    const char *const records[] = {
        " ABC             42    1.50020240305T",
        " Concei\xe7\xe3o       -7    0.12520241231F",
        " ABCDEFGHIJKL123456    2.25020240102F",
        " 05/03/2024 1     0    0.00020240305T",
        "                                     ",
        " x?y\x80        999999-1234.56800010101T",
        " ABCDEFGHIJK\xc7     5    2.00120230709T",
        " 05/03/2024       3    7.00099991231F",
        " 12,5            17    3.50020000229T",
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("valores.dbf");
    files::MemoryRowSource source(fields, rows);
    ASSERT_EQ(files::writeDbf(path, source), rows.size());
    QByteArray bytes = readAll(path);
    // The header, but for the day it was written.
    bytes[1] = bytes[2] = bytes[3] = 0;
    // A dBase header has 32 bytes, then 32 for each field and one closing byte: 32 + 5 * 32 + 1 =
    // 193.
    EXPECT_EQ(bytes.left(193).toHex(),
              "0300000009000000c10025000000000000000000000000000000000000570000746578746f00000000000043000000000c00000000"
              "0000000000000000000000696e746569726f000000004e0000000006000000000000000000000000000000646563696d616c0000"
              "00004e00000000090300000000000000000000000000006461746100000000000000440000000008000000000000000000000000"
              "000000666c6167000000000000004c00000000010000000000000000000000000000000d");
    // Header, nine records of 37 bytes and the end-of-file mark.
    ASSERT_EQ(bytes.size(), 193 + 9 * 37 + 1);
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(bytes.mid(193 + r * 37, 37), QByteArray(records[r])) << "row " << r;
    EXPECT_EQ(bytes.back(), '\x1a');
    // A number too wide for its field is refused, as before.
    files::MemoryRowSource wide(fields, {{QVariant(), 1234567, QVariant(), QVariant(), QVariant()}});
    // Seven digits do not fit a width of six. Cutting them would store another number, so the
    // export must fail.
    EXPECT_THROW(files::writeDbf(path, wide), files::FileError);
}

TEST(Dbf, NameTypedWithUpperCaseExtensionIsNotDoubled)
{
    QTemporaryDir dir;
    const QString path = files::withDbfExtension(dir.filePath("SAIDA.DBF"));
    files::MemoryRowSource source({{"nome", 'C', 10, 0}}, {{QString("a")}});
    files::writeDbf(path, source);
    // A second extension would show up here as "SAIDA.DBF.dbf".
    EXPECT_EQ(entries(dir.path()), QStringList{"SAIDA.DBF"});
    EXPECT_EQ(files::readDbf(path).rows.value(0).value(0), QVariant("a"));

    // The reader takes a file by its exact name, whatever the extension's case.
    QFile::rename(path, dir.filePath("Saida.Dbf"));
    EXPECT_EQ(files::readDbf(dir.filePath("Saida.Dbf")).rows.size(), 1);
}

TEST(Dbf, AFailedExportLeavesTheEarlierFileUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("qe701051.dbf");
    files::MemoryRowSource first(kFields, sampleRows());
    files::writeDbf(path, first);
    // The bytes of a good export are kept, to compare with after each failure below.
    const QByteArray before = readAll(path);

    // Each case makes its source only when its turn comes. They fail at different points: a field
    // that cannot be declared fails before any row, while the wide number and the broken fetch
    // come after good rows.
    struct Case { const char *what; std::function<std::unique_ptr<files::RowSource>()> make; };
    const Case cases[] = {
        {"number too wide", [] {
             return std::make_unique<files::MemoryRowSource>(QList<DbfField>{{"n", 'N', 3, 0}},
                                                            QList<QVariantList>{{1}, {12345}});
         }},
        {"not a number", [] {
             // The text starts with digits, and a lenient conversion would store 12. It has to be
             // refused as a whole.
             return std::make_unique<files::MemoryRowSource>(QList<DbfField>{{"n", 'N', 5, 0}},
                                                            QList<QVariantList>{{QString("12a")}});
         }},
        {"not a date", [] {
             // The text has the form of a date but February has no day 31.
             return std::make_unique<files::MemoryRowSource>(QList<DbfField>{{"d", 'D', 8, 0}},
                                                            QList<QVariantList>{{QString("31/02/2024")}});
         }},
        {"bad field", [] {
             // A dBase field keeps its width in a single byte, which cannot hold 300.
             return std::make_unique<files::MemoryRowSource>(QList<DbfField>{{"c", 'C', 300, 0}});
         }},
        {"fetch fails half-way", [] { return std::make_unique<FailingSource>(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto source = c.make();
        EXPECT_THROW(files::writeDbf(path, *source), files::FileError) << c.what;
        EXPECT_EQ(readAll(path), before) << c.what;
        // The content check alone would miss a half-written temporary beside the table.
        EXPECT_EQ(entries(dir.path()), QStringList{"qe701051.dbf"}) << c.what;
    }

    files::MemoryRowSource source({{"nome", 'C', 10, 0}});
    // There is no folder to write into, so the export must throw even though the source is empty
    // and has a valid field.
    EXPECT_THROW(files::writeDbf(dir.filePath("nao_existe/x.dbf"), source), files::FileError);
}

namespace {
// Rows made as they are asked for, counted: how far an export read.
class CountedSource : public files::RowSource {
public:
    explicit CountedSource(qint64 rows) : m_rows(rows) {}
    // The rows go up to 200,000, whose six digits repeated thirty times make 180 characters, so no
    // value is refused for its width and only the disk can stop the export.
    QList<DbfField> fields() const override { return {{"n", 'N', 8, 0}, {"texto", 'C', 200, 0}}; }
    // The call that returns false has also raised the counter, to m_rows + 1. For this reason
    // read() takes the smaller of the two.
    bool next() override { return ++m_read <= m_rows; }
    QVariant value(int column) const override
    {
        return column == 0 ? QVariant(m_read) : QVariant(QString::number(m_read).repeated(30));
    }
    qint64 count() const override { return m_rows; }
    qint64 read() const { return std::min(m_read, m_rows); }

private:
    qint64 m_rows;
    qint64 m_read = 0;
};
} // namespace

// An export into a full disk, by each of its roads (dBase, text, workbook):
// it stops at the first write the disk refuses, rather than reading every
// row for a file that cannot take them, names the folder whose disk is full,
// and leaves nothing of itself behind.
TEST(FullDisk, EachExportStopsAtItsFirstRefusedWriteAndNamesTheFullFolder)
{
    // Without the small disk the test cannot fill anything safely in reach, so it is skipped with
    // the reason given by the helper.
    test::SmallDisk disk(256);
    if (!disk.mounted())
        GTEST_SKIP() << disk.refusal().toStdString();
    // The exact message is compared for all three kinds of export, so they must share the wording
    // and name the folder, not the file.
    const QString words = QStringLiteral("Não há espaço livre no disco da pasta %1; a operação não foi feita.")
                              .arg(QDir::toNativeSeparators(disk.path()));
    // 200,000 records of 209 bytes: 40 MB for a disk of 256 kB.
    constexpr qint64 kRows = 200000;
    {
        CountedSource rows(kRows);
        QString said;
        try {
            files::writeDbf(disk.path() + QStringLiteral("/saida.dbf"), rows);
        } catch (const files::FileError &e) {
            said = e.message();
        }
        EXPECT_EQ(said, words);
        // The limit of kRows / 8 is 25,000 records of 1 + 8 + 200 bytes, about 5 MB. That is far
        // beyond the disk, to allow for data still in memory, yet only an eighth of the whole
        // export.
        RecordProperty("dbf_rows_read", int(rows.read()));
        // What the blocks on their way hold, a few megabytes, at most.
        EXPECT_LT(rows.read(), kRows / 8) << "read " << rows.read() << " of " << kRows << " rows";
        // The exception has already left writeDbf, so its temporary must be gone by now.
        EXPECT_EQ(entries(disk.path()), QStringList());
    }
    {
        files::TextExport text(disk.path() + QStringLiteral("/saida.txt"));
        ASSERT_TRUE(text.open());
        qint64 lines = 0;
        // writeLine returns false once the disk has refused a write, which ends the loop. Without
        // that answer the loop would run through all the lines.
        while (lines < kRows && text.writeLine({QString::number(lines), QString::number(lines).repeated(30)}))
            ++lines;
        RecordProperty("text_lines_written", int(lines));
        EXPECT_LT(lines, kRows / 8);
        EXPECT_EQ(text.failureWords(), words);
        // A commit after a refused write must fail as well, or a cut file would take the final
        // name. The message is read again afterwards because the commit must not replace it with
        // another.
        EXPECT_FALSE(text.commit());
        EXPECT_EQ(text.failureWords(), words);
    }
    // Checked after the block, when the text export has been destroyed and has had its chance to
    // remove the temporary.
    EXPECT_EQ(entries(disk.path()), QStringList());
    {
        // Two thousand short rows could fit on the small disk, so the disk is filled before the
        // workbook starts.
        disk.fill();
        files::XlsxSink sink(disk.path() + QStringLiteral("/saida.xlsx"), files::CellOrder::RowsInOrder);
        files::Workbook book(sink);
        // An xlsx file is compressed, so the texts are random: repeated words would shrink too
        // much to need the room.
        for (int r = 1; r <= 2000; ++r)
            book.row(r, 1, {r, QString::number(QRandomGenerator::global()->generate64(), 36)});
        QString error;
        EXPECT_FALSE(book.save(&error));
        EXPECT_EQ(error, words);
        // The space is given back before the last listing, which expects an empty disk.
        disk.free();
    }
    EXPECT_EQ(entries(disk.path()), QStringList());
}

TEST(Dbf, ALongExportReportsProgressAndKeepsEveryRow)
{
    // Over a megabyte, so that the file is written in several blocks.
    QTemporaryDir dir;
    const QString path = dir.filePath("longo.dbf");
    // A record takes 1 + 6 + 254 + 254 = 515 bytes, so 2,500 of them come to about 1.3 MB.
    files::MemoryRowSource source({{"n", 'N', 6, 0}, {"a", 'C', 254, 0}, {"b", 'C', 254, 0}});
    for (int i = 0; i < 2500; ++i)
        source.append({i, QString::number(i).repeated(60), kAccented + QString::number(i)});
    QList<std::pair<qint64, qint64>> calls;
    files::writeDbf(path, source, [&](qint64 done, qint64 total) { calls.append({done, total}); });
    // Progress is reported at the start, after each thousand rows and at the end, with the
    // source's row count as the total.
    const QList<std::pair<qint64, qint64>> expected = {{0, 2500}, {1000, 2500}, {2000, 2500}, {2500, 2500}};
    EXPECT_EQ(calls, expected);

    const files::DbfTable t = files::readDbf(path);
    ASSERT_EQ(t.rows.size(), 2500);
    for (int i = 0; i < 2500; ++i) {
        ASSERT_EQ(t.rows[i][0], QVariant(qlonglong(i)));
        // Four digits repeated sixty times are 240 characters, so even the longest text fits the
        // field.
        ASSERT_EQ(t.rows[i][1], QVariant(QString::number(i).repeated(60).left(254)));
        ASSERT_EQ(t.rows[i][2], QVariant(kAccented + QString::number(i)));
    }
}

TEST(Dbf, EmptySourceGivesATableWithItsFieldsAndNoRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("vazio.dbf");
    files::MemoryRowSource source(kFields);
    // No rows is a valid export and not an error: the header is still written and gives back the
    // eight fields.
    EXPECT_EQ(files::writeDbf(path, source), 0);
    const files::DbfTable t = files::readDbf(path);
    EXPECT_EQ(t.fields.size(), kFields.size());
    EXPECT_TRUE(t.rows.isEmpty());
}

TEST(Dbf, DeletedRowsAreNotRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.dbf");
    files::MemoryRowSource source({{"n", 'N', 3, 0}}, {{1}, {2}, {3}});
    files::writeDbf(path, source);
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb+");
    ASSERT_NE(h, nullptr);
    // Records count from 0 here, so this marks the row holding 2. The mark changes one byte and
    // leaves the data in the file, which is why the reader has to skip the record itself.
    DBFMarkRecordDeleted(h, 1, 1);
    DBFClose(h);
    const files::DbfTable t = files::readDbf(path);
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(t.rows[1][0], QVariant(qlonglong(3)));

    // Files that are not usable tables must throw and never come back as an empty table: plain
    // text, a file that does not exist, and a header that starts with 0x04 and holds zeros after
    // it.
    writeBytes(dir.filePath("lixo.dbf"), "isto nao e uma tabela");
    EXPECT_THROW(files::readDbf(dir.filePath("lixo.dbf")), files::FileError);
    EXPECT_THROW(files::readDbf(dir.filePath("falta.dbf")), files::FileError);
    writeBytes(dir.filePath("nivel7.dbf"), QByteArray("\x04") + QByteArray(67, '\0') + "\x0D\x1A");
    EXPECT_THROW(files::readDbf(dir.filePath("nivel7.dbf")), files::FileError);
}

namespace {

// Exports a table of the test database through a query. SetUp makes three rows, run() executes the
// query, and the test then wraps it in a QueryRowSource, chooses the fields and hands it to
// exportAndRead(). The query has to be executed before the source is used.
class DbfQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::runSchema(tdb.db(),
                      "CREATE TABLE IF NOT EXISTS qe701051 (numbole INTEGER NOT NULL PRIMARY KEY, "
                      "CodCadastravel INTEGER, CodCadastravelInq INTEGER, catbole VARCHAR(10), "
                      "deslogr VARCHAR(60), quacarg NUMERIC(10,2), datborr TIMESTAMP, nridedis SMALLINT);");
        // The rows differ where it matters: the second has no CodCadastravelInq, and only the
        // third has a time, 09:30, while the first two are at midnight.
        for (int i = 1; i <= 3; ++i)
            db::execute(tdb.db(),
                        "INSERT INTO qe701051 (numbole, CodCadastravel, CodCadastravelInq, catbole, deslogr, "
                        "quacarg, datborr, nridedis) VALUES (:n, :c, :ci, :cat, :d, :q, :dt, :dis)",
                        {{"n", i}, {"c", 100 + i}, {"ci", i == 2 ? QVariant() : QVariant(200 + i)}, {"cat", "PO"},
                         {"d", kAccented}, {"q", 1.25 * i},
                         {"dt", db::Dialect::of(tdb.db()).bindable(QDateTime(QDate(2024, 1, i), QTime(i == 3 ? 9 : 0, 30 * (i == 3))))},
                         {"dis", 1000 * i}});
        query = QSqlQuery(tdb.db());
        // A forward-only query can be read once from start to end, so the export has to manage in
        // a single pass.
        query.setForwardOnly(true);
    }

    void run()
    {
        ASSERT_TRUE(query.exec("select * from qe701051 order by numbole")) << query.lastError().text().toStdString();
    }

    files::DbfTable exportAndRead(files::QueryRowSource &source)
    {
        const QString path = dir.filePath("boletins.dbf");
        EXPECT_EQ(files::writeDbf(path, source), 3);
        return files::readDbf(path);
    }

    // What every row holds whatever the field types.
    void checkCommonValues(const files::DbfTable &t)
    {
        QStringList names;
        // Engines differ in the case they give to unquoted names, PostgreSQL folding them to lower
        // case, so the names are compared in lower case.
        for (const DbfField &f : t.fields)
            names.append(f.name.toLower());
        EXPECT_EQ(names, QStringList({"numbole", "codcadastr", "codcadast1", "catbole", "deslogr", "quacarg",
                                      "datborr", "nridedis"}));
        // The loop below indexes three rows, so a wrong count has to end the check here.
        ASSERT_EQ(t.rows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QVariantList &row = t.rows[i];
            EXPECT_EQ(row[0], QVariant(qlonglong(i + 1)));
            EXPECT_EQ(row[1], QVariant(qlonglong(101 + i)));
            EXPECT_EQ(row[2], i == 1 ? QVariant() : QVariant(qlonglong(201 + i)));
            EXPECT_EQ(row[3], QVariant("PO"));
            EXPECT_EQ(row[4], QVariant(kAccented));
            EXPECT_DOUBLE_EQ(row[5].toDouble(), 1.25 * (i + 1));
        }
    }

    test::TestDatabase tdb;
    QTemporaryDir dir;
    // Declared after the database and so destroyed before it, which releases the query while its
    // connection still exists.
    QSqlQuery query;
};

} // namespace

TEST_F(DbfQuery, ExportsEveryRowAndColumnWithTheCallersFields)
{
    run();
    files::QueryRowSource source(query);
    // The timestamp is exported as a date field, which drops the 09:30 of the third row. All three
    // rows are therefore compared as plain dates.
    source.setField("datborr", 'D', 8);
    const files::DbfTable t = exportAndRead(source);
    checkCommonValues(t);
    EXPECT_EQ(t.fields[0].type, 'N');
    EXPECT_EQ(t.fields[6].type, 'D');
    // Widths come from the declared lengths where the driver tells them.
    if (test::onPostgres()) {
        EXPECT_EQ(t.fields[3], (DbfField{"catbole", 'C', 10, 0}));
        // NUMERIC(10,2) needs twelve places: ten digits, the decimal point and a sign.
        EXPECT_EQ(t.fields[5], (DbfField{"quacarg", 'N', 12, 2}));
    } else {
        // Where the driver does not tell the lengths, the fields get general widths, 254 for text
        // and 20 with 6 decimals for numbers.
        EXPECT_EQ(t.fields[3], (DbfField{"catbole", 'C', 254, 0}));
        EXPECT_EQ(t.fields[5], (DbfField{"quacarg", 'N', 20, 6}));
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(t.rows[i][6], QVariant(QDate(2024, 1, i + 1)));
}

TEST_F(DbfQuery, ATableCopyHasTheSameFieldsOnEitherEngine)
{
    // The fields come from the table's declaration and not from the query, which is what makes
    // them equal on both engines.
    const files::TableFields declared = files::tableFields(tdb.db(), "qe701051");
    // The name must be refused whenever it is more than a table name, since this text would carry
    // a second statement.
    EXPECT_THROW(files::tableFields(tdb.db(), "qe701051; drop table x"), files::FileError);
    EXPECT_THROW(files::tableFields(tdb.db(), "nao_existe"), files::FileError);
    run();
    files::QueryRowSource source(query);
    source.useTableFields(declared);
    const files::DbfTable t = exportAndRead(source);
    checkCommonValues(t);
    // The timestamp becomes a text of 20 characters here, enough for the 19 of "03/01/2024
    // 09:30:00", so the time is kept.
    const QList<std::tuple<char, int, int>> expected = {
        {'N', 11, 0}, {'N', 11, 0}, {'N', 11, 0}, {'C', 10, 0}, {'C', 60, 0}, {'N', 12, 2}, {'C', 20, 0}, {'N', 11, 0},
    };
    ASSERT_EQ(t.fields.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(std::make_tuple(t.fields[i].type, t.fields[i].width, t.fields[i].decimals), expected[i])
            << t.fields[i].name.toStdString();
    // The stored time is midnight, so the text has the date alone.
    EXPECT_EQ(t.rows[0][6], QVariant("01/01/2024"));
    EXPECT_EQ(t.rows[2][6], QVariant("03/01/2024 09:30:00"));
    EXPECT_EQ(t.rows[1][7], QVariant(qlonglong(2000)));

}

TEST(ExportText, TheCodePageTableAgreesWithTheSystemConverterOnEveryCharacter)
{
    // Qt's own converters are the independent reference for the table of the export code.
    QStringEncoder encoder("windows-1252");
    QStringDecoder decoder("windows-1252");
    ASSERT_TRUE(encoder.isValid());
    for (char32_t c = 0; c < 0x10000; ++c) {
        // Surrogates are halves of a pair and no characters by themselves; pairs are tested at the
        // end.
        if (QChar::isSurrogate(c) || c == 0x1A)
            continue;  // 0x1A, the end-of-file mark, is checked below
        const QString text = QString(QChar(char16_t(c)));
        QByteArray expected = encoder.encode(text);
        // The Qt encoder marks a character it cannot convert with 0x1A, where the export writes a
        // question mark. The replacement makes the two comparable.
        expected.replace('\x1A', '?');
        ASSERT_EQ(files::toWindows1252(text), expected) << "U+" << std::hex << unsigned(c);
    }
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        ASSERT_EQ(files::fromWindows1252(byte), decoder.decode(byte)) << b;
    }
    // A character outside the BMP is one question mark, or nothing when it
    // is an invisible one (a tag).
    EXPECT_EQ(files::toWindows1252(QString::fromUtf8("a\xF0\x9F\x90\x95" "b\xF3\xA0\x80\x81")), QByteArray("a?b"));
}

TEST(ExportText, BytesOfATypedValueAreItsExportTextCutToTheWidth)
{
    const QVariant values[] = {
        QVariant(), 42, qlonglong(-9000000000), 12.5, QDate(2024, 3, 5), QDate(987, 1, 2),
        QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)),
        QString("  texto "), kAccented, QString::fromUtf8("Ŧ→€"), true,
    };
    // A width of -1 means no cut, 3 and 10 cut many of the values, and 200 is longer than any of
    // them and must add no padding.
    for (const QVariant &v : values)
        for (qsizetype width : {qsizetype(-1), qsizetype(3), qsizetype(10), qsizetype(200)}) {
            SCOPED_TRACE(width);
            // The buffer starts with a letter, so the comparison also shows that the function
            // appends and keeps what was there.
            QByteArray out("x");
            files::appendExportBytes(v, out, width);
            // The cut is made on the encoded bytes: 05/03/2024 at width 3 leaves "05/".
            const QByteArray all = files::toWindows1252(files::exportText(v));
            EXPECT_EQ(out, "x" + (width < 0 ? all : all.left(width))) << v.toString().toStdString() << " " << width;
        }
}

TEST(Dbf, AnExportSweepsEveryTemporaryNoRunningExportHoldsWhateverItsAge)
{
    QTemporaryDir dir;
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    // Ten exports killed at different points: a second ago, an hour ago,
    // empty or half-written.
    QStringList killed;
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral(".murva-Kill%1x.dbf").arg(i);
        SCOPED_TRACE(name.toStdString());
        // Numbers 0, 3, 6 and 9 are empty files and the others hold 100,000 bytes for each unit of
        // i. The odd ones are then dated an hour back, so size and age vary independently.
        writeBytes(dir.filePath(name), QByteArray(i % 3 ? 100000 * i : 0, 'x'));
        if (i % 2) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(hourAgo, QFileDevice::FileModificationTime));
        }
        killed << name;
    }
    // An export running elsewhere (another workstation on the same folder,
    // stalled on its query) holds its own.
    writeBytes(dir.filePath(".murva-Runnin.dbf"), QByteArray(100, 'x'));
    writeBytes(dir.filePath("saida.dbf"), QByteArray(100, 'x'));  // the user's own files stay
    // The name begins like a temporary but does not end in ".dbf", so the sweep must leave it
    // alone.
    writeBytes(dir.filePath(".murva-Killed.dbf.bak"), QByteArray(100, 'x'));
    const int held = ::open(QFile::encodeName(dir.filePath(".murva-Runnin.dbf")).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    // The lock belongs to this opening of the file and not to the process, so it stands against
    // the export below just as one held by another program would.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    files::MemoryRowSource rows({{"nome", 'C', 10, 0}}, {{QString("a")}});
    files::writeDbf(dir.filePath("nova.dbf"), rows);
    EXPECT_EQ(entries(dir.path()), (QStringList{".murva-Killed.dbf.bak", ".murva-Runnin.dbf", "nova.dbf", "saida.dbf"}));
    ::close(held);
    // Once that export is gone too, the next export leaves no hidden table.
    files::MemoryRowSource again({{"nome", 'C', 10, 0}}, {{QString("b")}});
    // The lock went away when its descriptor was closed, and the file is now swept like the killed
    // ones.
    files::writeDbf(dir.filePath("nova.dbf"), again);
    EXPECT_EQ(entries(dir.path()), (QStringList{".murva-Killed.dbf.bak", "nova.dbf", "saida.dbf"}));

    // While an export writes, its own temporary is held against the others' sweep.
    struct Probe : files::RowSource {
        QString folder;
        bool heldWhileWriting = false;
        bool privateWhileWriting = false;
        int row = 0;
        QList<DbfField> fields() const override { return {{"n", 'N', 3, 0}}; }
        bool next() override
        {
            // The second call comes after the first row was taken, when the temporary is already
            // open. The counter rises with each call, so the look into the folder happens once.
            if (row++ == 1) {
                // The earlier exports have swept the other temporaries, so the one name found here
                // is that of the running export.
                for (const QString &name : QDir(folder).entryList({".murva-*.dbf"}, QDir::Files | QDir::Hidden)) {
                    const int fd = ::open(QFile::encodeName(QDir(folder).filePath(name)).constData(), O_RDONLY);
                    // Trying without waiting tells whether the lock is taken. A waiting call would
                    // hang, because the export holding the lock is the one that called this
                    // method.
                    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
                    ::close(fd);
                    heldWhileWriting = !free;
                    const QFileInfo info(QDir(folder).filePath(name));
                    // Qt reports the rights of the file's owner and, separately, those of the
                    // current user, so a file of mode 0600 shows all four flags here.
                    privateWhileWriting = info.permissions() == (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
                }
            }
            return row <= 2;
        }
        QVariant value(int) const override { return row; }
    } probe;
    probe.folder = dir.path();
    files::writeDbf(dir.filePath("outra.dbf"), probe);
    // Both flags start as false, so they also fail if the probe found no temporary at all.
    EXPECT_TRUE(probe.heldWhileWriting);
    // Owner-only while it is written; the finished export is readable by others.
    EXPECT_TRUE(probe.privateWhileWriting);
    EXPECT_TRUE(QFileInfo(dir.filePath("outra.dbf")).permissions() & QFile::ReadOther);
}

TEST(Xlsx, AWorkbookWrittenRowsInOrderKeepsEveryCell)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rascunho.xlsx");
    {
        files::XlsxSink sink(path, files::CellOrder::RowsInOrder);
        files::Workbook book(sink);
        // Row 2, column 7 is cell G2. It is written first because rows have to come in rising
        // order in this mode.
        book.cell(2, 7, QDateTime(QDate(2026, 1, 1), QTime(6, 0)));
        for (int r = 3; r < 1003; ++r)
            book.row(r, 1, {QStringLiteral("3A%1").arg(r), r, r + 0.25, kAccented, QVariant(), QDate(2026, 2, 1)});
        QString error;
        ASSERT_TRUE(book.save(&error)) << error.toStdString();
    }
    QProcess unzip;
    // The option -p sends the sheet's XML to standard output, so nothing is unpacked into the
    // folder.
    unzip.start("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
    ASSERT_TRUE(unzip.waitForFinished()) << "unzip is needed to read the workbook back";
    QXmlStreamReader xml(unzip.readAllStandardOutput());
    QMap<QString, QString> cells;  // reference: value, as the file holds it
    QString ref;
    while (!xml.atEnd()) {
        xml.readNext();
        // A cell element carries its reference, and the v or t element inside it carries the
        // value, so the reference is remembered until the text arrives.
        if (xml.isStartElement() && xml.name() == u"c")
            ref = xml.attributes().value("r").toString();
        else if (xml.isStartElement() && (xml.name() == u"v" || xml.name() == u"t"))
            cells[ref] += xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // One cell in row 2 and five for each of the thousand rows. The sixth value of a row is null
    // and must write no cell.
    ASSERT_EQ(cells.size(), 1 + 1000 * 5);
    // Workbooks keep a date as a count of days with the time as a fraction: 06:00 is a quarter of
    // a day. One month later is 31 more, 46054.
    EXPECT_EQ(cells.value("G2").toDouble(), 46023.25);  // 01/01/2026 06:00
    for (int r = 3; r < 1003; ++r) {
        const QString n = QString::number(r);
        ASSERT_EQ(cells.value("A" + n), QStringLiteral("3A%1").arg(r));
        ASSERT_EQ(cells.value("B" + n).toInt(), r);
        ASSERT_EQ(cells.value("C" + n).toDouble(), r + 0.25);
        ASSERT_EQ(cells.value("D" + n), kAccented);
        ASSERT_FALSE(cells.contains("E" + n));
        ASSERT_EQ(cells.value("F" + n).toDouble(), 46054);  // 01/02/2026
    }
}

TEST(Xlsx, ACellOutOfRowOrderFailsTheWorkbookInsteadOfGoingMissing)
{
    QTemporaryDir dir;
    files::XlsxSink sink(dir.filePath("x.xlsx"), files::CellOrder::RowsInOrder);
    files::Workbook book(sink);
    // Row 2 comes after row 3, which a sink that writes rows in order can no longer place. The
    // calls themselves report nothing, so the failure has to appear in save().
    book.cell(3, 1, 1).cell(2, 1, 2);
    QString error;
    EXPECT_FALSE(book.save(&error));
    EXPECT_FALSE(error.isEmpty());
}
