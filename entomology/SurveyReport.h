#pragma once
// The base of the analytic reports of the larval survey and of the
// antivector treatment: the heading with the work (survey or treatment) and
// its period, the district band, and the district and area selections of
// the work's bulletins in the range (and period).
#include "entomology/ReportFrame.h"
#include "entomology/SurveyIndices.h"
#include "platform/db/Query.h"

#include <QFontMetricsF>
#include <QHash>

namespace murva::entomology {

using namespace murva::report;

// A district's name without its code ("D. S. QUINELO"); empty for other codes.
inline QString districtName(int district)
{
    const QString item = districtCaption(district);
    const int dash = item.indexOf(QStringLiteral(" - "));
    return dash < 0 || district < 1000 || district > 9000 || district % 1000 ? QString() : item.mid(dash + 3);
}

// A band's cells, right-aligned from x, named by `names` + suffix.
// The summary's cells are labels its beforePrint sets ("GE").
inline void bandCells(Band &band, double x, double y, double width, const QStringList &names, const QString &suffix = {})
{
    for (const QString &n : names) {
        if (suffix == QLatin1String("GE") && band.kind() == BandKind::Summary)
            band.label({x, y, width - 1, 4.5}, {}, n + suffix).right();
        else
            band.field({x, y, width - 1, 4.5}, n, {}, n + suffix).right();
        x += width;
    }
}
// Column headings are read whole: one wider than its column prints in a
// smaller font (down to 6 points) rather than cut.
inline void bandHeads(Band &band, double x, double y, double width, const QStringList &texts)
{
    for (const QString &t : texts) {
        Item &head = band.label({x, y, width - 1, 5}, t).right().bold();
        const double room = (width - 1) * 0.95; // mm, with a little spare for the printer's glyphs
        for (double points = head.font.pointSizeF(); points > 6; points -= 0.5) {
            const QFontMetricsF fm(head.font);
            if (fm.horizontalAdvance(t) / fm.fontDpi() * 25.4 <= room)
                break;
            head.size(qMax(6.0, points - 0.5));
        }
        x += width;
    }
}

// The summary's labels (named column + suffix) from a row of values.
inline void setTexts(BandContext &c, const Row &r, const QString &suffix)
{
    for (auto it = r.begin(); it != r.end(); ++it)
        c.setText(it.key() + suffix, it.value().toString());
}

// A report of the survey or, for the reports whose period is the
// treatment's, of the treatment, with its heading (description and period),
// the district band and the selections, read the same way by every report.
class SurveyReport : public NumberedReport {
public:
    SurveyReport(const ReportParams &p, const QSqlDatabase &db, const QString &title, double headHeight = 30,
                 bool landscape = false)
        : NumberedReport(p, db)
    {
        if (landscape)
            m_report.setOrientation(QPageLayout::Landscape);
        const double w = m_report.contentWidth();
        Band &head = pageHeader(headHeight, title);
        head.label({0, 18, w, 5}, {}, QStringLiteral("qrlDescricao")).center();
        head.label({0, 23, w, 5}, {}, QStringLiteral("qrlPeriodo")).center();
        head.beforePrint = [this](BandContext &c) {
            c.setText(QStringLiteral("qrlDescricao"), m_work.description);
            c.setText(QStringLiteral("qrlPeriodo"), periodPrefix() + labelStart() + QStringLiteral(" a ") + labelEnd());
        };
        m_districtBand = &m_report.freeBand(QStringLiteral("banDistrito"), 9);
        m_districtBand->field({0, 2, w, 6}, QStringLiteral("caption"), {}, QStringLiteral("qrlDistrito")).bold().size(10);
        pageFooter();
    }

protected:
    virtual bool usesPeriod() const { return true; }
    // " Período " or "Período Selecionado: ".
    virtual QString periodPrefix() const { return QStringLiteral(" Período "); }
    // The label shows the work's own dates though the data follow the dialog's (396).
    virtual bool labelWithWorkDates() const { return !usesPeriod(); }
    QString labelStart() const { return labelWithWorkDates() ? m_work.start : params().periodStart; }
    QString labelEnd() const { return labelWithWorkDates() ? m_work.end : params().periodEnd; }

    // The treatment's reports read qe701011 and qe701012, the survey's
    // qe701002 and qe701003; the bulletin is "b", its property "p".
    bool treatment() const { return info().period == PeriodOption::Treatment; }
    QString bulletins() const { return treatment() ? QStringLiteral("qe701011") : QStringLiteral("qe701002"); }
    QString workColumn() const { return treatment() ? QStringLiteral("nridetra") : QStringLiteral("nridepes"); }
    QString bulletinColumn() const { return treatment() ? QStringLiteral("nrideatt") : QStringLiteral("nrideati"); }
    QString dateColumn() const { return treatment() ? QStringLiteral("dtreaatt") : QStringLiteral("dtreaati"); }
    QString unitColumn() const { return treatment() ? QStringLiteral("p.tpuniloc") : QStringLiteral("p.tpuniamo"); }
    QString propertyJoin() const
    {
        return treatment() ? QStringLiteral(" join qe701012 p on p.nridetra = b.nridetra and p.nrideatt = b.nrideatt")
                           : QStringLiteral(" join qe701003 p on p.nridepes = b.nridepes and p.nrideati = b.nrideati");
    }

