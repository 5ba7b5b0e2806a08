/*
 * Lays out two printed lists as bands and supplies their rows from SQL. Each constructor builds
 * the page, column, group, detail and footer bands, then hands setData a callback that runs the
 * main query and returns the rows. Fields and groups find their values by column name, so the
 * names in the layout and the aliases in the SQL must change together. Positions within a band are
 * given as left, top, width and height.
 */
#include "laboratory/LabReports.h"

#include "platform/db/Query.h"
#include "platform/system/Formats.h"

namespace murva::laboratory {

using namespace report;

TfrmRelCombinacaoResultado::TfrmRelCombinacaoResultado(QSqlDatabase db)
    : m_report(std::make_unique<Report>(QStringLiteral("TfrmRelCombinacaoResultado")))
{
    Report &rep = *m_report;
    rep.setTitle(QStringLiteral("Combinação de Resultado"));
    rep.setNow(db::serverNow(db));
    Band &head = rep.band(BandKind::PageHeader, 20);
    head.label({0, 0, 100, 6}, QStringLiteral("Sistema Murva - MURva")).bold();
    head.system(SystemKind::DateTime, {140, 0, 50, 5}).right();
    head.label({0, 6, 40, 5}, QStringLiteral("REL:0000"));
    head.label({0, 12, 190, 7}, QStringLiteral("Combinação de Resultado")).bold().size(12).center();
    Band &cols = rep.band(BandKind::ColumnHeader, 7);
    cols.label({10, 0, 50, 6}, QStringLiteral("Primeiro resultado:")).bold();
    cols.label({70, 0, 50, 6}, QStringLiteral("Segundo resultado:")).bold();
    cols.label({130, 0, 60, 6}, QStringLiteral("Resultado da combinação:")).bold();
    // A new group begins when doisTipos changes, so the query has to deliver the rows of one
    // method pair next to each other; its ORDER BY on the two method ids does that.
    Group &pair = rep.group(QStringLiteral("doisTipos"), QStringLiteral("doisTipos"));
    pair.header.setHeight(7);
    // The label is created empty but named, since its text depends on the group; beforePrint finds
    // it by that name.
    pair.header.label({0, 1, 190, 5}, {}, QStringLiteral("qrlCombinacao")).bold();
    // Joins the two method names of the current row, for example "Combinação: A + B". A name
    // missing from the join is null and becomes empty text, which leaves the plus sign with
    // nothing on that side.
    pair.header.beforePrint = [](BandContext &c) {
        c.setText(QStringLiteral("qrlCombinacao"), QStringLiteral("Combinação: ") + c.value("nome1").toString().trimmed()
                                                       + QStringLiteral(" + ") + c.value("nome2").toString().trimmed());
    };
    Band &det = rep.band(BandKind::Detail, 5);
    det.field({10, 0, 50, 5}, QStringLiteral("resultado_1"));
    det.field({70, 0, 50, 5}, QStringLiteral("resultado_2"));
    det.field({130, 0, 50, 5}, QStringLiteral("resultado_final"));
    rep.band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {160, 0, 30, 5}, QStringLiteral("Pag.: "));

    QStringList descriptions;
    {
        // Read while the layout is being built, not in the data callback, because the height of
        // the summary band depends on how many methods there are.
        db::Query q(db, QStringLiteral("SELECT descricao FROM tipo_metodo_exame ORDER BY id_tipo_metodo_exame"));
        q.exec();
        while (q.next())
            descriptions << db::trimmed(q.value(0));
    }
    // The band grows with the methods, one line each.
    Band &sum = rep.band(BandKind::Summary, 25 + 5 * descriptions.size());
    // With three methods the band is 25 + 5 * 3 = 40 high; the lines below start at 8, 13 and 18,
    // and the last one ends at 23.
    sum.label({0, 2, 190, 5}, QStringLiteral("Métodos:")).bold();
    for (int i = 0; i < descriptions.size(); ++i)
        sum.label({0, 8 + 5.0 * i, 190, 5}, descriptions.at(i));

    // The connection is captured by value: a QSqlDatabase copy refers to the same connection, so
    // the callback doesn't depend on the constructor's parameter still existing.
    rep.setData([db] {
        // The left joins keep a decision row even when one of its methods is not found. In SQL a
        // null joined to text gives null, so coalesce keeps the other method's name in the group
        // key.
        db::Query q(db, QStringLiteral("SELECT r.resultado_1, r.resultado_2, r.resultado_final, m1.nome AS nome1,"
                                       " m2.nome AS nome2, coalesce(m1.nome, '') || coalesce(m2.nome, '') AS doisTipos"
                                       " FROM resultado_exame r"
                                       " LEFT JOIN tipo_metodo_exame m1 ON m1.id_tipo_metodo_exame = r.id_tipo_metodo_exame_1"
                                       " LEFT JOIN tipo_metodo_exame m2 ON m2.id_tipo_metodo_exame = r.id_tipo_metodo_exame_2"
                                       " ORDER BY r.id_tipo_metodo_exame_1, r.id_tipo_metodo_exame_2, r.id_resultado_exame"));
        q.exec();
        return Rows::fromQuery(q.raw());
    });
}

