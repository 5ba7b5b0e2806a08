/*
 * Turns the list of agents into its outputs: a printable report, a worksheet for the search,
 * another for the dialog, and a summary text. The report and both sheets take their figures from
 * valores, whose fixed order of twelve texts their fields and columns count on. The two planilha
 * functions fill a workbook they are given; gerarPlanilhaZoonoses makes a workbook, lets a
 * callback fill it, saves it and opens it. WrapText breaks the summary and the search sheet's
 * headings by hand.
 */
#include "spraying/BcmriSaidas.h"

#include "platform/files/Workbook.h"
#include "platform/system/DataFolder.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"

#include <QDir>
#include <QTemporaryDir>

namespace murva::spraying {

// Breaks at the last blank, tab or hyphen once maxCol characters have been read on a line, and
// keeps that separator at the line's end. "Imóveis visitados" with 10 becomes "Imóveis " and
// "visitados", because the blank after "Imóveis" is the last one noted at the tenth character. A
// word longer than maxCol stays whole, as "trabalhados" with its 11 letters does in "Dias
// trabalhados" with 10.
QString WrapText(const QString &line, int maxCol)
{
    const QString quebra = QStringLiteral("\r\n");
    const auto separa = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('\t'); };
    const auto aspas = [](QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); };
    const int n = int(line.size());
    QString out;
    int col = 1;
    int pos = 0;      // 0-based
    int linePos = 0;  // start of the current line
    int breakPos = -1;
    // A blank means outside quotes; otherwise this holds the quote character that opened the
    // passage, and just the same character closes it.
    QChar quote = QLatin1Char(' ');
    bool existente = false;
    while (pos < n) {
        const QChar c = line.at(pos);
        if (c == QLatin1Char('\r')) {
            // A break already in the text counts outside quotes. pos steps on to the line feed, so
            // that both characters stay with the line they end.
            if (quote == QLatin1Char(' ') && line.mid(pos, 2) == quebra) {
                existente = true;
                ++pos;
                breakPos = pos;
            }
        } else if (separa(c)) {
            if (quote == QLatin1Char(' '))
                breakPos = pos;
        } else if (aspas(c)) {
            if (c == quote)
                quote = QLatin1Char(' ');
            else if (quote == QLatin1Char(' '))
                quote = c;
        }
        ++pos;
        ++col;
        // Nothing is broken while a quote is open, so an unpaired apostrophe holds the rest of the
        // text together. A break of the text's own ends the line at any width; otherwise the line
        // must be past maxCol and have a separator beyond its first character.
        if (!aspas(quote) && (existente || (col > maxCol && breakPos > linePos))) {
            out += line.mid(linePos, breakPos - linePos + 1);
            linePos = breakPos + 1;
            if (!existente) {
                // Blanks right after the break do not start the next line.
                if (!aspas(c))
                    while (linePos < n && (line.at(linePos) == QLatin1Char(' ') || line.at(linePos) == QLatin1Char('\t')))
                        ++linePos;
                // No break is added when the skipped blanks were the end of the text, which avoids
                // an empty last line.
                if (linePos < n)
                    out += quebra;
            }
            // Skipping blanks can carry the line's start past the reading position, which then has
            // to catch up. Otherwise pos stays, and col is reckoned anew from the characters
            // already read on the new line.
            if (pos < linePos)
                pos = linePos;
            col = pos - linePos + 1;
            breakPos = -1;
            existente = false;
        }
    }
    out += line.mid(linePos);
    return out;
}

