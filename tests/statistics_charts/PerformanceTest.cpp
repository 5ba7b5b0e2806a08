#include "ChartsFixture.h"
#include "app/ScreenCatalogue.h"
#include "platform/system/DataFolder.h"
#include "shell/Screens.h"
#include "shell/ShellWidgets.h"
#include "statistics/GraficoDesempenho.h"
#include "statistics/GraficoQualidadeAmostra.h"
#include "statistics/Graficos.h"
#include "statistics/RelGraficos.h"

#include <QAbstractAxis>
#include <QAbstractBarSeries>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>

using namespace murva;
using namespace murva::statistics;

namespace {

const QList<int> kQuotas{10, 20, 30, 40, 50, 60, 70, 80, 90, 5}; // 1000..9000, CCZ

class Performance : public test::ChartsFixture {
protected:
    // April 2024 quota of survey 1 (code 4), its laboratory code received
    // under it, samples typed round the month's end.
    void fillApril()
    {
        quota(4, 1, "4", 2024, kQuotas);
        quota(9, 2, "4", 2024, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}); // another survey's April
        labCode("1AB0001", 4);
        bulletin(1, 1000, "1AB0001", {{"numproto", 1}, {"dtentrega", test::at(2024, 4, 20)}});
        sample("1A1", 1, 1000, {{"dtdigsequencia", test::at(2024, 4, 30, 23, 59, 30)}});
        sample("1B1", 1, 1000, {{"dtdigsequencia", test::at(2024, 5, 1)}, {"confamostra", QVariant()}});
        // Sent in a protocol, not yet coded by the laboratory.
        bulletin(1, 3000, {}, {{"numproto", 2}, {"dtentrega", test::at(2024, 4, 30, 16)}});
        sample("3A1", 1, 3000, {{"dtdigsequencia", test::at(2024, 4, 1)}});
        // Sent, delivered in May.
        bulletin(1, 5000, {}, {{"numproto", 3}, {"dtentrega", test::at(2024, 5, 1)}});
        sample("5A1", 1, 5000, {{"dtdigsequencia", test::at(2024, 3, 28)}});
        bulletin(1, 0, {});
        sample("0A1", 1, 0, {{"dtdigsequencia", test::at(2024, 4, 10, 9)}});
        sample("0B1", 1, 0, {{"dtdigsequencia", test::at(2024, 4, 10, 9)}});
        bulletin(2, 1000, {}, {}, 2);
        sample("1A2", 2, 1000, {{"dtdigsequencia", test::at(2024, 4, 12)}}, 2); // another survey
    }
    QList<double> values(const chart::Chart *c, const QString &series) { return c->data().at(series).values(); }
    // A column of a printed table, row by row.
    QStringList printed(const report::Document &doc, const QString &item)
    {
        QStringList out;
        for (const report::PlacedItem *i : doc.pages.value(0).inBand("Detail"))
            if (i->name == item)
                out << i->text;
        return out;
    }
};

