/*
 * Builds six listings of blocks for the current survey or the current treatment, all from one
 * report class whose differences come from a table of members. The constructor lays out the bands
 * and hands the report a feed callback; load reads the areas and the lines of the whole district
 * range in two queries and groups them in memory. During the run the callback walks district, area
 * and line, prints and exports each line, and passes the counts up from area to district to grand
 * total. The counters are therefore cleared before each run, and the summary band reads the grand
 * total after the last district.
 */
#include "entomology/BlockStatus.h"

#include "entomology/ReportFrame.h"
#include "platform/db/Query.h"

#include <QHash>

namespace murva::entomology {

using namespace murva::report;

namespace {

// A block is Completed when qe701009 holds a row for it under the current work, NotCompleted when
// a bulletin has properties in it but no such row exists, and NotWorked when it is registered in
// qe701008 and no property of the work in its area carries its code. The kind picks the SQL in
// load and the printed columns, while the treatment flag picks the tables and key columns behind
// them.
enum class Kind { Completed, NotCompleted, NotWorked };

// What one member of the family changes.
struct Member {
    // The same number registers the factory and finds the entry again in memberOf. 343 and 350 are
    // also tested by number, for the export and for the layout of the totals.
    int number;
    bool treatment;
    Kind kind;
    QString title;
    // The length of this list picks the column widths, so it must agree with the columns the kind
    // yields: four for Completed, three for NotCompleted, one for NotWorked.
    QStringList heads;
    QString areaText, districtText, summaryText; // with %1 blocks, %2 properties (%3 lines for 353)
    QString startCode;                           // the remembered block code at the start
};

const QList<Member> &members()
{
    // Built on the first call and never changed afterwards, so the reference each report keeps to
    // its entry stays valid for the whole program.
    static const QList<Member> list = {
        {340, false, Kind::Completed, QStringLiteral("Relação de Quarteirões Concluídos"),
         {QStringLiteral("Quarteirão"), QStringLiteral("Data Conclusão"), QStringLiteral("Nº do Boletim"),
          QStringLiteral("Nº de Imóveis Pesquisados")},
         QStringLiteral("Quarteirões Concluídos na Área de Abrangência: %1    Imóveis Pesquisados: %2"),
         QStringLiteral("Quarteirões Concluídos no Distrito Sanitário: %1    Imóveis Pesquisados : %2"),
         QStringLiteral("Quarteirões Concluídos Total Geral:   %1      Imóveis Pesquisados:   %2"), QStringLiteral("99999")},
        {343, false, Kind::NotCompleted, QStringLiteral("Relação de Quarteirões não Concluídos"),
         {QStringLiteral("Quarteirão"), QStringLiteral("Nº do Boletim Diário"), QStringLiteral("Nº de Imóveis Pesquisados")},
         QStringLiteral("Quarteirões não Concluídos na Área de Abrangência: %1     Nº de Imóveis Pesquisados: %2"),
         QStringLiteral("Quarteirões não Concluídos no Distrito Sanitário : %1     Nº de Imóveis Pesquisados: %2"),
         QStringLiteral("Total Geral - Quarteirões não Concluídos: %1     Nº de Imóveis Pesquisados: %2"), QString()},
        {344, false, Kind::NotWorked, QStringLiteral("Relação de Quarteirões Não Pesquisados"), {QStringLiteral("Quarteirão")},
         QStringLiteral("Quarteirões não Pesquisados da Área de Abrangência: %1"),
         QStringLiteral("Quarteirões não Pesquisados do Distrito Sanitário:  %1"),
         QStringLiteral("Total Geral - Quarteirões não Pesquisados:  %1"), QString()},
        {350, true, Kind::Completed, QStringLiteral("Relação de Quarteirões Concluídos"),
         {QStringLiteral("Quarteirão"), QStringLiteral("Data Conclusão"), QStringLiteral("Nº do Boletim"),
          QStringLiteral("Nº de Imóveis Tratados")},
         {}, {}, {}, QStringLiteral("99999")}, // its counts stand in labels of their own
        {353, true, Kind::NotCompleted, QStringLiteral("Relação de Quarteirões não Concluídos"),
         {QStringLiteral("Quarteirão"), QStringLiteral("Nº do Boletim Diário"), QStringLiteral("Nº de Imóveis Tratados")},
         QStringLiteral("Área de Abrangência - Quarteirões não Concluídos: %1      Nº de Boletins: %3      Imóveis Tratados: %2"),
         QStringLiteral("Distrito Sanitário  - Quarteirões não Concluídos: %1      Nº de Boletins: %3      Imóveis Tratados: %2"),
         QStringLiteral("Total Geral - Quarteirões não Concluídos: %1      Nº de Boletins: %3      Imóveis Tratados: %2"),
         QStringLiteral("999999")},
        {354, true, Kind::NotWorked, QStringLiteral("Relação de Quarteirões Não Tratados"), {QStringLiteral("Quarteirão")},
         QStringLiteral("Total de Quarteirões da Área de Abrangência: %1"),
         QStringLiteral("Total de Quarteirões do Distrito Sanitário : %1"), QStringLiteral("Total de Quarteirões - Geral: %1"),
         QString()},
    };
    return list;
}

const Member &memberOf(int number)
{
    for (const Member &m : members())
        if (m.number == number)
            return m;
    // A number outside the table falls back to the first entry, the completed blocks of a survey.
    return members().first();
}

struct Counts {
    int blocks = 0, properties = 0, lines = 0;
    // Moves the counts one level up: they are added to the target and then zeroed here, which
    // readies the same counter for the next area or district. Print the footer before calling
    // this, or it shows zeros.
    void add(Counts &into)
    {
        into.blocks += blocks;
        into.properties += properties;
        into.lines += lines;
        *this = {};
    }
};

class BlockStatusReport : public NumberedReport {
public:
    BlockStatusReport(const ReportParams &p, const QSqlDatabase &db) : NumberedReport(p, db), m(memberOf(p.number))
    {
        const double w = m_report.contentWidth();
        Band &head = pageHeader(32, m.title);
        head.label({0, 18, w, 5}, {}, QStringLiteral("qrlDescricao")).center();
        head.label({0, 23, w, 5}, {}, QStringLiteral("qrlPeriodo")).center();
        if (m.kind == Kind::NotCompleted && !m.treatment)
            head.label({0, 27, w, 5}, {}, QStringLiteral("qrlMsg")).center().bold();
        // The texts are set at print time because m_work is filled by load and is still blank
        // while the constructor lays out the bands.
        head.beforePrint = [this](BandContext &c) {
            c.setText(QStringLiteral("qrlDescricao"), m_work.description);
            c.setText(QStringLiteral("qrlPeriodo"), QStringLiteral(" Período ") + m_work.start + QStringLiteral(" a ") + m_work.end);
        };

        m_district = &m_report.freeBand(QStringLiteral("banDistrito"), 9);
        m_district->field({0, 2, w, 6}, QStringLiteral("caption"), {}, QStringLiteral("qrlDistrito")).bold().size(10);
        // each district starts a page of its own
        m_district->beforePrint = [](BandContext &c) { c.newPage(); };

        m_area = &m_report.freeBand(QStringLiteral("banArea"), 13);
        m_area->field({0, 1, w, 5}, QStringLiteral("caption"), {}, QStringLiteral("qrlArea")).bold();
        // The widths serve both the headings and the line fields, which walk them from the same x
        // of 10. With four columns they start at 10, 40, 80 and 115 and end at 165, so the rule
        // under the headings is 155 long.
        const QList<double> widths = m.heads.size() == 4 ? QList<double>{30, 40, 35, 50}
                                     : m.heads.size() == 3 ? QList<double>{30, 45, 50}
                                                           : QList<double>{40};
        double x = 10;
        for (int i = 0; i < m.heads.size(); ++i) {
            m_area->label({x, 7, widths.at(i) - 1, 5}, m.heads.at(i)).bold();
            x += widths.at(i);
        }
        m_area->line({10, 12, x - 10, 0.2});

        m_line = &m_report.freeBand(QStringLiteral("banQuarteirao"), 4.5);
        // These names must match the column aliases of the lines query, and their order must
        // follow the headings of the member. A column added here without its heading would read
        // past the end of the widths.
        QStringList cols{QStringLiteral("cdquactm")};
        if (m.kind == Kind::Completed)
            cols << QStringLiteral("dtfimqua");
        if (m.kind != Kind::NotWorked)
            cols << QStringLiteral("boletim") << QStringLiteral("imoveis");
        x = 10;
        for (int i = 0; i < cols.size(); ++i) {
            Item &it = m_line->field({x, 0, widths.at(i) - 1, 4.5}, cols.at(i), {}, cols.at(i));
            if (cols.at(i) == QLatin1String("dtfimqua"))
                it.withMask(QStringLiteral("dd/mm/yyyy"));
            x += widths.at(i);
        }

        m_areaFooter = &m_report.freeBand(QStringLiteral("banTotArea"), 8);
        m_districtFooter = &m_report.freeBand(QStringLiteral("banTotDistrito"), 9);
        m_districtFooter->line({0, 1, w, 0.2});
        Band &sum = m_report.band(BandKind::Summary, 10);
        // Both layouts take their values from the row that footerRow builds: the separate fields
        // read the two count columns, the single field reads the finished sentence. The summary
        // has no fed row, so its labels are filled in its own callback.
        if (separateLabels()) {
            // fixed captions with the counts in labels of their own
            totals(*m_areaFooter, 10, 1, QStringLiteral("Total da Área de Abrangência:"), QStringLiteral("AA"));
            totals(*m_districtFooter, 0, 2, QStringLiteral("Total do Distrito Sanitário"), QStringLiteral("DS"));
            totals(sum, 0, 2, QStringLiteral("Total Geral"), QStringLiteral("GE"));
        } else {
            m_areaFooter->field({10, 1, w - 10, 5}, QStringLiteral("texto"), {}, QStringLiteral("qrlTotAA")).bold();
            m_districtFooter->field({0, 2, w, 5}, QStringLiteral("texto"), {}, QStringLiteral("qrlTotDS")).bold();
            sum.label({0, 2, w, 6}, {}, QStringLiteral("qrlTotGE")).bold().size(10);
        }
        // the grand totals alone on the last page
        sum.newPageBefore = true;
        sum.beforePrint = [this](BandContext &c) {
            if (separateLabels()) {
                c.setText(QStringLiteral("qrlTotQuaGE"), QString::number(m_total.blocks));
                c.setText(QStringLiteral("qrlTotImoGE"), QString::number(m_total.properties));
            } else {
                c.setText(QStringLiteral("qrlTotGE"), text(m.summaryText, m_total));
            }
            // Cleared only after the texts are set; the district footers have already added their
            // counts to it by then.
            m_total = {};
        };
        pageFooter();

        m_report.setFeed([this](Feed &feed) { lay(feed); });
    }

protected:
    void load() override
    {
        // The survey and treatment tables share one shape under different names, so the statements
        // are written once and the names of the current work are put in. They come from the
        // literals below, while the work number and the district range are bound as values.
        m_work = m.treatment ? currentTreatment() : currentSurvey();
        const int work = toInteger(m_work.number);
        const QVariantMap binds{{QStringLiteral("serie"), work},
                                {QStringLiteral("pnrinidis"), params().rangeFrom()},
                                {QStringLiteral("pnrfimdis"), params().rangeTo()}};
        // One statement per level for the whole range, grouped here.
        const QString bulletins = m.treatment ? QStringLiteral("qe701011") : QStringLiteral("qe701002");
        const QString properties = m.treatment ? QStringLiteral("qe701012") : QStringLiteral("qe701003");
        const QString work_ = m.treatment ? QStringLiteral("nridetra") : QStringLiteral("nridepes");
        const QString bulletin = m.treatment ? QStringLiteral("nrideatt") : QStringLiteral("nrideati");
        const QString mod = m.treatment ? QStringLiteral("2") : QStringLiteral("1");
        // For a survey this becomes: from qe701002 b join qe701003 p on p.nridepes = b.nridepes
        // and p.nrideati = b.nrideati. Bulletin is b and property is p in each statement that uses
        // it.
        const QString joined = QStringLiteral(" from %1 b join %2 p on p.%3 = b.%3 and p.%4 = b.%4")
                                   .arg(bulletins, properties, work_, bulletin);
        QString areasSql, linesSql;
        switch (m.kind) {
        case Kind::Completed:
            // Areas are taken from the completion rows themselves, not from the bulletins. An area
            // whose completed blocks have no property in a bulletin still gets its heading, and a
            // footer with zeros.
            areasSql = QStringLiteral("select distinct c.nridedis, c.nrideaab, a.dsideaab from qe701009 c"
                                      " join qe701030 a on a.nridedis = c.nridedis and a.nrideaab = c.nrideaab"
                                      " where c.tpidemod = %1 and c.nrideser = :serie"
                                      " and c.nridedis between :pnrinidis and :pnrfimdis")
                           .arg(mod);
            // One line per block and bulletin, with the properties that bulletin recorded in the
            // block. A completed block worked in two bulletins gives two lines with the same
            // completion date. Each arg call applies to its own literal only, so the placeholder
            // numbers start again in the second one.
            linesSql = QStringLiteral("select b.nridedis, b.nrideaab, p.cdquactm, c.dtfimqua, b.%1 as boletim,"
                                      " count(*) as imoveis")
                           .arg(bulletin)
                + joined
                + QStringLiteral(" join qe701009 c on c.tpidemod = %1 and c.nrideser = b.%2 and c.nridedis = b.nridedis"
                                 " and c.nrideaab = b.nrideaab and c.cdquactm = p.cdquactm"
                                 " where b.%2 = :serie and b.nridedis between :pnrinidis and :pnrfimdis"
                                 " group by b.nridedis, b.nrideaab, p.cdquactm, c.dtfimqua, b.%3"
                                 " order by b.nridedis, b.nrideaab, p.cdquactm, b.%3")
                      .arg(mod, work_, bulletin);
            break;
        case Kind::NotCompleted: {
            // Shared by both statements, so an area is listed only if it has at least one open
            // block, and the headings cannot drift from the lines.
            const QString open = QStringLiteral(" where b.%1 = :serie and b.nridedis between :pnrinidis and :pnrfimdis"
                                                " and not exists (select 1 from qe701009 c where c.tpidemod = %2"
                                                " and c.nrideser = b.%1 and c.nridedis = b.nridedis"
                                                " and c.nrideaab = b.nrideaab and c.cdquactm = p.cdquactm)")
                                     .arg(work_, mod);
            areasSql = QStringLiteral("select distinct b.nridedis, b.nrideaab, a.dsideaab") + joined
                + QStringLiteral(" join qe701030 a on a.nridedis = b.nridedis and a.nrideaab = b.nrideaab") + open;
            linesSql = QStringLiteral("select b.nridedis, b.nrideaab, p.cdquactm, b.%1 as boletim, count(*) as imoveis")
                           .arg(bulletin)
                + joined + open
                + QStringLiteral(" group by b.nridedis, b.nrideaab, p.cdquactm, b.%1"
                                 " order by b.nridedis, b.nrideaab, p.cdquactm, b.%1")
                      .arg(bulletin);
            break;
        }
        case Kind::NotWorked:
            // Lists each area that has a registered block, even when all its blocks were worked;
            // such an area prints with a count of zero.
            areasSql = QStringLiteral("select distinct q.nridedis, q.nrideaab, a.dsideaab from qe701008 q"
                                      " join qe701030 a on a.nridedis = q.nridedis and a.nrideaab = q.nrideaab"
                                      " where q.nridedis between :pnrinidis and :pnrfimdis");
            // a block counts as worked when a property of the work in the
            // same area has its code; asked as "not exists" so that the
            // engines stop at the first such property instead of sorting
            // every property of the work into distinct pairs first
            linesSql = QStringLiteral("select q.nridedis, q.nrideaab, q.cdquactm from qe701008 q"
                                      " where q.nridedis between :pnrinidis and :pnrfimdis and not exists (select 1")
                + joined
                + QStringLiteral(" where b.%1 = :serie and b.nrideaab = q.nrideaab and p.cdquactm = q.cdquactm)"
                                 " order by q.nridedis, q.nrideaab, q.cdquactm")
                      .arg(work_);
            break;
        }
        // The area loop below depends on this order: it recognises a new district only by
        // comparing it with the last one stored.
        areasSql += QStringLiteral(" order by 1, 2");
        m_districts.clear();
        m_areas.clear();
        m_lines.clear();
        {
            db::Query q(m_db, areasSql);
            // The area statement for blocks not worked has no :serie placeholder, so it gets the
            // district range alone.
            q.bind(m.kind == Kind::NotWorked ? QVariantMap{{QStringLiteral("pnrinidis"), params().rangeFrom()},
                                                           {QStringLiteral("pnrfimdis"), params().rangeTo()}}
                                             : binds)
                .exec();
            while (q.next()) {
                const int d = q.value(0).toInt();
                if (m_districts.isEmpty() || m_districts.last() != d)
                    m_districts << d;
                // Areas are joined to qe701030 for their description, so an area missing there is
                // not listed, and lay never reaches any lines loaded for it.
                m_areas[d].append({q.value(1).toInt(), db::trimmed(q.value(2))});
            }
        }
        {
            db::Query q(m_db, linesSql);
            q.bind(binds).exec();
            const Rows rows = Rows::fromQuery(q.raw());
            for (int i = 0; i < rows.size(); ++i) {
                Row r = rows.at(i);
                // Trimmed before grouping, so that padding from a fixed-width column reaches
                // neither the comparison of codes in lay nor the export.
                r.insert(QStringLiteral("cdquactm"), db::trimmed(r.value(QStringLiteral("cdquactm"))));
                if (r.contains(QStringLiteral("dtfimqua")))
                    r.insert(QStringLiteral("dtfimqua"), db::toDateTime(r.value(QStringLiteral("dtfimqua"))));
                m_lines[key(r.value(QStringLiteral("nridedis")).toInt(), r.value(QStringLiteral("nrideaab")).toInt())]
                    .append(r);
            }
        }
        // 343 with nothing left incomplete writes no file at all.
        if (m.number != 343 || !m_districts.isEmpty())
            openExport();
    }

