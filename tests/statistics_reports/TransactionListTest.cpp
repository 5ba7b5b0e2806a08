/*
 * Checks the transaction list report through its picker, and the opening of the report screens by
 * class name. SetUp stores users and one transaction per day for known, unknown and blank user
 * codes; the tests then set the picker's controls, click its button and read the report it built.
 * The second test goes on to register the screens and open some by request, watching which dialog
 * comes up.
 */
#include "app/ScreenCatalogue.h"
#include "shell/Screens.h"
#include "statistics/TransactionListReport.h"
#include "tests/statistics_reports/Fixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace murva;

namespace {

class TransactionList : public test::StatisticsFixture {
protected:
    void SetUp() override
    {
        // GoogleTest doesn't run the base SetUp once it is overridden, so it is called here,
        // before the inserts that use the fixture.
        StatisticsFixture::SetUp();
        user(7, 1000, "ana lima", "0", "A");
        user(8, 1000, "BRUNO", "0", "A");
        user(9, 1000, "CARLA", "1", "A"); // blocked: not offered
        user(5, 10, "LAB", "0", "A");
        int id = 0;
        // Code 3 has no user row and the fourth code is null, which gives the report users it
        // can't name. A braced list is evaluated left to right, so ++id takes effect before the
        // date reads id: row 1 falls on 1 May, row 5 on 5 May. Moving "dt" ahead of "id" would
        // shift the dates.
        for (const auto &t : QList<QPair<QVariant, int>>{{7, 1000}, {8, 1000}, {3, 1000}, {QVariant(), 1000}, {5, 10}})
            exec("INSERT INTO monitoracao (CodMonitoracao, CodTipoOcorMonit, cdauxsan, nridedis, dataOcorencia) "
                 "VALUES (:id, 2, :u, :d, :dt)",
                 {{"id", ++id}, {"u", t.first}, {"d", t.second}, {"dt", QDateTime(QDate(2012, 5, id), QTime(8, 30))}});
    }
    void user(int code, int dist, const QString &name, const QString &blocked, const QString &control)
    {
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Bloqueado, Controle) VALUES (:c, :d, :n, :b, :ct)",
             {{"c", code}, {"d", dist}, {"n", name}, {"b", blocked}, {"ct", control}});
    }
};

TEST_F(TransactionList, OneUserOfOneUnitThenEveryUnitWithoutTheFilter)
{
    statistics::TfrmSelRelMonitoraImpLaudoLV picker;
    EXPECT_FALSE(picker.cbbDistrito->isEnabled());
    EXPECT_FALSE(picker.dblUsuario->isEnabled());
    // Both lists start disabled; this choice has to come before a unit and a user are picked.
    picker.rdbUsuario->setChecked(true);
    picker.cbbDistrito->setCurrentText("1000 - D.S.Quinelo");
    // Users 7 and 8; the blocked user 9 of the same unit is left out.
    ASSERT_EQ(picker.dblUsuario->count(), 2);
    // The list shows the name in capitals with the code behind it, while the report below prints
    // the name as stored, code first.
    EXPECT_EQ(picker.dblUsuario->itemText(0), "ANA LIMA   7");
    picker.dblUsuario->setCurrentIndex(0);
    picker.bmpVisualizar->click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    const report::Document one = picker.relatorio()->run();
    ASSERT_EQ(one.pageCount(), 1);
    EXPECT_EQ(texts(one, "qrlUsuario"), QStringList{"7 - ana lima"});
    for (const char *t : {"RCI16", "Lista de Transações", "Usuário", "Ocorrência", "Data da ocorrência", "D. S. QUINELO",
                          "Lista das transações realizada no sistema. Atualmente este relatório lista somente impressões "
                          "de laudo. "})
        EXPECT_TRUE(one.pages[0].hasText(QString::fromUtf8(t))) << t;
    EXPECT_EQ(texts(one, "qrdNome"), QStringList{QString::fromUtf8("IMPRESSÃO DE LAUDO")});
    // Row 1 is the only transaction of user 7, so one date is expected.
    EXPECT_EQ(texts(one, "qrdDataOcorencia"), QStringList{"01/05/2012 08:30:00"});

    // "Todos" afterwards: every row of the district table, the laboratory's
    // too, and no user filter left over.
    statistics::TfrmSelRelMonitoraImpLaudoLV again;
    again.rdbDistrito->setChecked(true);
    again.cbbDistrito->setCurrentText("Todos");
    again.bmpVisualizar->click();
    const report::Document all = again.relatorio()->run();
    // One page for each row of the district table, units without transactions included.
    EXPECT_EQ(all.pageCount(), 12);
    const report::Page *lab = pageWith(all, "KRVE(Laboratório)");
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(texts(*lab, "qrlUsuario"), QStringList{"5 - LAB"});
    const report::Page *quinelo = pageWith(all, "D. S. QUINELO");
    ASSERT_NE(quinelo, nullptr);
    // A user no longer in the unit, and a blank code.
    EXPECT_EQ(texts(*quinelo, "qrlUsuario"), (QStringList{"7 - ana lima", "8 - BRUNO", "3...", "..."}));
}

TEST_F(TransactionList, NoDistrictChosenReadsAsTodosAndTheMenuOpensThePicker)
{
    statistics::TfrmSelRelMonitoraImpLaudoLV picker;
    picker.bmpVisualizar->click();
    EXPECT_EQ(picker.relatorio()->run().pageCount(), 12);
    EXPECT_TRUE(dialogs.texts().isEmpty());

    // The catalogue opens every report screen by class name.
    app::registerScreens();
    for (const char *screen : {"TfrmSelRIC_Principal", "TfrmRelControleMensalAmostra", "TfrmSelRelMensal",
                               "TfrmRelPendenciaCanina", "TfrmRelacaoAnimalEutanasiado", "TfrmRelAmostrasDevolvidas",
                               "TfrmSelRelMonitoraImpLaudoLV"})
        EXPECT_TRUE(shell::hasScreen(QString::fromLatin1(screen))) << screen;
    shell::ScreenRequest r;
    r.screen = "TfrmSelRelMonitoraImpLaudoLV";
    ASSERT_TRUE(shell::openScreen(r));
    EXPECT_EQ(modals.last(), "frmSelRelMonitoraImpLaudoLV");
    // The same request is reused, now with a form number and preview, and ends in the preview
    // window instead of a picker.
    r.screen = "TfrmRelControleMensalAmostra";
    r.formNumber = 102;
    r.preview = true;
    ASSERT_TRUE(shell::openScreen(r));
    EXPECT_EQ(modals.last(), "frmVisualizarImpressao");
    // Clears the form number and preview flag, which would otherwise carry over into the next
    // request.
    r = {};
    r.screen = "TfrmSelRIC_Principal";
    r.values = {{"tag", 51}};
    // Set before the screen opens, because it stands in for the user while the dialog is modal: it
    // checks the title that tag 51 gives and then dismisses the dialog.
    onModal = [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Relatório: RELIC005.1");
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(shell::openScreen(r));
}

} // namespace