TEST_F(Performance, DistrictPageSetsQuotasBesideTypedAndSentInBarOrder)
{
    fillApril();
    TfrmGraficoDesempenho form;
    EXPECT_EQ(form.windowTitle(),
              "Gráficos de Desempenho - Baseado na data de digitação e no recebimento das amostras no laboratório.");
    EXPECT_EQ(form.Chart1->title(), "Desempenho do Distritos");
    form.cbbMes->setEditText("04 - Abril");
    form.BitBtn3->click();
    ASSERT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(form.Chart1->title(), "Abril");
    EXPECT_EQ(values(form.Chart1, "Series1"), QList<double>({10, 20, 30, 40, 50, 60, 70, 80, 90, 5}));
    EXPECT_EQ(form.Chart1->data().at("Series1").labels(),
              QStringList({"Quinelo", "Valdorel", "Leste", "Nordeste", "Noroeste", "Norte", "Oeste", "Lirandel",
                           "Campo Duriel", "CCZ"}));
    // 30/04 23:59:30 counts, 01/05 00:00 not; 2000 keeps its place with 0;
    // the central level is the tenth bar.
    EXPECT_EQ(values(form.Chart1, "Series2"), QList<double>({1, 0, 1, 0, 0, 0, 0, 0, 0, 2}));
    // Sent: the samples whose laboratory code is registered under April's
    // quota row; 3000's bulletin went out in a protocol but holds no code.
    EXPECT_EQ(values(form.Chart1, "Series3"), QList<double>({2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(form.Chart1->data().at("Series2").labels().join("").isEmpty());
    EXPECT_TRUE(form.Chart1->data().at("Series3").labels().join("").isEmpty());
    // No value marks over the bars, on either page.
    form.Chart1->sync();
    for (QAbstractSeries *series : form.Chart1->chart()->series())
        if (auto *b = qobject_cast<QAbstractBarSeries *>(series))
            EXPECT_FALSE(b->isLabelsVisible());
    EXPECT_FALSE(form.Chart2->data().marksVisible);
    // Shown at the window's size, every unit's name reads whole.
    form.show();
    QCoreApplication::processEvents();
    form.Chart1->sync();
    QCoreApplication::processEvents();
    ASSERT_FALSE(form.Chart1->chart()->axes(Qt::Horizontal).isEmpty());
    EXPECT_FALSE(form.Chart1->chart()->axes(Qt::Horizontal).first()->labelsTruncated());

    // The laboratory page: received under the quota, analysed = confirmed.
    form.PageControl1->setCurrentIndex(1);
    form.cbbMesG2->setCurrentIndex(4);
    form.BitBtn6->click();
    EXPECT_EQ(form.Chart2->title(), "Abril");
    EXPECT_EQ(values(form.Chart2, "Series4"), QList<double>({10, 20, 30, 40, 50, 60, 70, 80, 90, 5}));
    EXPECT_EQ(values(form.Chart2, "Series5"), QList<double>({2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(values(form.Chart2, "Series6"), QList<double>({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Performance, MissingMonthOrQuotaStopsTheUpdate)
{
    fillApril();
    TfrmGraficoDesempenho form;
    form.BitBtn3->click();
    EXPECT_EQ(dialogs->texts(), QStringList({"Falta selecionar o mês."}));
    dialogs->clear();
    form.cbbMes->setEditText("05 - Maio");
    form.BitBtn3->click();
    EXPECT_EQ(dialogs->texts(), QStringList({"Não ha dados a serem exibido!"}));
    EXPECT_TRUE(values(form.Chart1, "Series1").isEmpty());
    dialogs->clear();
    form.cbbMes->setEditText("x4");
    form.BitBtn3->click();
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().first().kind, ui::Kind::Error);
}

TEST_F(Performance, LeapYearFebruaryHoldsItsTwentyNinthDay)
{
    quota(2, 1, "2", 2024, kQuotas);
    bulletin(1, 5000, {});
    sample("5A1", 1, 5000, {{"dtdigsequencia", test::at(2024, 2, 29, 18)}});
    sample("5B1", 1, 5000, {{"dtdigsequencia", test::at(2024, 3, 1)}});
    TfrmGraficoDesempenho form;
    form.cbbMes->setEditText("02");
    form.BitBtn3->click();
    EXPECT_EQ(form.Chart1->title(), "Fevereiro");
    EXPECT_EQ(values(form.Chart1, "Series2").value(4), 1.0);
}

// The printed table under the chart tells the chart's month of the survey,
// whatever month the server's clock is in: its typed, sent and quota figures
// are the bars above it.
TEST_F(Performance, ThePrintedTableTellsTheChartsMonthAndFigures)
{
    clockAt(test::at(2025, 4, 25, 10)); // April of another year
    fillApril();
    TfrmGraficoDesempenho form;
    form.resize(900, 600);
    form.cbbMes->setEditText("04 - Abril");
    form.BitBtn3->click();
    form.BitBtn2->click();
    ASSERT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    ASSERT_EQ(documents.size(), 1);
    const report::Document &doc = documents.last();
    EXPECT_EQ(doc.pageId, QPageSize::Letter);
    EXPECT_EQ(doc.orientation, QPageLayout::Portrait);
    // Rows by codLMV as text: 0000, 10 (the laboratory, empty), 1000,
    // 11 (the central unit, empty), 2000 .. 9000.
    const auto asTable = [this, &form](const QString &series) {
        QStringList out;
        const QList<double> bars = values(form.Chart1, series);
        out << QString::number(bars.value(9)) << QString();
        for (int i = 0; i < 9; ++i) {
            out << QString::number(bars.value(i));
            if (i == 0)
                out << QString();
        }
        return out;
    };
    EXPECT_EQ(printed(doc, "CalAmostraDigitada"), asTable("Series2"));
    EXPECT_EQ(printed(doc, "CalAmostraEnviada"), asTable("Series3"));
    EXPECT_EQ(printed(doc, "CalCota"), asTable("Series1"));
    EXPECT_EQ(printed(doc, "CalAmostraEnviada"), QStringList({"0", "", "2", "", "0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(printed(doc, "CalAmostraDigitada"), QStringList({"2", "", "1", "", "0", "1", "0", "0", "0", "0", "0", "0"}));

    // A month without a quota empties the chart, and its table prints 0.
    form.cbbMes->setEditText("07 - Julho");
    form.BitBtn3->click();
    form.BitBtn2->click();
    ASSERT_EQ(documents.size(), 2);
    EXPECT_EQ(printed(documents.last(), "CalAmostraDigitada"),
              QStringList({"0", "", "0", "", "0", "0", "0", "0", "0", "0", "0", "0"}));
}

// "&Imprimir": the chart as GRAFICO1.BMP in the data folder's Bin (created
// when missing), under the district table; before any update the table, like
// the chart, holds no figure but 0, whatever the clock's month holds.
TEST_F(Performance, PrintSavesTheBitmapAndPutsItUnderTheDistrictTable)
{
    clockAt(test::at(2024, 6, 10, 15));
    quota(6, 2, "6", 2024, kQuotas); // the month's quota, of whatever survey
    bulletin(1, 4000, "4JN0001", {{"numproto", 3}, {"dtentrega", test::at(2019, 6, 2)}});
    sample("4A1", 1, 4000, {{"dtdigsequencia", test::at(2023, 6, 5)}});
    sample("4B1", 1, 4000, {{"dtdigsequencia", test::at(2024, 7, 5)}});
    ASSERT_FALSE(QDir(home->path() + "/Bin").exists());

    TfrmGraficoDesempenho form;
    form.resize(900, 600);
    form.BitBtn2->click(); // before any update: the empty chart under its design title
    ASSERT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    const QString bmp = QDir(sys::binFolder()).filePath("GRAFICO1.BMP");
    ASSERT_TRUE(QFile::exists(bmp));
    QImageReader reader(bmp);
    EXPECT_EQ(reader.format(), "bmp");
    EXPECT_EQ(reader.read().size(), form.Chart1->size());

    ASSERT_EQ(shownReports, QStringList({"TfrmRelGraficoInformacao2"}));
    const report::Page &page = documents.last().pages.value(0);
    const report::PlacedItem *img = page.find("QRImage1");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->band, "PageFooter");
    EXPECT_FALSE(img->image.isNull());
    EXPECT_FALSE(img->keepAspect);

    QStringList order, typed, sent, quotas;
    for (const report::PlacedItem *i : page.inBand("Detail")) {
        if (i->name == "qrdDescricao")
            order << i->text;
        else if (i->name == "CalAmostraDigitada")
            typed << i->text;
        else if (i->name == "CalAmostraEnviada")
            sent << i->text;
        else if (i->name == "CalCota")
            quotas << i->text;
    }
    // Rows by codLMV as text: 0000, 10 (the laboratory, empty), 1000, 11 ...
    ASSERT_EQ(order.size(), 12);
    EXPECT_EQ(order.value(0), "NAVU CENTRAL / CCZ");
    EXPECT_EQ(order.value(1), "KRVE(Laboratório)");
    EXPECT_EQ(order.value(2), "D. S. QUINELO");
    const QStringList zeros{"0", "", "0", "", "0", "0", "0", "0", "0", "0", "0", "0"};
    EXPECT_EQ(typed, zeros);
    EXPECT_EQ(sent, zeros);
    EXPECT_EQ(quotas, zeros);
}

TEST_F(Performance, PrintShowsTheErrorAndNoReportWhenTheBitmapCannotBeWritten)
{
    home->write("Bin", "not a folder");
    TfrmGraficoDesempenho form;
    form.BitBtn2->click();
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().first().kind, ui::Kind::Error);
    EXPECT_TRUE(shownReports.isEmpty());
}

// The calendar screen: month of any year and any survey; both charts drawn
// at show and at each month change.
TEST_F(Performance, CalendarChartsCountByMonthOfAnyYear)
{
    gStatusInquerito = "Inquérito aberto";
    quota(40, 3, "4", 2006, kQuotas);
    quota(50, 3, "5", 2006, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
    // Delivered in April 2019 with protocol and laboratory code: received 2,
    // analysed the confirmed one typed in April.
    bulletin(1, 1000, "1AB0001", {{"numproto", 1}, {"dtentrega", test::at(2019, 4, 2)}}, 7);
    sample("1A1", 1, 1000, {{"dtdigsequencia", test::at(2019, 4, 1)}}, 7);
    sample("1B1", 1, 1000, {{"dtdigsequencia", test::at(2019, 4, 1)}, {"confamostra", QVariant()}}, 7);
    bulletin(1, 0, {}, {{"dtentrega", test::at(2020, 5, 3)}});
    sample("0A1", 1, 0, {{"dtdigsequencia", test::at(2021, 5, 9)}});

    TfrmGraficos form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Gráficos - Usuário Logado: MARIA ");
    EXPECT_EQ(form.StatusBar1->panelText(0), "0000 - NAVU CENTRAL / CCZ");
    EXPECT_EQ(form.StatusBar1->panelText(1), "Inquérito aberto");
    EXPECT_EQ(form.mtcCalendario->selectedDate(), QDate(2006, 4, 11));
    EXPECT_EQ(form.mtcCalendario->minimumDate(), QDate(2006, 1, 1));
    EXPECT_EQ(form.mtcCalendario->maximumDate(), QDate(2006, 12, 31));

    EXPECT_EQ(values(form.Chart1, "Series1"), QList<double>({10, 20, 30, 40, 50, 60, 70, 80, 90, 5}));
    EXPECT_EQ(values(form.Chart1, "Series2"), QList<double>({2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(form.Chart1->data().at("Series2").labels().value(0), "1000 - D.S.Quinelo");
    EXPECT_EQ(form.Chart1->data().at("Series2").labels().value(9), "");
    EXPECT_EQ(values(form.Chart1, "Series3"), QList<double>({2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(form.Chart2->data().at("Series4").labels().value(0), "D.S.Quinelo");
    EXPECT_EQ(values(form.Chart2, "Series5"), QList<double>({2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(values(form.Chart2, "Series6"), QList<double>({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    form.mtcCalendario->setCurrentPage(2006, 5);
    EXPECT_EQ(form.mtcCalendario->selectedDate(), QDate(2006, 5, 11));
    EXPECT_EQ(values(form.Chart1, "Series1"), QList<double>(10, 7));
    EXPECT_EQ(values(form.Chart1, "Series2"), QList<double>({0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(form.Chart1->data().at("Series2").labels().value(9), "0000 - CCZ");
    EXPECT_EQ(values(form.Chart2, "Series5"), QList<double>(10, 0)); // no protocol
    EXPECT_EQ(values(form.Chart2, "Series4"), QList<double>(10, 7));

    // Each page prints its own chart through its own bitmap and table.
    clockAt(test::at(2024, 4, 20));
    form.BitBtn2->click();
    form.BitBtn1->click();
    EXPECT_EQ(shownReports, QStringList({"TfrmRelGraficoInformacao3", "TfrmRelGraficoInformacao2"}));
    EXPECT_TRUE(QFile::exists(QDir(sys::binFolder()).filePath("GRAFICO2.BMP")));
    EXPECT_TRUE(QFile::exists(QDir(sys::binFolder()).filePath("GRAFICO1.BMP")));
    QStringList received, analysed;
    for (const report::PlacedItem *i : documents.first().pages.value(0).inBand("Detail")) {
        if (i->name == "CalAmostraRecebida")
            received << i->text;
        else if (i->name == "CalAmostraAnalisada")
            analysed << i->text;
    }
    EXPECT_EQ(documents.first().pageId, QPageSize::Letter);
    EXPECT_EQ(documents.first().orientation, QPageLayout::Portrait);
    EXPECT_EQ(received.value(2), "2");
    EXPECT_EQ(analysed.value(2), "1");
    // The calendar screen's district table: the clock's month of any year
    // and survey, the quota row of the clock's year.
    EXPECT_EQ(printed(documents.last(), "CalAmostraDigitada").value(2), "2");
    EXPECT_EQ(printed(documents.last(), "CalAmostraEnviada").value(2), "2");
    EXPECT_EQ(printed(documents.last(), "CalCota").value(2), "0");

    // The tool bar's preview of the active page's chart.
    QString preview;
    ui::setModalHandler([&](QDialog &d) {
        preview = d.objectName();
        return int(QDialog::Rejected);
    });
    form.actImprimirGraficoChart1->trigger();
    EXPECT_EQ(preview, "frmVisualizarGrafico");
}

// A chart screen opens on the month its first page charts, not on the chart
// or its "3D" box: the month typed first lands there.
TEST_F(Performance, ChartScreensOpenOnTheChoiceOfTheirFirstPage)
{
    const auto abre = [](QDialog &f, QWidget *escolha) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QWidget *foco = f.focusWidget();
        EXPECT_TRUE(foco && (foco == escolha || escolha->isAncestorOf(foco)))
            << (foco ? foco->objectName().toStdString() : "none");
    };
    {
        SCOPED_TRACE("performance");
        TfrmGraficoDesempenho f;
        abre(f, f.cbbMes);
        QTest::keyClicks(f.focusWidget(), "04");
        EXPECT_TRUE(f.cbbMes->currentText().startsWith("04")) << f.cbbMes->currentText().toStdString();
        EXPECT_TRUE(f.CheckBox1->isChecked());
    }
    {
        SCOPED_TRACE("sample quality");
        TfrmGraficoQualidadeAmostra f;
        abre(f, f.cbbMesGrafico1);
    }
}

TEST_F(Performance, TheCatalogueOpensTheChartScreens)
{
    app::registerScreens();
    QStringList opened;
    ui::setModalHandler([&](QDialog &d) {
        opened << d.objectName();
        return int(QDialog::Rejected);
    });
    for (const char *screen : {"TfrmGraficoQualidadeAmostra", "TfrmGraficoDesempenho", "TfrmGraficos"}) {
        SCOPED_TRACE(screen);
        shell::ScreenRequest r;
        r.screen = QString::fromLatin1(screen);
        EXPECT_TRUE(shell::openScreen(r)) << screen;
    }
    EXPECT_EQ(opened, QStringList({"frmGraficoQualidadeAmostra", "frmGraficoDesempenho", "frmGraficos"}));
    bool listed = false;
    for (const app::CatalogueEntry &e : app::catalogue())
        listed = listed || e.screen == "TfrmGraficos";
    EXPECT_TRUE(listed);
}

} // namespace