    void beforeEachRun() override
    {
        // A second run reuses the loaded rows, so the counters and the remembered code must go
        // back to their start values or the totals would carry over.
        m_area_ = m_district_ = m_total = {};
        m_code = m.startCode;
    }

private:
    bool separateLabels() const { return m.number == 350; }

    // "Quarteirões:" and "Imóveis Tratados:" after a fixed caption; the
    // fields read the counts of the fed row, the summary sets them.
    static void totals(Band &band, double x, double y, const QString &caption, const QString &level)
    {
        // Area and district totals are fields fed by a row; the grand total is a pair of labels,
        // whose names ending in GE are the ones the summary callback sets.
        const bool fromRow = level != QLatin1String("GE");
        const auto count = [&](double at, const QString &column, const QString &name) {
            if (fromRow)
                band.field({at, y, 20, 5}, column, {}, name).bold();
            else
                band.label({at, y, 20, 5}, {}, name).bold();
        };
        band.label({x, y, 60, 5}, caption).bold();
        band.label({x + 62, y, 22, 5}, QStringLiteral("Quarteirões:")).bold();
        count(x + 84, QStringLiteral("quarteiroes"), QStringLiteral("qrlTotQua") + level);
        band.label({x + 106, y, 32, 5}, QStringLiteral("Imóveis Tratados:")).bold();
        count(x + 138, QStringLiteral("imoveis"), QStringLiteral("qrlTotImo") + level);
    }
    Row footerRow(const QString &pattern, const Counts &c) const
    {
        return {{QStringLiteral("texto"), text(pattern, c)},
                {QStringLiteral("quarteiroes"), c.blocks},
                {QStringLiteral("imoveis"), c.properties}};
    }

