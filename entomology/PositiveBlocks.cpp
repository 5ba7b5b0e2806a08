/*
 * Builds reports on surveyed properties with positive tubes: lists of blocks, counts with indices,
 * and lists of addresses. The report classes lay out their bands in the constructor, fill a hash
 * keyed by district and area in load(), and print from it in lay(), which runs as the report's
 * feed. The order of the output comes from m_districts and m_areas, since the hashes have none.
 * Totals grow while lay() prints and are read by the summary band's beforePrint, so they must be
 * complete by then; beforeEachRun() clears them so a repeated run does not add to the last one.
 */
#include "entomology/PositiveBlocks.h"

#include "entomology/SurveyReport.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QHash>

namespace murva::entomology {

using namespace murva::report;

namespace {

// 360 and 365: the positive blocks of each area.
class PositiveBlocksReport : public SurveyReport {
public:
    // One class serves both numbers. 365 adds "PE" to the titles and total texts and keeps only
    // properties whose tpuniamo is 'PE'; 360 takes all of them and has its title completed by
    // speciesTitle().
    PositiveBlocksReport(const ReportParams &p, const QSqlDatabase &db)
        : SurveyReport(p, db,
                       p.number == 365 ? QStringLiteral("Relação de Quarteirões Positivos PE")
                                       : speciesTitle(QStringLiteral("Relação de Quarteirões Positivos"), p.positivity))
    {
        const bool pe = p.number == 365;
        if (pe) {
            // the report's own title names the species; the printed one does not
            static const QStringList titles{QStringLiteral("Relação de Quarteirões Positivos PE   -   Aedes aegypti"),
                                            QStringLiteral("Relação de Quarteirões Positivos PE  -   Aedes albopictus"),
                                            QStringLiteral("Relação de Quarteirões Positivos PE -   Outros")};
            // The positivity is the index into the list: 1 gives the albopictus title, and a value
            // outside 0 to 2 falls back to the first title.
            m_report.setTitle(titles.value(p.positivity, titles.first()));
        }
        const double w = m_report.contentWidth();
        // lay() prints the district heading once for each district, so a page break here starts
        // every district on a new page.
        m_districtBand->beforePrint = [](BandContext &c) { c.newPage(); };
        m_areaBand = &m_report.freeBand(QStringLiteral("banArea"), 13);
        m_areaBand->field({0, 1, w, 5}, QStringLiteral("caption"), {}, QStringLiteral("qrlArea")).bold();
        m_areaBand->label({10, 7, 40, 5}, QStringLiteral("Quarteirão")).bold();
        m_areaBand->line({10, 12, 40, 0.2});
        m_line = &m_report.freeBand(QStringLiteral("banQuarteirao"), 4.5);
        m_line->field({10, 0, 40, 4.5}, QStringLiteral("cdquactm"), {}, QStringLiteral("cdquactm"));
        m_areaFooter = &m_report.freeBand(QStringLiteral("banTotArea"), 8);
        m_areaFooter->field({10, 1, w - 10, 5}, QStringLiteral("texto"), {}, QStringLiteral("qrlTotAA")).bold();
        m_districtFooter = &m_report.freeBand(QStringLiteral("banTotDistrito"), 9);
        m_districtFooter->line({0, 1, w, 0.2});
        m_districtFooter->field({0, 2, w, 5}, QStringLiteral("texto"), {}, QStringLiteral("qrlTotDS")).bold();
        Band &sum = m_report.band(BandKind::Summary, 10);
        sum.label({0, 2, w, 6}, {}, QStringLiteral("qrlTotGE")).bold().size(10);
        sum.newPageBefore = true;
        // The label is created without text because the total is not known until lay() has run; it
        // is found again by its name, so both names must stay equal. pe is captured by value, as
        // the constructor's local is gone by the time this runs.
        sum.beforePrint = [this, pe](BandContext &c) {
            c.setText(QStringLiteral("qrlTotGE"), (pe ? QStringLiteral("Total de Quarteirões Positivos Geral - PE:  ")
                                                      : QStringLiteral("Total de Quarteirões Positivos: "))
                                                      + QString::number(m_total));
            m_total = 0;
        };
        m_report.setFeed([this](Feed &feed) { lay(feed); });
    }

protected:
    bool usesPeriod() const override { return params().number == 365; }
    void load() override
    {
        readWork();
        readAreas(positiveTubes({}));
        const bool pe = params().number == 365;
        // The distinct makes a block one row however many positive properties it has: three such
        // properties in block 12 give one line and add 1 to the total. Testing the tubes with
        // exists, tied to p.nrideamo, lets a property qualify by its own tubes. For 365 the PE
        // condition applies to that same property, so being PE in one house and positive in
        // another does not list the block.
        db::Query q(m_db, QStringLiteral("select distinct b.nridedis, b.nrideaab, p.cdquactm from qe701002 b"
                                         " join qe701003 p on p.nridepes = b.nridepes and p.nrideati = b.nrideati")
                              + bulletinWhere() + (pe ? QStringLiteral(" and p.tpuniamo = 'PE'") : QString())
                              + QStringLiteral(" and exists (") + positiveTubes(QStringLiteral("p.nrideamo"))
                              + QStringLiteral(") order by 1, 2, 3"));
        q.bind(m_binds).exec();
        // The loop below appends to the lists, so a second load without this would list the blocks
        // twice. The rows arrive sorted by district, area and block, and each list keeps that
        // block order.
        m_blocks.clear();
        while (q.next())
            m_blocks[key(q.value(0).toInt(), q.value(1).toInt())] << db::trimmed(q.value(2));
        openExport();
    }
    void beforeEachRun() override { m_district = m_total = 0; }

private:
    // Walks districts, areas and blocks, printing and summing as it goes. A district whose two
    // areas have 3 and 2 blocks prints area totals of 3 and 2 and a district total of 5, and then
    // adds 5 to the general total.
    void lay(Feed &feed)
    {
        const bool pe = params().number == 365;
        for (int d : m_districts) {
            printDistrict(feed, d);
            for (const auto &[area, description] : m_areas.value(d)) {
                feed.print(*m_areaBand, {{QStringLiteral("caption"), areaHeading(area, description)}});
                // An area without an entry yields an empty list: its heading and a total of 0 are
                // still printed, and no export line is written.
                const QStringList blocks = m_blocks.value(key(d, area));
                for (const QString &b : blocks) {
                    feed.print(*m_line, {{QStringLiteral("cdquactm"), b}});
                    exportLine({d, area, b});
                }
                m_district += blocks.size();
                feed.print(*m_areaFooter,
                           {{QStringLiteral("texto"), (pe ? QStringLiteral("Total de Quarteirões Positivos na Área de Abrangência - PE: ")
                                                          : QStringLiteral("Nº de Quarteirões Positivos da Área de Abrangência: "))
                                                          + QString::number(blocks.size())}});
            }
            feed.print(*m_districtFooter,
                       {{QStringLiteral("texto"), (pe ? QStringLiteral("Total de Quarteirões Positivos no Distrito Sanitário - PE:  ")
                                                      : QStringLiteral("Nº de Quarteirões Positivos do Distrito Sanitário: "))
                                                      + QString::number(m_district)}});
            // The district total goes into the general one before it is reset; without the reset,
            // the next district would start from this one's count.
            m_total += m_district;
            m_district = 0;
        }
    }

