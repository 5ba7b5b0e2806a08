/*
 * Lays out and fills two staff production reports, one per field agent and one per typist, each in
 * a survey and a treatment variant. The constructors define the bands and hand the report a feed
 * callback; load() runs grouped queries and stores their rows in hashes keyed by district, or by
 * district and area. lay() then walks the districts, prints and exports the stored rows and adds
 * them up for the footers. It runs no query itself, so load() has to come first. Values reach the
 * bands by name, so the names given in the constructors must match the keys passed to
 * feed.print().
 */
#include "entomology/Production.h"

#include "entomology/SurveyReport.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <cmath>

namespace murva::entomology {

namespace {

// 341 (survey) and 351 (treatment): per area each agent's properties, days
// worked and yield per day; the footers give the mean of the agents' yields.
class AgentProductionReport : public SurveyReport {
public:
    AgentProductionReport(const ReportParams &p, const QSqlDatabase &db)
        : SurveyReport(p, db, p.number == 351 ? QStringLiteral("Imóveis Tratados por Agente Sanitário")
                                              : QStringLiteral("Imóveis Pesquisados por Agente Sanitário"))
    {
        const double w = m_report.contentWidth();
        // The four figure columns sit flush with the right edge and x is where the first one
        // starts; code and name share what is left of it.
        const double cw = 26, x = w - 4 * cw;
        const QStringList heads{QStringLiteral("Dias Trabalhados"), QStringLiteral("Imóveis"), QStringLiteral("PE (Qte)"),
                                QStringLiteral("Rend. Homem/Dia ")};
        // Each district starts on a page of its own.
        m_districtBand->beforePrint = [](BandContext &c) { c.newPage(); };
        m_areaBand = &m_report.freeBand(QStringLiteral("banArea"), 14);
        m_areaBand->field({0, 1, w, 5}, QStringLiteral("caption"), {}, QStringLiteral("qrlArea")).bold();
        m_areaBand->label({0, 8, 14, 5}, QStringLiteral("Código")).right().bold();
        m_areaBand->label({16, 8, x - 17, 5}, QStringLiteral("Nome")).bold();
        bandHeads(*m_areaBand, x, 8, cw, heads);
        m_areaBand->line({0, 13.5, w, 0.2});
        // The second argument of field() is the name under which lay() supplies the value, so a
        // name changed here must change in feed.print() too.
        m_line = &m_report.freeBand(QStringLiteral("banAgente"), 4.5);
        m_line->field({0, 0, 14, 4.5}, QStringLiteral("cdauxsan"), {}, QStringLiteral("cdauxsan")).right();
        m_line->field({16, 0, x - 17, 4.5}, QStringLiteral("nmauxsan"), {}, QStringLiteral("nmauxsan"));
        // Cells are placed by position: columns() has to keep the same order as the heads above,
        // or figures land under the wrong heading.
        bandCells(*m_line, x, 0, cw, columns());
        const bool treated = p.number == 351;
        const QStringList captions{QStringLiteral("Total da Área de Abrang.:"), QStringLiteral("Total do Distrito Sanitário:"),
                                   treated ? QStringLiteral("Total Geral:") : QStringLiteral("Total Geral")};
        const QStringList levels{QStringLiteral("AA"), QStringLiteral("DS"), QStringLiteral("GE")};
        // The loop order matters: m_footers receives area, district and general at 0, 1 and 2, and
        // printTotals() picks the band by that index.
        for (int i = 0; i < 3; ++i) {
            const bool general = i == 2;
            Band &f = m_report.freeBand(QStringLiteral("banTot") + levels.at(i), general ? 18 : 7);
            f.line({0, 0.2, w, 0.2});
            // The general footer stands alone on its page, away from the column heads, so it
            // repeats them at 6 and puts its figures below them at 11.7; the other two print their
            // figures level with the caption.
            const double y = general ? 11.7 : 0.7;
            f.label({0, 0.7, x - cw - 21, 4.5}, captions.at(i), QStringLiteral("qrlCap") + levels.at(i)).bold();
            if (general) {
                f.label({x - cw - 21, 6, cw + 20, 5},
                        treated ? QStringLiteral("Nº de Agentes Sanitários") : QStringLiteral("Nº de Agentes")).right().bold();
                bandHeads(f, x, 6, cw, heads);
            } else {
                f.label({x - cw - 20, y, 25, 4.5}, QStringLiteral("Nº de Agentes")).right();
            }
            f.field({x - cw + 6, y, cw - 8, 4.5}, QStringLiteral("agentes"), {}, QStringLiteral("qrlAgentes") + levels.at(i))
                .right();
            bandCells(f, x, y, cw, columns(), levels.at(i));
            m_footers << &f;
        }
        // The callback captures this and reads the members that load() fills.
        m_report.setFeed([this](Feed &feed) { lay(feed); });
    }

protected:
    QString periodPrefix() const override
    {
        return treatment() ? QStringLiteral("Período Selecionado: ") : SurveyReport::periodPrefix();
    }
    // Names shared by the agent row and the three footers, in the order days, properties, "PE"
    // properties, yield.
    static QStringList columns()
    {
        return {QStringLiteral("qrlDiasTrab"), QStringLiteral("COLUMN6"), QStringLiteral("COLUMN1"), QStringLiteral("qrlRendim")};
    }
    // Filled by position in load(), so the order of the members counts. Days and "PE" start at 0
    // and stay there for an agent the later queries don't return.
    struct Agent {
        int code = 0;
        QString name;
        long long properties = 0, days = 0, pe = 0;
    };
    // The agents' rows, days, properties, "PE" properties and the sum of
    // the agents' yields.
    struct Totals {
        long long agents = 0, days = 0, properties = 0, pe = 0;
        double yields = 0;
        // Adds the yields themselves, not their means, so a district's mean weighs every agent row
        // equally. With yields 10 and 20 in one area and 30 in another the district shows 60 / 3 =
        // 20, not the mean of 15 and 30. An agent listed in two areas counts as two rows.
        Totals &operator+=(const Totals &o)
        {
            agents += o.agents;
            days += o.days;
            properties += o.properties;
            pe += o.pe;
            yields += o.yields;
            return *this;
        }
    };
    void load() override
    {
        readWork();
        readAreas();
        // The rows below are appended, so without this a second load would list the agents twice.
        m_agents.clear();
        // properties per agent with a staff row in the bulletin's district;
        // the treatment counts those without pendency (the test leaves out a
        // property whose code is missing altogether)
        {
            // This query decides who is listed: the join drops agents without a staff row. Within
            // an area the treatment is sorted by agent code, the survey by name and then code, and
            // lay() prints the rows in that order.
            db::Query q(m_db, QStringLiteral("select b.nridedis, b.nrideaab, s.cdauxsan, s.nmauxsan, count(*) from ") + bulletins()
                                  + QStringLiteral(" b") + propertyJoin()
                                  + QStringLiteral(" join qe701006 s on s.nridedis = b.nridedis and s.cdauxsan = b.cdauxsan")
                                  + bulletinWhere()
                                  + (treatment() ? QStringLiteral(" and p.cdpenloc <> 'Fec' and p.cdpenloc <> 'Rec'") : QString())
                                  + QStringLiteral(" group by b.nridedis, b.nrideaab, s.cdauxsan, s.nmauxsan order by 1, 2, ")
                                  + (treatment() ? QStringLiteral("3") : QStringLiteral("4, 3")));
            q.bind(m_binds).exec();
            while (q.next())
                m_agents[key(q.value(0).toInt(), q.value(1).toInt())].append(
                    {q.value(2).toInt(), db::trimmed(q.value(3)), q.value(4).toLongLong(), 0, 0});
        }
        // Runs a query returning district, area, agent and a value, and writes the value into the
        // chosen member of the rows already listed. It adds no agent: results for one that the
        // first query left out are dropped.
        const auto perAgent = [&](const QString &sql, long long Agent::*member) {
            db::Query q(m_db, sql);
            q.bind(m_binds).exec();
            while (q.next()) {
                // find() rather than operator[], which would create an empty entry for an area
                // without listed agents.
                const auto it = m_agents.find(key(q.value(0).toInt(), q.value(1).toInt()));
                if (it == m_agents.end())
                    continue;
                for (Agent &a : *it)
                    if (a.code == q.value(2).toInt())
                        a.*member = q.value(3).toLongLong();
            }
        };
        // Counts distinct dates, so three bulletins on two dates give 2 days. The properties are
        // not joined, as the day depends on the bulletin alone.
        perAgent(QStringLiteral("select b.nridedis, b.nrideaab, b.cdauxsan, count(distinct b.%1) from ").arg(dateColumn())
                     + bulletins() + QStringLiteral(" b") + bulletinWhere()
                     + QStringLiteral(" group by b.nridedis, b.nrideaab, b.cdauxsan"),
                 &Agent::days);
        // An agent without "PE" properties gets no row from this query and keeps the 0 set above.
        perAgent(QStringLiteral("select b.nridedis, b.nrideaab, b.cdauxsan, count(*) from ") + bulletins() + QStringLiteral(" b")
                     + propertyJoin() + bulletinWhere() + QStringLiteral(" and ") + unitColumn()
                     + QStringLiteral(" = 'PE' group by b.nridedis, b.nrideaab, b.cdauxsan"),
                 &Agent::pe);
        openExport();
    }

private:
    // Divides the sum of the rounded yields by the number of agent rows. An agent without days
    // adds 0 to the sum but still counts in the divisor: yields 10 and 0 give 5. Without any agent
    // or day the text is a fixed zero, which avoids a division by zero.
    static QString yieldText(const Totals &t)
    {
        return t.days > 0 && t.agents > 0 ? formatIndex(t.yields / double(t.agents)) : QStringLiteral("0,00");
    }
    void printTotals(Feed &feed, int level, const Totals &t)
    {
        feed.print(*m_footers.at(level), {{QStringLiteral("agentes"), t.agents},
                                          {QStringLiteral("qrlDiasTrab"), t.days},
                                          {QStringLiteral("COLUMN6"), t.properties},
                                          {QStringLiteral("COLUMN1"), t.pe},
                                          {QStringLiteral("qrlRendim"), yieldText(t)}});
    }
    // Totals climb one level at a time: agent rows into the area, areas into the district,
    // districts into the general sum. Each footer is printed before its sum is passed on.
    void lay(Feed &feed)
    {
        Totals general;
        for (int d : m_districts) {
            printDistrict(feed, d);
            Totals district;
            // An area without agents still gets its heading and a footer of zeros, because value()
            // returns an empty list for an unknown key.
            for (const auto &[area, description] : m_areas.value(d)) {
                feed.print(*m_areaBand, {{QStringLiteral("caption"), areaHeading(area, description)}});
                Totals areaTotals;
                for (const Agent &a : m_agents.value(key(d, area))) {
                    // the yield enters the means as a number rounded as printed
                    // to two decimals, whatever its size
                    const double yield = a.days > 0 ? std::round(double(a.properties) / double(a.days) * 100) / 100 : 0;
                    // The printed text comes from the raw counts and the number above serves the
                    // means. For 50 properties in 3 days, 16.666... becomes 1667 / 100 = 16.67 in
                    // the sum.
                    const QString yieldShown = a.days > 0 ? formatRatio(double(a.properties), double(a.days), {})
                                                          : QStringLiteral("0,00");
                    feed.print(*m_line, {{QStringLiteral("cdauxsan"), a.code},
                                         {QStringLiteral("nmauxsan"), a.name},
                                         {QStringLiteral("qrlDiasTrab"), a.days},
                                         {QStringLiteral("COLUMN6"), a.properties},
                                         {QStringLiteral("COLUMN1"), a.pe},
                                         {QStringLiteral("qrlRendim"), yieldShown}});
                    exportTexts({QString::number(d), QString::number(area), QString::number(a.code), a.name,
                                 QString::number(a.days), QString::number(a.properties), QString::number(a.pe), yieldShown});
                    // Filled by position: the leading 1 counts the agent, and days come before
                    // properties, the reverse of their order in Agent.
                    areaTotals += Totals{1, a.days, a.properties, a.pe, yield};
                }
                printTotals(feed, 0, areaTotals);
                district += areaTotals;
            }
            printTotals(feed, 1, district);
            general += district;
        }
        // Without districts there is nothing to sum, so no page is opened for the general total.
        if (!m_districts.isEmpty()) {
            feed.newPage();
            printTotals(feed, 2, general);
        }
    }

