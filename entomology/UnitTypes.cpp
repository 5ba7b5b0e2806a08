/*
 * Builds the printed reports 363, 364, 366 and 373, each a class over SurveyReport that lays out
 * its bands in the constructor, reads grouped counts in load and prints them from lay, the feed
 * callback. lay walks m_districts and the areas of each district, looks counts up under
 * key(district, area), and adds area to district and district to the grand total. load must
 * therefore run before lay, and it ends with openExport because lay also exports the detail lines
 * it prints. The grand total waits in m_total for the summary band, except in the containers
 * report, which prints its general matrix through the feed itself.
 */
#include "entomology/UnitTypes.h"

#include "entomology/SurveyReport.h"
#include "entomology/TreatmentReports.h"

namespace murva::entomology {

namespace {

// 363 (survey) and 373 (treated properties without pendency): one line per
// area with its properties in the unit-type columns.
class UnitTypeReport : public SurveyReport {
public:
    // One constructor lays out both reports. The title is chosen from p.number because treatment()
    // belongs to the base class, which is not built yet at that point; from the body on,
    // treatment() decides between the layouts.
    UnitTypeReport(const ReportParams &p, const QSqlDatabase &db)
        : SurveyReport(p, db, p.number == 373 ? QStringLiteral("Relação de Imóveis Tratados por Tipo de Unidade")
                                              : QStringLiteral("Relação de Imóveis Pesquisados por Tipo de Unidade"))
    {
        const double w = m_report.contentWidth();
        const QStringList cols = columns();
        // The count columns are 17 wide and flush with the right edge, and the area caption gets
        // what is left. 363 has eight columns, so x = w - 136; 373 has seven, so x = w - 119.
        const double x = w - cols.size() * 17;
        // The heads have to match columns() in number and order, since heads and cells are placed
        // from the same x with the same step. A column added there needs its head here.
        QStringList texts = unitTypeHeads(true);
        if (!treatment())
            texts << QStringLiteral("Total sem PE");
        texts << QStringLiteral("Total");
        m_districtBand->setHeight(16);
        // Only 363 starts every district on a new page; in 373 the districts follow one another.
        if (!treatment())
            m_districtBand->beforePrint = [](BandContext &c) { c.newPage(); };
        m_districtBand->label({0, 9, x, 5}, QStringLiteral("Área de Abrangência")).bold();
        bandHeads(*m_districtBand, x, 9, 17, texts);
        m_districtBand->line({0, 15, w, 0.2});
        m_line = &m_report.freeBand(QStringLiteral("banArea"), 5);
        m_line->field({0, 0.5, x - 1, 4.5}, QStringLiteral("caption"), {}, QStringLiteral("qrlArea"));
        bandCells(*m_line, x, 0.5, 17, cols);
        m_districtFooter = &m_report.freeBand(QStringLiteral("banTotDistrito"), 7);
        m_districtFooter->line({0, 0.2, w, 0.2});
        m_districtFooter->label({0, 0.7, x - 1, 4.5}, QStringLiteral("Total do Distrito Sanitário:")).bold();
        // The suffix keeps the names of these cells apart from those of m_line. The feed still
        // hands over a row keyed by the plain column names.
        bandCells(*m_districtFooter, x, 0.7, 17, cols, QStringLiteral("DS"));
        // 373 has its grand total on the page of the last district if there is room, so the band
        // is taller and repeats the heads. 363 moves to a new page and needs only the one line.
        Band &sum = m_report.band(BandKind::Summary, treatment() ? 18 : 7);
        sum.newPageBefore = !treatment();
        // In 373 the total line stands at y + 5 = 16.7, below the heads at 11 and inside the
        // height of 18. In 363 it stands at y = 0.7.
        const double y = treatment() ? 11.7 : 0.7;
        if (treatment()) {
            sum.label({0, 1, w, 5}, QStringLiteral("Total Geral")).bold().size(10);
            sum.label({x, 6, cols.size() * 17.0, 5}, QStringLiteral("Tipo de Unidade Inspecionada: ")).center().bold();
            bandHeads(sum, x, 11, 17, texts);
            sum.label({0, y + 5, x - 1, 4.5}, QStringLiteral("Total:")).bold();
        } else {
            sum.label({0, y, x - 1, 4.5}, QStringLiteral("Total Geral")).bold();
        }
        bandCells(sum, x, treatment() ? y + 5 : y, 17, cols, QStringLiteral("GE"));
        // The summary gets no row from the feed, so its cells are filled by name: the key "qrlRes"
        // plus "GE" addresses "qrlResGE". The suffix must stay the one given to bandCells above.
        sum.beforePrint = [this](BandContext &c) {
            const Row r = row(m_total);
            for (auto it = r.begin(); it != r.end(); ++it)
                c.setText(it.key() + QStringLiteral("GE"), it.value().toString());
            // Cleared once it is on paper, so that these figures are not carried into a later run.
            m_total = {};
        };
        m_report.setFeed([this](Feed &feed) { lay(feed); });
    }

protected:
    QString periodPrefix() const override
    {
        return treatment() ? QStringLiteral("Período Selecionado: ") : SurveyReport::periodPrefix();
    }
    // The names double as row keys and cell names. The unit-type columns come first, in the order
    // of UnitTypeCounts::cells, because row() pairs them by index; the totals follow. Putting a
    // name in front of them would shift every count.
    QStringList columns() const
    {
        QStringList c{QStringLiteral("qrlRes"), QStringLiteral("qrlCom"), QStringLiteral("qrlTB"), QStringLiteral("qrlPE"),
                      QStringLiteral("qrlOut"), QStringLiteral("qrlP")};
        if (!treatment())
            c << QStringLiteral("qrlTotSemPE");
        return c << QStringLiteral("qrlTot");
    }
    // Turns counts into a row for the feed, used alike for area, district and grand total.
    // "qrlTotSemPE" goes in only for the survey, just as in columns(), so that keys and cells
    // agree.
    Row row(const UnitTypeCounts &c) const
    {
        Row r;
        const QStringList cols = columns();
        for (int i = 0; i < unitTypeColumnCount; ++i)
            r.insert(cols.at(i), c.cells[i]);
        if (!treatment())
            r.insert(QStringLiteral("qrlTotSemPE"), c.withoutPE);
        r.insert(QStringLiteral("qrlTot"), c.total);
        return r;
    }
    // Adds one grouped count to its area and lists the area under its district the first time it
    // appears. Only the last listed area is compared, so the rows of an area must arrive together:
    // areas 5, 5, 6 give two entries, while 5, 6, 5 would list area 5 twice and print its full
    // counts twice.
    void addArea(int d, int a, const QString &description, const QString &unitType, long long count)
    {
        QList<QPair<int, QString>> &areas = m_areas[d];
        if (areas.isEmpty() || areas.last().first != a)
            areas.append({a, description});
        m_counts[key(d, a)].add(unitType, count);
    }
    void load() override
    {
        readWork();
        readDistricts();
        // The areas are collected from the counts instead of being read with readAreas, so an area
        // without matching properties gets no line. Both containers are emptied because addArea
        // only ever adds to them.
        m_areas.clear();
        m_counts.clear();
        if (treatment()) {
            // the areas with treated properties without pendency, in area order
            for (const TreatedCount &t : readTreatedCounts(m_db, bulletinWhere(), m_binds))
                if (t.registered && t.pendency == Pendency::None)
                    addArea(t.district, t.area, t.description, t.unitType, t.count);
        } else {
            // The grouping yields a row per area and unit type, and "order by 1, 2" brings the
            // rows of an area together as addArea requires. The group clause is appended straight
            // to bulletinWhere(), whose values travel in m_binds.
            db::Query q(m_db, QStringLiteral("select b.nridedis, b.nrideaab, a.dsideaab, p.tpuniamo, count(*) from qe701002 b"
                                             " join qe701003 p on p.nridepes = b.nridepes and p.nrideati = b.nrideati"
                                             " join qe701030 a on a.nridedis = b.nridedis and a.nrideaab = b.nrideaab")
                                  + bulletinWhere()
                                  + QStringLiteral(" group by b.nridedis, b.nrideaab, a.dsideaab, p.tpuniamo order by 1, 2, 4"));
            q.bind(m_binds).exec();
            while (q.next())
                addArea(q.value(0).toInt(), q.value(1).toInt(), db::trimmed(q.value(2)), q.value(3).toString(),
                        q.value(4).toLongLong());
        }
        openExport();
    }
    void beforeEachRun() override { m_total = {}; }

private:
    // A district without areas still gets its heading and a footer of zeros, because both are
    // printed outside the area loop.
    void lay(Feed &feed)
    {
        for (int d : m_districts) {
            printDistrict(feed, d);
            UnitTypeCounts district;
            for (const auto &[area, description] : m_areas.value(d)) {
                // The entry is sure to exist: addArea fills m_areas and m_counts together.
                const UnitTypeCounts &c = m_counts[key(d, area)];
                Row r = row(c);
                r.insert(QStringLiteral("caption"), areaCaption(area, description));
                feed.print(*m_line, r);
                QVariantList line{d, area};
                // The exported line carries district, area and the unit-type counts only; the
                // totals and the caption are left to the printed line.
                for (int i = 0; i < unitTypeColumnCount; ++i)
                    line << c.cells[i];
                exportLine(line);
                district += c;
            }
            // m_total has to be complete when the feed ends, since the summary band reads it
            // afterwards.
            m_total += district;
            feed.print(*m_districtFooter, row(district));
        }
    }