TfrmLoteExameRealatorio::TfrmLoteExameRealatorio(QSqlDatabase db)
    : m_report(std::make_unique<Report>(QStringLiteral("TfrmLoteExameRealatorio")))
{
    Report &rep = *m_report;
    rep.setTitle(QStringLiteral("Lote de exame"));
    rep.setNow(db::serverNow(db));
    Band &head = rep.band(BandKind::PageHeader, 26);
    head.system(SystemKind::DateTime, {140, 0, 50, 5}).right();
    head.label({0, 0, 100, 6}, QStringLiteral("MURva - Sistema Murvino")).bold();
    head.label({0, 6, 40, 5}, QStringLiteral("QE70000"));
    head.label({0, 11, 60, 5}, QStringLiteral("CALDRINA"));
    head.label({0, 17, 190, 7}, QStringLiteral("Lote de exame")).bold().size(12).center();
    Band &cols = rep.band(BandKind::ColumnHeader, 7);
    cols.label({0, 0, 35, 6}, QStringLiteral("Número lote:")).bold();
    cols.label({35, 0, 40, 6}, QStringLiteral("Fabricante:")).bold();
    cols.label({75, 0, 35, 6}, QStringLiteral("Nº licença:")).bold();
    cols.label({110, 0, 35, 6}, QStringLiteral("Método:")).bold();
    cols.label({145, 0, 25, 6}, QStringLiteral("Data validade:")).bold();
    cols.label({170, 0, 20, 6}, QStringLiteral("Distrito:")).bold();
    // The batch's own data goes in the group header, printed once per batch, while each detail
    // line carries one district. The rows are ordered by batch id, which keeps the districts of a
    // batch together.
    Group &lote = rep.group(QStringLiteral("grpLote"), QStringLiteral("Numero_lote"));
    lote.header.setHeight(6);
    lote.header.field({0, 0, 35, 5}, QStringLiteral("Numero_lote")).bold();
    lote.header.field({35, 0, 40, 5}, QStringLiteral("Nome_fabricante"));
    lote.header.field({75, 0, 35, 5}, QStringLiteral("Numero_licenca"));
    lote.header.field({110, 0, 35, 5}, QStringLiteral("metodo"));
    lote.header.field({145, 0, 25, 5}, QStringLiteral("validade"));
    Band &det = rep.band(BandKind::Detail, 5);
    // The field runs from 120 to 190 and is right-aligned, so it ends at the same edge as the
    // "Distrito:" heading (170 + 20) while long names can spread to the left.
    det.field({120, 0, 70, 5}, QStringLiteral("Descricao")).right();
    rep.band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {160, 0, 30, 5}, QStringLiteral("Pag.:"));
    rep.setData([db] {
        // A batch without districts still comes out as one row, with a null Descricao, thanks to
        // the left joins. The district code is cast to an integer to be compared with NumDistrito.
        db::Query q(db, QStringLiteral("SELECT l.Id_lote_exame, l.Numero_lote, l.Nome_fabricante, l.Numero_licenca,"
                                       " l.Data_validade, m.nome AS metodo, d.Descricao FROM lote_exame l"
                                       " LEFT JOIN tipo_metodo_exame m ON m.id_tipo_metodo_exame = l.id_tipo_metodo_exame"
                                       " LEFT JOIN lote_exame_distrito ld ON ld.id_lote_exame = l.Id_lote_exame"
                                       " LEFT JOIN distrito d ON CAST(d.codLMV AS INTEGER) = ld.NumDistrito"
                                       " ORDER BY l.Id_lote_exame, ld.NumDistrito"));
        q.exec();
        Rows rows;
        // Each row is taken as a copy because a key is added to it: "validade" isn't a column of
        // the query, yet the group header prints it.
        for (QVariantMap row : q.rows()) {
            // The validity as "dd/mm/yyyy".
            row.insert(QStringLiteral("validade"), sys::formatDate(db::toDate(row.value(QStringLiteral("data_validade")))));
            rows.append(row);
        }
        return rows;
    });
}

} // namespace murva::laboratory