    // Keyed by district and area through key(); each list is in print order.
    QHash<qint64, QList<Agent>> m_agents;
    Band *m_areaBand, *m_line;
    // Indexed by level: 0 area, 1 district, 2 general. The bands are created through m_report;
    // these are only pointers to them.
    QList<Band *> m_footers;
};

// A share of the district's work: two decimals and " %", "-" when the
// district has none.
QString shareOf(long long part, long long whole)
{
    // Multiplying by 100.0 keeps the division in floating point: 1 of 8 gives 12.5, not 12. The
    // percent sign is left off when the whole is 0, so that the dash stands alone.
    const QString s = formatRatio(part * 100.0, double(whole), QStringLiteral("-"));
    return whole == 0 ? s : s + QStringLiteral(" %");
}

// 397 (survey) and 367 (treatment): per district each typist's bulletins and
// items with their shares of the district's and the bulletins per typing day.
class TypistProductionReport : public SurveyReport {
public:
    TypistProductionReport(const ReportParams &p, const QSqlDatabase &db)
        : SurveyReport(p, db, QStringLiteral("Produção por Distrito Sanitário / Digitador"))
    {
        const double w = m_report.contentWidth();
        const double cw = 22, x = w - 6 * cw;
        // The district band carries the column heads in this report, so it is made tall enough for
        // them at 10 and the rule at 16.5.
        m_districtBand->setHeight(17);
        m_districtBand->beforePrint = [](BandContext &c) { c.newPage(); };
        m_districtBand->label({0, 10, 14, 5}, QStringLiteral("Código")).right().bold();
        m_districtBand->label({16, 10, x - 17, 5}, QStringLiteral("Digitador")).bold();
        bandHeads(*m_districtBand, x, 10, cw,
                  {QStringLiteral("Qte Boletins"), QStringLiteral("%"), QStringLiteral("Qte Ítens"), QStringLiteral("%"),
                   QStringLiteral("Dias"), QStringLiteral("Média Bol./Dia")});
        m_districtBand->line({0, 16.5, w, 0.2});
        m_line = &m_report.freeBand(QStringLiteral("banDigitador"), 4.5);
        m_line->field({0, 0, 14, 4.5}, QStringLiteral("cddig"), {}, QStringLiteral("cddig")).right();
        m_line->field({16, 0, x - 17, 4.5}, QStringLiteral("nmauxsan"), {}, QStringLiteral("nmauxsan"));
        bandCells(*m_line, x, 0, cw, columns());
        // The district's footer and the summary alike: the caption, the
        // two headings, the district's (or all) bulletins and items.
        for (const QString &level : {QStringLiteral("DS"), QStringLiteral("GE")}) {
            Band &f = m_report.freeBand(QStringLiteral("banTot") + level, 13);
            f.line({0, 0.2, w, 0.2});
            f.label({0, 0.7, x - 1, 4.5},
                    level == QLatin1String("GE") ? QStringLiteral("Total Geral:") : QStringLiteral("Total do Distrito Sanitário"))
                .bold();
            // Only bulletins and items have totals. They go in the first and third column
            // positions, x and x + 2 * cw, to line up with the same figures in the typist rows.
            bandHeads(f, x, 0.7, cw, {QStringLiteral("Qte Boletins")});
            bandHeads(f, x + 2 * cw, 0.7, cw, {QStringLiteral("Qte Ítens")});
            bandCells(f, x, 6, cw, {QStringLiteral("COLUMN5")}, level);
            bandCells(f, x + 2 * cw, 6, cw, {QStringLiteral("COLUMN1")}, level);
            m_footers << &f;
        }
        m_report.setFeed([this](Feed &feed) { lay(feed); });
    }

protected:
    QString periodPrefix() const override
    {
        return treatment() ? QStringLiteral("Período Selecionado: ") : SurveyReport::periodPrefix();
    }
    // Same order as the six heads in the district band; each share follows the count it belongs
    // to.
    static QStringList columns()
    {
        return {QStringLiteral("COLUMN5"), QStringLiteral("qrlPercBol"), QStringLiteral("COLUMN1"),
                QStringLiteral("qrlPercItens"), QStringLiteral("qrlDias"), QStringLiteral("qrlMedia")};
    }
    // The code is kept as text because the second query's rows are matched to it as text. Items
    // come last and start at 0, since the first query can't supply them.
    struct Typist {
        QString code, name;
        long long bulletins = 0, days = 0, items = 0;
    };
    void load() override
    {
        readWork();
        readDistricts();
        m_typists.clear();
        // Survey and treatment keep typist and typing date in different columns. The left join on
        // this code keeps bulletins whose typist has no staff row in the district: the name is
        // then empty and sorts first.
        const QString typist = treatment() ? QStringLiteral("b.cddigatt") : QStringLiteral("b.cddigati");
        const QString typed = treatment() ? QStringLiteral("b.dtdigatt") : QStringLiteral("b.dtdigati");
        // typing days are calendar dates, whatever the year
        db::Query q(m_db, QStringLiteral("select b.nridedis, %1, s.nmauxsan, count(*), count(distinct %2) from ")
                              .arg(typist, db::Dialect::of(m_db).dateOf(typed))
                              + bulletins()
                              + QStringLiteral(" b left join qe701006 s on s.nridedis = b.nridedis and s.cdauxsan = %1").arg(typist)
                              + bulletinWhere()
                              + QStringLiteral(" group by b.nridedis, %1, s.nmauxsan order by 1, coalesce(s.nmauxsan, ''), 2")
                                    .arg(typist));
        q.bind(m_binds).exec();
        while (q.next())
            m_typists[q.value(0).toInt()].append(
                {q.value(1).toString(), db::trimmed(q.value(2)), q.value(3).toLongLong(), q.value(4).toLongLong(), 0});
        // Items need a query of their own: joining the properties to the first one would repeat
        // each bulletin per property and inflate its count, so that one bulletin with 10
        // properties would count as 10.
        db::Query items(m_db, QStringLiteral("select b.nridedis, %1, count(*) from ").arg(typist) + bulletins() + QStringLiteral(" b")
                                  + propertyJoin() + bulletinWhere()
                                  + QStringLiteral(" group by b.nridedis, %1").arg(typist));
        items.bind(m_binds).exec();
        // Rows are matched by typist code within the district. A null code reads as an empty
        // string in both queries and so still finds its row.
        while (items.next())
            for (Typist &t : m_typists[items.value(0).toInt()])
                if (t.code == items.value(1).toString())
                    t.items = items.value(2).toLongLong();
        openExport();
    }

private:
    void lay(Feed &feed)
    {
        long long bulletinsTotal = 0, itemsTotal = 0;
        for (int d : m_districts) {
            printDistrict(feed, d);
            long long bulletinsOf = 0, itemsOf = 0;
            const QList<Typist> typists = m_typists.value(d);
            // The district's sums must be complete before the first row is printed, as each share
            // is taken of them; hence the two passes over the list.
            for (const Typist &t : typists) {
                bulletinsOf += t.bulletins;
                itemsOf += t.items;
            }
            for (const Typist &t : typists) {
                feed.print(*m_line, {{QStringLiteral("cddig"), t.code},
                                     {QStringLiteral("nmauxsan"), t.name},
                                     {QStringLiteral("COLUMN5"), t.bulletins},
                                     {QStringLiteral("qrlPercBol"), shareOf(t.bulletins, bulletinsOf)},
                                     {QStringLiteral("COLUMN1"), t.items},
                                     {QStringLiteral("qrlPercItens"), shareOf(t.items, itemsOf)},
                                     {QStringLiteral("qrlDias"), t.days},
                                     {QStringLiteral("qrlMedia"), formatRatio(double(t.bulletins), double(t.days), QStringLiteral("-"))}});
                // The export takes the counts only, without shares, days or average, and starts
                // with the work's number.
                exportTexts({m_work.number, QString::number(d), t.code, t.name, QString::number(t.bulletins),
                             QString::number(t.items)});
            }
            feed.print(*m_footers[0], {{QStringLiteral("COLUMN5"), bulletinsOf}, {QStringLiteral("COLUMN1"), itemsOf}});
            bulletinsTotal += bulletinsOf;
            itemsTotal += itemsOf;
        }
        // the general page only for all districts
        if (params().districtCode() == 0 && !m_districts.isEmpty()) {
            feed.newPage();
            feed.print(*m_footers[1], {{QStringLiteral("COLUMN5"), bulletinsTotal}, {QStringLiteral("COLUMN1"), itemsTotal}});
        }
    }

    QHash<int, QList<Typist>> m_typists;
    Band *m_line;
    // 0 is the district's footer, 1 the general one.
    QList<Band *> m_footers;
};

} // namespace

// Each number gets a factory that builds the report when it is called. One class serves two
// numbers and tells the variants apart by the number in its parameters, so a new number here also
// needs the class to know it.
void registerProductionReports()
{
    for (int n : {341, 351})
        registerReportFactory(n, [](const ReportParams &p, const QSqlDatabase &db) { return std::make_unique<AgentProductionReport>(p, db); });
    for (int n : {397, 367})
        registerReportFactory(n, [](const ReportParams &p, const QSqlDatabase &db) { return std::make_unique<TypistProductionReport>(p, db); });
}

} // namespace murva::entomology
