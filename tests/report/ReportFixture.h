/*
 * Builds a complete report, rows included, that a test can run, preview or export at once, or
 * adjust first. The rows lie together by district, and the group on the district code starts a
 * page for each, so the six users fill three pages; tests count on that number. The detail band's
 * callback finds its labels by the names given when they are added, so a renamed item must be
 * renamed there too.
 */
#pragma once
// A user list per district, as the user register prints it: the report most
// tests of the engine lay out.
#include "platform/report/Report.h"

#include <memory>

namespace murva::test {

inline report::Rows usersByDistrict()
{
    // The district code is stored as CODLMV while the group asks for codlmv, so the fixture also
    // relies on column names matching in any case.
    auto u = [](int dist, const char *desc, int code, const char *name, const char *blocked, const char *ctl,
                double pay) {
        return QVariantMap{{"CODLMV", dist},           {"Descricao", QString::fromUtf8(desc)},
                           {"cdauxsan", code},         {"Nome", QString::fromUtf8(name)},
                           {"cdatisan", "OPE"},        {"Bloqueado", blocked},
                           {"controle", ctl},          {"salario", pay}};
    };
    // The rows cover all four pairings of Bloqueado and controle. The districts hold 2, 3 and 1
    // users, with salaries adding up to 3500.5, 1234578.391 and 100; the middle one needs both
    // thousands separators and rounding.
    return report::Rows{u(1000, "1000 - D.S.Quinelo", 1, "ANA", "0", "A", 1500.5),
                        u(1000, "1000 - D.S.Quinelo", 2, "BRUNO", "1", "E", 2000),
                        u(2000, "2000 - D.S.Valdorel", 3, "CARLA", "0", "A", 1234567.891),
                        u(2000, "2000 - D.S.Valdorel", 4, "DIEGO", "0", "A", 10),
                        u(2000, "2000 - D.S.Valdorel", 5, "EVA", "1", "A", 0.5),
                        u(3000, "3000 - D.S.Leste", 6, "FABIO", "0", "E", 100)};
}

inline std::unique_ptr<report::Report> userListReport()
{
    using namespace report;
    auto rep = std::make_unique<Report>(QStringLiteral("RIC007"));
    rep->setTitle(QStringLiteral("Usuário e Agente Cadastrado"));
    // A fixed clock keeps the printed date the same on any day the tests run.
    rep->setNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));

    Band &head = rep->band(BandKind::PageHeader, 20);
    head.label({0, 0, 90, 6}, QStringLiteral("MURva - Sistema Murvino"), QStringLiteral("qrlSistema")).bold();
    head.label({0, 6, 30, 5}, QStringLiteral("RIC007"));
    head.system(SystemKind::Date, {160, 0, 30, 5}, {}, QStringLiteral("qrsData"));
    head.field({0, 12, 90, 5}, QStringLiteral("Descricao"), {}, QStringLiteral("qrdCabDistrito"));
    head.line({0, 18, 190, 1});

    Group &dist = rep->group(QStringLiteral("grpDistrito"), QStringLiteral("codlmv"));
    dist.newPage = true;
    dist.header.setHeight(8);
    dist.header.field({0, 1, 120, 6}, QStringLiteral("Descricao"), {}, QStringLiteral("qrdDistrito")).bold();
    dist.footer.setHeight(8);
    dist.footer.label({0, 1, 60, 5}, QStringLiteral("Total cadastrado na regional:"));
    dist.footer.aggregate({60, 1, 20, 5}, AggregateKind::Count, {}, {}, QStringLiteral("qrxTotal"));
    dist.footer.aggregate({100, 1, 40, 5}, AggregateKind::Sum, QStringLiteral("salario"), QStringLiteral("#,##0.00"),
                          QStringLiteral("qrxSalario"));

    Band &det = rep->band(BandKind::Detail, 5);
    det.field({0, 0, 15, 5}, QStringLiteral("cdauxsan"));
    det.field({15, 0, 70, 5}, QStringLiteral("Nome"));
    det.field({100, 0, 40, 5}, QStringLiteral("salario"), QStringLiteral("#,##0.00")).right();
    // Both labels start empty; beforePrint gives them their text from the row being printed.
    det.label({145, 0, 15, 5}, {}, QStringLiteral("qrlBloqueado"));
    det.label({165, 0, 15, 5}, {}, QStringLiteral("qrlInativo"));
    // Text and weight are set on both outcomes, so nothing the item held before can show through.
    // "Não" comes out bold and "Sim" plain: EVA, with Bloqueado 1 and controle A, gets a plain
    // "Sim" and then a bold "Não", the second label being the opposite of active.
    det.beforePrint = [](BandContext &c) {
        const bool blocked = c.value(QStringLiteral("Bloqueado")).toString() == QStringLiteral("1");
        const bool active = c.value(QStringLiteral("controle")).toString() == QStringLiteral("A");
        Item &b = c.item(QStringLiteral("qrlBloqueado"));
        b.text = blocked ? QStringLiteral("Sim") : QStringLiteral("Não");
        b.font.setBold(!blocked);
        Item &i = c.item(QStringLiteral("qrlInativo"));
        i.text = active ? QStringLiteral("Não") : QStringLiteral("Sim");
        i.font.setBold(active);
    };

    Band &foot = rep->band(BandKind::PageFooter, 8);
    foot.system(SystemKind::PageNumber, {150, 1, 20, 5}, QStringLiteral("Pag.:"), QStringLiteral("qrsPagina"));
    foot.system(SystemKind::PageCount, {170, 1, 20, 5}, QStringLiteral("de "), QStringLiteral("qrsPaginas"));
    rep->setRows(usersByDistrict());
    return rep;
}

} // namespace murva::test
