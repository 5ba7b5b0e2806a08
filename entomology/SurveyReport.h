#pragma once
// The base of the larval survey's analytic reports: the heading with the
// survey and its period, the district band, and the district and area
// selections of the survey's bulletins in the range (and period).
#include "entomology/ReportFrame.h"
#include "entomology/SurveyIndices.h"
#include "platform/db/Query.h"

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

// The survey's report with its heading (description and period), the
// district band that starts a page and the area band, read the same way by
// every report of this file.
class SurveyReport : public NumberedReport {
public:
    SurveyReport(const ReportParams &p, const QSqlDatabase &db, const QString &title, double headHeight = 30)
        : NumberedReport(p, db)
    {
        const double w = m_report.contentWidth();
        Band &head = pageHeader(headHeight, title);
        head.label({0, 18, w, 5}, {}, QStringLiteral("qrlDescricao")).center();
        head.label({0, 23, w, 5}, {}, QStringLiteral("qrlPeriodo")).center();
        head.beforePrint = [this](BandContext &c) {
            c.setText(QStringLiteral("qrlDescricao"), m_work.description);
            c.setText(QStringLiteral("qrlPeriodo"), QStringLiteral(" Período ") + periodStart() + QStringLiteral(" a ") + periodEnd());
        };
        m_districtBand = &m_report.freeBand(QStringLiteral("banDistrito"), 9);
        m_districtBand->field({0, 2, w, 6}, QStringLiteral("caption"), {}, QStringLiteral("qrlDistrito")).bold().size(10);
        pageFooter();
    }

protected:
    virtual bool usesPeriod() const { return true; }
    QString periodStart() const { return usesPeriod() ? params().periodStart : m_work.start; }
    QString periodEnd() const { return usesPeriod() ? params().periodEnd : m_work.end; }

    // The survey, the range and (when the report uses it) the period, and
    // the district and area selections: bulletins with a positive tube
    // (positiveOnly) or with an inspected property, areas joined to their
    // descriptions.
    void readWork()
    {
        m_work = currentSurvey();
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
            m_periodSql = QStringLiteral(" and b.dtreaati between :dtini and :dtfim");
        }
    }
    QString bulletinWhere() const
    {
        return QStringLiteral(" where b.nridepes = :pesq and b.nridedis between :pnrinidis and :pnrfimdis") + m_periodSql;
    }
    // Areas (with their districts) of the bulletins that pass `exists`.
    void readAreas(const QString &exists)
    {
        m_districts.clear();
        m_areas.clear();
        db::Query q(m_db, QStringLiteral("select distinct b.nridedis, b.nrideaab, a.dsideaab from qe701002 b"
                                         " join qe701030 a on a.nridedis = b.nridedis and a.nrideaab = b.nrideaab")
                              + bulletinWhere() + QStringLiteral(" and exists (") + exists + QStringLiteral(") order by 1, 2"));
        q.bind(m_binds).exec();
        while (q.next()) {
            const int d = q.value(0).toInt();
            if (m_districts.isEmpty() || m_districts.last() != d)
                m_districts << d;
            m_areas[d].append({q.value(1).toInt(), db::trimmed(q.value(2))});
        }
    }
    QString positiveTubes(const QString &property) const
    {
        return QStringLiteral("select 1 from qe701004 t where t.nridepes = b.nridepes and t.nrideati = b.nrideati%1 and t.%2 > 0")
            .arg(property.isEmpty() ? QString() : QStringLiteral(" and t.nrideamo = ") + property, positiveColumn(params().positivity));
    }
    static qint64 key(int d, int a) { return qint64(d) * 100000 + a; }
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
