// Rows copied out of a query print alike on both engines.
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/Pages.h"

#include <QBuffer>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace murva;
using namespace murva::report;

TEST(ReportRows, QueryRowsPrintMasksDatesAndPicturesOnEitherEngine)
{
    test::TestDatabase tdb;
    QSqlDatabase db = tdb.db();
    // The dialect supplies what differs between the engines: the type of the picture column and
    // the form in which dates are bound.
    const db::Dialect d = db::Dialect::of(db);
    db::executeDirect(db, "CREATE TABLE rel_teste (codigo INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(30), "
                    "valor NUMERIC(12,2), dtcoleta DATE, dtconf TIMESTAMP, foto " + d.blobType() + ")");
    // Width and height differ, so swapped dimensions would show in the size check.
    QImage img(12, 7, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    db::execute(db, "INSERT INTO rel_teste (codigo, Nome, valor, dtcoleta, dtconf, foto) "
                    "VALUES (:c, :n, :v, :d, :t, :f)",
                {{"c", 1}, {"n", "REX"}, {"v", 1234.5}, {"d", d.bindable(QDate(2024, 3, 5))},
                 {"t", d.bindable(QDateTime(QDate(2024, 3, 6), QTime(9, 30, 0)))}, {"f", png}});
    // The second row leaves both dates and the picture NULL, to see how absent values print.
    db::execute(db, "INSERT INTO rel_teste (codigo, Nome, valor) VALUES (:c, :n, :v)",
                {{"c", 2}, {"n", "LULU"}, {"v", 0.5}});

    db::Query q(db, "SELECT codigo, Nome, valor, dtcoleta, dtconf, foto FROM rel_teste ORDER BY codigo");
    q.exec();
    const Rows rows = Rows::fromQuery(q.raw());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.value(0, "NOME").toString(), QStringLiteral("REX")); // any case finds the column

    Report rep;
    Band &det = rep.band(BandKind::Detail, 20);
    det.field({0, 0, 20, 5}, "Nome");
    det.field({20, 0, 30, 5}, "valor", "#,##0.00");
    // In this mask mm is the month, unlike in Qt's own formats: 5 March 2024 prints as 05/03/2024.
    // The next field has no mask and shows the default form, date and time to the second.
    det.field({50, 0, 30, 5}, "dtcoleta", "dd/mm/yyyy");
    det.field({80, 0, 40, 5}, "dtconf");
    det.pictureField({120, 0, 20, 15}, "foto");
    // 1234.5 and 0.5 add up to 1235, printed as 1.235,00.
    rep.band(BandKind::Summary, 5).aggregate({20, 0, 30, 5}, AggregateKind::Sum, "valor", "#,##0.00", "qrxSoma");
    rep.setRows(rows);
    const Document doc = rep.run();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page &page = doc.pages[0];
    QStringList texts;
    QList<QSize> pictures;
    // Both rows' items come in one sequence; pictures are set apart so that the texts can be
    // compared as a single list.
    for (const PlacedItem *it : page.inBand("Detail")) {
        if (it->kind == ItemKind::Picture)
            pictures << it->image.size();
        else
            texts << it->text;
    }
    // Four texts a row, in the order the fields were added. The NULL dates still place an item,
    // with empty text, so the list has eight entries and not six.
    EXPECT_EQ(texts, (QStringList{"REX", "1.234,50", "05/03/2024", "06/03/2024 09:30:00", "LULU", "0,50", "", ""}));
    EXPECT_EQ(pictures, (QList<QSize>{QSize(12, 7), QSize(0, 0)})); // no picture stored: none printed
    EXPECT_EQ(test::text(page, "qrxSoma"), QStringLiteral("1.235,00"));
}