    // Counts by key(district, area), which folds both codes into one 64-bit value.
    QHash<qint64, UnitTypeCounts> m_counts;
    // Bands of m_report, set in the constructor and used by lay; they are not owned here.
    Band *m_line, *m_districtFooter;
    UnitTypeCounts m_total;
};

// 364: properties, samples, tubes and larvae per area.
class QuantitiesReport : public SurveyReport {
public:
    // Lays out seven columns of 18, thus x = w - 126. Every district starts a page, and the grand
    // total gets a page of its own.
    QuantitiesReport(const ReportParams &p, const QSqlDatabase &db)
        : SurveyReport(p, db, QStringLiteral("Quantidade de Imóveis/Amostras/Tubitos/Larvas"))
    {
        const double w = m_report.contentWidth();
        const double x = w - 7 * 18;
        m_districtBand->setHeight(26);
        m_districtBand->beforePrint = [](BandContext &c) { c.newPage(); };
        m_districtBand->label({0, 20, x, 5}, QStringLiteral("Área de Abrangência")).bold();
        // One list of text lines per column, in the order of columns(). The last three are the
        // larvae columns and share the title placed over them below.
        const QList<QStringList> h{{QStringLiteral("Imóveis"), QStringLiteral("Pesq.")},
                                   {QStringLiteral("Nº de"), QStringLiteral("Amostras")},
                                   {QStringLiteral("Nº Tub."), QStringLiteral("Analisados")},
                                   {QStringLiteral("Tubitos com"), QStringLiteral("Aedes"), QStringLiteral("aegypti")},
                                   {QStringLiteral("Aedes"), QStringLiteral("aegypti")},
                                   {QStringLiteral("Aedes"), QStringLiteral("albopictus")},
                                   {QStringLiteral("Outros")}};
        m_districtBand->label({x + 4 * 18, 9, 3 * 18, 5}, QStringLiteral("Nº de Larvas")).center().bold();
        // Lines of a head are 4 apart. The larvae heads begin at 14 to leave room for their common
        // title at 9: the fourth column has its lines at 9, 13 and 17, the fifth at 14 and 18.
        for (int i = 0; i < h.size(); ++i)
            for (int j = 0; j < h.at(i).size(); ++j)
                m_districtBand->label({x + i * 18, (i >= 4 ? 14.0 : 9.0) + j * 4, 17, 4}, h.at(i).at(j)).right().bold();
        m_districtBand->line({0, 25.5, w, 0.2});
        m_line = &m_report.freeBand(QStringLiteral("banArea"), 5);
        m_line->field({0, 0.5, x - 1, 4.5}, QStringLiteral("caption"), {}, QStringLiteral("qrlArea"));
        bandCells(*m_line, x, 0.5, 18, columns());
        m_districtFooter = &m_report.freeBand(QStringLiteral("banTotDistrito"), 7);
        m_districtFooter->line({0, 0.2, w, 0.2});
        m_districtFooter->label({0, 0.7, x - 1, 4.5}, QStringLiteral("Total do Distrito Sanitário:")).bold();
        bandCells(*m_districtFooter, x, 0.7, 18, columns(), QStringLiteral("DS"));
        Band &sum = m_report.band(BandKind::Summary, 7);
        sum.newPageBefore = true;
        sum.label({0, 0.7, x - 1, 4.5}, QStringLiteral("Total Geral:")).bold();
        bandCells(sum, x, 0.7, 18, columns(), QStringLiteral("GE"));
        // Writes the grand total into the cells by name, such as "queImoPes" plus "GE". m_total is
        // left as it is here; beforeEachRun resets it.
        sum.beforePrint = [this](BandContext &c) {
            const Row r = row(m_total);
            for (auto it = r.begin(); it != r.end(); ++it)
                c.setText(it.key() + QStringLiteral("GE"), it.value().toString());
        };
        m_report.setFeed([this](Feed &feed) { lay(feed); });
    }

protected:
    using Figures = std::array<long long, 7>;
    static QStringList columns()
    {
        return {QStringLiteral("queImoPes"), QStringLiteral("queAmostras"), QStringLiteral("queTubLarvas"),
                QStringLiteral("queTubAegypt"), QStringLiteral("qrlCol2"), QStringLiteral("qrlCol3"), QStringLiteral("qrlCol4")};
    }
    static Row row(const Figures &f)
    {
        Row r;
        for (int i = 0; i < 7; ++i)
            r.insert(columns().at(i), f[i]);
        return r;
    }
    // Properties and tubes are counted by separate queries. In a single join a property with three
    // tubes would come back three times and be counted as three. Each query fills its own part of
    // the same Figures entry.
    void load() override
    {
        readWork();
        readAreas();
        m_figures.clear();
        {
            db::Query q(m_db, QStringLiteral("select b.nridedis, b.nrideaab, count(*),"
                                             " sum(case when p.tpexiamo = 'Sim' then 1 else 0 end) from qe701002 b"
                                             " join qe701003 p on p.nridepes = b.nridepes and p.nrideati = b.nrideati")
                                  + bulletinWhere() + QStringLiteral(" group by b.nridedis, b.nrideaab"));
            q.bind(m_binds).exec();
            while (q.next()) {
                // operator[] creates the entry with zeros, so an area that has properties but no
                // tubes keeps 0 in the other five figures.
                Figures &f = m_figures[key(q.value(0).toInt(), q.value(1).toInt())];
                f[0] = q.value(2).toLongLong();
                f[1] = q.value(3).toLongLong();
            }
        }
        db::Query q(m_db, QStringLiteral("select b.nridedis, b.nrideaab, count(*), sum(case when t.nraegexa > 0 then 1 else 0 end),"
                                         " sum(t.nraegexa), sum(t.nralbexa), sum(t.nroutexa) from qe701002 b"
                                         " join qe701004 t on t.nridepes = b.nridepes and t.nrideati = b.nrideati")
                              + bulletinWhere() + QStringLiteral(" group by b.nridedis, b.nrideaab"));
        q.bind(m_binds).exec();
        while (q.next()) {
            // Finds the entry made by the first query, or makes one. Result columns 2 to 6 go to
            // figures 2 to 6, and a sum that is NULL becomes 0.
            Figures &f = m_figures[key(q.value(0).toInt(), q.value(1).toInt())];
            for (int i = 0; i < 5; ++i)
                f[2 + i] = q.value(2 + i).toLongLong();
        }
        openExport();
    }
    // The summary does not clear m_total, so without this reset a second run would add its figures
    // to those of the first.
    void beforeEachRun() override { m_total = {}; }

private:
    void lay(Feed &feed)
    {
        for (int d : m_districts) {
            printDistrict(feed, d);
            Figures district{};
            for (const auto &[area, description] : m_areas.value(d)) {
                // The areas come from readAreas, not from the counts, so one may have no figures.
                // value() then returns zeros and the area is still printed and exported.
                const Figures f = m_figures.value(key(d, area));
                Row r = row(f);
                r.insert(QStringLiteral("caption"), areaCaption(area, description));
                feed.print(*m_line, r);
                // Unlike the lines of 363 and 373, this one carries the area's description,
                // followed by the seven figures in index order.
                QVariantList line{d, area, description};
                for (long long v : f)
                    line << v;
                exportLine(line);
                for (int i = 0; i < 7; ++i)
                    district[i] += f[i];
            }
            for (int i = 0; i < 7; ++i)
                m_total[i] += district[i];
            feed.print(*m_districtFooter, row(district));
        }
    }