    // The survey, the range and (when the report uses it) the period, and
    // the district and area selections: bulletins with a positive tube
    // (positiveOnly) or with an inspected property, areas joined to their
    // descriptions.
    void readWork()
    {
        m_work = treatment() ? currentTreatment() : currentSurvey();
        const int survey = toInteger(m_work.number);
        if (usesPeriod() && (!params().periodFrom().isValid() || !params().periodTo().isValid()))
            throw ReportError(QStringLiteral("'%1' is not a valid date").arg(params().periodStart));
        m_binds = {{QStringLiteral("pesq"), survey},
                   {QStringLiteral("pnrinidis"), params().rangeFrom()},
                   {QStringLiteral("pnrfimdis"), params().rangeTo()}};
        m_periodSql.clear();
        if (usesPeriod()) {
            m_binds.insert(QStringLiteral("dtini"), params().periodFrom());
            m_binds.insert(QStringLiteral("dtfim"), params().periodTo());
            m_periodSql = QStringLiteral(" and b.%1 between :dtini and :dtfim").arg(dateColumn());
        }
    }
    QString bulletinWhere() const
    {
        return QStringLiteral(" where b.%1 = :pesq and b.nridedis between :pnrinidis and :pnrfimdis").arg(workColumn())
            + m_periodSql;
    }
    // The districts of the work's bulletins in the range (and period).
    void readDistricts()
    {
        m_districts.clear();
        db::Query q(m_db, QStringLiteral("select distinct b.nridedis from ") + bulletins() + QStringLiteral(" b") + bulletinWhere()
                              + QStringLiteral(" order by 1"));
        q.bind(m_binds).exec();
        while (q.next())
            m_districts << q.value(0).toInt();
    }
    // The districts of the bulletins that pass `exists` (empty: every
    // bulletin), whether or not their areas are registered, and the areas of
    // those bulletins joined to their descriptions. A district whose
    // bulletins all lie in unregistered areas keeps its page and footer.
    void readAreas(const QString &exists = {})
    {
        const QString passing = exists.isEmpty() ? QString() : QStringLiteral(" and exists (") + exists + QLatin1Char(')');
        m_districts.clear();
        m_areas.clear();
        db::Query d(m_db, QStringLiteral("select distinct b.nridedis from ") + bulletins() + QStringLiteral(" b")
                              + bulletinWhere() + passing + QStringLiteral(" order by 1"));
        d.bind(m_binds).exec();
        while (d.next())
            m_districts << d.value(0).toInt();
        db::Query q(m_db, QStringLiteral("select distinct b.nridedis, b.nrideaab, a.dsideaab from ") + bulletins()
                              + QStringLiteral(" b join qe701030 a on a.nridedis = b.nridedis and a.nrideaab = b.nrideaab")
                              + bulletinWhere() + passing + QStringLiteral(" order by 1, 2"));
        q.bind(m_binds).exec();
        while (q.next())
            m_areas[q.value(0).toInt()].append({q.value(1).toInt(), db::trimmed(q.value(2))});
    }
    QString positiveTubes(const QString &property) const
    {
        return QStringLiteral("select 1 from qe701004 t where t.nridepes = b.nridepes and t.nrideati = b.nrideati%1 and t.%2 > 0")
            .arg(property.isEmpty() ? QString() : QStringLiteral(" and t.nrideamo = ") + property, positiveColumn(params().positivity));
    }
    static qint64 key(int d, int a) { return qint64(d) * 100000 + a; }
    static QString areaCaption(int area, const QString &description)
    {
        return QString::number(area) + QStringLiteral(" - ") + description;
    }
    // "Área de Abrangência:  " + number + " " + description.
    static QString areaHeading(int area, const QString &description)
    {
        return QStringLiteral("Área de Abrangência:  ") + QString::number(area) + QLatin1Char(' ') + description;
    }
    void printDistrict(Feed &feed, int d)
    {
        feed.print(*m_districtBand, {{QStringLiteral("caption"), QStringLiteral("Distrito Sanitário: ") + districtCaption(d)}});
    }

    WorkItem m_work;
    QVariantMap m_binds;
    QString m_periodSql;
    QList<int> m_districts;
    QHash<int, QList<QPair<int, QString>>> m_areas;
    Band *m_districtBand;
};

} // namespace murva::entomology
