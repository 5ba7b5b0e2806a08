// "Controle de Amostras": the two charts as data, the control centre's memo,
// the hidden pages' actions and the list's popup.
#include "laboratory/DesempenhoDistrito.h"
#include "laboratory/LaboratoryScreens.h"
#include "laboratory/LaudoPositivo.h"
#include "shell/TextHelpers.h"
#include "tests/laboratory_followup/FollowUpFixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>

using namespace murva;
using namespace murva::laboratory;

namespace {

using murva::shell::S;

// Checks the sample-control figures twice: first as plain chart data from ControleAmostras, then
// through the TfrmDesempenhoDistrito screen with its charts, trees and dog list. The entregue
// helper writes a bulletin and its samples, and its protocol and laboratory code decide at which
// stage the samples are counted or shown. Tests then update single samples to confirm them or give
// them a result. The trees and the dog list also depend on the user's district in gNridedis, so a
// test sets that global before triggering the action again.
class ControlChartsTest : public test::FollowUpFixture {
protected:
    // A bulletin delivered on the date, with `n` samples.
    void entregue(int bulletin, int district, const QDate &entrega, int n, const QVariant &protocolo,
                  const QVariant &codlab, int numinca = 1)
    {
        exec("INSERT INTO qe701041 (numboletim, numdistrito, numinca, numproto, dtentrega, codlab)"
             " VALUES (:b, :d, :i, :p, :e, :l)",
             {{"b", bulletin}, {"d", district}, {"i", numinca}, {"p", protocolo}, {"e", QDateTime(entrega, QTime(9, 0))},
              {"l", codlab}});
        // Codes join the district's thousands digit, a letter and the bulletin: bulletin 3 of
        // district 3000 with four samples gives 3A3 to 3D3, and district 0 gives codes such as
        // 0A4. The tests' UPDATE statements rely on this pattern.
        for (int s = 0; s < n; ++s)
            amostra(QStringLiteral("%1%2%3").arg(district / 1000).arg(QChar('A' + s)).arg(bulletin), bulletin, district,
                    {}, numinca);
    }
};

TEST_F(ControlChartsTest, ChartsCountByDistrictMonthAndStage)
{
    const ControleAmostras c(db());
    // No quota row: the quota series reads 0.
    EXPECT_EQ(c.cotas(), QList<int>(10, 0));
    // Every quota differs, so a swapped column would show up. The series keeps the order 1000 to
    // 9000, with the control centre last.
    exec("INSERT INTO qe701047 (CodigoCota, numinca, cota1000, cota2000, cota3000, cota4000, cota5000, cota6000, cota7000,"
         " cota8000, cota9000, cotaCCZ) VALUES (1, 1, 10, 20, 30, 40, 50, 60, 70, 80, 90, 5)");
    entregue(1, 1000, QDate(2024, 1, 10), 3, {}, {});          // typed, January
    entregue(2, 1000, QDate(2023, 1, 20), 2, 5, {});           // sent, January of another year
    entregue(3, 3000, QDate(2024, 2, 3), 4, 6, "3FV1");        // February: not in the district chart
    entregue(4, 0, QDate(2024, 1, 5), 1, 7, "0JA1");           // the control centre
    chart::ChartData d;
    c.graficoDistritos(d);
    // Typed samples for district 1000 are 3 + 2 = 5, as January counts whatever the year. Only
    // bulletin 2 has a protocol, so 2 are sent. The control centre's single sample fills the last
    // place of both series.
    EXPECT_EQ(d.at("Series1").values(), QList<double>({10, 20, 30, 40, 50, 60, 70, 80, 90, 5}));
    EXPECT_EQ(d.at("Series2").values(), QList<double>({5, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(d.at("Series3").values(), QList<double>({2, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(d.at("Series1").title, "Total de Amostra");
    EXPECT_EQ(d.at("Series2").title, "Amostra Digitada");
    EXPECT_EQ(d.at("Series2").labels().first(), "1000 - D.S.Quinelo");
    EXPECT_EQ(d.at("Series2").labels().last(), "0000 - CCZ");
    EXPECT_EQ(d.categories().first(), "D.S.Quinelo");
    EXPECT_EQ(d.categories().last(), "CCZ");

    // The laboratory chart of February: received, and analysed with a result.
    exec("UPDATE qe701042 SET resultamostra = 'NR' WHERE codamostra IN ('3A3', '3B3')");
    // A result of blanks must not count as analysed. Of the four samples received in February, 3A3
    // and 3B3 have a result, 3C3 has blanks and 3D3 has none, so the chart shows 4 received and 2
    // analysed.
    exec("UPDATE qe701042 SET resultamostra = '  ' WHERE codamostra = '3C3'");
    chart::ChartData l;
    c.graficoLaboratorio(l, 2);
    EXPECT_EQ(l.at("Series2").title, "Amostra Recebida");
    EXPECT_EQ(l.at("Series2").values(), QList<double>({0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(l.at("Series3").title, "Amostra Analisada");
    EXPECT_EQ(l.at("Series3").values(), QList<double>({0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));

    // The memo repeats the last place of the three district series: quota 5, typed 1, sent 1. The
    // spacing and the closing line of one blank are part of the expected text.
    EXPECT_EQ(c.memo(), QStringList({"CCZ", "Cota Total: 5 ", "Amostra Digitadas:1 ", "Amostra Enviada: 1 ", " "}));
}

TEST_F(ControlChartsTest, ScreenShowsTheLaboratoryPageWithInertControls)
{
    TfrmDesempenhoDistrito f;
    f.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.windowTitle(), S("Controle de Amostras - Usuário Logado: MARIA "));
    EXPECT_FALSE(f.pgcPrincipal->isTabVisible(f.pgcPrincipal->indexOf(f.tabMovimentacao)));
    EXPECT_FALSE(f.pgcPrincipal->isTabVisible(f.pgcPrincipal->indexOf(f.tabCaesCCZ)));
    EXPECT_EQ(f.pgcPrincipal->currentWidget(), f.tabLaboratorio);
    // The expected month comes from the database server's clock, not the local one, because the
    // two may differ around a month's end.
    EXPECT_EQ(f.mes(), db::serverNow(db()).date().month());
    EXPECT_TRUE(f.chtGeral->data().horizontalBars);
    EXPECT_EQ(f.chtGeral->data().legend, chart::LegendPlace::Bottom);
    EXPECT_EQ(f.chtGeral->data().series.size(), 3u);
    EXPECT_EQ(f.chtGeral2->data().at("Series1").points.size(), 10);
    // No quota or sample has been added here, so the figures read 0 instead of being left out.
    EXPECT_EQ(f.memDesempenhoLab->toPlainText(), "CCZ\nCota Total: 0 \nAmostra Digitadas:0 \nAmostra Enviada: 0 \n ");
    EXPECT_EQ(f.ctlGeral.zoom->value(), 108);
    EXPECT_EQ(f.ctlGeral.rotacao->value(), 340);
    EXPECT_EQ(f.ctlGeral.elevacao->value(), 360);
    f.ctlGeral.zoom->setValue(150);
    // Each group of bars drives its own chart: ctlGeral feeds chtGeral and ctlGeral2 feeds
    // chtGeral2.
    f.ctlGeral2.horizontal->setValue(12);
    f.ctlGeral2.rotacao->setValue(20);
    EXPECT_EQ(f.chtGeral->data().zoomPercent, 150);
    EXPECT_EQ(f.chtGeral2->data().horizontalOffset, 12);
    EXPECT_EQ(f.chtGeral2->data().rotation, 20);
    // The bars turn the chart's plane.
    f.chtGeral2->sync();
    // Kept as a copy, so the later comparison is with the old state. Rotation stays at 20 while
    // elevation moves to 330, so the difference comes from elevation alone.
    const QTransform turned = f.chtGeral2->transform();
    EXPECT_FALSE(turned.isIdentity());
    f.ctlGeral2.elevacao->setValue(330);
    f.chtGeral2->sync();
    EXPECT_NE(f.chtGeral2->transform(), turned);
    f.actImprimir->trigger();
    f.actAjuda->trigger();
    EXPECT_EQ(dialogs->texts(), QStringList({"Em desenvolvimento.", "Em desenvolvimento."}));
}

TEST_F(ControlChartsTest, HiddenPagesTreesAndTheDestinationPopup)
{
    // A district bulletin sent, one received with an unconfirmed sample, one
    // confirmed positive without destination; another district's.
    entregue(1, 1000, QDate(2024, 1, 10), 1, 5, {});
    // Creates samples 1A2 and 1B2 with a laboratory code, which puts the bulletin at the received
    // stage and out of the first tree. Confirming 1A2 below moves it on to the destination tree
    // and leaves 1B2 behind.
    entregue(2, 1000, QDate(2024, 1, 10), 2, 6, "1JA1");
    exec("UPDATE qe701042 SET confamostra = 'OK', resultamostra = 'PO', nomecao = 'REX' WHERE codamostra = '1A2'");
    entregue(3, 2000, QDate(2024, 1, 10), 1, 7, {});
    TfrmDesempenhoDistrito f;
    f.show();
    QCoreApplication::processEvents();
    f.actDistrito->trigger();
    ASSERT_EQ(f.tvwDistrito->topLevelItemCount(), 1);
    EXPECT_EQ(f.tvwDistrito->topLevelItem(0)->text(0), S("Protocolo: nº: 5"));
    EXPECT_EQ(f.tvwDistrito->topLevelItem(0)->child(0)->text(0), S("Boletim nº: 1"));
    // The tree nests protocol, bulletin and sample. This dog has no name, so the text stops after
    // the dash; with a name it reads like "1A2 - REX" further down.
    EXPECT_EQ(f.tvwDistrito->topLevelItem(0)->child(0)->child(0)->text(0), S("Amostra nº: 1A1 - "));
    f.actLaboratorio->trigger();
    ASSERT_EQ(f.tvwLaboratorio->topLevelItemCount(), 1);
    EXPECT_EQ(f.tvwLaboratorio->topLevelItem(0)->child(0)->childCount(), 1); // the confirmed one is not shown
    f.actDistrito2->trigger();
    ASSERT_EQ(f.tvwDistrito2->topLevelItemCount(), 1);
    QTreeWidgetItem *po = f.tvwDistrito2->topLevelItem(0)->child(0)->child(0);
    EXPECT_EQ(po->text(0), S("Amostra nº: 1A2 - REX"));
    EXPECT_EQ(po->data(0, Qt::UserRole + 2).toInt(), 3);
    // A central user sees every district.
    gNridedis = QStringLiteral("0");
    f.actDistrito->trigger();
    // Protocols 5 and 7 make two. A tree that kept its earlier item would show three, so this also
    // proves that the action refills it from empty.
    EXPECT_EQ(f.tvwDistrito->topLevelItemCount(), 2);

    // The control centre's positive dogs collected for the user's district.
    gNridedis = QStringLiteral("1000");
    entregue(9, 0, QDate(2024, 1, 10), 1, 8, "0JA1");
    // The bulletin belongs to district 0, so CCZDistrito is what ties the dog to the user's
    // district 1000.
    exec("UPDATE qe701042 SET confamostra = 'OK', resultamostra = 'PO', CCZDistrito = 1000 WHERE codamostra = '0A9'");
    f.actInicializaListView->trigger();
    ASSERT_EQ(f.ListView->topLevelItemCount(), 1);
    EXPECT_EQ(f.ListView->topLevelItem(0)->text(0), "0A9");
    EXPECT_EQ(f.ListView->topLevelItem(0)->text(4), "PO");
    // Nothing selected: the command does nothing.
    registerLaboratoryScreens();
    QString handed;
    // Stands in for the user when the dialog opens and records the sample code it was given. The
    // reference cast throws if some other dialog appears.
    onModal([&](QDialog &d) {
        auto &l = dynamic_cast<TfrmLaudoPositivo &>(d);
        handed = l.txtcodamostra->text();
        return 0;
    });
    f.actDestinoAnimal->trigger();
    // Still empty because the handler never ran, which shows that no dialog opened. The same
    // variable is filled once a row is current.
    EXPECT_TRUE(handed.isEmpty());
    f.ListView->setCurrentItem(f.ListView->topLevelItem(0));
    f.actDestinoAnimal->trigger();
    EXPECT_EQ(handed, "0A9");
    f.actIcones->trigger();
    // The icon list is a separate widget, so it is given its own current row before the selected
    // sample is read.
    f.ListViewIcones->setCurrentRow(0);
    EXPECT_EQ(f.amostraSelecionada(), "0A9");
}

} // namespace
