/*
 * Prints four reports on the antivector treatment: treated properties by district (3732),
 * pendencies (374), insecticides by agent (375) and rescues (376). Each constructor only lays out
 * bands and sets a feed; load then runs the queries into members, and lay prints from those
 * members without touching the database. Three of the reports draw on the grouped counts of
 * readTreatedCounts, while the insecticide report has queries of its own. Totals are built while
 * printing, by adding each line or block into the level above, so what is not printed is not in
 * those totals either.
 */
#include "entomology/TreatmentReports.h"

#include "entomology/SurveyReport.h"
#include "platform/db/Query.h"

#include <array>

namespace murva::entomology {

// The comparison is case-sensitive after trimming. Every other code, an empty or null one
// included, is None, and such properties count as treated without pendency.
Pendency pendencyOf(const QString &code)
{
    const QString c = code.trimmed();
    if (c == QLatin1String("Fec"))
        return Pendency::Closed;
    if (c == QLatin1String("Rec"))
        return Pendency::Refused;
    return Pendency::None;
}

// `where` is a complete clause that may use the aliases b, p, e and a, and `binds` must fill its
// placeholders. An element of the result is one group, not one property: an area has several
// elements, by unit type, pendency and rescue, and callers add them up.
QList<TreatedCount> readTreatedCounts(const QSqlDatabase &db, const QString &where, const QVariantMap &binds)
{
    // Rescues and areas are left-joined so that a property with no rescue row, or in an area with
    // no description, is still counted. The area number is selected from both sides: b's is the
    // real one, a's only shows whether the area was found.
    db::Query q(db, QStringLiteral("select b.nridedis, b.nrideaab, a.nrideaab, a.dsideaab, p.tpuniloc, p.cdpenloc, e.tpsitent,"
                                   " count(*) from qe701011 b"
                                   " join qe701012 p on p.nridetra = b.nridetra and p.nrideatt = b.nrideatt"
                                   " left join qe701013 e on e.nridetra = p.nridetra and e.nrideatt = p.nrideatt"
                                   " and e.nrideloc = p.nrideloc"
                                   " left join qe701030 a on a.nridedis = b.nridedis and a.nrideaab = b.nrideaab")
                        + where
                        + QStringLiteral(" group by b.nridedis, b.nrideaab, a.nrideaab, a.dsideaab, p.tpuniloc, p.cdpenloc,"
                                         " e.tpsitent order by 1, 2, 5"));
    q.bind(binds).exec();
    QList<TreatedCount> out;
    while (q.next()) {
        TreatedCount t;
        t.district = q.value(0).toInt();
        t.area = q.value(1).toInt();
        // Null here means the left join found no such area in qe701030.
        t.registered = !q.value(2).isNull();
        t.description = db::trimmed(q.value(3));
        t.unitType = db::trimmed(q.value(4));
        t.pendency = pendencyOf(q.value(5).toString());
        // A property without a rescue row has null here, which is not "S", so it counts as not
        // rescued.
        t.rescued = db::trimmed(q.value(6)) == QLatin1String("S");
        t.count = q.value(7).toLongLong();
        out << t;
    }
    return out;
}

namespace {

// Reports 3732 and 375 use this prefix; 374 and 376 keep the one of the base class.
const QString kSelected = QStringLiteral("Período Selecionado: ");

// The pendencies of an area, a district or the report: closed and refused
// properties by unit type, those of them rescued, and the properties
// without pendency.
struct Pendencies {
    // The rescued counts are part of closed and refused, not an addition to them. Properties
    // without pendency need a single number because no report using this struct splits them by
    // unit type.
    UnitTypeCounts closed, refused, rescuedClosed, rescuedRefused;
    long long none = 0;
    // Takes the totals rather than the cells, so a unit type that has no column still counts as
    // visited. With 90 without pendency, 6 closed and 4 refused it gives 100; rescued ones are
    // already among the 10.
    long long visited() const { return none + closed.total + refused.total; }
    // A rescued property is added twice, to its pendency and to the rescues of that pendency: a
    // closed, rescued group of 3 raises both closed and rescuedClosed by 3, and visited by 3.
    void add(const TreatedCount &t)
    {
        switch (t.pendency) {
        case Pendency::None: none += t.count; break;
        case Pendency::Closed:
            closed.add(t.unitType, t.count);
            if (t.rescued)
                rescuedClosed.add(t.unitType, t.count);
            break;
        case Pendency::Refused:
            refused.add(t.unitType, t.count);
            if (t.rescued)
                rescuedRefused.add(t.unitType, t.count);
            break;
        }
    }
    // Carries areas into districts and districts into the report. A count added to the struct must
    // be added here too, or it would show on the areas and be missing from the totals.
    Pendencies &operator+=(const Pendencies &o)
    {
        closed += o.closed;
        refused += o.refused;
        rescuedClosed += o.rescuedClosed;
        rescuedRefused += o.rescuedRefused;
        none += o.none;
        return *this;
    }
};

// The treatment's reports: the treatment's description and the period line
// in the heading, a page per district with its caption.
class TreatmentReport : public SurveyReport {
public:
    TreatmentReport(const ReportParams &p, const QSqlDatabase &db, const QString &title, double headHeight = 30)
        : SurveyReport(p, db, title, headHeight)
    {
        // Printing the district band is what starts a page, so printDistrict has to come before
        // anything else of that district. Report 3732 prints a band of its own instead and
        // therefore runs on without breaks.
        m_districtBand->beforePrint = [](BandContext &c) { c.newPage(); };
    }

protected:
    // Districts and every area of their bulletins, with the treated
    // properties of each area by pendency.
    void readPendencies()
    {
        // Has to come first: it sets the binds and the period condition that readAreas and
        // bulletinWhere rely on.
        readWork();
        readAreas();
        m_pendencies.clear();
        // Groups of the same area add up under one key: district 3000 and area 12 give 300000012.
        // Unregistered areas get an entry as well, but 374 and 376 walk m_areas, which holds
        // registered areas only, so those entries are neither printed nor totalled.
        for (const TreatedCount &t : readTreatedCounts(m_db, bulletinWhere(), m_binds))
            m_pendencies[key(t.district, t.area)].add(t);
    }
    // With a single district chosen, a grand total would merely repeat the district's, so lay
    // leaves it out.
    bool oneDistrict() const { return params().districtCode() != 0; }

