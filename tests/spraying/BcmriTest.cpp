/*
 * Tests the BCMRI spraying bonus from the arithmetic up to the screens. Figures are held in
 * hundredths; calcularBcmri turns bulletins and houses into one line per agent, and those lines
 * feed the printed report and two workbooks. The fixture seeds the weights and runs the
 * computation, while the tests on it add their own bulletins with bol and houses with casa. Screen
 * tests swap the workbook sink, the desktop opener or the modal handler for local recorders, so no
 * real file or dialog is needed, and the sink and opener must be reset before those locals go
 * away.
 */
#include "platform/files/Workbook.h"
#include "spraying/Bcmri.h"
#include "spraying/BcmriSaidas.h"
#include "spraying/BirrifacaoPesquisa3.h"
#include "spraying/SelAgenteBCMRI.h"
#include "spraying/SelRelBCMRI.h"
#include "tests/spraying/SprayingData.h"
#include "tests/support/Pages.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace murva;
using namespace murva::spraying;

namespace {
// The weights are fixed here so that expected figures can be worked out by hand: an intra house is
// worth 0,25, a peri house 0,75 and a house with both 1.
class Bonus : public test::SprayingDataFixture {
protected:
    void SetUp() override
    {
        SprayingDataFixture::SetUp();
        // Clears whatever weights the base fixture may hold, so that each name has exactly one row
        // after the insert.
        exec("DELETE FROM parametro WHERE nome_parametro IN ('intra', 'peri', 'periIntra')");
        exec("INSERT INTO parametro (nome_parametro, valor_parametro) VALUES "
             "('intra', '0.25'), ('peri', '0.75'), ('periIntra', '1')");
        exec("UPDATE qe701006 SET BM = 'BM77' WHERE cdauxsan = 77");
    }
    // Runs the computation over 10 to 20 May 2023, the period the bulletins of the search tests
    // fall in. The filter is passed on as a bare pointer and stays null when a test gives none.
    QList<LinhaBcmri> calcula(VarianteBcmri v, int distrito = 4000, const FiltroBorrifacao *f = nullptr)
    {
        ParametrosBcmri p;
        p.variante = v;
        p.distrito = distrito;
        p.inicio = QDate(2023, 5, 10);
        p.fim = QDate(2023, 5, 20);
        p.filtro = f;
        return calcularBcmri(db(), p);
    }
};
} // namespace

TEST(BcmriDecimais, HundredthsRoundHalfAwayFromZeroAndPrintShortest)
{
    EXPECT_EQ(centesimosDeTexto("0.25"), 25);
    EXPECT_EQ(centesimosDeTexto("1"), 100);
    EXPECT_EQ(centesimosDeTexto("0,5"), std::nullopt) << "a decimal comma is no number for the database";
    // 12,5 hundredths is a tie and goes up to 13. Rounding to the even neighbour would give 12.
    EXPECT_EQ(centesimosDeTexto("0.125"), 13);
    EXPECT_EQ(centesimosDeTexto("abc"), std::nullopt);
    EXPECT_EQ(centesimosDeTexto(""), std::nullopt);
    EXPECT_EQ(divideCentesimos(25, 2), 13);
    EXPECT_EQ(divideCentesimos(500, 3), 167);
    // The tie -12,5 goes to -13, away from zero. Adding a half and rounding down would give -12.
    EXPECT_EQ(divideCentesimos(-25, 2), -13);
    EXPECT_EQ(textoCentesimos(300), "3");
    // Reading takes a decimal point, but printing uses a comma and drops trailing zeros, so 250
    // becomes 2,5 and the printed text cannot be fed back to centesimosDeTexto.
    EXPECT_EQ(textoCentesimos(250), "2,5");
    EXPECT_EQ(textoCentesimos(75), "0,75");
    EXPECT_EQ(textoCentesimos(13), "0,13");
}

