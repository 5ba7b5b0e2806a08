/*
 * Fills survey 7 with bulletins, inspected properties and tubes, for tests that compare the
 * analytic reports with figures worked out by hand. SetUp registers two areas in district 1000 and
 * one in 3000. A bulletin is added first, then its properties, then their tubes, tied together by
 * the bulletin and property numbers passed to each call.
 */
#pragma once
// Survey bulletins, inspected properties and tubes for the analytic reports.
#include "entomology/SurveyIndices.h"
#include "tests/entomology_reports/Fixture.h"

namespace murva::test {

class Positivity : public test::LarvalReports {
protected:
    void SetUp() override
    {
        LarvalReports::SetUp();
        area(1000, 1001, "JARDIM");
        area(1000, 1002, "CENTRO");
        area(3000, 3001, "LESTE UM");
    }
    void bulletin(int num, int dis, int aab, const QString &day = "12/01/2011")
    {
        exec("INSERT INTO qe701002 (nridepes, nrideati, nridedis, nrideaab, cdauxsan, dtreaati) VALUES (7, :b, :d, :a, 1, :t)",
             {{"b", num}, {"d", dis}, {"a", aab}, {"t", dt(day, QTime(9, 0))}});
    }
    void property(int bul, int seq, const QString &block, const QString &type = "R")
    {
        exec("INSERT INTO qe701003 (nridepes, nrideati, nrideamo, cdquactm, tpuniamo, tpexiamo) VALUES (7, :b, :m, :c, :t, 'Sim')",
             {{"b", bul}, {"m", seq}, {"c", block}, {"t", type}});
    }
    void tube(int bul, int seq, int exa, int dep, int aeg, int alb = 0, int out = 0)
    {
        exec("INSERT INTO qe701004 (nridepes, nrideati, nrideamo, nrideexa, nridedep, nraegexa, nralbexa, nroutexa)"
             " VALUES (7, :b, :m, :e, :d, :g, :l, :o)",
             {{"b", bul}, {"m", seq}, {"e", exa}, {"d", dep}, {"g", aeg}, {"l", alb}, {"o", out}});
    }
    // The period runs from 10/01 to 20/01/2011, so a bulletin with the default day 12/01 falls
    // inside it and one of 21/01 falls outside.
    entomology::ReportParams surveyParams(int number, const QString &district = "0000 - Todos Distritos", int species = 0)
    {
        auto p = params(number, district);
        p.periodStart = "10/01/2011";
        p.periodEnd = "20/01/2011";
        p.positivity = species;
        return p;
    }
};

} // namespace murva::test