    QHash<qint64, Pendencies> m_pendencies;
};

// 3732: a line per district (its name alone) with the treated properties
// without pendency in the six columns, all districts whatever the list.
class TreatedByDistrictReport : public TreatmentReport {
public:
    // The header is 42 mm high because the column heads stand in it, below the description and
    // period lines, and so repeat on every page.
    TreatedByDistrictReport(const ReportParams &p, const QSqlDatabase &db)
        : TreatmentReport(p, db, QStringLiteral("Quantidade de Imóveis Tratados por Distrito Sanitário"), 42)
    {
        const double w = m_report.contentWidth();
        // Seven columns of 17 mm, the six unit types and the total, end at the right margin; the
        // district's name gets the width left over.
        const double x = w - 7 * 17;
        Band &head = m_report.band(BandKind::PageHeader);
        head.label({0, 36, x, 5}, QStringLiteral("Distrito Sanitário")).bold();
        head.label({x, 31, 7 * 17, 5}, QStringLiteral("Tipo de Unidade Inspecionada: ")).center().bold();
        bandHeads(head, x, 36, 17, unitTypeHeads(true) << QStringLiteral("Total"));
        head.line({0, 41.5, w, 0.2});
        m_line = &m_report.freeBand(QStringLiteral("banDistrito"), 5);
        m_line->field({0, 0.5, x - 1, 4.5}, QStringLiteral("caption"), {}, QStringLiteral("qrlDistrito"));
        // The names from columns() are also the keys of row(), so a value reaches its cell only
        // while both use the same list.
        bandCells(*m_line, x, 0.5, 17, columns());
        m_total = &m_report.freeBand(QStringLiteral("banTotGeral"), 7);
        m_total->line({0, 0.2, w, 0.2});
        m_total->label({0, 0.7, x - 1, 4.5}, QStringLiteral("Total Geral")).bold();
        // The suffix only makes the item names distinct. This is a free band, not a summary, so
        // bandCells creates fields, and they read the same unsuffixed keys as the district lines.
        bandCells(*m_total, x, 0.7, 17, columns(), QStringLiteral("GE"));
        m_report.setFeed([this](Feed &feed) { lay(feed); });
    }

protected:
    QString periodPrefix() const override { return kSelected; }
    // In the order of the unit-type columns R, C, T, P, O and ".", followed by the total; row()
    // pairs name and cell by position. The cell named qrlP is the one of ".", not of the P types,
    // which are in qrlPE.
    static QStringList columns()
    {
        return {QStringLiteral("qrlRes"), QStringLiteral("qrlCom"), QStringLiteral("qrlTB"), QStringLiteral("qrlPE"),
                QStringLiteral("qrlOut"), QStringLiteral("qrlP"), QStringLiteral("qrlTot")};
    }
    static Row row(const UnitTypeCounts &c)
    {
        Row r;
        long long sum = 0;
        for (int i = 0; i < unitTypeColumnCount; ++i) {
            r.insert(columns().at(i), c.cells[i]);
            sum += c.cells[i];
        }
        // the six columns alone: a type outside them is in no total here
        r.insert(QStringLiteral("qrlTot"), sum);
        return r;
    }
    void load() override
    {
        readWork();
        // Replaces the dialog's range, which readWork has just put in the binds, so it must follow
        // that call. The where clause stays the same and now lets in districts 0 to 32767.
        m_binds.insert(QStringLiteral("pnrinidis"), 0);
        m_binds.insert(QStringLiteral("pnrfimdis"), 32767);
        m_counts.clear();
        m_districts.clear();
        for (const TreatedCount &t : readTreatedCounts(m_db, bulletinWhere(), m_binds))
            if (t.pendency == Pendency::None) {
                // The rows come sorted by district, so comparing with the last one is enough to
                // list each district once. The test sits inside the pendency condition: a district
                // with nothing but closed or refused properties gets no line.
                if (m_districts.isEmpty() || m_districts.last() != t.district)
                    m_districts << t.district;
                m_counts[t.district].add(t.unitType, t.count);
            }
    }

private:
    void lay(Feed &feed)
    {
        UnitTypeCounts total;
        for (int d : m_districts) {
            Row r = row(m_counts.value(d));
            r.insert(QStringLiteral("caption"), districtName(d));
            feed.print(*m_line, r);
            total += m_counts.value(d);
        }
        // With no district at all, nothing is printed, not even a total of zeros.
        if (!m_districts.isEmpty())
            feed.print(*m_total, row(total));
    }