TEST(BcmriWrapText, BreaksAfterTheLastBlankOrHyphenKeepingQuotesAndBreaks)
{
    // One wrapping case: the text, the widest line allowed in characters, and the result with its
    // breaks as CR LF.
    struct Caso {
        const char *texto;
        int coluna;
        const char *esperado;
    };
    // The blank or hyphen stays at the end of the line it closes and counts towards the width:
    // "Peri e intra " is exactly 13 characters. Blanks beyond the column are dropped, so "um
    // dois" at 4 keeps two of its four. A word or quoted stretch longer than the column stays
    // whole, and a break already in the text starts the count again.
    const Caso casos[] = {
        {"MÉDIA DOS RESULTADOS DA EQUIPE: 12,34  ", 36, "MÉDIA DOS RESULTADOS DA EQUIPE: \r\n12,34  "},
        {"Dias trabalhados", 10, "Dias \r\ntrabalhados"},
        {"Peri e intra domicílio", 13, "Peri e intra \r\ndomicílio"},
        {"Imóveis borrifados p/BCMRI", 20, "Imóveis borrifados \r\np/BCMRI"},
        {"abc-defghij", 6, "abc-\r\ndefghij"},
        {"um    dois", 4, "um  \r\ndois"},
        {"curto", 10, "curto"},
        {"semquebrapossivel", 5, "semquebrapossivel"},
        {"a \"b c d e f\" g", 4, "a \r\n\"b c d e f\" \r\ng"},
        {"linha um\r\nlinha dois", 40, "linha um\r\nlinha dois"},
        {"aa bb\r\ncc dd ee", 6, "aa bb\r\ncc dd \r\nee"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(WrapText(QString::fromUtf8(c.texto), c.coluna), QString::fromUtf8(c.esperado)) << c.texto;
    }
}

TEST_F(Bonus, WeightedCountAndMeanInHundredthsWithTheSearchsIncidents)
{
    bol({1, QDate(2023, 5, 11)});
    bol({2, QDate(2023, 5, 12)});
    casa(1, "A1", 0);     // intra
    // A house with no sprayed unit and a reason still counts as visited and adds its day, which
    // lowers the mean without adding to the weighted figure.
    casa(2, "A2", -1, 0); // closed, on a second day
    // Bulletins the search variant leaves out: another incident.
    bol({3, QDate(2023, 5, 13), 78, "19/2023", 1, 4000, 2});
    casa(3, "B1", 2);
    // An agent missing from the users.
    bol({4, QDate(2023, 5, 13), 55, "19/2023", 1, 4000, QVariant()});
    casa(4, "C1", 1);

    const QList<LinhaBcmri> p = calcula(VarianteBcmri::Pesquisa);
    // Agent 78 is left out by the incident. Lines are ordered by name, so 55 with its empty name
    // precedes MARIA.
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p.at(0).nome, "") << "a code missing from the users has an empty name, first";
    EXPECT_EQ(p.at(0).codigo.toInt(), 55);
    EXPECT_EQ(p.at(0).bm, "");
    EXPECT_EQ(textoCentesimos(*p.at(0).ponderado), "0,75");
    const LinhaBcmri &m = p.at(1);
    EXPECT_EQ(m.nome, "MARIA");
    EXPECT_EQ(m.bm, "BM77");
    EXPECT_EQ(m.dias, 2);
    EXPECT_EQ(m.visitados, 2);
    EXPECT_EQ(m.intra, 1);
    EXPECT_EQ(m.fechada, 1);
    EXPECT_EQ(m.trabalhado, 1) << "worked: no reason and a sprayed unit";
    EXPECT_EQ(textoCentesimos(*m.ponderado), "0,25");
    // 25 hundredths over two days is 12,5, rounded to 13.
    EXPECT_EQ(textoCentesimos(*m.media), "0,13");

    // The dialog admits the other incidents and counts days only of items
    // with a sprayed unit and a reason other than 0 and 1.
    const QList<LinhaBcmri> d = calcula(VarianteBcmri::Dialogo);
    // MARIA drops out and JOAO comes in, while 55, whose bulletin has a null in the last field,
    // appears in both variants.
    ASSERT_EQ(d.size(), 2);
    EXPECT_EQ(d.at(0).codigo.toInt(), 55);
    EXPECT_EQ(d.at(1).nome, "JOAO");
    EXPECT_EQ(d.at(1).periIntra, 1);
    EXPECT_EQ(d.at(1).dias, 0);
    // With no day counted the mean is a real zero, neither a division by zero nor an empty value.
    EXPECT_EQ(*d.at(1).media, 0);
    EXPECT_TRUE(d.at(1).bm.isEmpty());
}

