/*
 * Builds the printed reports on sample quality and on the performance of districts and laboratory.
 * Each builder lays out the bands at once and hands the report over to the caller, while callbacks
 * stored in it supply clock, rows and figures when it runs. The quality table fills its named
 * labels from a tally, the district list reads month rows from a QualityGrid and totals them in a
 * footer, and the two performance reports share one builder fed with rows computed beforehand.
 * Layout and callbacks meet only through item names and row keys, so a name has to change on both
 * sides together.
 */
#include "statistics/RelGraficos.h"

#include "platform/db/Query.h"
#include "shell/FixedCodes.h"
#include "statistics/DesempenhoDados.h"
#include "statistics/Months.h"
#include "statistics/Units.h"

#include <optional>

namespace murva::statistics {

using namespace murva::report;

namespace {

const QString kSistema = QStringLiteral("MURva - Sistema Murvino");
const QString kCidade = QStringLiteral("CALDRINA");

// Makes the item names of one unit's row, such as "qrlH3" for the unit with index 3.
QString sufixo(int i) { return QString::number(i); }

} // namespace

// The layout is made here with empty labels, and beforeRun writes the figures into them by name.
// That callback holds copies of the tally and the survey's description, so the caller's own may
// change or go away while the report lives.
std::unique_ptr<Report> relQualidadeAmostra2(const QSqlDatabase &db, int numinca, const QualityTally &tally,
                                            const QString &descinca)
{
    auto rep = std::make_unique<Report>(QStringLiteral("TZB0001"));
    rep->setTitle(QStringLiteral("Qualidade das Amostras e Amostras Devolvidas"));
    rep->setOrientation(QPageLayout::Landscape);
    rep->setPageSize(QPageSize::Letter);

    Band &head = rep->band(BandKind::PageHeader, 30);
    head.label({0, 0, 120, 6}, kSistema, QStringLiteral("qrlSistema")).bold().size(12);
    head.label({0, 7, 160, 6}, QStringLiteral("Qualidade das Amostras e Amostras Devolvidas"), QStringLiteral("qrlTitulo")).bold().size(11);
    head.label({0, 14, 60, 5}, kCidade, QStringLiteral("qrlCidade"));
    head.label({0, 20, 200, 5}, {}, QStringLiteral("qrlPeriodo")).bold();
    head.label({215, 0, 44, 5}, QStringLiteral("TZB0001"), QStringLiteral("qrlRelatorio")).right();
    head.system(SystemKind::Date, {215, 6, 44, 5}, {}, QStringLiteral("qrlData")).right();
    head.system(SystemKind::Time, {215, 12, 44, 5}, {}, QStringLiteral("qrlHora")).right();
    head.line({0, 28, 259, 0.3});

    // The table: one row per unit, then the totals.
    const double rowH = 7;
    // Each column begins where the one before ends: 0 + 45 = 45, 45 + 37 = 82, and so on to 232 +
    // 27 = 259, the length of the ruled lines. A changed width therefore moves the starts after
    // it.
    const QList<double> x{0, 45, 82, 119, 156, 193, 232};
    const QList<double> w{45, 37, 37, 37, 37, 39, 27};
    // Room for twelve rows: the headings, ten units and the totals. The height is 7 × 12 + 4 = 88,
    // and the totals begin at 7 × 11 + 2 = 79.
    Band &det = rep->band(BandKind::Detail, rowH * 12 + 4);
    const QStringList heads{QStringLiteral("Distrito:"), QStringLiteral("Heterogenia:"), QStringLiteral("Mofada:"),
                            QStringLiteral("Corrigida:"), QStringLiteral("Amostra Devolvida:"),
                            QStringLiteral("Digitado sem Amostra:"), QStringLiteral("Total:")};
    for (int c = 0; c < heads.size(); ++c)
        det.label({x[c], 1, w[c], 6}, heads[c]).bold();
    // In the order of the headings after "Distrito:". With an index behind it a prefix names a
    // unit's figure, while a total has a letter there: "qrlTotal3" is the total of one unit,
    // "qrlTotalH" the sum of a column.
    const QStringList prefixes{QStringLiteral("qrlH"), QStringLiteral("qrlM"), QStringLiteral("qrlc"),
                               QStringLiteral("qrlD"), QStringLiteral("qrlS"), QStringLiteral("qrlTotal")};
    // The position in this list is the index in the item names and also the index into
    // tally.units, so names and figures agree only while both keep the same order. The filling
    // loops below run to 10 and expect a label for each of those indexes.
    const auto &units = unitsCentralFirst();
    for (int i = 0; i < units.size(); ++i) {
        const double y = rowH * (i + 1) + 1;
        det.label({x[0], y, w[0], 6}, units.at(i).name, QStringLiteral("qrlDistrito") + sufixo(i));
        for (int c = 0; c < prefixes.size(); ++c)
            det.label({x[c + 1], y, w[c + 1], 6}, {}, prefixes[c] + sufixo(i));
    }
    const double yTot = rowH * 11 + 2;
    det.line({0, yTot - 1, 259, 0.3});
    det.label({x[0], yTot, w[0], 6}, QStringLiteral("Totais:")).bold();
    const QStringList totals{QStringLiteral("qrlTotalH"), QStringLiteral("qrlTotalM"), QStringLiteral("qrlTotalC"),
                             QStringLiteral("qrlTotalD"), QStringLiteral("qrlTotalS"), QStringLiteral("qrlTotalT")};
    for (int c = 0; c < totals.size(); ++c)
        det.label({x[c + 1], yTot, w[c + 1], 6}, {}, totals[c]).bold();

    Band &foot = rep->band(BandKind::PageFooter, 14);
    const QColor silver(0xC0, 0xC0, 0xC0);
    foot.label({0, 1, 259, 5}, QStringLiteral("Distribuição de amostras e seu percentual em relação o total analisado. "),
               QStringLiteral("qrlRodape1")).color = silver;
    foot.label({0, 7, 259, 5},
               QStringLiteral("As amostras apresentadas aqui, já tiveram seu resultado confirmado pelo laboratório."),
               QStringLiteral("qrlRodape2")).color = silver;

    // Filled at each run: a print from the preview reads the figures again.
    rep->beforeRun = [db, numinca, tally, descinca](Report &r) {
        r.setNow(db::serverNow(db));
        Band &d = r.band(BandKind::Detail);
        Band &h = r.band(BandKind::PageHeader);
        const int grand = tally.grandTotal();
        // The totals line sums the samples and works out its percentage anew against the grand
        // total, as percentages of units of different size cannot be added. With 3 heterogeneous
        // samples in a grand total of 40 it shows "3 (7,50%)".
        int sumH = 0, sumM = 0, sumC = 0, sumD = 0;
        for (int i = 0; i < 10; ++i) {
            const UnitQuality &u = tally.units[size_t(i)];
            d.item(QStringLiteral("qrlH") + sufixo(i)).text = qualityFigure(u.heterogeneous, u.total);
            d.item(QStringLiteral("qrlM") + sufixo(i)).text = qualityFigure(u.mouldy, u.total);
            d.item(QStringLiteral("qrlc") + sufixo(i)).text = qualityFigure(u.corrected, u.total);
            d.item(QStringLiteral("qrlD") + sufixo(i)).text = qualityFigure(u.returned, u.total);
            d.item(QStringLiteral("qrlTotal") + sufixo(i)).text = QString::number(u.total);
            sumH += u.heterogeneous;
            sumM += u.mouldy;
            sumC += u.corrected;
            sumD += u.returned;
        }
        d.item(QStringLiteral("qrlTotalT")).text = QString::number(grand);
        d.item(QStringLiteral("qrlTotalH")).text = qualityFigure(sumH, grand);
        d.item(QStringLiteral("qrlTotalM")).text = qualityFigure(sumM, grand);
        d.item(QStringLiteral("qrlTotalC")).text = qualityFigure(sumC, grand);
        d.item(QStringLiteral("qrlTotalD")).text = qualityFigure(sumD, grand);
        // The month of the figures (the update's), not the combo's text now.
        h.item(QStringLiteral("qrlPeriodo")).text = tally.monthText.mid(4) + QStringLiteral(" / ") + descinca;

        // The labels go back to zero first because the query below is repeated at each run and the
        // loop passes over units with no such samples. Without this a later run could still show a
        // figure of an earlier one.
        const QString zero = QStringLiteral("0 (0,00)");
        for (int i = 0; i < 10; ++i)
            d.item(QStringLiteral("qrlS") + sufixo(i)).text = zero;
        d.item(QStringLiteral("qrlTotalS")).text = zero;
        // Asked with the tally's own month code, so this column belongs to the same month as the
        // others. The tally's withoutSample is not used, since it leaves out dogs without a name
        // and this count does not.
        const std::array<int, 10> without = withoutSampleForReport(db, numinca, tally.monthCode);
        int sum = 0;
        for (int i = 0; i < 10; ++i) {
            if (without[size_t(i)] == 0)
                continue;
            // The samples counted here are not part of the unit's total, so the percentage is a
            // ratio to that total and can pass 100: 3 against a total of 2 gives "3 (150,00%)".
            d.item(QStringLiteral("qrlS") + sufixo(i)).text = qualityFigure(without[size_t(i)], tally.units[size_t(i)].total);
            sum += without[size_t(i)];
        }
        if (sum != 0)
            d.item(QStringLiteral("qrlTotalS")).text = qualityFigure(sum, grand);
    };
    return rep;
}

namespace {
// The month labels of the monthly report, as it prints them: September
// spelt "Setenbro".
QString mesAno(int month, int year)
{
    // quotaMonths gives 0 for a month that is not a number; such a row gets an empty label.
    if (month < 1 || month > 12)
        return {};
    const QString name = month == 9 ? QStringLiteral("Setenbro") : shell::monthName(month);
    return name + QLatin1Char('/') + QString::number(year);
}

// The result has no percent sign, which the bands add as they print. 1 of 8 gives "12,50" with the
// leading blanks of percentText, while a total of 0 gives a bare "0,00".
QString percentOf(int n, int total)
{
    return total == 0 ? QStringLiteral("0,00") : percentText(double(n) * 100 / total);
}
} // namespace

// The main rows are the districts, and for each the sub-detail's function supplies one row per
// quota month of the survey. As those rows print, their numbers go into sums that the footer shows
// and then clears. The callbacks outlive this function, so what they share is held by shared
// pointers.
std::unique_ptr<Report> relQualidadeAmostra(const QSqlDatabase &db, int numinca, int year)
{
    auto rep = std::make_unique<Report>(QStringLiteral("RelQualidadeAmostra"));
    rep->setTitle(QStringLiteral("Relação de Amostra Heterogênea / Mofada / Corrigida"));

    Band &head = rep->band(BandKind::PageHeader, 24);
    head.label({0, 0, 120, 6}, kSistema).bold().size(12);
    head.label({0, 7, 160, 6}, QStringLiteral("Relação de Amostra Heterogênea / Mofada / Corrigida")).bold().size(11);
    head.label({0, 14, 60, 5}, kCidade);
    head.label({144, 0, 46, 5}, QStringLiteral("Rel.:")).right();
    head.system(SystemKind::Date, {144, 6, 46, 5}).right();
    head.system(SystemKind::Time, {144, 12, 46, 5}).right();
    head.line({0, 22, 190, 0.3});

    const QList<double> x{0, 45, 70, 92, 117, 139, 164, 186};
    Band &det = rep->band(BandKind::Detail, 16);
    det.label({0, 2, 40, 6}, QStringLiteral("Distrito Sanitário :")).bold();
    det.field({42, 2, 120, 6}, QStringLiteral("Descricao")).bold();
    // A heading spans two columns, the count and its percentage, so the headings stand at x[1],
    // x[3] and x[5]; the total has only the one column.
    det.label({x[1], 9, 45, 5}, QStringLiteral("Heterogênea")).bold();
    det.label({x[3], 9, 45, 5}, QStringLiteral("Mofada")).bold();
    det.label({x[5], 9, 45, 5}, QStringLiteral("Corrigida")).bold();
    det.label({x[7], 9, 12, 5}, QStringLiteral("Total")).bold();

    // Per district, the months; the period's sums in the footer.
    struct Sums {
        int h = 0, m = 0, c = 0, t = 0;
    };
    // The row, footer and beforeRun callbacks each hold a copy of this pointer and so work on the
    // same sums.
    auto sums = std::make_shared<Sums>();
    // Every district's months of the year in one statement, read when the
    // first district prints.
    struct Read {
        std::optional<QualityGrid> grid;
        QList<QPair<int, int>> months;
    };
    // The optional stays empty until a district is printed, as building a QualityGrid already runs
    // its query. Once read, grid and months stay with the report, and later runs print the same
    // figures again.
    auto read = std::make_shared<Read>();
    SubDetail &sub = rep->subDetail(QStringLiteral("qryMesAno"), 5, [db, numinca, year, read](const Row &dist) {
        // The code is text and the grid is keyed by number, so "0003" has to become 3 to find its
        // cells.
        const int district = Rows::value(dist, QStringLiteral("codlmv")).toString().trimmed().toInt();
        if (!read->grid) {
            // Without a month or a district the grid takes in the whole year for all districts, so
            // one read serves the districts that follow.
            read->grid.emplace(db, QualityKind::Report, year);
            read->months = quotaMonths(db, numinca);
        }
        Rows rows;
        for (const auto &[month, quotaYear] : std::as_const(read->months)) {
            Q_UNUSED(quotaYear);
            // A quota month without samples still gets its row, with zeros and "0,00", because the
            // report's rules leave an empty total at 0.
            const PeriodQuality p = read->grid->of(district, month);
            rows.append({{QStringLiteral("mesano"), mesAno(month, year)},
                         {QStringLiteral("heterog"), p.heterogeneous},
                         {QStringLiteral("heterogper"), percentOf(p.heterogeneous, p.total)},
                         {QStringLiteral("morf"), p.mouldy},
                         {QStringLiteral("morfper"), percentOf(p.mouldy, p.total)},
                         {QStringLiteral("corrig"), p.corrected},
                         {QStringLiteral("corrigper"), percentOf(p.corrected, p.total)},
                         {QStringLiteral("total"), p.total}});
        }
        return rows;
    });
    // These are the keys of the rows above written in another case, and with "qrl" in front the
    // names of the labels. Their order is that of the positions in x.
    const QStringList columns{QStringLiteral("MesAno"), QStringLiteral("Heterog"), QStringLiteral("HeterogPer"),
                              QStringLiteral("Morf"), QStringLiteral("MorfPer"), QStringLiteral("Corrig"),
                              QStringLiteral("CorrigPer"), QStringLiteral("Total")};
    for (int c = 0; c < columns.size(); ++c)
        sub.band.label({x[c], 0, c == 0 ? 44.0 : 22.0, 5}, {}, QStringLiteral("qrl") + columns[c]);
    sub.band.beforePrint = [columns, sums](BandContext &ctx) {
        for (const QString &c : columns) {
            QString text = ctx.value(c).toString();
            // Only the percentage columns end in "Per"; counts and month label print as they are.
            if (c.endsWith(QLatin1String("Per")))
                text += QLatin1Char('%');
            ctx.setText(QStringLiteral("qrl") + c, text);
        }
        // Takes the numbers of the row and not the printed texts. The percentages are left out,
        // since the footer derives its own from the sums.
        sums->h += ctx.value(QStringLiteral("heterog")).toInt();
        sums->m += ctx.value(QStringLiteral("morf")).toInt();
        sums->c += ctx.value(QStringLiteral("corrig")).toInt();
        sums->t += ctx.value(QStringLiteral("total")).toInt();
    };
    sub.footer.setHeight(8);
    sub.footer.label({0, 1, 44, 5}, QStringLiteral("Acumulado no Período :")).bold();
    const QStringList acc{QStringLiteral("qrlHeterogAcumulado"), QStringLiteral("qrlHeterogAcumuladoPer"),
                          QStringLiteral("qrlMorfAcumulado"),    QStringLiteral("qrlMorfAcumuladoPer"),
                          QStringLiteral("qrlCorrigAcumulado"),  QStringLiteral("qrlCorrigAcumuladoPer"),
                          QStringLiteral("qrlTotalAcumulado")};
    // The footer's own caption fills the month column, so the first sum stands at x[1], under the
    // heterogeneous counts.
    for (int c = 0; c < acc.size(); ++c)
        sub.footer.label({x[c + 1], 1, 22, 5}, {}, acc[c]).bold();
    // Percentages come from the summed counts: months with 1 of 4 and 1 of 16 give 2 of 20, so
    // 10,00% and not the mean of 25,00% and 6,25%. Clearing the sums afterwards lets the next
    // district start from zero.
    sub.footer.beforePrint = [sums](BandContext &ctx) {
        const Sums s = *sums;
        ctx.setText(QStringLiteral("qrlHeterogAcumulado"), QString::number(s.h));
        ctx.setText(QStringLiteral("qrlHeterogAcumuladoPer"), percentOf(s.h, s.t) + QLatin1Char('%'));
        ctx.setText(QStringLiteral("qrlMorfAcumulado"), QString::number(s.m));
        ctx.setText(QStringLiteral("qrlMorfAcumuladoPer"), percentOf(s.m, s.t) + QLatin1Char('%'));
        ctx.setText(QStringLiteral("qrlCorrigAcumulado"), QString::number(s.c));
        ctx.setText(QStringLiteral("qrlCorrigAcumuladoPer"), percentOf(s.c, s.t) + QLatin1Char('%'));
        ctx.setText(QStringLiteral("qrlTotalAcumulado"), QString::number(s.t));
        *sums = Sums();
    };

    rep->band(BandKind::PageFooter, 7).system(SystemKind::PageNumber, {160, 1, 36, 5}, QStringLiteral("Pag.:")).right();
    // The sums are cleared here too, so that a run that stopped before a footer leaves nothing for
    // the next one.
    rep->beforeRun = [db, sums](Report &r) {
        r.setNow(db::serverNow(db));
        *sums = Sums();
    };
    rep->setData([db] {
        // A code that is 0 as a number, such as "0000", is left out of this list, though tableRows
        // below does show it.
        db::Query q(db, QStringLiteral("SELECT descricao, codlmv FROM distrito WHERE CAST(codlmv AS INTEGER) <> 0"
                                       " ORDER BY coddistrito"));
        q.exec();
        return Rows::fromQuery(q.raw());
    });
    return rep;
}

namespace {

QString figure(const DistrictCounts &counts, int district) { return QString::number(counts.value(district)); }

// The district table's rows: the ten units get their figures, other rows
// (the laboratory's) stay empty.
Rows tableRows(const QSqlDatabase &db, const QString &first, const DistrictCounts &a, const QString &second,
               const DistrictCounts &b, const std::optional<QuotaRow> &quota)
{
    db::Query q(db, QStringLiteral("SELECT codlmv, descricao FROM distrito ORDER BY codlmv"));
    q.exec();
    Rows rows;
    while (q.next()) {
        const QString code = q.value(0).toString().trimmed();
        bool numeric = false;
        const int district = code.toInt(&numeric);
        Row row{{QStringLiteral("codlmv"), code}, {QStringLiteral("descricao"), q.value(1)}};
        // Zero is accepted only when written "0000": a code such as "0" also reads as 0 but gets
        // empty figures. A code that is not a number fails the first test, and its row still
        // appears with its description.
        const bool unit = numeric && isUnit(district) && (district != 0 || code == QLatin1String("0000"));
        row.insert(first, unit ? figure(a, district) : QString());
        row.insert(second, unit ? figure(b, district) : QString());
        // A unit shows 0 when the month has no quota row, whereas a row that is no unit stays
        // blank.
        row.insert(QStringLiteral("calcota"), unit ? QString::number(quota ? quota->of(district) : 0) : QString());
        rows.append(row);
    }
    return rows;
}

// The common frame of the two performance reports. `first` and `second` each serve both as the row
// key that a column reads and as the name of its item, so they must match, apart from case, the
// keys given to tableRows.
std::unique_ptr<Report> informacao(const QSqlDatabase &db, const QString &name, const QString &title,
                                   const QString &first, const QString &firstHead, const QString &second,
                                   const QString &secondHead, std::function<Rows()> rows, const QImage &chart)
{
    auto rep = std::make_unique<Report>(name);
    rep->setTitle(title);
    rep->setPageSize(QPageSize::Letter);
    Band &t = rep->band(BandKind::Title, 34);
    t.system(SystemKind::Date, {144, 0, 46, 5}).right();
    t.system(SystemKind::Time, {144, 6, 46, 5}).right();
    t.label({0, 0, 120, 6}, kSistema).bold().size(12);
    t.label({0, 7, 120, 6}, title, QStringLiteral("qrlTitulo")).bold().size(11);
    t.label({0, 14, 60, 5}, kCidade);
    t.label({0, 26, 100, 6}, QStringLiteral("Distrito Sanitário")).bold();
    t.label({100, 26, 30, 6}, firstHead).bold().right();
    t.label({132, 26, 30, 6}, secondHead).bold().right();
    t.label({164, 26, 30, 6}, QStringLiteral("Cota Mês")).bold().right();
    t.line({0, 33, 190, 0.3});
    Band &d = rep->band(BandKind::Detail, 6);
    d.field({0, 0, 100, 5}, QStringLiteral("descricao"), {}, QStringLiteral("qrdDescricao"));
    d.field({100, 0, 30, 5}, first, {}, first).right();
    d.field({132, 0, 30, 5}, second, {}, second).right();
    d.field({164, 0, 30, 5}, QStringLiteral("calcota"), {}, QStringLiteral("CalCota")).right();
    // The picture starts at 2 and is 116 high, so it ends at 118 within the band's 120. Being in
    // the page footer, it keeps its place whatever the number of rows in the table.
    Band &f = rep->band(BandKind::PageFooter, 120);
    Item &img = f.picture({0, 2, 190, 116}, chart, QStringLiteral("QRImage1"));
    img.keepAspect = false; // stretched over the picture's place
    // Only the clock is renewed at a run; the figures come from the rows function as it was handed
    // in.
    rep->beforeRun = [db](Report &r) { r.setNow(serverClock(db)); };
    rep->setData(std::move(rows));
    return rep;
}

} // namespace

Rows informacaoDistritoRows(const QSqlDatabase &db)
{
    // The clock is read once, so that typed, sent and quota figures refer to the same month even
    // if the month turns while the queries run.
    const QDateTime now = serverClock(db);
    const int month = now.date().month();
    return informacaoDistritoRows(db, {typedInMonth(db, month), sentInMonth(db, month),
                                       quotaOfMonth(db, now.date().year(), month)});
}

// For a caller that already holds the figures: only the list of districts is read here. The keys
// are the lower-case forms of the field names that relGraficoInformacao2 gives its columns.
Rows informacaoDistritoRows(const QSqlDatabase &db, const FigurasDistrito &figuras)
{
    return tableRows(db, QStringLiteral("calamostradigitada"), figuras.typed, QStringLiteral("calamostraenviada"),
                     figuras.sent, figuras.quota);
}

// The laboratory's counterpart, with received and analysed samples in the two columns but the same
// quota and the same single reading of the clock.
Rows informacaoLaboratorioRows(const QSqlDatabase &db)
{
    const QDateTime now = serverClock(db);
    const int month = now.date().month();
    return tableRows(db, QStringLiteral("calamostrarecebida"), receivedInMonth(db, month),
                     QStringLiteral("calamostraanalisada"), analysedInMonth(db, month),
                     quotaOfMonth(db, now.date().year(), month));
}

std::unique_ptr<Report> relGraficoInformacao2(const QSqlDatabase &db, const QImage &chart)
{
    // The table is computed as the report is made.
    return relGraficoInformacao2(db, chart, informacaoDistritoRows(db));
}

// The rows move into the callback, which returns a copy at each call. A print after the preview
// therefore shows the same table, in step with the chart image fixed at the same time.
std::unique_ptr<Report> relGraficoInformacao2(const QSqlDatabase &db, const QImage &chart, Rows rows)
{
    return informacao(db, QStringLiteral("TfrmRelGraficoInformacao2"), QStringLiteral("Desempenho do Distritos"),
                      QStringLiteral("CalAmostraDigitada"), QStringLiteral("Digitada"),
                      QStringLiteral("CalAmostraEnviada"), QStringLiteral("Enviada"),
                      [rows = std::move(rows)] { return rows; }, chart);
}

std::unique_ptr<Report> relGraficoInformacao3(const QSqlDatabase &db, const QImage &chart)
{
    // Computed before the report exists and captured by value, so further runs of this report do
    // not count again either.
    const Rows rows = informacaoLaboratorioRows(db);
    return informacao(db, QStringLiteral("TfrmRelGraficoInformacao3"), QStringLiteral("Desempenho do Laboratório"),
                      QStringLiteral("CalAmostraRecebida"), QStringLiteral("Recebida"),
                      QStringLiteral("CalAmostraAnalisada"), QStringLiteral("Analisada"), [rows] { return rows; }, chart);
}

} // namespace murva::statistics
