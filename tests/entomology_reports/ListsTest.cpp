// The register lists.
#include "tests/entomology_reports/Fixture.h"
#include "platform/ui/ShowDbError.h"
#include "tests/support/Pages.h"

#include <QCoreApplication>

using namespace murva;
using namespace murva::entomology;

namespace {

// Runs the register list reports by number and compares what they print and export with rows
// seeded beforehand. A test fills tables through helpers such as area, block, staff or exec,
// builds the report with make(params(n)), lays it out with run() and reads the printed items back
// by name with texts(). exportLines() is given only the report number, so it follows a run of that
// number. District choice comes from params in some reports and from the global gCodDistrito in
// another, which has to be set before the report is made.
class Lists : public test::LarvalReports {};

TEST_F(Lists, AreasByDistrictWithTheCaptionTableAndTheirCounts)
{
    area(1000, 1001, "JARDIM", "A1");
    area(1000, 1002, "CENTRO", "A2");
    // District 1500 has no entry in the caption table, so its heading is the bare number where the
    // others add a name.
    area(1500, 1501, "ILHA", "B1");
    area(2000, 2001, "VILA", "C1");
    auto rep = make(params(301));
    const report::Document doc = rep->run();
    EXPECT_EQ(texts(doc, "qrlDistrito"), (QStringList{"1000 - D. S. QUINELO", "1500", "2000 - D. S. VALDOREL"}));
    EXPECT_EQ(texts(doc, "qrlTotal"),
              (QStringList{"Nº de Áreas de Abrangência no Distrito:  2", "Nº de Áreas de Abrangência no Distrito:  1",
                           "Nº de Áreas de Abrangência no Distrito:  1"}));
    EXPECT_TRUE(test::page(doc).hasText("MURva - Sistema Murvino"));
    EXPECT_TRUE(test::page(doc).hasText("QE701301"));
    EXPECT_TRUE(test::page(doc).hasText("CALDRINA"));
    EXPECT_EQ(exportLines(301), (QStringList{"1000;1001;JARDIM;A1", "1000;1002;CENTRO;A2", "1500;1501;ILHA;B1", "2000;2001;VILA;C1"}));

    // The chosen district reaches the report as its caption, number first. Only 2000 is left, so
    // 1000 and 1500 must drop out together with their areas.
    auto one = make(params(301, "2000 - D. S. VALDOREL"));
    EXPECT_EQ(texts(one->run(), "qrlDistrito"), QStringList{"2000 - D. S. VALDOREL"});
}

TEST_F(Lists, BlocksOfAnAreaLabelTheAreaByNumberAndDescription)
{
    area(3000, 3004, "BAIRRO ALTO");
    block(3000, 3004, "00007");
    // Stored after 00007 but expected before it, so the list has to sort its blocks. The next
    // block belongs to area 3005 and must stay out of both the list and the total of 2.
    block(3000, 3004, "00003");
    block(3000, 3005, "00009");
    ReportParams p = params(302, "3000 - D. S. LESTE");
    p.area = 3004;
    p.areaDescription = "BAIRRO ALTO";
    auto rep = make(p);
    const report::Document doc = rep->run();
    // Number and description are printed with nothing between them.
    EXPECT_EQ(texts(doc, "qrlAab"), QStringList{"3004BAIRRO ALTO"});
    EXPECT_EQ(texts(doc, "qrlDS"), QStringList{"3000 - D. S. LESTE"});
    EXPECT_EQ(texts(doc, "cdquactm"), (QStringList{"00003", "00007"}));
    EXPECT_EQ(texts(doc, "qrlTotal"), QStringList{"Nº de Quarteirões na Área de Abrangência:  2"});
}

TEST_F(Lists, AgentsOfTheUsersDistrict)
{
    staff(5, 0, "BETO");
    staff(3, 0, "ANA");
    staff(9, 4000, "CAIO");
    struct Case {
        QString cod;
        QString heading;
        QStringList names;
    };
    for (const Case &c : {Case{"0000", "Distrito Sanitário: 0000 - NAVU CENTRAL", {"ANA", "BETO"}},
                          Case{"4000", "Distrito Sanitário: 4000 - D. S. NORDESTE", {"CAIO"}}}) {
        // Report 320 gets no district in its params and follows this global instead. The text
        // "0000" has to match staff stored under district 0.
        gCodDistrito = c.cod;
        auto rep = make(params(320));
        const report::Document doc = rep->run();
        EXPECT_EQ(texts(doc, "qrlDS"), QStringList{c.heading});
        // ANA comes first although BETO was stored first; her lower number and her name both give
        // that order.
        EXPECT_EQ(texts(doc, "nmauxsan"), c.names);
        EXPECT_EQ(texts(doc, "qrlTotal"), QStringList{"Total de Agentes do Distrito: " + QString::number(c.names.size())});
    }
}

TEST_F(Lists, SurveyDatesPrintAsDaysAndExportWithTheirTime)
{
    exec("UPDATE qe701001 SET dtinipes = :t WHERE nridepes = 7", {{"t", dt("10/01/2011", QTime(8, 15))}});
    auto rep = make(params(321));
    const report::Document doc = rep->run();
    EXPECT_EQ(texts(doc, "dtinipes"), QStringList{"10/01/2011"});
    EXPECT_EQ(texts(doc, "dtfimpes"), QStringList{"20/01/2011"});
    // The start exports with its time, 08:15:00, while the end exports as a bare day. The printed
    // page drops the time from both.
    EXPECT_EQ(exportLines(321), QStringList{"7;LIRA JANEIRO;LI;10;10/01/2011 08:15:00;20/01/2011"});
}

TEST_F(Lists, EachYearOfWeeksStartsANewPageWithoutABlankFirstPage)
{
    // Six weeks, three a year. Week w runs from day 7w - 6 to day 7w of January, so week 3 is the
    // 15th to the 21st.
    for (int y : {2004, 2005})
        for (int w = 1; w <= 3; ++w)
            exec("INSERT INTO qe701007 (nrideano, nridesep, dtinisep, dtfimsep, dsidesep) VALUES (:y, :w, :i, :f, :d)",
                 {{"y", y}, {"w", w}, {"i", QDateTime(QDate(y, 1, 7 * w - 6), QTime())},
                  {"f", QDateTime(QDate(y, 1, 7 * w), QTime())}, {"d", QString("SEMANA %1/%2").arg(w).arg(y)}});
    auto rep = make(params(323));
    for (int run = 0; run < 2; ++run) { // a print from the preview lays it out again
        const report::Document doc = rep->run();
        // Only a change of year may break the page. A year remembered from the previous run would
        // count as a change at the first row of the second run and add a page.
        ASSERT_EQ(doc.pageCount(), 2);
        EXPECT_EQ(texts(doc.pages[0], "nrideano"), (QStringList{"2004", "2004", "2004"}));
        EXPECT_EQ(texts(doc.pages[1], "nrideano"), (QStringList{"2005", "2005", "2005"}));
        EXPECT_EQ(texts(doc.pages[1], "qrsPagina"), QStringList{"Página 2"});
    }
    // The counter goes on from run to run, whereas the page numbers checked above start again each
    // time.
    EXPECT_EQ(rep->runCounter(), 2);
    EXPECT_EQ(exportLines(323).size(), 6);
    EXPECT_EQ(exportLines(323).first(), "2004;1;SEMANA 1/2004;01/01/2004;07/01/2004");
}

TEST_F(Lists, DistrictsAndStreetsOfTheOtherDatabases)
{
    db::execute(dbs.zsci(), "INSERT INTO zsci0010 (cdideuns, nmfanuns, cdidedts) VALUES (1, 'DISTRITO QUINELO', 11), (2, 'POSTO X', 12)");
    auto r300 = make(params(300));
    // Of the two units only the one with cdidedts 11 is listed.
    EXPECT_EQ(texts(r300->run(), "nmfanuns"), QStringList{"DISTRITO QUINELO"});

    db::execute(dbs.padrao(), "INSERT INTO Logradouro (NUM_LOGR, TIP_LOGR, NOM_LOGR) VALUES (10, 'RUA', 'DAS FLORES'), (11, 'AV', 'BRASIL')");
    db::execute(dbs.padrao(), "INSERT INTO Bairro (NUM_BAIR, NOM_BAIR, tip_clss_bair) VALUES (1, 'CENTRO', 'P'), (2, 'SITIO', 'R')");
    db::execute(dbs.padrao(), "INSERT INTO BairroLogradouro (NUM_LOGR, NUM_BAIR) VALUES (10, 1), (11, 2)");
    db::execute(dbs.padrao(), "INSERT INTO AreaAbrang (COD_AREA_ABRN, DES_AREA_ABRN, COD_DITR_SANI, COD_AREA_ABRN_ANTG) VALUES (9001, 'AREA NOVE', 9, 91)");
    // These rows name the area by 91, its COD_AREA_ABRN_ANTG, and not by 9001. District 9 here is
    // the 9000 asked for below. Street 10 has two properties yet must print once.
    db::execute(dbs.padrao(), "INSERT INTO LogradouroImovel (Num_Logr, Num_Imov, cod_area_abrn, cod_ditr_sani) VALUES (10, '00001', 91, 9), (10, '00002', 91, 9), (11, '00001', 91, 9)");
    auto r303 = make(params(303, "9000 - D. S. CAMPO DURIEL"));
    const report::Document doc = r303->run();
    EXPECT_EQ(texts(doc, "nom_logr"), QStringList{"DAS FLORES"}); // neighbourhood class "P" only
    EXPECT_EQ(texts(doc, "qrlDistrito"), QStringList{"Distrito Sanitário : Campo duriel"});
    EXPECT_EQ(texts(doc, "qrlArea"), QStringList{"Área de Abrangência : AREA NOVE"});
}

// The unit register cannot be read (its database lost its table): the
// report says why it is empty instead of printing an empty register.
TEST_F(Lists, ARegisterWhoseReadFailsSaysWhyItIsEmpty)
{
    db::execute(dbs.zsci(), "INSERT INTO zsci0010 (cdideuns, nmfanuns, cdidedts) VALUES (1, 'DISTRITO QUINELO', 11)");
    // The row stored above stays in the renamed table, so an empty list can only come from the
    // failed read.
    db::executeDirect(dbs.zsci(), "ALTER TABLE zsci0010 RENAME TO zsci0010_fora");
    auto r300 = make(params(300));
    EXPECT_TRUE(texts(r300->run(), "nmfanuns").isEmpty());
    // Lets a message posted during run() arrive before the dialogs are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.texts(), QStringList{"Tabela não encontrada no banco de dados; reinstale ou contate o administrador."});
    // Gives the table its name back for whatever uses this database next. The checks above are
    // EXPECTs, so this line is reached even when one of them fails.
    db::executeDirect(dbs.zsci(), "ALTER TABLE zsci0010_fora RENAME TO zsci0010");
}

} // namespace