TEST_F(Bonus, DaysAddUpOverOperationsAndAMissingWeightEmptiesTheFigures)
{
    bol({1, QDate(2023, 5, 11)});
    // The same sheet number, date and agent, but operation 2; the second casa below is tied to it
    // by its own last argument.
    bol({1, QDate(2023, 5, 11), 77, "19/2023", 2});
    casa(1, "A1", 2);
    casa(1, "A1", 2, -1, 1, "X", 2);
    QList<LinhaBcmri> p = calcula(VarianteBcmri::Pesquisa);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p.at(0).dias, 2) << "one date in two operations counts twice";
    // Two houses with both parts weigh 1 each: 2,00 over 2 days gives 1.
    EXPECT_EQ(textoCentesimos(*p.at(0).media), "1");

    // Neither house is peri alone, yet losing that weight empties both figures: the three weights
    // are needed together, whatever the agent sprayed.
    exec("DELETE FROM parametro WHERE nome_parametro = 'peri'");
    p = calcula(VarianteBcmri::Pesquisa);
    EXPECT_FALSE(p.at(0).ponderado.has_value());
    EXPECT_FALSE(p.at(0).media.has_value());
    // A weight the database cannot read as a number stops the computation.
    for (const char *peso : {"meio", "0,5"}) {
        SCOPED_TRACE(peso);
        // Removes the weight left by the previous pass, so that the one under test is the sole
        // row.
        exec("DELETE FROM parametro WHERE nome_parametro = 'peri'");
        exec("INSERT INTO parametro (nome_parametro, valor_parametro) VALUES ('peri', :v)", {{"v", peso}});
        EXPECT_THROW(calcula(VarianteBcmri::Pesquisa), std::runtime_error);
    }
}

