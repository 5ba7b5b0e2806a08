/*
 * Builds the printed history of one team's collar movements in a district. The layout is fixed
 * first: a title, one detail band with district, team and column headings, and a sub-detail with a
 * line for each movement. The rows arrive only when the report asks for its data; one call fills a
 * shared list, its first row feeds the detail and the whole list feeds the sub-detail.
 */
#include "collars/RelHistoricoEquipe.h"

#include "collars/CollarReadings.h"

namespace murva::collars {

using namespace murva::report;

std::unique_ptr<Report> relatorioHistoricoEquipe(const QSqlDatabase &db, int nridedis, int equipe)
{
    auto rep = std::make_unique<Report>(QStringLiteral("TfrmRelHistoricoEquipe"));
    rep->setTitle(QStringLiteral("Historico Equipe"));

    Band &titulo = rep->band(BandKind::Title, 16);
    titulo.label({0, 0, 120, 7}, QStringLiteral("Historico Equipe"), QStringLiteral("qrlTitulo")).bold().size(13);
    titulo.label({0, 8, 120, 5}, QStringLiteral("MURva - Sistema Murvino"), QStringLiteral("qrlSistema"));
    titulo.line({0, 14, 190, 0.3});

    // The detail prints once, with the district and team of the first
    // movement; the movements themselves are its sub-detail.
    Band &det = rep->band(BandKind::Detail, 20);
    det.label({0, 1, 20, 5}, QStringLiteral("Distrito:")).bold();
    det.field({22, 1, 80, 5}, QStringLiteral("distrito"), {}, QStringLiteral("qrdDistrito"));
    det.label({0, 7, 20, 5}, QStringLiteral("Equipe:")).bold();
    det.field({22, 7, 18, 5}, QStringLiteral("cdauxsan"), {}, QStringLiteral("qrdCdauxsan"));
    det.field({42, 7, 148, 5}, QStringLiteral("equipe"), {}, QStringLiteral("qrdEquipe"));
    det.label({0, 14, 26, 5}, QStringLiteral("Data operação: ")).bold();
    det.label({27, 14, 30, 5}, QStringLiteral("Operação")).bold();
    det.label({58, 14, 38, 5}, QStringLiteral("Dt.criação do registro:")).bold();
    det.label({97, 14, 46, 5}, QStringLiteral("Quem registrou:")).bold();
    det.label({144, 14, 16, 5}, QStringLiteral("Pequena:")).bold();
    det.label({161, 14, 14, 5}, QStringLiteral("Média:")).bold();
    det.label({176, 14, 14, 5}, QStringLiteral("Grande:")).bold();

    // Both lambdas hold this shared pointer, so the list outlives the function and the sub-detail
    // sees what the data callback stored. Capturing plain Rows by value would leave the sub-detail
    // with an empty copy.
    const auto linhas = std::make_shared<Rows>();
    SubDetail &sub = rep->subDetail(QStringLiteral("Movimentos"), 5, [linhas](const Row &) { return *linhas; });
    sub.band.field({0, 0, 26, 5}, QStringLiteral("dataOperacao"), QStringLiteral("dd/mm/yyyy"), QStringLiteral("qrdDataOperacao"));
    sub.band.field({27, 0, 30, 5}, QStringLiteral("operacao"), {}, QStringLiteral("qrdOperacao"));
    sub.band.field({58, 0, 38, 5}, QStringLiteral("InseridoEm"), QStringLiteral("dd/mm/yyyy hh:nn"), QStringLiteral("qrdInseridoEm"));
    sub.band.label({97, 0, 46, 5}, {}, QStringLiteral("qrlQuemRegistrou"));
    sub.band.field({144, 0, 14, 5}, QStringLiteral("qt_coleira_pequena_pronta"), {}, QStringLiteral("qrdPequena")).right();
    sub.band.field({159, 0, 14, 5}, QStringLiteral("qt_coleira_media_pronta"), {}, QStringLiteral("qrdMedia")).right();
    sub.band.field({174, 0, 14, 5}, QStringLiteral("qt_coleira_grande_pronta"), {}, QStringLiteral("qrdGrande")).right();
    // The label has no text of its own; each line joins two fields, so a code of 12 gives "12 - "
    // followed by the trimmed name.
    sub.band.beforePrint = [](BandContext &c) {
        c.setText(QStringLiteral("qrlQuemRegistrou"), c.value(QStringLiteral("inseridoPor")).toString() + QStringLiteral(" - ")
                                                         + c.value(QStringLiteral("qemInseriu")).toString().trimmed());
    };

    Band &sumario = rep->band(BandKind::Summary, 8);
    sumario.label({0, 2, 60, 5}, QStringLiteral("Total remanecente: "), QStringLiteral("qrlTotal")).bold();

    // The list must be filled before the first row is returned, because the sub-detail reads it
    // while that row prints. Each call queries again and replaces the earlier rows.
    rep->setData([db, nridedis, equipe, linhas] {
        *linhas = historicoEquipe(db, nridedis, equipe);
        Rows primeira;
        // No movements means no detail row; at(0) on an empty list would be out of range.
        if (!linhas->isEmpty())
            primeira.append(linhas->at(0));
        return primeira;
    });
    return rep;
}

} // namespace murva::collars