    QHash<int, UnitTypeCounts> m_counts;
    Band *m_line, *m_total;
};

// The percentage of 374: two decimals, "0,00" when the division fails.
QString share(long long count, long long of) { return formatRatio(count * 100.0, double(of), QStringLiteral("0,00")); }

// 374: per area the closed and refused properties by unit type and their
// share of the visited ones, with the district's and the report's totals.
class PendenciesReport : public TreatmentReport {
public:
    PendenciesReport(const ReportParams &p, const QSqlDatabase &db)
        : TreatmentReport(p, db, QStringLiteral("Pendências por Tipo de Unidade Inspecionada"))
    {
        const double w = m_report.contentWidth();
        // Seven pairs of count and percentage make fourteen cells of 11.8 mm, 165.2 mm in all; the
        // row's caption takes the rest.
        const double cw = 11.8, x = w - 14 * cw;
        m_areaBand = &m_report.freeBand(QStringLiteral("banArea"), 14);
        m_areaBand->field({0, 1, w - 45, 5}, QStringLiteral("caption"), {}, QStringLiteral("qrlArea")).bold();
        m_areaBand->field({w - 45, 1, 45, 5}, QStringLiteral("visitados"), {}, QStringLiteral("qrlVisitados")).right();
        QStringList texts;
        const QStringList columnHeads = unitTypeHeads(false) << QStringLiteral("Total");
        // Puts a "%" after each head, matching the alternation of count and percentage in
        // cellNames.
        for (const QString &h : columnHeads)
            texts << h << QStringLiteral("%");
        // The heads belong to the area band, so they are printed again above each block, the
        // totals included.
        bandHeads(*m_areaBand, x, 7, cw, texts);
        m_areaBand->line({0, 13, w, 0.2});
        m_line = &m_report.freeBand(QStringLiteral("banLinha"), 4.5);
        m_line->field({0, 0, x - 1, 4.5}, QStringLiteral("caption"), {}, QStringLiteral("qrlLinha"));
        bandCells(*m_line, x, 0, cw, cellNames());
        m_report.setFeed([this](Feed &feed) { lay(feed); });
    }

protected:
    // Count and percentage alternate, so unit-type column i has its count at 2 * i and its
    // percentage at 2 * i + 1. printBlock depends on this order; the pair of the total comes last.
    static QStringList cellNames()
    {
        QStringList names;
        for (const QString &h : {QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("TB"), QStringLiteral("PE"),
                                 QStringLiteral("Out"), QStringLiteral("Sub"), QStringLiteral("Tot")})
            names << QStringLiteral("qrl") + h << QStringLiteral("qrl") + h + QStringLiteral("Perc");
        return names;
    }
    void load() override
    {
        // The export is opened only after the reading, and before lay writes its lines to it.
        readPendencies();
        openExport();
    }

private:
    // Prints an area, a district total or the grand total alike. The percentages are always shares
    // of the visited properties of that same block, so those of a district are computed anew from
    // its sums, not averaged over its areas.
    void printBlock(Feed &feed, const QString &caption, const Pendencies &p)
    {
        const long long visited = p.visited();
        feed.print(*m_areaBand, {{QStringLiteral("caption"), caption},
                                 {QStringLiteral("visitados"), QStringLiteral("(Tot. Visitados) ") + QString::number(visited)}});
        // Works on a copy, since p must still supply the separate lines for closed and refused.
        UnitTypeCounts both = p.closed;
        both += p.refused;
        const QStringList names = cellNames();
        // With 3 closed properties out of 120 visited the share is 300 / 120, printed as "2,50".
        // Where nothing was visited the division fails and "0,00" is printed.
        const auto line = [&](const QString &title, const UnitTypeCounts &c) {
            Row r{{QStringLiteral("caption"), title}};
            for (int i = 0; i < unitTypeColumnCount; ++i) {
                r.insert(names.at(2 * i), c.cells[i]);
                r.insert(names.at(2 * i + 1), share(c.cells[i], visited));
            }
            // The total includes unit types that have no column, so it can exceed the sum of the
            // six cells beside it.
            r.insert(QStringLiteral("qrlTot"), c.total);
            r.insert(QStringLiteral("qrlTotPerc"), c.total < 1 ? QStringLiteral("0,00") : share(c.total, visited));
            feed.print(*m_line, r);
        };
        line(QStringLiteral("Fechado"), p.closed);
        line(QStringLiteral("Recusa"), p.refused);
        line(QStringLiteral("Total"), both);
    }
    void lay(Feed &feed)
    {
        Pendencies total;
        for (int d : m_districts) {
            printDistrict(feed, d);
            Pendencies district;
            for (const auto &[area, description] : m_areas.value(d)) {
                // An area without any treated property yields an empty Pendencies, so its block
                // still prints, with zeros. value() also avoids adding an entry to the hash, as
                // operator[] would.
                const Pendencies p = m_pendencies.value(key(d, area));
                printBlock(feed, areaHeading(area, description), p);
                // One exported line per area: treatment, district and area, then the six closed
                // and the six refused counts, fifteen texts in all. Totals are printed but not
                // exported.
                QStringList line{m_work.number, QString::number(d), QString::number(area)};
                for (const UnitTypeCounts *c : {&p.closed, &p.refused})
                    for (long long n : c->cells)
                        line << QString::number(n);
                exportTexts(line);
                district += p;
            }
            // Stands outside the area loop, so a district with no registered area still gets its
            // total block, all zeros.
            printBlock(feed, QStringLiteral("Total do Distrito Sanitário"), district);
            total += district;
        }
        if (!oneDistrict() && !m_districts.isEmpty()) {
            // The grand total belongs to no district band, which would have started the page, so
            // the page is asked for here.
            feed.newPage();
            printBlock(feed, QStringLiteral("Total Geral"), total);
        }
    }