TEST_F(Bonus, TheReportCoversTheTickedAgentsAndClosesTheSearch)
{
    bol({1, QDate(2023, 5, 11)});
    casa(1, "A1", 2);
    bol({2, QDate(2023, 5, 12), 78});
    casa(2, "A2", 0);
    bol({3, QDate(2023, 5, 12), 55});
    casa(3, "A3", 1);
    casa(3, "A4", 1);

    auto *f = new TfrmBirrifacaoPesquisa3;
    // The report closes the form, and the test reads its filter and chosen agents afterwards.
    // Without this the close would delete it; the test deletes it at the end instead.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->show();
    int mostrados = 0;
    QStringList itens;
    // Serves both modal dialogs of the run: the agent picker is recognised by its type, and
    // whatever else opens is counted as the preview.
    onModal([&](QDialog &d) {
        if (auto *p = qobject_cast<TfrmSelAgenteBCMRI *>(&d)) {
            itens.clear();
            for (int i = 0; i < p->clbPrincipal->count(); ++i) {
                itens << p->clbPrincipal->item(i)->text();
                // The picker opens with all agents ticked, so accepting it untouched would take
                // the whole list.
                EXPECT_EQ(p->clbPrincipal->item(i)->checkState(), Qt::Checked);
            }
            // Nothing ticked is refused, the picker stays.
            for (int i = 0; i < p->clbPrincipal->count(); ++i)
                p->clbPrincipal->item(i)->setCheckState(Qt::Unchecked);
            p->BitBtn1Click();
            EXPECT_EQ(dialogs->last(), "Selecione pelo menos um colaborador.");
            // A result still at 0 shows that the refused click did not accept the dialog.
            EXPECT_EQ(p->result(), 0);
            p->clbPrincipal->item(0)->setCheckState(Qt::Checked); // 55
            p->clbPrincipal->item(2)->setCheckState(Qt::Checked); // MARIA
            p->BitBtn1Click();
            return int(QDialog::Accepted);
        }
        ++mostrados; // the preview
        return int(QDialog::Accepted);
    });
    // Runs the whole chain, from picker through preview to closing the form, before it returns;
    // the handler above must be in place by then.
    f->BitBtn4Click();
    EXPECT_EQ(itens, (QStringList{"55 - ", "78 - JOAO", "77 - MARIA"}));
    EXPECT_EQ(mostrados, 1);
    ASSERT_TRUE(f->FiltroAgentes.has_value());
    EXPECT_EQ(f->FiltroAgentes->size(), 2);
    EXPECT_FALSE(f->isVisible()) << "the report ends the search";

    // The same choice through the functions the screen uses.
    const QList<LinhaBcmri> todas = calcula(VarianteBcmri::Pesquisa);
    // The form keeps the choice, not the lines, so the full list is computed again and narrowed by
    // it; JOAO falls out here.
    const QList<LinhaBcmri> escolhidas = agentesEscolhidos(todas, *f->FiltroAgentes);
    ASSERT_EQ(escolhidas.size(), 2);
    // 55: 2 peri = 1,50 over 1 day; MARIA: 1 both = 1 over 1 day -> 2,50 / 2 days.
    EXPECT_EQ(textoCentesimos(*mediaEquipe(escolhidas)), "1,25");
    FiltroBorrifacao filtro = f->filtro();
    const QString resumo = resumoBcmri(escolhidas, filtro);
    // The summary arrives already wrapped, which is why the average stands on the second line.
    EXPECT_TRUE(resumo.startsWith("MÉDIA DOS RESULTADOS DA EQUIPE: \r\n1,25")) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains("Filtros utilizados: ")) << resumo.toStdString();
    EXPECT_TRUE(resumo.endsWith("Nordeste, período de 10/05/2023 a 20/05/2023")) << resumo.toStdString();

    auto rel = relBonificacaoBcmri(escolhidas, resumo, QDateTime(QDate(2023, 6, 1), QTime(8, 0)));
    const report::Document doc = rel->run();
    EXPECT_EQ(rel->rows().size(), 2);
    EXPECT_EQ(rel->orientation(), QPageLayout::Landscape);
    // Every column heading prints whole: none is cut at its column.
    const report::Page &primeira = test::page(doc);
    for (const QString &titulo : {QStringLiteral("trabalhados"), QStringLiteral("Recusados"),
                                  QStringLiteral("Visitados"), QStringLiteral("Fechados"),
                                  QStringLiteral("Borrifados"), QStringLiteral("Intradomicílio")})
        EXPECT_TRUE(primeira.hasText(titulo)) << titulo.toStdString();
    // Looks at all texts of the page, not just the headings: a trailing ellipsis character is the
    // sign of a shortened one.
    for (const QString &texto : primeira.texts())
        EXPECT_FALSE(texto.endsWith(QChar(0x2026))) << texto.toStdString();
    delete f;
}

