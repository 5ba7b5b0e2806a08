// Production statistics: the seven counts, estatist.DBF and its report.
#include "entomology/EstatProd.h"
#include "platform/files/DbfReader.h"
#include "platform/system/DataFolder.h"
#include "tests/entomology_reports/Fixture.h"
#include "tests/support/Pages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace murva::test {
namespace {

using entomology::TfrmESTAT_PROD;

// The period 10/01 to 20/01/2011 that counts() uses takes in three of the four survey bulletins
// and both treatment bulletins. District and type of place then narrow them further, so changing
// one row here shifts the expected lists below.
class Statistics : public LarvalReports {
protected:
    void SetUp() override
    {
        // The base SetUp adds survey 7 and treatment 4 and installs the dialog handler that
        // records previews, so it runs before the rows of this class.
        LarvalReports::SetUp();
        // Survey 7: bulletin 1 (district 1000, two properties, one PE, with
        // two exam tubes and a positive address), bulletin 2 on the last day
        // at 18:00 (district 3000). Survey 8: bulletin 1 again (PE).
        surveyRow(7, 1, 1000, "12/01/2011", QTime(9, 0), {"R", "PE"});
        surveyRow(7, 2, 3000, "20/01/2011", QTime(18, 0), {"R"});
        surveyRow(8, 1, 1000, "15/01/2011", QTime(9, 0), {"PE"});
        // Midnight of the 21st is the first moment outside the period. An end bound that let it in
        // would turn the first count from 3 into 4.
        surveyRow(8, 9, 1000, "21/01/2011", QTime(0, 0), {"PE"}); // after the period
        // Both exam rows belong to property 2 of bulletin 1, which is the PE one, so the third
        // count is 2 with or without the PE filter.
        exec("INSERT INTO qe701004 (nridepes, nrideati, nrideamo, nrideexa) VALUES (7, 1, 2, 1), (7, 1, 2, 2)");
        exec("INSERT INTO qe701005 (nridepes, nrideati, nrideamo) VALUES (7, 1, 2)");
        // Treatments 4 and 5, each with a bulletin 1 holding a PE property.
        treatmentRow(4, 1, 1000, {"PE", "R"});
        // It repeats bulletin number 1 of treatment 4, so the fifth count reaches 2 only when
        // bulletins are told apart by treatment as well as by number.
        treatmentRow(5, 1, 2000, {"PE"});
        // Place 1 of treatment 4 is its PE, which keeps the seventh count at 1 under the PE
        // filter.
        exec("INSERT INTO qe701013 (nridetra, nrideatt, nrideloc) VALUES (4, 1, 1)");
    }
    void surveyRow(int pesq, int bul, int dis, const QString &day, const QTime &t, const QStringList &types)
    {
        exec("INSERT INTO qe701002 (nridepes, nrideati, nridedis, nrideaab, cdauxsan, dtreaati) VALUES (:p, :b, :d, 1, 1, :t)",
             {{"p", pesq}, {"b", bul}, {"d", dis}, {"t", dt(day, t)}});
        // Properties are numbered from 1 in list order: {"R", "PE"} makes property 1 an R and
        // property 2 a PE. The exam rows in SetUp refer to these numbers, so reordering a list
        // breaks that link.
        for (int i = 0; i < types.size(); ++i)
            exec("INSERT INTO qe701003 (nridepes, nrideati, nrideamo, tpuniamo) VALUES (:p, :b, :m, :u)",
                 {{"p", pesq}, {"b", bul}, {"m", i + 1}, {"u", types.at(i)}});
    }
    void treatmentRow(int tra, int bul, int dis, const QStringList &types)
    {
        // The fixed date lies in January, outside the February period of treatment 4, so these
        // bulletins are counted by their own date and not by the dates of their treatment.
        exec("INSERT INTO qe701011 (nridetra, nrideatt, nridedis, nrideaab, cdauxsan, dtreaatt) VALUES (:t, :b, :d, 1, 1, :dt)",
             {{"t", tra}, {"b", bul}, {"d", dis}, {"dt", dt("14/01/2011", QTime(10, 0))}});
        for (int i = 0; i < types.size(); ++i)
            exec("INSERT INTO qe701012 (nridetra, nrideatt, nrideloc, tpuniloc) VALUES (:t, :b, :l, :u)",
                 {{"t", tra}, {"b", bul}, {"l", i + 1}, {"u", types.at(i)}});
    }
    // Runs the counts 1 to 7 under one set of criteria and returns them in that order, so index 0
    // holds count 1. Both district bounds are inclusive: 3000 to 3000 still finds the bulletin of
    // district 3000.
    QList<qlonglong> counts(bool pe, int from = 1000, int to = 9000)
    {
        entomology::CriterioProducao c;
        c.inicio = QDate(2011, 1, 10);
        c.fim = QDate(2011, 1, 20);
        c.distritoDe = from;
        c.distritoAte = to;
        c.somentePE = pe;
        QList<qlonglong> out;
        for (int n = 1; n <= 7; ++n)
            out << entomology::contagemProducao(db(), n, c);
        return out;
    }
};

TEST_F(Statistics, TheSevenCountsForEveryKindOfPlaceAndForStrategicPoints)
{
    // Bulletins 7/1, 7/2 and 8/1 give 3, their properties 2 + 1 + 1 give 4, then come two exams
    // and one positive. Treatments give 2 bulletins, 2 + 1 = 3 places and 1 row of qe701013.
    EXPECT_EQ(counts(false), QList<qlonglong>({3, 4, 2, 1, 2, 3, 1}));
    // "PE": a bulletin counts once per survey (treatment), however many PE it holds.
    EXPECT_EQ(counts(true), QList<qlonglong>({2, 2, 2, 1, 2, 2, 1}));
    // This leaves bulletin 2 of survey 7, dated 18:00 on the last day, so the period has to run
    // past midnight of its end date. No treatment row is in district 3000.
    EXPECT_EQ(counts(false, 3000, 3000), QList<qlonglong>({1, 1, 0, 0, 0, 0, 0}));
}

TEST_F(Statistics, ScreenRequiresADistrictThenWritesSevenRowsThatTheReportPrints)
{
    TfrmESTAT_PROD form;
    EXPECT_EQ(form.cbxDsidedis->currentIndex(), -1);
    EXPECT_FALSE(form.bitImprime->isEnabled());
    // Without a district the click must stop before the file is written, which the missing
    // estatist.DBF proves.
    form.BitOk->click();
    EXPECT_EQ(dialogs.last(), "Preenchimento obrigatório para Distrito Sanitário.");
    EXPECT_FALSE(QFile::exists(entomology::estatistPath(sys::exportFolder())));

    form.dttmpikDtini->setDate(QDate(2011, 1, 10));
    form.dttmpikDtfin->setDate(QDate(2011, 1, 20));
    form.cbxDsidedis->setCurrentIndex(0);
    form.rbPE->setChecked(true);
    form.BitOk->click();
    // Still the one message of the first click, so the second calculation raised none.
    EXPECT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(form.edits.at(0)->text(), "2");
    EXPECT_EQ(form.edits.at(4)->text(), "2");
    EXPECT_TRUE(form.bitImprime->isEnabled());

    // DBF rows count from 0 while the counts are numbered from 1, so row 5 is the sixth count and
    // row 6 the seventh.
    const files::DbfTable t = files::readDbf(entomology::estatistPath(sys::exportFolder()));
    ASSERT_EQ(t.rows.size(), 7);
    EXPECT_EQ(t.value(0, "Dt_Inicio").toString(), "10/01/2011");
    EXPECT_EQ(t.value(6, "Dt_Final").toString(), "20/01/2011");
    EXPECT_EQ(t.value(5, "Processo").toString(), "Número de atividades de campo de tratamento antivetorial");
    EXPECT_EQ(t.value(6, "Quantidade").toLongLong(), 1);

    // The report is given the folder, the district caption and the type of place, but no counts.
    entomology::TFrmRela411 rel(sys::exportFolder(), form.cbxDsidedis->currentText(), form.tipoLocal());
    const report::Document doc = rel.report().run();
    EXPECT_EQ(texts(doc, "qrlDistrito"), QStringList({"0000 - Todos Distritos"}));
    EXPECT_EQ(texts(doc, "qrlTipoLocal"), QStringList({"PE"}));
    EXPECT_EQ(texts(doc, "qrdDtInicio"), QStringList({"10/01/2011"}));
    EXPECT_EQ(texts(doc, "qrdProcesso").size(), 7);
    EXPECT_EQ(test::nth(texts(doc, "qrdQuantidade"), 0), "2");
    // On letter paper, its preview with the system menu alone.
    EXPECT_EQ(doc.pageId, QPageSize::Letter);
    EXPECT_NEAR(doc.pageSize.width(), 215.9, 0.1);
    EXPECT_NEAR(doc.pageSize.height(), 279.4, 0.1);
    EXPECT_TRUE(rel.report().previewSystemMenuOnly());

    // Any change of the criteria: the calculation shown no longer matches.
    form.rbTodos->setChecked(true);
    // A printout after this change would carry the PE figures under another type of place, so
    // printing waits for a new OK.
    EXPECT_FALSE(form.bitImprime->isEnabled());
    form.BitOk->click();
    EXPECT_TRUE(form.bitImprime->isEnabled());
    form.dttmpikDtfin->setDate(QDate(2011, 1, 21));
    EXPECT_FALSE(form.bitImprime->isEnabled());
}

// "&OK" is the form's default: Enter in either date calculates.
TEST_F(Statistics, EnterInADateRunsTheDefaultOk)
{
    for (const char *campo : {"Data inicial", "Data final"}) {
        SCOPED_TRACE(campo);
        TfrmESTAT_PROD form;
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_TRUE(form.BitOk->isDefault());
        form.cbxDsidedis->setCurrentIndex(0);
        // QByteArray compares the text of the two names; a bare == on const char pointers would
        // compare addresses.
        QWidget *data = QByteArray(campo) == "Data inicial" ? static_cast<QWidget *>(form.dttmpikDtini)
                                                            : static_cast<QWidget *>(form.dttmpikDtfin);
        data->setFocus();
        QTest::keyClick(data, Qt::Key_Return);
        EXPECT_TRUE(form.bitImprime->isEnabled());
        // The dates keep the form's own defaults here, so the test asks for some figure and not
        // for a given number.
        EXPECT_FALSE(form.edits.at(0)->text().isEmpty());
    }
}

// onModal stays unset, so the fixture's own handler receives the preview, notes its title and
// closes it.
TEST_F(Statistics, PrintingPreviewsTheReport)
{
    TfrmESTAT_PROD form;
    form.cbxDsidedis->setCurrentIndex(3);
    form.BitOk->click();
    ASSERT_TRUE(form.bitImprime->isEnabled());
    form.bitImprime->click();
    EXPECT_EQ(previews.size(), 1);
}

} // namespace
} // namespace murva::test
