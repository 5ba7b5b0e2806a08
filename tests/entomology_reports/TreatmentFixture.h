#pragma once
// Treatment bulletins and treated properties (treatment 4, February 2011)
// beside the survey's, for the production, bulletin and treatment reports.
#include "tests/entomology_reports/SurveyFixture.h"

namespace murva::test {

class Treated : public Positivity {
protected:
    // A treatment bulletin of agent 1 (supervisor 2, typist 3) of type "F".
    void tbulletin(int num, int dis, int aab, const QString &day = "10/02/2011", int agent = 1, const QString &type = "F")
    {
        exec("INSERT INTO qe701011 (nridetra, nrideatt, nridedis, tpidetra, nrideaab, cdauxsan, nridetur, cdsupatt, dtreaatt,"
             " cddigatt, dtdigatt) VALUES (4, :b, :d, :y, :a, :g, 5, 2, :t, 3, :t)",
             {{"b", num}, {"d", dis}, {"y", type}, {"a", aab}, {"g", agent}, {"t", dt(day)}});
    }
    void treated(int bul, int seq, const QString &unit, const QString &pendency = "", int larvicide = 0, int adulticide = 0)
    {
        exec("INSERT INTO qe701012 (nridetra, nrideatt, nrideloc, cdquactm, tpuniloc, qtlarloc, qtaduloc, cdpenloc)"
             " VALUES (4, :b, :s, '00001', :u, :l, :a, :p)",
             {{"b", bul}, {"s", seq}, {"u", unit}, {"l", larvicide}, {"a", adulticide}, {"p", pendency}});
    }
    // The pendency's address, rescued ("S") or not.
    void pendencyAddress(int bul, int seq, const QString &situation)
    {
        exec("INSERT INTO qe701013 (nridetra, nrideatt, nrideloc, nridelog, nrendent, dscoment, tpsitent)"
             " VALUES (4, :b, :s, 100, 1, '', :t)",
             {{"b", bul}, {"s", seq}, {"t", situation}});
    }
    entomology::ReportParams treatmentParams(int number, const QString &district = "0000 - Todos Distritos")
    {
        auto p = params(number, district);
        p.periodStart = "01/02/2011";
        p.periodEnd = "28/02/2011";
        return p;
    }
    // A band's cells, one text per print, joined by "|".
    static QString cells(const report::Document &doc, const QStringList &names, int print)
    {
        QStringList out;
        for (const QString &n : names)
            out << texts(doc, n).value(print, "<none>");
        return out.join('|');
    }
};

} // namespace murva::test