TEST_F(Bonus, AnEmptyDistrictBindsZeroAndSaysAllDistricts)
{
    bol({1, QDate(2023, 5, 11), 77, "19/2023", 1, 0});
    casa(1, "A1", 0, -1, 1, "X", 1, 0);
    FiltroBorrifacao f;
    f.inicio = QDate(2023, 5, 10);
    f.fim = QDate(2023, 5, 20);
    // A blank district text yields code 0, and the computation then matches bulletins stored under
    // 0. It does not widen to all districts, although the printed filter text says so.
    EXPECT_EQ(f.codigoDistrito(), 0);
    EXPECT_EQ(calcula(VarianteBcmri::Pesquisa, f.codigoDistrito(), &f).size(), 1);
    EXPECT_EQ(f.textoFiltros(false), " * Todos os distritos foram pesquisados, período de 10/05/2023 a 20/05/2023");
    f.distrito = "4000 - D. S. NORDESTE";
    f.area = "1";
    f.logradouro = "RUA A";
    f.numero = "12";
    // The district prints without its code, and the house number follows the street directly
    // instead of being a separate item.
    EXPECT_EQ(f.textoFiltros(true), " D. S. NORDESTE, período de 10/05/2023 a 20/05/2023, área:1, Lograd.:RUA A nº12");
}

TEST_F(Bonus, WithoutADistrictNothingIsComputedAndTheFieldSaysSo)
{
    // The bonus is reckoned per district: an empty district text is refused
    // on its field, by the dialog and by the search's two BCMRI outputs.
    const QString mensagem = "Selecione o distrito: a bonificação BCMRI é calculada por distrito.";
    // Stored under district 0, the code a blank district text turns into.
    bol({1, QDate(2019, 6, 28), 78, "19/2023", 1, 0});
    casa(1, "A1", 0, -1, 1, "X", 1, 0);
    files::RecordingSink sink;
    files::setWorkbookSinkFactory(files::recordInto(sink));
    QStringList abertos;
    files::setDesktopOpener([&](const QString &p) { abertos << p; });
    int modais = 0;
    onModal([&](QDialog &) {
        ++modais;
        return int(QDialog::Accepted);
    });
    {
        TfrmSelRelBCMRI d;
        d.show();
        // Qt reports a focus widget only for the active window, so the focus checks below depend
        // on this.
        QApplication::setActiveWindow(&d);
        // The last text is not blank but carries no district code, and is refused just the same.
        for (const char *texto : {"", "   ", "distrito"}) {
            SCOPED_TRACE(texto);
            dialogs->clear();
            // Dropping the index also resets the edit line, so the text has to be set after it.
            d.cbbDistrito->setCurrentIndex(-1);
            d.cbbDistrito->setEditText(texto);
            // Moves the focus away from the combo box first, otherwise finding it there would
            // prove nothing.
            d.BitBtn1->setFocus();
            d.BitBtn1Click();
            EXPECT_EQ(dialogs->texts(), QStringList{mensagem}) << texto;
            EXPECT_EQ(QApplication::focusWidget(), d.cbbDistrito) << texto;
            EXPECT_TRUE(d.isVisible()) << texto;
        }
    }
    auto *f = new TfrmBirrifacaoPesquisa3;
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->show();
    QApplication::setActiveWindow(f);
    // A disabled widget cannot take the focus, which the refusal is expected to put here.
    f->cmbDistrito->setEnabled(true);
    f->cmbDistrito->setCurrentIndex(-1);
    f->cmbDistrito->setEditText("");
    for (auto botao : {&TfrmBirrifacaoPesquisa3::BitBtn4Click, &TfrmBirrifacaoPesquisa3::BitBtn2Click}) {
        SCOPED_TRACE(botao == &TfrmBirrifacaoPesquisa3::BitBtn4Click ? "BitBtn4" : "BitBtn2");
        dialogs->clear();
        (f->*botao)();
        EXPECT_EQ(dialogs->texts(), QStringList{mensagem});
        EXPECT_EQ(QApplication::focusWidget(), f->cmbDistrito);
    }
    EXPECT_TRUE(f->isVisible());
    delete f;
    // Both hooks refer to locals of this test and must not outlive them.
    files::setWorkbookSinkFactory({});
    files::setDesktopOpener({});
    EXPECT_EQ(modais, 0) << "no agent picker, no preview";
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_TRUE(sink.sheets.isEmpty());
}