    // Joins district and area into one hash key: district 3000 with area 3012 gives 300003012.
    // Keys stay distinct as long as area codes lie between 0 and 99999; a longer code would run
    // into the next district.
    static qint64 key(int d, int a) { return qint64(d) * 100000 + a; }

    static QString text(const QString &pattern, const Counts &c)
    {
        // Plain replacement lets a pattern leave out markers or hold them in any order, as the
        // patterns of 353 do with %3 before %2. A marker that is absent is simply skipped.
        QString t = pattern;
        t.replace(QStringLiteral("%1"), QString::number(c.blocks));
        t.replace(QStringLiteral("%2"), QString::number(c.properties));
        t.replace(QStringLiteral("%3"), QString::number(c.lines));
        return t;
    }

    void lay(Feed &feed)
    {
        // Walks the loaded areas rather than the lines, so districts and areas keep the order of
        // the query and an area without lines still prints its heading and footer.
        for (int d : m_districts) {
            feed.print(*m_district, {{QStringLiteral("caption"), QStringLiteral("Distrito Sanitário: ") + districtCaption(d)}});
            for (const auto &[area, description] : m_areas.value(d)) {
                feed.print(*m_area, {{QStringLiteral("caption"), QStringLiteral("Área de Abrangência:  ")
                                                                     + QString::number(area) + QLatin1Char(' ') + description}});
                const Rows lines = m_lines.value(key(d, area));
                for (int i = 0; i < lines.size(); ++i) {
                    const Row &r = lines.at(i);
                    const QString code = r.value(QStringLiteral("cdquactm")).toString();
                    if (m.kind == Kind::NotWorked) {
                        ++m_area_.blocks;
                        exportLine({d, area, code});
                    } else {
                        // Lines arrive sorted by block, so a change of code marks a new block.
                        // Block 12 in bulletins 5 and 7 with 8 and 3 properties, then block 13
                        // with 4, gives 2 blocks, 3 lines and 15 properties.
                        if (code != m_code) {
                            ++m_area_.blocks;
                            m_code = code;
                        }
                        m_area_.properties += r.value(QStringLiteral("imoveis")).toInt();
                        ++m_area_.lines;
                        QVariantList line{d, area, code};
                        if (m.kind == Kind::Completed)
                            line << r.value(QStringLiteral("dtfimqua"));
                        line << r.value(QStringLiteral("boletim")) << r.value(QStringLiteral("imoveis"));
                        exportLine(line);
                    }
                    feed.print(*m_line, r);
                }
                // The footer row copies the counts before add moves them into the district and
                // clears them; the district footer below follows the same order.
                feed.print(*m_areaFooter, footerRow(m.areaText, m_area_));
                m_area_.add(m_district_);
            }
            feed.print(*m_districtFooter, footerRow(m.districtText, m_district_));
            m_district_.add(m_total);
        }
    }

    // Refers to the static table and is bound before the constructor body, which already reads the
    // title, headings and kind.
    const Member &m;
    WorkItem m_work;
    QList<int> m_districts;
    QHash<int, QList<QPair<int, QString>>> m_areas;
    QHash<qint64, Rows> m_lines;
    // The bands lay prints through, taken from m_report in the constructor. The names are close to
    // the counters: m_area is a band, m_area_ the counts of the current area.
    Band *m_district, *m_area, *m_line, *m_areaFooter, *m_districtFooter;
    Counts m_area_, m_district_, m_total;
    QString m_code;
};

} // namespace

void registerBlockStatusReports()
{
    // The factory captures nothing; the report looks its member up again from the number in its
    // parameters, so that number must be the registered one.
    for (const Member &m : members())
        registerReportFactory(m.number, [](const ReportParams &p, const QSqlDatabase &db) {
            return std::make_unique<BlockStatusReport>(p, db);
        });
}

} // namespace murva::entomology