    QHash<qint64, QStringList> m_blocks;
    Band *m_areaBand, *m_line, *m_areaFooter, *m_districtFooter;
    int m_district = 0, m_total = 0;
};

// The row and totals of 361 and 3612: the four counts and the indices.
void indexCells(Band &band, double x, const QString &suffix)
{
    // These names are the keys of the row made by indexRow(), in the order of the headings in
    // indexHeads(). A new column has to be added in all three places, and the seven in the
    // constructor's width changed with it.
    const QStringList cols{QStringLiteral("pesquisados"), QStringLiteral("pesquisadosPE"), QStringLiteral("positivos"),
                           QStringLiteral("positivosPE"), QStringLiteral("qrlIPB"), QStringLiteral("qrlIPS"),
                           QStringLiteral("qrlIPC")};
    for (const QString &c : cols) {
        // A summary band gets empty labels instead of fields, because its values are not handed
        // over with feed.print(). Elsewhere the field reads the row by the plain key, and the
        // suffix changes only the name of the printed item, such as "qrlIPBDS" for the district
        // line.
        if (band.kind() == BandKind::Summary) // set by its beforePrint
            band.label({x, 0.5, 18, 4.5}, {}, c + suffix).right();
        else
            band.field({x, 0.5, 18, 4.5}, c, {}, c + suffix).right();
        x += 19;
    }
}
// Uses the same width of 18 and step of 19 as indexCells(), so headings and numbers line up as
// long as both get the same x.
void indexHeads(Band &band, double x, double y)
{
    const QStringList heads{QStringLiteral("Pesquisados"), QStringLiteral("Pesq. PE"), QStringLiteral("Positivos"),
                            QStringLiteral("Posit. PE"), QStringLiteral("Bruto (%)"), QStringLiteral("Sem PE (%)"),
                            QStringLiteral("PE (%)")};
    for (const QString &h : heads) {
        band.label({x, y, 18, 5}, h).right().bold();
        x += 19;
    }
}
// blankZero: a count without rows of its own prints empty (3612's rows)
Row indexRow(const IndicePredial &i, const QString &fallback, bool blankZero = false)
{
    // With blankZero, a count of 0 becomes an empty text and 5 stays 5. The indices are not
    // touched by it.
    const auto cell = [blankZero](long long n) { return blankZero && n == 0 ? QVariant(QString()) : QVariant(n); };
    // The fallback text goes to the three index functions alone; the report lines pass "0,00" and
    // the totals "0".
    return {{QStringLiteral("pesquisados"), cell(i.surveyed)},
            {QStringLiteral("pesquisadosPE"), cell(i.surveyedPE)},
            {QStringLiteral("positivos"), cell(i.positive)},
            {QStringLiteral("positivosPE"), cell(i.positivePE)},
            {QStringLiteral("qrlIPB"), i.ipb(fallback)},
            {QStringLiteral("qrlIPS"), i.ips(fallback)},
            {QStringLiteral("qrlIPC"), i.ipc(fallback)}};
}

// 361 (an area a row, a district a page) and 3612 (a district a row).
class IndicesReport : public SurveyReport {
public:
    IndicesReport(const ReportParams &p, const QSqlDatabase &db)
        : SurveyReport(p, db, speciesTitle(QStringLiteral("Total de Imóveis Pesquisados / Positivos"), p.positivity), 36)
    {
        const double w = m_report.contentWidth();
        // The seven index columns take 7 * 19 = 133 from the right edge, and the caption gets the
        // rest: a content width of 190 would leave 57.
        const double x = w - 7 * 19;
        Band &head = m_report.band(BandKind::PageHeader);
        head.label({0, 30, x, 5}, consolidated() ? QStringLiteral("Distrito Sanitário") : QStringLiteral("Área de Abrangência")).bold();
        indexHeads(head, x, 30);
        // This works for 361 alone, since lay() prints no district heading for 3612.
        m_districtBand->beforePrint = [](BandContext &c) { c.newPage(); };
        m_line = &m_report.freeBand(QStringLiteral("banArea"), 5);
        m_line->field({0, 0.5, x - 1, 4.5}, QStringLiteral("caption"), {}, QStringLiteral("qrlArea"));
        indexCells(*m_line, x, {});
        m_districtFooter = &m_report.freeBand(QStringLiteral("banTotDistrito"), 7);
        m_districtFooter->line({0, 0.2, w, 0.2});
        m_districtFooter->label({0, 0.5, x - 1, 4.5}, QStringLiteral("Total do Distrito Sanitário:")).bold();
        indexCells(*m_districtFooter, x, QStringLiteral("DS"));
        Band &sum = m_report.band(BandKind::Summary, 7);
        // In 361 the districts have pages of their own, and so does the general total; in 3612 it
        // follows directly below the district rows.
        sum.newPageBefore = !consolidated();
        sum.line({0, 0.2, w, 0.2});
        sum.label({0, 0.5, x - 1, 4.5}, QStringLiteral("Total Geral")).bold();
        indexCells(sum, x, QStringLiteral("GE"));
        // Runs after the feed, when m_total is complete. Each key of the row plus "GE" is the name
        // indexCells() gave the matching label, so "positivos" fills "positivosGE".
        sum.beforePrint = [this](BandContext &c) {
            const Row r = indexRow(m_total, QStringLiteral("0"));
            for (auto it = r.begin(); it != r.end(); ++it)
                c.setText(it.key() + QStringLiteral("GE"), it.value().toString());
        };
        m_report.setFeed([this](Feed &feed) { lay(feed); });
    }

protected:
    bool consolidated() const { return params().number == 3612; }
    void load() override
    {
        readWork();
        m_rows.clear();
        // the four counts grouped by district and area in one statement
        // A property is positive when one of its tubes is: the survey's
        // positive tubes are read once, grouped by property, and joined, in
        // place of a look-up for every property.
        const QString positive = QStringLiteral("t.nrideamo is not null");
        // These conditions are pasted into the case expressions below. The left join there leaves
        // t.nrideamo null for a property without a positive tube, which is what the positive test
        // relies on.
        QString pe = QStringLiteral("p.tpuniamo = 'PE'");
        QString positive_ = positive;
        if (consolidated()) {
            // the surveyed count alone takes bulletins of unregistered areas
            const QString registered = QStringLiteral(" and exists (select 1 from qe701030 a where a.nridedis = b.nridedis"
                                                      " and a.nrideaab = b.nrideaab)");
            pe += registered;
            positive_ += registered;
        }
        // The columns are all properties, the PE ones, the positive ones, and those that are both.
        // Of 4 properties, one PE and positive and one merely positive, the result is 4, 1, 2, 1.
        // The loops below read the columns by position, so the order here must not change alone.
        const QString counts = QStringLiteral("count(*), sum(case when %1 then 1 else 0 end),"
                                              " sum(case when %2 then 1 else 0 end), sum(case when %1 and %2 then 1 else 0 end)")
                                   .arg(pe, positive_);
        // The inner select is grouped down to one row for each property. Joined tube by tube, a
        // property with three positive tubes would count as three in count(*) and in the sums.
        const QString from =
            QStringLiteral(" from qe701002 b join qe701003 p on p.nridepes = b.nridepes and p.nrideati = b.nrideati"
                           " left join (select t.nridepes, t.nrideati, t.nrideamo from qe701004 t"
                           " where t.nridepes = :pesqtubos and t.%1 > 0 group by t.nridepes, t.nrideati, t.nrideamo) t"
                           " on t.nridepes = p.nridepes and t.nrideati = p.nrideati and t.nrideamo = p.nrideamo")
                .arg(positiveColumn(params().positivity));
        // The tube select has a placeholder of its own, pesqtubos, carrying the same survey as
        // pesq. It is added to a copy, so m_binds stays free of a name that other statements do
        // not contain.
        QVariantMap binds = m_binds;
        binds.insert(QStringLiteral("pesqtubos"), m_binds.value(QStringLiteral("pesq")));
        if (consolidated()) {
            // every district, no area join: a bulletin of an unregistered area still counts
            m_binds.insert(QStringLiteral("pnrinidis"), 0);
            m_binds.insert(QStringLiteral("pnrfimdis"), 32767);
            // The copy was taken before m_binds was widened, so the district range has to be set
            // in it as well.
            binds.insert(QStringLiteral("pnrinidis"), 0);
            binds.insert(QStringLiteral("pnrfimdis"), 32767);
            db::Query q(m_db, QStringLiteral("select b.nridedis, ") + counts + from + bulletinWhere()
                                  + QStringLiteral(" group by b.nridedis order by b.nridedis"));
            q.bind(binds).exec();
            while (q.next()) {
                const int d = q.value(0).toInt();
                // The districts come from the result itself, so a district without surveyed
                // properties gets no row, and the order by fixes the order of the lines.
                m_districts << d;
                // Area 0 in the key stands for the whole district; lay() looks the row up with the
                // same key.
                m_rows[key(d, 0)] = {q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong(),
                                     q.value(4).toLongLong()};
            }
        } else {
            // The areas are chosen by having surveyed properties, positive or not, so an area with
            // no positives is listed with its zero counts.
            readAreas(QStringLiteral("select 1 from qe701003 p where p.nridepes = b.nridepes and p.nrideati = b.nrideati"));
            db::Query q(m_db, QStringLiteral("select b.nridedis, b.nrideaab, ") + counts + from + bulletinWhere()
                                  + QStringLiteral(" group by b.nridedis, b.nrideaab"));
            q.bind(binds).exec();
            while (q.next())
                m_rows[key(q.value(0).toInt(), q.value(1).toInt())] = {q.value(2).toLongLong(), q.value(3).toLongLong(),
                                                                       q.value(4).toLongLong(), q.value(5).toLongLong()};
            openExport();
        }
    }
    void beforeEachRun() override { m_total = {}; }

private:
    void lay(Feed &feed)
    {
        if (consolidated()) {
            for (int d : m_districts) {
                // The reference points into the hash, so nothing may be inserted into m_rows while
                // it is in use.
                const IndicePredial &i = m_rows[key(d, 0)];
                Row r = indexRow(i, QStringLiteral("0,00"), true);
                r.insert(QStringLiteral("caption"), districtName(d));
                feed.print(*m_line, r);
                m_total += i;
            }
            return;
        }
        for (int d : m_districts) {
            printDistrict(feed, d);
            // Counts are summed, and the indices of a total line are worked out by indexRow() from
            // those sums. Adding or averaging the percentages of the lines would weigh a small
            // area like a large one.
            IndicePredial district;
            for (const auto &[area, description] : m_areas.value(d)) {
                const IndicePredial &i = m_rows[key(d, area)];
                Row r = indexRow(i, QStringLiteral("0,00"));
                r.insert(QStringLiteral("caption"), areaCaption(area, description));
                feed.print(*m_line, r);
                // The export gets the bare counts but the indices as the texts just printed, so
                // file and paper show the same figures.
                exportLine({d, area, i.surveyed, i.surveyedPE, i.positive, i.positivePE, r.value(QStringLiteral("qrlIPB")),
                            r.value(QStringLiteral("qrlIPS")), r.value(QStringLiteral("qrlIPC"))});
                district += i;
            }
            m_total += district;
            feed.print(*m_districtFooter, indexRow(district, QStringLiteral("0")));
        }
    }