TEST_F(Bonus, TheSearchWorkbookHasThirteenColumnsAndSplitsALongFilter)
{
    bol({1, QDate(2023, 5, 11)});
    casa(1, "A1", 0);
    const QList<LinhaBcmri> linhas = calcula(VarianteBcmri::Pesquisa);
    FiltroBorrifacao f;
    f.distrito = "4000 - D. S. NORDESTE";
    f.inicio = QDate(2023, 5, 10);
    f.fim = QDate(2023, 5, 20);
    // The fixed parts come to 79 characters, so with 440 letters the text has 519: rows 7 and 8
    // take 220 each and row 9 the remaining 79.
    f.proprietario = QString(440, 'P');
    files::RecordingSink sink;
    files::Workbook wb(sink);
    planilhaPesquisaBcmri(wb, linhas, f, QDateTime(QDate(2023, 6, 1), QTime(8, 0)));
    ASSERT_EQ(sink.sheets.size(), 1);
    const auto &s = sink.sheets.first();
    EXPECT_EQ(s.name, "Relatório zoonoses");
    EXPECT_EQ(s.widths.size(), 13);
    EXPECT_EQ(s.merges.first(), (QList<int>{1, 1, 1, 13}));
    // Headings stand in row 3 and agents start in row 4. Inside a cell the break is a bare line
    // feed, unlike the CR LF that WrapText gives.
    EXPECT_EQ(sink.cell(3, 4).toString(), "Dias \ntrabalhados");
    EXPECT_EQ(sink.cell(3, 13).toString(), "Média diária \nborrifação BCMRI");
    EXPECT_EQ(s.heights.value(3), 30);
    EXPECT_EQ(sink.cell(4, 1).toString(), "BM77");
    EXPECT_EQ(sink.cell(4, 12).toString(), "0,25");
    // One day worked, so the mean equals the weighted figure in the column before it.
    EXPECT_EQ(sink.cell(4, 13).toString(), "0,25");
    EXPECT_TRUE(s.formats.value({4, 1}).bottomBorder);
    EXPECT_EQ(sink.cell(5, 1).toString(), "MÉDIA DOS RESULTADOS DA EQUIPE: 0,25 ");
    EXPECT_EQ(sink.cell(6, 1).toString(), "Relatório gerado em: 01/06/2023 08:00:00");
    // "Filtros utilizados: " + district and period + ", Prop.:" + 440 letters: 3 pieces of 220.
    EXPECT_TRUE(sink.cell(7, 1).toString().startsWith("Filtros utilizados:  D. S. NORDESTE"));
    EXPECT_EQ(sink.cell(7, 1).toString().size(), 220);
    EXPECT_EQ(sink.cell(8, 1).toString().size(), 220);
    EXPECT_FALSE(sink.cell(9, 1).toString().isEmpty());
    EXPECT_TRUE(sink.cell(10, 1).toString().startsWith("Campos: Cód. ACE"));
    EXPECT_EQ(sink.lastRow(), 18);
}