    Band *m_areaBand, *m_line;
};

// 376: per area and unit type the pendencies and how many were rescued.
class RescuesReport : public TreatmentReport {
public:
    RescuesReport(const ReportParams &p, const QSqlDatabase &db)
        : TreatmentReport(p, db, QStringLiteral("Resgate de Pendências por Tipo de Unidade Inspecionada"))
    {
        const double w = m_report.contentWidth();
        // Seven cells of 20 mm: three for the pendencies, three for the rescues and the
        // percentage, which stands outside both group headings.
        const double cw = 20, x = w - 7 * cw;
        m_areaBand = &m_report.freeBand(QStringLiteral("banArea"), 18);
        m_areaBand->field({0, 1, w, 5}, QStringLiteral("caption"), {}, QStringLiteral("qrlArea")).bold();
        m_areaBand->label({x, 7, 3 * cw, 5}, QStringLiteral("Pendências")).center().bold();
        m_areaBand->label({x + 3 * cw, 7, 3 * cw, 5}, QStringLiteral("Resgates")).center().bold();
        bandHeads(*m_areaBand, x, 12, cw,
                  {QStringLiteral("Fechado"), QStringLiteral("Recusa"), QStringLiteral("Total"), QStringLiteral("Fechado"),
                   QStringLiteral("Recusa"), QStringLiteral("Total"), QStringLiteral("%")});
        m_areaBand->line({0, 17.5, w, 0.2});
        m_line = &m_report.freeBand(QStringLiteral("banTipo"), 4.5);
        m_line->field({0, 0, x - 1, 4.5}, QStringLiteral("caption"), {}, QStringLiteral("qrlTipo"));
        bandCells(*m_line, x, 0, cw, cellNames());
        m_report.setFeed([this](Feed &feed) { lay(feed); });
    }

protected:
    // printBlock addresses these by index, 0 to 6, so the order is fixed: closed, refused and
    // total pending, the same three rescued, then the percentage.
    static QStringList cellNames()
    {
        return {QStringLiteral("qrlPenFec"), QStringLiteral("qrlPenRec"), QStringLiteral("qrlPenTot"), QStringLiteral("qrlResFec"),
                QStringLiteral("qrlResRec"), QStringLiteral("qrlResTot"), QStringLiteral("qrlPerc")};
    }
    void load() override
    {
        readPendencies();
        openExport();
    }

private:
    // the rows R to Sub and "Total"; exports the six when `area` is given
    void printBlock(Feed &feed, const QString &caption, const Pendencies &p, int district = 0, int area = -1)
    {
        feed.print(*m_areaBand, {{QStringLiteral("caption"), caption}});
        // The export has labels of its own: they match the printed heads except the last, which is
        // "P" in the export and "Sub." without its dot on paper.
        static const QStringList labels{QStringLiteral("R"), QStringLiteral("C"),   QStringLiteral("TB"),
                                        QStringLiteral("PE"), QStringLiteral("Out"), QStringLiteral("P")};
        const QStringList heads = unitTypeHeads(false);
        const QStringList names = cellNames();
        // The four values are closed, refused, rescued closed and rescued refused, in that order.
        // With 4, 1, 2 and 0 there are 5 pending and 2 rescued, so the percentage is 200 / 5,
        // printed as "40,00"; nothing pending prints "0,00".
        const auto line = [&](const QString &title, const std::array<long long, 4> &v) {
            const long long pending = v[0] + v[1], rescued = v[2] + v[3];
            feed.print(*m_line, {{QStringLiteral("caption"), title},
                                 {names[0], v[0]},
                                 {names[1], v[1]},
                                 {names[2], pending},
                                 {names[3], v[2]},
                                 {names[4], v[3]},
                                 {names[5], rescued},
                                 {names[6], formatRatio(rescued * 100.0, double(pending), QStringLiteral("0,00"))}});
            // Hands both sums back so that the exported figures are the very ones printed.
            return std::pair{pending, rescued};
        };
        for (int i = 0; i < unitTypeColumnCount; ++i) {
            const auto [pending, rescued] = line(heads.at(i), {p.closed.cells[i], p.refused.cells[i], p.rescuedClosed.cells[i],
                                                               p.rescuedRefused.cells[i]});
            // The totals call without an area and get the default -1, which keeps them out of the
            // export.
            if (area >= 0)
                exportTexts({m_work.number, QString::number(district), QString::number(area), labels.at(i),
                             QString::number(pending), QString::number(rescued)});
        }
        // Uses the totals, not the sum of the rows above, so a unit type without a column is
        // included here though no row shows it.
        line(QStringLiteral("Total"), {p.closed.total, p.refused.total, p.rescuedClosed.total, p.rescuedRefused.total});
    }
    void lay(Feed &feed)
    {
        Pendencies total;
        for (int d : m_districts) {
            printDistrict(feed, d);
            Pendencies district;
            for (const auto &[area, description] : m_areas.value(d)) {
                const Pendencies p = m_pendencies.value(key(d, area));
                // Passing district and area is what makes this block export its six lines; the two
                // calls for totals further down leave them out.
                printBlock(feed, areaHeading(area, description), p, d, area);
                district += p;
            }
            printBlock(feed, QStringLiteral("Total do Distrito Sanitário"), district);
            total += district;
        }
        if (!oneDistrict() && !m_districts.isEmpty()) {
            feed.newPage();
            printBlock(feed, QStringLiteral("Total Geral"), total);
        }
    }