namespace {

// Two decimals are asked for here, where textoCentesimos drops a trailing zero and shows 250 as
// "2,5". The double serves display alone; the rounding to hundredths is already done.
QString mediaFixa(Centesimos c)
{
    return sys::formatDecimal(double(c) / 100.0, 2);
}

QString texto(const std::optional<Centesimos> &c)
{
    return c ? textoCentesimos(*c) : QString();
}

const QStringList &descricoesRelatorio()
{
    // Built on the first call and shared after that. The factors 0,5 are fixed words, while
    // calcularBcmri reads its weights from the table parametro, so a change of weights there calls
    // for a change here and in descricoesPlanilha.
    static const QStringList d{
        QStringLiteral("Cód. ACE: Código do ACE no MURVA."),
        QStringLiteral("Dias Trabalhados: Total de dias trabalhados na atividade de controle químico da Leishmaniose Visceral."),
        QStringLiteral("Imóveis Visitados: Total de imóveis visitados. Inclui imóveis borrifados (peridomicílio, "
                       "intradomicílio, peri e intradomicílio), imóveis fechados e imóveis recusados."),
        QStringLiteral("Peridomicílio: Imóveis borrifados apenas na parte externa."),
        QStringLiteral("Intradomicílio: Imóveis borrifados apenas na parte interna."),
        QStringLiteral("Peri e Intradomicílio: Imóveis borrifados na parte externa e interna."),
        QStringLiteral("Imóveis fechados: Imóveis visitados, porém não borrifados pela ausência do morador."),
        QStringLiteral("Imóveis recusados: Imóveis visitados, porém não borrifados pela recusa do morador."),
        QStringLiteral("Imóveis borrifados: Imóveis em que houve aplicação de inseticida."),
        QStringLiteral("Imóveis borrifados p/ BCMRI: (Peridomicílio x 0,5) + (Intradomicílio x 0,5) + (Peri e intradomicílio)"),
        QStringLiteral("Média Borrifação BCMRI: ((Peridomicílio x 0,5) + (Intradomicílio x 0,5) + (Peri e "
                       "intradomicílio))/Dias trabalhados"),
        QStringLiteral("Média dos resultados da equipe:Total de imóveis trabalhados BCMRI da equipe /Total de dias "
                       "trabalhados da equipe.")};
    return d;
}

const QStringList &descricoesPlanilha()
{
    // Each entry fills one row of the sheet, and the first three hold two field descriptions each.
    static const QStringList d{
        QStringLiteral("Campos: Cód. ACE: Código do ACE no MURVA. Dias Trabalhados: Total de dias trabalhados na "
                       "atividade de controle químico da Leishmaniose Visceral."),
        QStringLiteral("Imóveis Visitados: Total de imóveis visitados. Inclui imóveis borrifados (peridomicílio, "
                       "intradomicílio, peri e intradomicílio), imóveis fechados e imóveis recusados. Peridomicílio: "
                       "Imóveis borrifados apenas na parte externa."),
        QStringLiteral("Intradomicílio: Imóveis borrifados apenas na parte interna. Peri e Intradomicílio: Imóveis "
                       "borrifados na parte externa e interna."),
        QStringLiteral("Imóveis fechados: Imóveis visitados, porém não borrifados pela ausência do morador."),
        QStringLiteral("Imóveis recusados: Imóveis visitados, porém não borrifados pela recusa do morador."),
        QStringLiteral("Imóveis borrifados: Imóveis em que houve aplicação de inseticida."),
        QStringLiteral("Imóveis borrifados p/ BCMRI: (Peridomicílio x 0,5) + (Intradomicílio x 0,5) + (Peri e intradomicílio)"),
        QStringLiteral("Média Borrifação BCMRI: ((Peridomicílio x 0,5) + (Intradomicílio x 0,5) + (Peri e "
                       "intradomicílio))/Dias Trabalhados"),
        QStringLiteral("Média dos resultados da equipe:Total de imóveis trabalhados BCMRI da equipe /Total de dias "
                       "trabalhados da equipe.")};
    return d;
}

// The twelve figures of a row after the registration number.
QStringList valores(const LinhaBcmri &l)
{
    // The order is a contract: relBonificacaoBcmri picks entries by index, and the sheets write
    // them from left to right under their headings. A new figure in the middle shifts those after
    // it.
    return {l.codigo.isNull() ? QString() : l.codigo.toString(),
            l.nome,
            QString::number(l.dias),
            QString::number(l.visitados),
            QString::number(l.peri),
            QString::number(l.intra),
            QString::number(l.periIntra),
            QString::number(l.fechada),
            QString::number(l.recusada),
            QString::number(l.trabalhado),
            texto(l.ponderado),
            texto(l.media)};
}

QString paraCelula(const QString &t)
{
    QString c = t;
    return c.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

QString resumoBcmri(const QList<LinhaBcmri> &linhas, const FiltroBorrifacao &filtro)
{
    QString t;
    const auto media = mediaEquipe(linhas);
    if (media)
        t = WrapText(QStringLiteral("MÉDIA DOS RESULTADOS DA EQUIPE: ") + mediaFixa(*media) + QStringLiteral("  "), 36);
    else
        t = QStringLiteral("MÉDIA DOS RESULTADOS DA EQUIPE: Erro ao calcular  .");
    t += QStringLiteral("Filtros utilizados: ");
    // This second pass finds the break made above and starts its count again there. The filter
    // text is appended after it, so that text is not wrapped here.
    t = WrapText(t, 37);
    return t + filtro.textoFiltros(false);
}

std::unique_ptr<report::Report> relBonificacaoBcmri(const QList<LinhaBcmri> &linhas, const QString &resumo,
                                                    const QDateTime &agora)
{
    using namespace report;
    auto rep = std::make_unique<Report>(QStringLiteral("frmRelBonificacaoBCMRI"));
    rep->setTitle(QStringLiteral("BCMRI - Bonificação por Cumprimento de Metas Resultados e Indicadores"));
    rep->setOrientation(QPageLayout::Landscape);
    rep->setMargins({10, 10, 10, 10});
    rep->setPrintIfEmpty(true);
    rep->setNow(agora);

    Band &cab = rep->band(BandKind::PageHeader, 42);
    cab.label({237, 0, 40, 4}, QStringLiteral("Rel.: 687")).size(8).right();
    cab.label({237, 4, 40, 4}, QStringLiteral("CALDRINA")).size(8).right();
    cab.label({40, 2, 197, 9}, QStringLiteral("MURva - Sistema Murvino")).bold().size(18).center();
    cab.label({40, 12, 197, 6}, QStringLiteral("BCMRI - Bonificação por Cumprimento de Metas Resultados e Indicadores"))
        .bold()
        .size(12)
        .center();
    cab.label({40, 18, 197, 6}, QStringLiteral("Controle Químico Leishmaniose Visceral")).bold().size(12).center();
    cab.label({217, 24, 60, 4}, sys::formatDateTime(agora), QStringLiteral("qrlDataRelatorio")).size(8).right();
    // x and w are shared by a column's heading and its field, so the two stay aligned when a
    // column is moved. titulo holds one heading line per entry, and campo has to match a key given
    // to the rows below.
    struct Coluna {
        double x, w;
        QStringList titulo;
        QString campo;
        bool esquerda;
    };
    // The agent's name gives up a few millimetres so that "trabalhados" and
    // "Recusados" print whole in bold.
    const QList<Coluna> colunas{
        {0, 18, {QStringLiteral("BM")}, QStringLiteral("bm"), false},
        {19, 14, {QStringLiteral("Cód. ACE")}, QStringLiteral("codigo"), false},
        {35, 56, {QStringLiteral("Nome ACE")}, QStringLiteral("nome"), true},
        {92, 19, {QStringLiteral("Dias"), QStringLiteral("trabalhados")}, QStringLiteral("dias"), false},
        {112, 15, {QStringLiteral("Imóveis"), QStringLiteral("Visitados")}, QStringLiteral("visitados"), false},
        {128, 19, {QStringLiteral("Peridomicílio")}, QStringLiteral("peri"), false},
        {148, 19, {QStringLiteral("Intradomicílio")}, QStringLiteral("intra"), false},
        {168, 19, {QStringLiteral("Peri e"), QStringLiteral("Intradomicílio")}, QStringLiteral("periintra"), false},
        {188, 16, {QStringLiteral("Imóveis"), QStringLiteral("Fechados")}, QStringLiteral("fechada"), false},
        {205, 17, {QStringLiteral("Imóveis"), QStringLiteral("Recusados")}, QStringLiteral("recusada"), false},
        {223, 16, {QStringLiteral("Imóveis"), QStringLiteral("Borrifados")}, QStringLiteral("trabalhado"), false},
        {240, 18, {QStringLiteral("Imóveis"), QStringLiteral("Borrifados p/"), QStringLiteral("BCMRI")},
         QStringLiteral("ponderado"), false},
        {259, 18, {QStringLiteral("Média Diária"), QStringLiteral("Borrifação"), QStringLiteral("BCMRI")},
         QStringLiteral("media"), false}};
    Band &det = rep->band(BandKind::Detail, 5);
    for (const Coluna &c : colunas) {
        for (int i = 0; i < c.titulo.size(); ++i) {
            // Heading lines are 4 high and start at 29, so three of them sit at 29, 33 and 37 and
            // end at 41, where the rule is drawn. A fourth would run over it.
            Item &it = cab.label({c.x, 29.0 + i * 4, c.w, 4}, c.titulo.at(i)).bold().size(8);
            if (!c.esquerda)
                it.right();
        }
        Item &f = det.field({c.x, 0, c.w, 5}, c.campo).size(8);
        if (!c.esquerda)
            f.right();
    }
    cab.line({0, 41, 277, 0});
    rep->band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {237, 0, 40, 5}, QStringLiteral("Pagina:")).right();

    Band &sum = rep->band(BandKind::Summary, 10);
    QString memo = resumo;
    memo += QStringLiteral("\r\n") + QStringLiteral("Descrição dos campos do relatório:");
    for (const QString &d : descricoesRelatorio())
        memo += QStringLiteral("\r\n") + d;
    memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    sum.label({0, 2, 277, 8}, memo, QStringLiteral("qrmDescricao")).size(8).wrap();

    Rows rows;
    for (const LinhaBcmri &l : linhas) {
        const QStringList v = valores(l);
        // bm is taken from the row itself, as valores leaves it out; the rest follow its order by
        // index.
        rows.append({{QStringLiteral("bm"), l.bm},
                     {QStringLiteral("codigo"), v.at(0)},
                     {QStringLiteral("nome"), v.at(1)},
                     {QStringLiteral("dias"), v.at(2)},
                     {QStringLiteral("visitados"), v.at(3)},
                     {QStringLiteral("peri"), v.at(4)},
                     {QStringLiteral("intra"), v.at(5)},
                     {QStringLiteral("periintra"), v.at(6)},
                     {QStringLiteral("fechada"), v.at(7)},
                     {QStringLiteral("recusada"), v.at(8)},
                     {QStringLiteral("trabalhado"), v.at(9)},
                     {QStringLiteral("ponderado"), v.at(10)},
                     {QStringLiteral("media"), v.at(11)}});
    }
    rep->setRows(rows);
    return rep;
}

void planilhaPesquisaBcmri(files::Workbook &wb, const QList<LinhaBcmri> &linhas, const FiltroBorrifacao &filtro,
                           const QDateTime &agora)
{
    files::CellFormat titulo;
    titulo.bold = true;
    titulo.fontName = QStringLiteral("Arial");
    titulo.fontSize = 13;
    titulo.centre = true;
    files::CellFormat tituloLinha = titulo;
    tituloLinha.bottomBorder = true;
    files::CellFormat cabecalho;
    cabecalho.centre = true;
    cabecalho.wrap = true;
    cabecalho.bottomBorder = true;
    files::CellFormat linha;
    linha.bottomBorder = true;

    wb.sheet(QStringLiteral("Relatório zoonoses"));
    wb.merge(1, 1, 1, 13, QStringLiteral("MURva - Sistema Murva"), titulo);
    wb.merge(2, 1, 2, 13, QStringLiteral("BCMRI - Bonificação por Cumprimento de Metas Resultados e Indicadores "),
             tituloLinha);
    // One width per column, in the order of the headings; the loop's 13, the merged titles and the
    // values must change together with it.
    const double larguras[] = {10, 10, 35, 19, 19, 10, 10, 14, 11, 11, 20, 25, 20};
    for (int c = 0; c < 13; ++c)
        wb.columnWidth(c + 1, larguras[c]);
    wb.rowHeight(3, 30);
    // The number is the width for WrapText, and 0 leaves the heading as it is. At these widths
    // each wrapped heading comes to two lines: "Peri e intra domicílio" with 13 breaks before
    // "domicílio".
    const QList<QPair<QString, int>> titulos{{QStringLiteral("BM"), 0},
                                             {QStringLiteral("Código ACE"), 0},
                                             {QStringLiteral("Nome ACE"), 0},
                                             {QStringLiteral("Dias trabalhados"), 10},
                                             {QStringLiteral("Imóveis visitados"), 10},
                                             {QStringLiteral("Peri domicílio"), 10},
                                             {QStringLiteral("Intra domicílio"), 10},
                                             {QStringLiteral("Peri e intra domicílio"), 13},
                                             {QStringLiteral("Imóveis fechada"), 10},
                                             {QStringLiteral("Imóveis recusada"), 10},
                                             {QStringLiteral("Imóveis borrifados"), 10},
                                             {QStringLiteral("Imóveis borrifados p/BCMRI"), 20},
                                             {QStringLiteral("Média diária borrifação BCMRI"), 20}};
    for (int c = 0; c < titulos.size(); ++c) {
        const auto &t = titulos.at(c);
        wb.cell(3, c + 1, paraCelula(t.second > 0 ? WrapText(t.first, t.second) : t.first), cabecalho);
    }
    int r = 4;
    for (int i = 0; i < linhas.size(); ++i, ++r) {
        // Putting bm in front gives 13 values, one under each heading. The last agent's row gets
        // the bottom border that closes the table.
        const QStringList v = QStringList{linhas.at(i).bm} + valores(linhas.at(i));
        for (int c = 0; c < v.size(); ++c)
            wb.cell(r, c + 1, v.at(c), i == linhas.size() - 1 ? linha : files::CellFormat{});
    }
    const auto media = mediaEquipe(linhas);
    // r was left on the row after the last agent, or on 4 when the list is empty, and each line
    // from here on takes one row and moves it.
    wb.cell(r++, 1,
            media ? QStringLiteral("MÉDIA DOS RESULTADOS DA EQUIPE: ") + mediaFixa(*media) + QLatin1Char(' ')
                  : QStringLiteral("MÉDIA DOS RESULTADOS DA EQUIPE: Erro ao calcular"));
    wb.cell(r++, 1, QStringLiteral("Relatório gerado em: ") + sys::formatDateTime(agora));
    const QString filtros = QStringLiteral("Filtros utilizados: ") + filtro.textoFiltros(true);
    // The filter text is spread over rows of 220 characters: 500 give rows of 220, 220 and 60. The
    // cut goes by count and may fall inside a word.
    for (int at = 0; at < filtros.size(); at += 220)
        wb.cell(r++, 1, filtros.mid(at, 220));
    for (const QString &d : descricoesPlanilha())
        wb.cell(r++, 1, d);
}

void planilhaDialogoBcmri(files::Workbook &wb, const QList<LinhaBcmri> &linhas, const QString &distrito,
                          const QDate &inicio, const QDate &fim)
{
    files::CellFormat titulo;
    titulo.bold = true;
    titulo.underline = true;
    titulo.fontName = QStringLiteral("Arial");
    titulo.fontSize = 13;
    titulo.centre = true;
    files::CellFormat linha;
    linha.bottomBorder = true;

    wb.sheet(QStringLiteral("Relatório zoonoses"));
    // Twelve columns here, as this sheet has none for bm; it also ends after the agents, without
    // mean, filters or descriptions.
    wb.merge(1, 1, 1, 12, QStringLiteral("BCMRI - Bonificação por Cumprimento de Metas Resultados e Indicadores "),
             titulo);
    wb.cell(2, 1, QStringLiteral("Distrito:")).cell(2, 2, distrito);
    wb.cell(3, 1, QStringLiteral("Dt. inicial:")).cell(3, 2, sys::formatDate(inicio));
    wb.cell(4, 1, QStringLiteral("Dt. Final:"), linha).cell(4, 2, sys::formatDate(fim), linha);
    // Columns 1 and 2 have their border from the line above; the empty cells carry it on across
    // the table's width.
    for (int c = 3; c <= 12; ++c)
        wb.cell(4, c, QString(), linha);
    const double larguras[] = {10, 35, 19, 19, 10, 10, 14, 11, 11, 20, 25, 25};
    for (int c = 0; c < 12; ++c)
        wb.columnWidth(c + 1, larguras[c]);
    const QStringList titulos{QStringLiteral("Código ACE"), QStringLiteral("Nome ACE"),
                              QStringLiteral("Dias trabalhados"), QStringLiteral("Imóveis visitados"),
                              QStringLiteral("Peri"), QStringLiteral("Intra"), QStringLiteral("Peri e intra"),
                              QStringLiteral("Fechada"), QStringLiteral("Recusada"),
                              QStringLiteral("Imóveis trabalhado"), QStringLiteral("Imóveis trabalhados BCMRI"),
                              QStringLiteral("Média diária BCMRI")};
    for (int c = 0; c < titulos.size(); ++c)
        wb.cell(5, c + 1, titulos.at(c), linha);
    int r = 6;
    for (int i = 0; i < linhas.size(); ++i, ++r) {
        const QStringList v = valores(linhas.at(i));
        for (int c = 0; c < v.size(); ++c)
            wb.cell(r, c + 1, v.at(c), i == linhas.size() - 1 ? linha : files::CellFormat{});
    }
}

// Returns true once the workbook is saved and handed to the desktop; an unusable folder and a
// failed save both lead to the same message and false. What preencher throws is not caught here.
bool gerarPlanilhaZoonoses(const std::function<void(files::Workbook &)> &preencher, QWidget *parent)
{
    const QString erro =
        QStringLiteral("Erro ao gerar planilha, talvez há algum problema com a versão do Excel instalado.");
    // A fresh folder each time, so that a workbook still open is never overwritten.
    QDir().mkpath(sys::tempFolder());
    // QTemporaryDir does not make missing parent folders, hence the mkpath first. It replaces the
    // XXXXXX with characters that give an unused name.
    QTemporaryDir pasta(QDir(sys::tempFolder()).filePath(QStringLiteral("bcmri-XXXXXX")));
    QString motivo;
    bool ok = pasta.isValid();
    QString caminho;
    if (ok) {
        // Without this the folder and the workbook would go when pasta is destroyed at the return,
        // while the desktop program may still be opening the file.
        pasta.setAutoRemove(false);
        caminho = QDir(pasta.path()).filePath(QStringLiteral("Relatório zoonoses.xlsx"));
        // The workbook is built on a reference to the sink, so the sink is declared first and is
        // destroyed after it.
        auto sink = files::makeWorkbookSink(caminho);
        files::Workbook wb(*sink);
        preencher(wb);
        ok = wb.save(&motivo);
    }
    if (!ok) {
        ui::dialogs().information(erro, {}, parent);
        return false;
    }
    files::openWithDesktop(caminho);
    return true;
}

} // namespace murva::spraying
