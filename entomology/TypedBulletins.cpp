/*
 * Builds and prints reports 395 and 396, a list of bulletins by district and area with figures per
 * bulletin and totals for area, district and whole report. The constructor lays out the bands
 * once, and the report number decides the columns. Loading runs two queries, one for the bulletin
 * headers and one for the grouped property figures, and keeps them in two hashes. Laying out then
 * joins the two by bulletin number, prints each line, sends it to the export and adds it upwards.
 * Column names tie band fields, row values and export order together, so they must change
 * together.
 */
#include "entomology/TypedBulletins.h"

#include "entomology/SurveyReport.h"
#include "platform/db/Query.h"

namespace murva::entomology {

namespace {

// 395 (survey) and 396 (treatment): every bulletin of an area with its
// header data and its properties by unit type; the survey adds the samples
// collected, the treatment the pendencies and the insecticides.
class TypedBulletinsReport : public SurveyReport {
public:
    // The title tests p.number because treatment() can't be called until the base class has been
    // constructed; the body can use it.
    TypedBulletinsReport(const ReportParams &p, const QSqlDatabase &db)
        : SurveyReport(p, db, p.number == 396 ? QStringLiteral("Boletins Digitados  por Distrito Sanitário")
                                              : QStringLiteral("Relação de Boletins Digitados por Distrito Sanitário"),
                       30, true)
    {
        const double w = m_report.contentWidth();
        const double cw = 11;
        const QStringList extras = extraColumns();
        // Everything is measured back from the right edge: x is where the seven unit type figures
        // start, and the bulletin's own data get what is left of it. With a content width of 277,
        // the treatment has x = 277 - 77 - 4 * 16 = 136.
        const double ew = treatment() ? cw + 5 : 18; // the figures after the unit types
        const double x = w - 7 * cw - extras.size() * ew;
        // bulletin, date, team, agent, supervisor, typist
        const double nameW = (x - 12 - 18 - 10 - 14) / 2;
        // The agent and supervisor share what the four fixed columns leave, so the six widths add
        // up to x; with x = 136 each gets (136 - 54) / 2 = 41.
        const QList<double> widths{12, 18, 10, nameW, nameW, 14};
        const QStringList heads{QStringLiteral("Boletim"), QStringLiteral("Data"), QStringLiteral("Turma"),
                                treatment() ? QStringLiteral("Ag. Sanitário") : QStringLiteral("Agente Sanitário"),
                                QStringLiteral("Supervisor"), treatment() ? QStringLiteral("Digitador") : QStringLiteral("Dig.")};
        const QStringList names{QStringLiteral("nrideati"),  QStringLiteral("dtreaati"),   QStringLiteral("nridetur"),
                                QStringLiteral("nmauxsan"), QStringLiteral("nmauxsan_1"), QStringLiteral("cddigati")};
        m_areaBand = &m_report.freeBand(QStringLiteral("banArea"), 19);
        m_areaBand->field({0, 1, w, 5}, QStringLiteral("caption"), {}, QStringLiteral("qrlArea")).bold();
        m_line = &m_report.freeBand(QStringLiteral("banBoletim"), 4.5);
        double left = 0;
        for (int i = 0; i < heads.size(); ++i) {
            m_areaBand->label({left, 13, widths.at(i) - 1, 5}, heads.at(i)).bold();
            m_line->field({left, 0, widths.at(i) - 1, 4.5}, names.at(i), {}, names.at(i));
            left += widths.at(i);
        }
        m_areaBand->label({x, 8, 7 * cw, 5}, QStringLiteral("Tipo de Unidade Inspecionada")).center().bold();
        bandHeads(*m_areaBand, x, 13, cw, unitTypeHeads(false) << QStringLiteral("Total"));
        const double ex = x + 7 * cw;
        if (treatment()) {
            // Each of these two headings spans two extra columns, so extraColumns() must keep the
            // pendencies first and the insecticides after them.
            m_areaBand->label({ex, 8, 2 * ew, 5}, QStringLiteral("Pendências")).center().bold();
            m_areaBand->label({ex + 2 * ew, 8, 2 * ew, 5}, QStringLiteral("Consumo")).center().bold();
            bandHeads(*m_areaBand, ex, 13, ew,
                      {QStringLiteral("Rec"), QStringLiteral("Fech"), QStringLiteral("Larvicida"), QStringLiteral("Adulticida")});
        } else {
            m_areaBand->label({ex, 8, ew - 1, 5}, QStringLiteral("Amostras")).right().bold();
            m_areaBand->label({ex, 13, ew - 1, 5}, QStringLiteral("Coletadas")).right().bold();
        }
        m_areaBand->line({0, 18.5, w, 0.2});
        // Bulletin lines and the three footers share this placement, which keeps the totals under
        // the figures they add up.
        const auto figures = [&](Band &band, double y, const QString &suffix) {
            bandCells(band, x, y, cw, columns().mid(0, 7), suffix);
            bandCells(band, ex, y, ew, extras, suffix);
        };
        figures(*m_line, 0, {});
        const QStringList captions{QStringLiteral("Total na Área de Abrangência:"), QStringLiteral("Total no Distrito Sanitário:"),
                                   QStringLiteral("Total Geral:")};
        const QStringList levels{QStringLiteral("AA"), QStringLiteral("DS"), QStringLiteral("GE")};
        // The order area, district, general is the level number that printTotals() uses as an
        // index into m_footers.
        for (int i = 0; i < 3; ++i) {
            Band &f = m_report.freeBand(QStringLiteral("banTot") + levels.at(i), 7);
            f.line({0, 0.2, w, 0.2});
            f.label({0, 0.7, 60, 4.5}, captions.at(i)).bold();
            f.field({60, 0.7, x - 61, 4.5}, QStringLiteral("boletins"), {}, QStringLiteral("qrlBoletins") + levels.at(i));
            figures(f, 0.7, levels.at(i));
            m_footers << &f;
        }
        m_report.setFeed([this](Feed &feed) { lay(feed); });
    }

protected:
    bool usesPeriod() const override { return treatment(); }
    // 396's label shows the treatment's own dates while the data follow the dialog
    bool labelWithWorkDates() const override { return true; }
    QStringList extraColumns() const
    {
        if (treatment())
            return {QStringLiteral("recusados"), QStringLiteral("fechados"), QStringLiteral("larvicida"), QStringLiteral("adulticida")};
        return {QStringLiteral("amostras")};
    }
    // The order matters: row() fills the first entries by position from the unit type cells, the
    // constructor takes the first seven as the unit type block, and lay() exports the values in
    // this sequence.
    QStringList columns() const
    {
        return QStringList{QStringLiteral("R"),   QStringLiteral("C"),   QStringLiteral("TB"),   QStringLiteral("PE"),
                           QStringLiteral("Out"), QStringLiteral("Sub"), QStringLiteral("total")}
            + extraColumns();
    }
    // What a bulletin, an area, a district or the report counts.
    struct Figures {
        UnitTypeCounts units;
        long long samples = 0, refused = 0, closed = 0, larvicide = 0, adulticide = 0, bulletins = 0;
        // whether the bulletin's sums came back with a value: a sum over
        // quantities never typed is empty, and is printed so
        bool larvicideSummed = false, adulticideSummed = false;
        // The two "summed" flags are left out on purpose: they matter only for a single bulletin's
        // line, and totals print their sums as numbers regardless.
        Figures &operator+=(const Figures &o)
        {
            units += o.units;
            samples += o.samples;
            refused += o.refused;
            closed += o.closed;
            larvicide += o.larvicide;
            adulticide += o.adulticide;
            bulletins += o.bulletins;
            return *this;
        }
    };
    struct Bulletin {
        int district, area;
        QString number, date, dateText, team, agent, supervisor, typist;
    };
    // Turns figures into printable values under the names from columns(); `bulletin` is true for a
    // line and false for a total. A bulletin whose typed quantities sum to 0 shows "0", one with
    // none typed shows an empty cell, and a total shows "0" in both cases.
    Row row(const Figures &f, bool bulletin) const
    {
        Row r;
        const QStringList cols = columns();
        for (int i = 0; i < unitTypeColumnCount; ++i)
            r.insert(cols.at(i), f.units.cells[i]);
        r.insert(QStringLiteral("total"), f.units.total);
        if (treatment()) {
            r.insert(QStringLiteral("recusados"), f.refused);
            r.insert(QStringLiteral("fechados"), f.closed);
            // a bulletin shows its sums as the database returns them: empty
            // without treated properties or without any quantity typed
            r.insert(QStringLiteral("larvicida"), !bulletin || f.larvicideSummed ? QString::number(f.larvicide) : QString());
            r.insert(QStringLiteral("adulticida"), !bulletin || f.adulticideSummed ? QString::number(f.adulticide) : QString());
        } else {
            r.insert(QStringLiteral("amostras"), f.samples);
        }
        return r;
    }
    void load() override
    {
        readWork();
        readAreas();
        // Without clearing, a repeated load would append the bulletins again and add the figures
        // to the earlier ones.
        m_bulletins.clear();
        m_figures.clear();
        const QString sup = treatment() ? QStringLiteral("b.cdsupatt") : QStringLiteral("b.cdsupati");
        const QString dig = treatment() ? QStringLiteral("b.cddigatt") : QStringLiteral("b.cddigati");
        {
            // The header query doesn't join the properties, so it needs none to list a bulletin.
            // qe701006 is joined twice, for agent and supervisor, and both joins are inner: a
            // bulletin is listed only if both are found in its district. The second text has its
            // own %1, filled separately with the supervisor column.
            db::Query q(m_db, QStringLiteral("select b.nridedis, b.nrideaab, b.%1, b.%2, b.nridetur, a.nmauxsan, s.nmauxsan, %3 from ")
                                  .arg(bulletinColumn(), dateColumn(), dig)
                                  + bulletins()
                                  + QStringLiteral(" b join qe701006 a on a.nridedis = b.nridedis and a.cdauxsan = b.cdauxsan"
                                                   " join qe701006 s on s.nridedis = b.nridedis and s.cdauxsan = %1")
                                        .arg(sup)
                                  + bulletinWhere() + QStringLiteral(" order by 1, 2, 3"));
            q.bind(m_binds).exec();
            while (q.next()) {
                const QDateTime when = q.value(3).toDateTime();
                const QString date = when.isValid() ? when.toString(QStringLiteral("dd/MM/yyyy")) : QString();
                // The export text carries the time only when it isn't midnight: 4 May at 14:30
                // gives "04/05/2020 14:30:00" in 2020, at 00:00 just "04/05/2020". The printed
                // line uses the date alone.
                const QString dateText = when.isValid() && when.time() != QTime(0, 0)
                    ? date + QLatin1Char(' ') + when.toString(QStringLiteral("hh:mm:ss"))
                    : date;
                m_bulletins[key(q.value(0).toInt(), q.value(1).toInt())].append(
                    {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), date, dateText, q.value(4).toString(),
                     db::trimmed(q.value(5)), db::trimmed(q.value(6)), q.value(7).toString()});
            }
        }
        // Per bulletin and unit, by the kind of the detail (its first column).
        const QString kind = treatment() ? QStringLiteral("p.cdpenloc") : QStringLiteral("p.tpexiamo");
        const QString figures = treatment() ? QStringLiteral(", count(*), sum(p.qtlarloc), sum(p.qtaduloc)")
                                            : QStringLiteral(", count(*)");
        // The same text serves the select and the group by, which fixes the result positions: 0 to
        // 2 are the groups, 3 the count, 4 and 5 the treatment's sums.
        const QString groups = QStringLiteral("b.") + bulletinColumn() + QStringLiteral(", ") + unitColumn()
                               + QStringLiteral(", ") + kind;
        db::Query q(m_db, QStringLiteral("select ") + groups + figures + QStringLiteral(" from ") + bulletins()
                              + QStringLiteral(" b") + propertyJoin() + bulletinWhere() + QStringLiteral(" group by ")
                              + groups);
        q.bind(m_binds).exec();
        while (q.next()) {
            // A bulletin comes back in several rows, one per unit and kind, which add up here
            // under its number as text, the key lay() looks up.
            Figures &f = m_figures[q.value(0).toString()];
            const long long n = q.value(3).toLongLong();
            // Added whatever the kind is, so refused, closed and sampled properties count in the
            // unit types too. Groups of 5 without pendency and 2 refused give 7 properties, 2 of
            // them refused.
            f.units.add(q.value(1).toString(), n);
            const QString code = db::trimmed(q.value(2));
            if (treatment()) {
                if (code.startsWith(QLatin1Char('R')))
                    f.refused += n;
                else if (code.startsWith(QLatin1Char('F')))
                    f.closed += n;
                // An empty sum reads as 0, so the flags below record whether at least one group
                // had a value.
                f.larvicide += q.value(4).toLongLong();
                f.adulticide += q.value(5).toLongLong();
                f.larvicideSummed = f.larvicideSummed || !q.value(4).isNull();
                f.adulticideSummed = f.adulticideSummed || !q.value(5).isNull();
            } else if (code == QLatin1String("Sim")) {
                f.samples += n;
            }
        }
        openExport();
    }

private:
    void printTotals(Feed &feed, int level, const Figures &f)
    {
        Row r = row(f, false);
        r.insert(QStringLiteral("boletins"), QStringLiteral("Nº de Boletins: ") + QString::number(f.bulletins));
        feed.print(*m_footers.at(level), r);
    }
    // Totals roll up as the pages are laid: bulletin into area, area into district, district into
    // general. An area without bulletins still gets its page, with zero totals.
    void lay(Feed &feed)
    {
        Figures general;
        for (int d : m_districts) {
            Figures district;
            for (const auto &[area, description] : m_areas.value(d)) {
                feed.newPage();
                printDistrict(feed, d);
                feed.print(*m_areaBand, {{QStringLiteral("caption"), areaHeading(area, description)}});
                Figures areaFigures;
                for (const Bulletin &b : m_bulletins.value(key(d, area))) {
                    // This is a copy, all zeros when the bulletin has no detail rows. Setting the
                    // count of 1 on it leaves m_figures untouched, so laying the report out again
                    // doesn't change the numbers.
                    Figures f = m_figures.value(b.number);
                    f.bulletins = 1;
                    Row r = row(f, true);
                    r.insert(QStringLiteral("nrideati"), b.number);
                    r.insert(QStringLiteral("dtreaati"), b.date);
                    r.insert(QStringLiteral("nridetur"), b.team);
                    r.insert(QStringLiteral("nmauxsan"), b.agent);
                    r.insert(QStringLiteral("nmauxsan_1"), b.supervisor);
                    r.insert(QStringLiteral("cddigati"), b.typist);
                    feed.print(*m_line, r);
                    QStringList line{m_work.number, QString::number(d), QString::number(area), b.number, b.dateText, b.team,
                                     b.agent, b.supervisor};
                    // The export reuses the values of the printed row, so empty insecticide sums
                    // stay empty there too.
                    for (const QString &c : columns())
                        line << r.value(c).toString();
                    exportTexts(line);
                    areaFigures += f;
                }
                printTotals(feed, 0, areaFigures);
                district += areaFigures;
            }
            printTotals(feed, 1, district);
            general += district;
        }
        // The general total has a page of its own, left out when there are no districts.
        if (!m_districts.isEmpty()) {
            feed.newPage();
            printTotals(feed, 2, general);
        }
    }

    // Keyed by district and area together, each list in bulletin order as the query sorted it.
    QHash<qint64, QList<Bulletin>> m_bulletins;
    QHash<QString, Figures> m_figures;
    // These point to bands created through m_report and are not deleted here.
    Band *m_areaBand, *m_line;
    QList<Band *> m_footers;
};

} // namespace

// Both numbers share one class; the number in the parameters picks the variant when the report is
// created.
void registerTypedBulletinReports()
{
    for (int n : {395, 396})
        registerReportFactory(n, [](const ReportParams &p, const QSqlDatabase &db) { return std::make_unique<TypedBulletinsReport>(p, db); });
}

} // namespace murva::entomology