    Band *m_areaBand, *m_line;
};

// 375: per area and treatment type, each agent's treated properties by
// unit type with the larvicide and adulticide used.
class InsecticidesReport : public TreatmentReport {
public:
    InsecticidesReport(const ReportParams &p, const QSqlDatabase &db)
        : TreatmentReport(p, db, QStringLiteral("Consumo de Larvicidas e Adulticidas por Tipo de Tratamento"))
    {
        const double w = m_report.contentWidth();
        // Nine cells of 12 mm plus 6, because the total column is 18 mm wide. cellsOf repeats
        // these measures as plain numbers (72, 90, 12 and 18), so a change of cw has to be made
        // there as well or the figures leave their heads.
        const double cw = 12, x = w - 9 * cw - 6;
        m_areaBand = &m_report.freeBand(QStringLiteral("banArea"), 7);
        m_areaBand->field({0, 1, w, 5}, QStringLiteral("caption"), {}, QStringLiteral("qrlArea")).bold();
        m_typeBand = &m_report.freeBand(QStringLiteral("banTipo"), 18);
        m_typeBand->field({0, 1, w, 5}, QStringLiteral("caption"), {}, QStringLiteral("qrlTipo")).bold();
        m_typeBand->label({0, 12, 14, 5}, QStringLiteral("Código")).bold();
        m_typeBand->label({15, 12, x - 16, 5}, QStringLiteral("Nome")).bold();
        m_typeBand->label({x, 7, 6 * cw, 5}, QStringLiteral("Tipo de Unidade Inspecionada")).center().bold();
        m_typeBand->label({x + 7 * cw + 6, 7, 2 * cw, 5}, QStringLiteral("Cargas")).center().bold();
        bandHeads(*m_typeBand, x, 12, cw, unitTypeHeads(false));
        bandHeads(*m_typeBand, x + 6 * cw, 12, cw + 6, {QStringLiteral("Total")});
        bandHeads(*m_typeBand, x + 7 * cw + 6, 12, cw, {QStringLiteral("Larvic."), QStringLiteral("Adult.")});
        m_typeBand->line({0, 17.5, w, 0.2});
        m_line = &m_report.freeBand(QStringLiteral("banAgente"), 4.5);
        m_line->field({0, 0, 14, 4.5}, QStringLiteral("cdauxsan"), {}, QStringLiteral("cdauxsan")).right();
        m_line->field({15, 0, x - 16, 4.5}, QStringLiteral("nmauxsan"), {}, QStringLiteral("nmauxsan"));
        cellsOf(*m_line, x, {});
        // The order of the levels is the order in m_footers, which printTotal indexes: 0 for the
        // area, 1 for the district, 2 for the report. The suffix keeps the item names of the three
        // bands apart, while the field keys remain the same.
        for (const QString &level : {QStringLiteral("AA"), QStringLiteral("DS"), QStringLiteral("GE")}) {
            Band &f = m_report.freeBand(QStringLiteral("banTot") + level, 7);
            f.line({0, 0.2, w, 0.2});
            f.field({0, 0.7, x - 39, 4.5}, QStringLiteral("caption"), {}, QStringLiteral("qrlCap") + level).bold();
            f.field({x - 39, 0.7, 38, 4.5}, QStringLiteral("agentes"), {}, QStringLiteral("qrlAgentes") + level).right();
            cellsOf(f, x, level);
            m_footers << &f;
        }
        m_report.setFeed([this](Feed &feed) { lay(feed); });
    }

protected:
    QString periodPrefix() const override { return kSelected; }