    QHash<qint64, Figures> m_figures;
    Band *m_line, *m_districtFooter;
    Figures m_total{};
};

// 366: per area a line for every container type with its positive tubes
// (Aedes aegypti) by unit type; then the district's and, for all districts,
// the general matrix of the same lines. The matrices have a row for each
// container type there is.
class ContainersReport : public SurveyReport {
public:
    // All lines and matrices share seven columns of 15, so x = w - 105. The bands are free bands
    // because lay decides when each is printed.
    ContainersReport(const ReportParams &p, const QSqlDatabase &db)
        : SurveyReport(p, db, QStringLiteral("Recipientes Positivos por Tipo de Unidade Inspecionada"))
    {
        const double w = m_report.contentWidth();
        const double x = w - 7 * 15;
        m_districtBand->beforePrint = [](BandContext &c) { c.newPage(); };
        // Area heading and matrix heading differ only in their names. The caption field takes its
        // name from the band's: "banArea" without its first three letters gives "qrlArea".
        const auto heading = [&](const QString &name, const QString &caption) {
            Band &b = m_report.freeBand(name, 17);
            b.field({0, 1, w, 5}, QStringLiteral("caption"), {}, QStringLiteral("qrl") + name.mid(3)).bold();
            b.label({0, 11, x - 1, 5}, caption).bold();
            b.label({x, 6, 7 * 15, 5}, QStringLiteral("Tipo de Unidade Inspecionada")).center().bold();
            bandHeads(b, x, 11, 15, unitTypeHeads(false) + QStringList{QStringLiteral("Total")});
            b.line({0, 16.5, w, 0.2});
            return &b;
        };
        m_areaBand = heading(QStringLiteral("banArea"), QStringLiteral("Recipiente"));
        m_sectionBand = heading(QStringLiteral("banSecao"), QStringLiteral("Recipiente"));
        m_line = &m_report.freeBand(QStringLiteral("banRecipiente"), 4.5);
        m_line->field({0, 0, x - 1, 4.5}, QStringLiteral("dsidedep"), {}, QStringLiteral("dsidedep"));
        bandCells(*m_line, x, 0, 15, columns());
        // Same layout as m_line, with the suffix M to keep the cell names distinct. Lines of an
        // area and lines of a matrix are thus separate bands.
        m_matrixLine = &m_report.freeBand(QStringLiteral("banMatriz"), 4.5);
        m_matrixLine->field({0, 0, x - 1, 4.5}, QStringLiteral("dsidedep"), {}, QStringLiteral("dsidedepM"));
        bandCells(*m_matrixLine, x, 0, 15, columns(), QStringLiteral("M"));
        // The order fixes the places in m_footers that lay relies on: 0 for the area, 1 for the
        // district, 2 for the general total.
        for (const QString &level : {QStringLiteral("AA"), QStringLiteral("DS"), QStringLiteral("GE")}) {
            Band &f = m_report.freeBand(QStringLiteral("banTot") + level, 7);
            f.line({0, 0.2, w, 0.2});
            f.field({0, 0.7, x - 1, 4.5}, QStringLiteral("caption"), {}, QStringLiteral("qrlCap") + level).bold();
            bandCells(f, x, 0.7, 15, columns(), level);
            m_footers << &f;
        }
        m_report.setFeed([this](Feed &feed) { lay(feed); });
    }

protected:
    bool usesPeriod() const override { return false; }
    static QStringList columns()
    {
        return {QStringLiteral("qrlR"), QStringLiteral("qrlC"), QStringLiteral("qrlTB"), QStringLiteral("qrlPE"),
                QStringLiteral("qrlOut"), QStringLiteral("qrlP"), QStringLiteral("qrlTot")};
    }
    // The unit-type counts take the first columns by index and the total takes index 6, the last
    // of the seven.
    static Row row(const UnitTypeCounts &c)
    {
        Row r;
        for (int i = 0; i < unitTypeColumnCount; ++i)
            r.insert(columns().at(i), c.cells[i]);
        r.insert(columns().at(6), c.total);
        return r;
    }
    void load() override
    {
        readWork();
        readAreas();
        m_containers.clear();
        m_counts.clear();
        {
            // The whole container table is read, not just the types found, so that types without a
            // positive tube also get their line. Its order by code is the order of the printed
            // lines.
            db::Query q(m_db, QStringLiteral("select nridedep, dsidedep from qe701020 order by nridedep"));
            q.exec();
            while (q.next())
                m_containers.append({q.value(0).toInt(), db::trimmed(q.value(1))});
        }
        // Counts tubes, not larvae: a tube with 4 aegypti larvae adds 1, one with none is left
        // out. The join to qe701003 includes nrideamo, so each tube is counted under the unit type
        // of its own property and not under every property of the bulletin. The extra condition is
        // attached with "and", so bulletinWhere() must supply the "where".
        db::Query q(m_db, QStringLiteral("select b.nridedis, b.nrideaab, t.nridedep, p.tpuniamo, count(*) from qe701002 b"
                                         " join qe701004 t on t.nridepes = b.nridepes and t.nrideati = b.nrideati"
                                         " join qe701003 p on p.nridepes = t.nridepes and p.nrideati = t.nrideati"
                                         " and p.nrideamo = t.nrideamo")
                              + bulletinWhere()
                              + QStringLiteral(" and t.nraegexa > 0 group by b.nridedis, b.nrideaab, t.nridedep, p.tpuniamo"));
        q.bind(m_binds).exec();
        while (q.next())
            m_counts[{key(q.value(0).toInt(), q.value(1).toInt()), q.value(2).toInt()}].add(q.value(3).toString(),
                                                                                             q.value(4).toLongLong());
        openExport();
    }

private:
    // Prints a heading, a line for each container type and a footer with their sum. matrix must
    // have an entry for every position in m_containers, because the two lists are paired by index.
    void printMatrix(Feed &feed, const QString &caption, const QList<UnitTypeCounts> &matrix, Band &footer,
                     const QString &footerCaption)
    {
        feed.print(*m_sectionBand, {{QStringLiteral("caption"), caption}});
        UnitTypeCounts sum;
        for (int i = 0; i < m_containers.size(); ++i) {
            Row r = row(matrix.at(i));
            r.insert(QStringLiteral("dsidedep"), m_containers.at(i).second);
            feed.print(*m_matrixLine, r);
            sum += matrix.at(i);
        }
        Row f = row(sum);
        f.insert(QStringLiteral("caption"), footerCaption);
        feed.print(footer, f);
    }
    void lay(Feed &feed)
    {
        const int n = int(m_containers.size());
        // The matrices hold a zeroed entry per container type, at the type's position in
        // m_containers and not under its code.
        QList<UnitTypeCounts> general(n);
        for (int d : m_districts) {
            QList<UnitTypeCounts> district(n);
            for (const auto &[area, description] : m_areas.value(d)) {
                // Repeated for every area, and once more before the district matrix, so that each
                // of these sections opens with the district's heading on a new page.
                printDistrict(feed, d);
                feed.print(*m_areaBand, {{QStringLiteral("caption"), areaHeading(area, description)}});
                UnitTypeCounts areaTotal;
                for (int i = 0; i < n; ++i) {
                    const auto &[code, name] = m_containers.at(i);
                    // A container type without positive tubes in the area has no entry; value()
                    // gives zeros, and the line is printed and exported all the same.
                    const UnitTypeCounts c = m_counts.value({key(d, area), code});
                    Row r = row(c);
                    r.insert(QStringLiteral("dsidedep"), name);
                    feed.print(*m_line, r);
                    QStringList line{m_work.number, QString::number(d), QString::number(area), QString::number(code), name};
                    for (int k = 0; k < unitTypeColumnCount; ++k)
                        line << QString::number(c.cells[k]);
                    line << QString::number(c.total);
                    exportTexts(line);
                    // Every count is added twice: by container type for the district's matrix and
                    // across the types for the area's footer.
                    district[i] += c;
                    areaTotal += c;
                }
                Row f = row(areaTotal);
                f.insert(QStringLiteral("caption"), QStringLiteral("Total na Área de Abrangência:"));
                feed.print(*m_footers[0], f);
            }
            printDistrict(feed, d);
            printMatrix(feed, QStringLiteral("Total no Distrito Sanitário:"), district, *m_footers[1], QStringLiteral("Total"));
            for (int i = 0; i < n; ++i)
                general[i] += district[i];
        }
        // the general section follows the last district only when all were chosen
        if (params().districtCode() == 0 && !m_districts.isEmpty()) {
            // This section has no district heading, whose band brings the page break elsewhere, so
            // the break is asked for here.
            feed.newPage();
            printMatrix(feed, QStringLiteral("Total Geral:"), general, *m_footers[2], QStringLiteral("Total"));
        }
    }

    // Code and name of the container types. The position in this list is the index into every
    // matrix.
    QList<QPair<int, QString>> m_containers;
    // Positive tubes by area key and container code; combinations that do not occur are absent.
    QHash<QPair<qint64, int>, UnitTypeCounts> m_counts;
    Band *m_areaBand, *m_sectionBand, *m_line, *m_matrixLine;
    QList<Band *> m_footers;
};

} // namespace

// Binds the report numbers to their classes. 363 and 373 share UnitTypeReport, which tells them
// apart by the number in the parameters.
void registerUnitTypeReports()
{
    for (int n : {363, 373})
        registerReportFactory(n, [](const ReportParams &p, const QSqlDatabase &db) { return std::make_unique<UnitTypeReport>(p, db); });
    registerReportFactory(366, [](const ReportParams &p, const QSqlDatabase &db) { return std::make_unique<ContainersReport>(p, db); });
    registerReportFactory(364, [](const ReportParams &p, const QSqlDatabase &db) { return std::make_unique<QuantitiesReport>(p, db); });
}

} // namespace murva::entomology