    QHash<qint64, IndicePredial> m_rows;
    Band *m_line, *m_districtFooter;
    IndicePredial m_total;
};

// 362: the addresses of the positive properties with the container types
// of their positive tubes; a further tube of the same property prints only
// its container type.
class PositiveAddressesReport : public SurveyReport {
public:
    // The district band gets no page break here, unlike in the other reports, because lay() starts
    // the pages itself and repeats the district heading on each of them.
    PositiveAddressesReport(const ReportParams &p, const QSqlDatabase &db)
        : SurveyReport(p, db, speciesTitle(QStringLiteral("Relação de Endereço dos Imóveis Positivos"), p.positivity))
    {
        const double w = m_report.contentWidth();
        m_areaBand = &m_report.freeBand(QStringLiteral("banArea"), 13);
        m_areaBand->field({0, 1, w, 5}, QStringLiteral("caption"), {}, QStringLiteral("qrlArea")).bold();
        const QStringList heads{QStringLiteral("Boletim"), QStringLiteral("Imóvel"), QStringLiteral("Quarteirão"),
                                QStringLiteral("Endereço"), QStringLiteral("Tipo de Depósito")};
        const QStringList names{QStringLiteral("qrlnrideati"), QStringLiteral("qrlNrideamo"), QStringLiteral("qrlcdquactm"),
                                QStringLiteral("qlrendereco"), QStringLiteral("dsidedep")};
        // The address column takes what the fixed ones leave: at a content width of 190 it is 190
        // - 98 = 92, and the five together fill the width exactly.
        const QList<double> widths{15, 13, 20, w - 15 - 13 - 20 - 50, 50};
        m_line = &m_report.freeBand(QStringLiteral("banImovel"), 4.5);
        double x = 0;
        for (int i = 0; i < heads.size(); ++i) {
            m_areaBand->label({x, 7, widths.at(i) - 1, 5}, heads.at(i)).bold();
            // The name serves both as the key in the printed row and as the name of the item, so
            // lay() has to use these spellings.
            m_line->field({x, 0, widths.at(i) - 1, 4.5}, names.at(i), {}, names.at(i));
            x += widths.at(i);
        }
        m_areaBand->line({0, 12, w, 0.2});
        m_areaFooter = &m_report.freeBand(QStringLiteral("banTotArea"), 8);
        m_areaFooter->field({0, 1, w, 5}, QStringLiteral("texto"), {}, QStringLiteral("qrlTotAA")).bold();
        m_districtFooter = &m_report.freeBand(QStringLiteral("banTotDistrito"), 9);
        m_districtFooter->line({0, 1, w, 0.2});
        m_districtFooter->field({0, 2, w, 5}, QStringLiteral("texto"), {}, QStringLiteral("qrlTotDS")).bold();
        Band &sum = m_report.band(BandKind::Summary, 10);
        sum.label({0, 2, w, 6}, {}, QStringLiteral("qrlTotGE")).bold().size(10);
        sum.newPageBefore = true;
        sum.beforePrint = [this](BandContext &c) {
            c.setText(QStringLiteral("qrlTotGE"), QStringLiteral("Total de Endereços Positivos: ") + QString::number(m_total));
        };
        m_report.setFeed([this](Feed &feed) { lay(feed); });
    }

protected:
    void load() override
    {
        readWork();
        readAreas(positiveTubes({}));
        const QString street = db::Dialect::of(m_db).otherTable(QStringLiteral("ZSCI01..ZSCI0090"));
        // ordered by block; the property and tube keep a property's tubes together
        db::Query q(m_db, QStringLiteral("select b.nridedis, b.nrideaab, b.nrideati, p.nrideamo, p.cdquactm, s.ctidelgr,"
                                         " s.nmidelgr, e.nrendenp, e.dscomenp, d.dsidedep from qe701002 b"
                                         " join qe701003 p on p.nridepes = b.nridepes and p.nrideati = b.nrideati"
                                         " join qe701004 t on t.nridepes = p.nridepes and t.nrideati = p.nrideati"
                                         " and t.nrideamo = p.nrideamo"
                                         " join qe701005 e on e.nridepes = p.nridepes and e.nrideati = p.nrideati"
                                         " and e.nrideamo = p.nrideamo"
                                         " join qe701020 d on d.nridedep = t.nridedep"
                                         " left join %1 s on s.cdidelgr = e.nridelog")
                              .arg(street)
                              + bulletinWhere() + QStringLiteral(" and t.%1 > 0").arg(positiveColumn(params().positivity))
                              + QStringLiteral(" order by b.nridedis, b.nrideaab, p.cdquactm, b.nrideati, p.nrideamo, t.nrideexa"));
        q.bind(m_binds).exec();
        m_rows.clear();
        while (q.next()) {
            // Joins street type, street name, number and complement: "RUA", "DAS FLORES", 120 and
            // "FUNDOS" become "RUA DAS FLORES, 120  -  FUNDOS". The separators are written even
            // when a part is empty.
            const QString address = db::trimmed(q.value(5)) + QLatin1Char(' ') + db::trimmed(q.value(6)) + QStringLiteral(", ")
                + q.value(7).toString() + QStringLiteral("  -  ") + db::trimmed(q.value(8));
            // The first four texts identify the property and the fifth is the container type;
            // lay() compares and blanks by these positions.
            m_rows[key(q.value(0).toInt(), q.value(1).toInt())].append(
                {q.value(2).toString(), q.value(3).toString(), db::trimmed(q.value(4)), address, db::trimmed(q.value(9))});
        }
        openExport();
    }
    void beforeEachRun() override { m_total = 0; }

private:
    // Prints the tubes area by area and counts properties, not tubes. The area count goes into the
    // district's, and that into m_total for the summary.
    void lay(Feed &feed)
    {
        for (int d : m_districts) {
            int district = 0;
            const auto areas = m_areas.value(d);
            if (areas.isEmpty()) { // a district of unregistered areas: its heading and footer alone
                feed.newPage();
                printDistrict(feed, d);
            }
            for (const auto &[area, description] : areas) {
                // each area on a page of its own, under its district
                feed.newPage();
                // The heading is repeated for each area because each one begins a new page.
                printDistrict(feed, d);
                feed.print(*m_areaBand, {{QStringLiteral("caption"), areaHeading(area, description)}});
                int count = 0;
                // Starts empty for every area, so the first row, with its four texts, can never
                // equal it and is always counted and shown in full.
                QStringList previous;
                for (const QStringList &r : m_rows.value(key(d, area))) {
                    QStringList shown = r;
                    // Same bulletin, property, block and address as the row before means a further
                    // tube of the same property. A property with three positive tubes prints three
                    // lines, the second and third with the container type alone, and adds 1 to the
                    // count.
                    if (r.mid(0, 4) == previous) {
                        for (int i = 0; i < 4; ++i)
                            shown[i].clear();
                    } else {
                        previous = r.mid(0, 4);
                        ++count;
                    }
                    feed.print(*m_line, {{QStringLiteral("qrlnrideati"), shown.at(0)},
                                         {QStringLiteral("qrlNrideamo"), shown.at(1)},
                                         {QStringLiteral("qrlcdquactm"), shown.at(2)},
                                         {QStringLiteral("qlrendereco"), shown.at(3)},
                                         {QStringLiteral("dsidedep"), shown.at(4)}});
                    // The export line is built from the shown texts, so the cells blanked for a
                    // further tube are empty there too; district and area are written on every
                    // line.
                    exportTexts(QStringList{QString::number(d), QString::number(area)} + shown);
                }
                feed.print(*m_areaFooter, {{QStringLiteral("texto"), QStringLiteral("Total de Endereços Positivos da Área de Abrangência: ")
                                                                         + QString::number(count)}});
                district += count;
            }
            feed.print(*m_districtFooter, {{QStringLiteral("texto"), QStringLiteral("Total de Endereços Positivos do Distrito Sanitário : ")
                                                                         + QString::number(district)}});
            m_total += district;
        }
    }

    // One list of five texts for each positive tube, under its district and area, in the order of
    // the query.
    QHash<qint64, QList<QStringList>> m_rows;
    Band *m_areaBand, *m_line, *m_areaFooter, *m_districtFooter;
    int m_total = 0;
};

} // namespace

void registerPositiveBlockReports()
{
    // 360 and 365 share a class, which tells them apart by the number in the parameters; a further
    // number registered for it would be treated as 360 wherever that number is tested.
    registerReportFactory(360, [](const ReportParams &p, const QSqlDatabase &db) { return std::make_unique<PositiveBlocksReport>(p, db); });
    registerReportFactory(365, [](const ReportParams &p, const QSqlDatabase &db) { return std::make_unique<PositiveBlocksReport>(p, db); });
    registerReportFactory(362, [](const ReportParams &p, const QSqlDatabase &db) { return std::make_unique<PositiveAddressesReport>(p, db); });
    // The same holds here: IndicesReport takes 3612 as the consolidated report and any other
    // number as the one by area.
    for (int n : {361, 3612})
        registerReportFactory(n, [](const ReportParams &p, const QSqlDatabase &db) { return std::make_unique<IndicesReport>(p, db); });
}

} // namespace murva::entomology