    // The six columns, the total and the two insecticides.
    struct Figures {
        UnitTypeCounts units;
        long long larvicide = 0, adulticide = 0;
        Figures &operator+=(const Figures &o)
        {
            units += o.units;
            larvicide += o.larvicide;
            adulticide += o.adulticide;
            return *this;
        }
    };
    // One agent within one area and treatment type. The figures are summed over the unit types for
    // the printed line; the exports keep the unit types separate. load fills this by position, so
    // the order of the members matters.
    struct AgentLine {
        int code = 0;
        QString name;
        Figures figures;
        QList<QStringList> exports; // tpuniloc, properties, larvicide, adulticide
    };
    static QStringList columns()
    {
        return {QStringLiteral("Column1R"), QStringLiteral("Column1C"), QStringLiteral("Column1TB"), QStringLiteral("Column1PE"),
                QStringLiteral("Column1Out"), QStringLiteral("Column1Sub"), QStringLiteral("Column2"), QStringLiteral("Column3"),
                QStringLiteral("Column4")};
    }
    // Three calls because the total column is wider than its neighbours: six cells from x, the
    // total at x + 72 and the insecticides at x + 90. The footers set their cells 0.7 mm lower
    // than the agent line to clear the rule on top.
    void cellsOf(Band &band, double x, const QString &suffix)
    {
        const QStringList cols = columns();
        bandCells(band, x, band.name() == QLatin1String("banAgente") ? 0 : 0.7, 12, cols.mid(0, 6), suffix);
        bandCells(band, x + 72, band.name() == QLatin1String("banAgente") ? 0 : 0.7, 18, cols.mid(6, 1), suffix);
        bandCells(band, x + 90, band.name() == QLatin1String("banAgente") ? 0 : 0.7, 12, cols.mid(7), suffix);
    }
    // Positions 6, 7 and 8 follow the six unit types: total, larvicide, adulticide. Agent lines
    // and all three footers share these keys.
    static Row row(const Figures &f)
    {
        Row r;
        const QStringList cols = columns();
        for (int i = 0; i < unitTypeColumnCount; ++i)
            r.insert(cols.at(i), f.units.cells[i]);
        r.insert(cols.at(6), f.units.total);
        r.insert(cols.at(7), f.larvicide);
        r.insert(cols.at(8), f.adulticide);
        return r;
    }
    void load() override
    {
        readWork();
        m_districts.clear();
        m_areas.clear();
        m_types.clear();
        m_agents.clear();
        m_districtAgents.clear();
        // areas and their treatment types
        {
            // The treatment types are read per area, apart from the agents, so that lay can walk
            // area, type and agent in turn. The inner join keeps unregistered areas out of the
            // list.
            db::Query q(m_db, QStringLiteral("select distinct b.nridedis, b.nrideaab, a.dsideaab, b.tpidetra from qe701011 b"
                                             " join qe701030 a on a.nridedis = b.nridedis and a.nrideaab = b.nrideaab")
                                  + bulletinWhere() + QStringLiteral(" order by 1, 2, 4"));
            q.bind(m_binds).exec();
            while (q.next()) {
                const int d = q.value(0).toInt(), a = q.value(1).toInt();
                QList<QPair<int, QString>> &areas = m_areas[d];
                // An area with several types comes as several adjacent rows; the sort by district
                // and area makes the check against the last entry enough to add it once.
                if (areas.isEmpty() || areas.last().first != a)
                    areas.append({a, db::trimmed(q.value(2))});
                m_types[key(d, a)] << db::trimmed(q.value(3));
            }
        }
        // Takes the districts from the bulletins instead of from the areas just read, so a
        // district whose areas are all unregistered keeps its page and its total.
        readDistricts();
        // the agents (with their staff row in the bulletin's district) by unit type
        {
            // The staff row must match both agent and district, as the join uses the two together.
            // The sort by agent ahead of unit type is what the grouping below needs.
            db::Query q(m_db, QStringLiteral("select b.nridedis, b.nrideaab, b.tpidetra, s.cdauxsan, s.nmauxsan, p.tpuniloc,"
                                             " count(*), sum(p.qtlarloc), sum(p.qtaduloc) from qe701011 b")
                                  + propertyJoin()
                                  + QStringLiteral(" join qe701006 s on s.nridedis = b.nridedis and s.cdauxsan = b.cdauxsan")
                                  + bulletinWhere()
                                  + QStringLiteral(" group by b.nridedis, b.nrideaab, b.tpidetra, s.cdauxsan, s.nmauxsan,"
                                                   " p.tpuniloc order by 1, 2, 3, 4, 6"));
            q.bind(m_binds).exec();
            while (q.next()) {
                QList<AgentLine> &lines = m_agents[{key(q.value(0).toInt(), q.value(1).toInt()), db::trimmed(q.value(2))}];
                const int code = q.value(3).toInt();
                // The rows of one agent are adjacent, one per unit type, so a new line starts only
                // when the code changes. For an agent with types R and C, the first row appends
                // and the second adds to the same line.
                if (lines.isEmpty() || lines.last().code != code)
                    lines.append({code, db::trimmed(q.value(4)), {}, {}});
                AgentLine &l = lines.last();
                const QString unit = q.value(5).toString();
                // A sum over nulls alone comes back as null and converts to 0.
                const long long n = q.value(6).toLongLong(), lar = q.value(7).toLongLong(), adu = q.value(8).toLongLong();
                l.figures.units.add(unit, n);
                l.figures.larvicide += lar;
                l.figures.adulticide += adu;
                // A unit type without a column is left out of the export, though its properties
                // and insecticides remain in the agent's printed figures.
                if (unitTypeColumn(unit) >= 0)
                    l.exports.append({unit, QString::number(n), QString::number(lar), QString::number(adu)});
            }
        }
        {
            // Counted by the database because the lines cannot be added up for it: an agent
            // working in two areas of the district has a line in each but counts once here.
            db::Query q(m_db, QStringLiteral("select b.nridedis, count(distinct b.cdauxsan) from qe701011 b") + bulletinWhere()
                                  + QStringLiteral(" group by b.nridedis"));
            q.bind(m_binds).exec();
            while (q.next())
                m_districtAgents.insert(q.value(0).toInt(), q.value(1).toLongLong());
        }
        openExport();
    }

private:
    // `level` picks the footer by its place in m_footers, 0 to 2. The caller supplies the number
    // of agents, since Figures does not carry it.
    void printTotal(Feed &feed, int level, const QString &caption, long long agents, const Figures &f)
    {
        Row r = row(f);
        r.insert(QStringLiteral("caption"), caption);
        r.insert(QStringLiteral("agentes"), QStringLiteral("Nº de Agentes Sanitários: ") + QString::number(agents));
        feed.print(*m_footers.at(level), r);
    }
    // Figures climb from agent to area, district and report, each level being printed before it is
    // added to the next. The number of agents takes another path: lines for an area, the query's
    // distinct count for a district, and the sum of those counts for the report.
    void lay(Feed &feed)
    {
        Figures total;
        long long totalAgents = 0;
        for (int d : m_districts) {
            printDistrict(feed, d);
            Figures district;
            for (const auto &[area, description] : m_areas.value(d)) {
                feed.print(*m_areaBand, {{QStringLiteral("caption"), areaHeading(area, description)}});
                Figures areaFigures;
                long long agentLines = 0;
                for (const QString &type : m_types.value(key(d, area))) {
                    feed.print(*m_typeBand, {{QStringLiteral("caption"), QStringLiteral("Tipo de Tratamento: ") + type}});
                    // value() returns an empty list when a type has no agent lines, and then its
                    // heading stands alone.
                    for (const AgentLine &l : m_agents.value({key(d, area), type})) {
                        Row r = row(l.figures);
                        r.insert(QStringLiteral("cdauxsan"), l.code);
                        r.insert(QStringLiteral("nmauxsan"), l.name);
                        feed.print(*m_line, r);
                        // The printed line becomes one exported line per unit type: treatment,
                        // district, area, type, agent's code and name, followed by unit type,
                        // properties, larvicide and adulticide.
                        for (const QStringList &e : l.exports)
                            exportTexts(QStringList{m_work.number, QString::number(d), QString::number(area), type,
                                                    QString::number(l.code), l.name}
                                            + e,
                                        true);
                        areaFigures += l.figures;
                        ++agentLines;
                    }
                }
                printTotal(feed, 0, QStringLiteral("Total da Área de Abrang.:"), agentLines, areaFigures);
                district += areaFigures;
            }
            const long long agents = m_districtAgents.value(d);
            printTotal(feed, 1, QStringLiteral("Total do Distrito Sanitário:"), agents, district);
            total += district;
            totalAgents += agents;
        }
        // Unlike in 374 and 376, the grand total also prints when a single district was chosen,
        // and it follows the last district without a new page.
        if (!m_districts.isEmpty())
            printTotal(feed, 2, QStringLiteral("Total Geral:"), totalAgents, total);
    }