TEST_F(Bonus, TheDialogWritesTwelveColumnsOpensTheWorkbookAndCloses)
{
    // The date is the one the dialog presets, so the bulletin is found without touching the
    // fields. The trailing 2 is the incident value that the dialog variant admits and the search
    // variant leaves out.
    bol({1, QDate(2019, 6, 28), 78, "19/2023", 1, 4000, 2});
    casa(1, "A1", 0);
    files::RecordingSink sink;
    files::setWorkbookSinkFactory(files::recordInto(sink));
    QStringList abertos;
    files::setDesktopOpener([&](const QString &p) { abertos << p; });
    TfrmSelRelBCMRI d;
    d.show();
    EXPECT_EQ(d.cbbDistrito->currentText(), "4000 - D. S. NORDESTE") << "preset from the user's district";
    EXPECT_EQ(d.dtpInicial->date(), QDate(2019, 6, 28));
    d.BitBtn1Click();
    // Reset before the first ASSERT, which leaves the test on failure and would otherwise keep
    // hooks pointing at dead locals.
    files::setWorkbookSinkFactory({});
    files::setDesktopOpener({});
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos.first().endsWith("/Relatório zoonoses.xlsx"));
    EXPECT_FALSE(d.isVisible());
    const auto &s = sink.sheets.first();
    // One column fewer than the search's workbook, whose first column is the BM; the dialog
    // variant leaves that field empty.
    EXPECT_EQ(s.widths.size(), 12);
    EXPECT_EQ(s.merges.first(), (QList<int>{1, 1, 1, 12}));
    EXPECT_TRUE(s.formats.value({1, 1}).underline);
    // The criteria take rows 2 to 4, which moves the headings to row 5 and the first agent to row
    // 6.
    EXPECT_EQ(sink.cell(2, 1).toString(), "Distrito:");
    EXPECT_EQ(sink.cell(3, 1).toString(), "Dt. inicial:");
    EXPECT_EQ(sink.cell(4, 1).toString(), "Dt. Final:");
    EXPECT_EQ(sink.cell(4, 2).toString(), "28/06/2019");
    EXPECT_EQ(sink.cell(5, 12).toString(), "Média diária BCMRI");
    EXPECT_EQ(sink.cell(6, 2).toString(), "JOAO");
    EXPECT_FALSE(sink.cell(6, 13).isValid());
}

TEST_F(Bonus, AWorkbookThatCannotBeWrittenOpensNothing)
{
    // Accepts the cells like the recording sink and fails only on closing, so the error comes
    // after the content has been written.
    struct Falha : files::RecordingSink {
        bool close(QString *error) override
        {
            *error = "disco cheio";
            return false;
        }
    };
    files::setWorkbookSinkFactory([](const QString &) { return std::make_unique<Falha>(); });
    QStringList abertos;
    files::setDesktopOpener([&](const QString &p) { abertos << p; });
    EXPECT_FALSE(gerarPlanilhaZoonoses([](files::Workbook &wb) { wb.cell(1, 1, "x"); }, nullptr));
    files::setWorkbookSinkFactory({});
    files::setDesktopOpener({});
    EXPECT_TRUE(abertos.isEmpty());
    // The user gets this general message, not the sink's own error text.
    EXPECT_EQ(dialogs->last(), "Erro ao gerar planilha, talvez há algum problema com a versão do Excel instalado.");
}

TEST_F(Bonus, TheDialogPresetsOnlyADistrictWhoseCodeIsWhole)
{
    const QString antes = gDsidedis;
    // Pairs of the user's district text and the expected preset. The match goes by the code, since
    // the spelling after it differs from the list's. "10" and "1" are mere beginnings of 1000 and
    // preset nothing, nor does 1234, which has four digits but no entry in the list.
    const struct {
        const char *usuario;
        const char *distrito;
    } casos[] = {{"1000 - D.S.Quinelo", "1000 - D. S. QUINELO"},
                 {"9000 - D.S.Campo Duriel", "9000 - D. S. CAMPO DURIEL"},
                 {"0000 - CCZ", ""},
                 {"10", ""},
                 {"1", ""},
                 {"1234 - OUTRO", ""}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.usuario);
        // Must be set before the dialog is built, because the preset is already checked right
        // after construction.
        gDsidedis = c.usuario;
        TfrmSelRelBCMRI d;
        EXPECT_EQ(d.cbbDistrito->currentText(), c.distrito);
    }
    // The variable is global and other tests expect the fixture's district in it. The loop uses
    // EXPECT, so a failed case still reaches this line.
    gDsidedis = antes;
}