    // Keyed by key(district, area), with the types in the order the query sorted them, which is
    // the order of printing.
    QHash<qint64, QStringList> m_types;
    // The type in the key is trimmed, as it is in m_types; without the same trimming on both sides
    // lay would not find the lines.
    QHash<QPair<qint64, QString>, QList<AgentLine>> m_agents;
    QHash<int, long long> m_districtAgents;
    Band *m_areaBand, *m_typeBand, *m_line;
    QList<Band *> m_footers;
};

} // namespace

// The report classes are in an unnamed namespace, so these factories are the way to them from
// outside: until this has run, the four numbers lead to no report. Each call of a factory builds a
// new report that the caller owns.
void registerTreatmentReports()
{
    registerReportFactory(3732, [](const ReportParams &p, const QSqlDatabase &db) {
        return std::make_unique<TreatedByDistrictReport>(p, db);
    });
    registerReportFactory(374, [](const ReportParams &p, const QSqlDatabase &db) { return std::make_unique<PendenciesReport>(p, db); });
    registerReportFactory(376, [](const ReportParams &p, const QSqlDatabase &db) { return std::make_unique<RescuesReport>(p, db); });
    registerReportFactory(375, [](const ReportParams &p, const QSqlDatabase &db) { return std::make_unique<InsecticidesReport>(p, db); });
}

} // namespace murva::entomology
