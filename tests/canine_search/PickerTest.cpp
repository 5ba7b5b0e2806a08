/*
 * Checks the picker that gathers codes from four tables into the search form's listaCensitario:
 * which districts and surveys a user is offered, how ticked rows move across, and what OK and
 * Cancel leave behind. The first two tests build the dialog directly on the form's list. The last
 * one opens it from the form's button, with onModal playing the user, and runs a search after each
 * answer.
 */
#include "tests/canine_search/Fixture.h"

#include <QListWidget>

using namespace murva;

namespace {

class Picker : public test::SearchFixture {
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        // Starts after survey 1, which makes it the newest and the one searched when nothing is
        // chosen. All the codes below belong to it.
        survey(2, QDate(2027, 1, 1), QDate(2027, 12, 31));
        // The lower-case name shows that the picker displays names in capitals. OTHER lies in
        // district 2000, so it appears only if that district is chosen.
        exec("INSERT INTO Censitario (NumInca, NumDistrito, CodCen, Nome) VALUES (2, 1000, 1, 'tract a'), "
             "(2, 2000, 2, 'OTHER')");
        // The codes 1, 3, 4 and 5 differ across the tables, so a code alone tells which kind of
        // row was moved.
        exec("INSERT INTO Amostral (numinca, numDistrito, codAmostral, nome) VALUES (2, 1000, 3, 'UNIT')");
        exec("INSERT INTO censitario_coleira (NumInca, NumDistrito, Id_censitario_coleira, Nome) VALUES "
             "(2, 1000, 4, 'COLLAR')");
        exec("INSERT INTO troca_coleira (NumInca, NumDistrito, Id_troca_coleira, Nome) VALUES (2, 1000, 5, 'SWAP')");
    }
    QStringList items(QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    QStringList rows(QTreeWidget *t, int column)
    {
        QStringList out;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            out << t->topLevelItem(i)->text(column);
        return out;
    }
};

} // namespace

TEST_F(Picker, ADistrictUserSeesHisDistrictAndTickedRowsMoveInOrder)
{
    distrito(1000);
    auto &f = open();
    canine::TfrmMultiplosCodigoCategoria p(&f, f.listaCensitario, db());
    EXPECT_EQ(items(p.dblDistrito), QStringList{"D. S. QUINELO"});
    EXPECT_EQ(items(p.dblInquerito), (QStringList{"INQUERITO 2", "INQUERITO 1"}));  // newest first
    p.bmpPesquisar->click();  // nothing chosen: the newest survey, the first district
    EXPECT_EQ(rows(p.ltvOrigem, 0), (QStringList{QString::fromUtf8("CE - Censitário"), "AM - Amostral",
                                                 QString::fromUtf8("CC - Censitário + Coleira"),
                                                 "TC - Troca de coleira"}));
    EXPECT_EQ(rows(p.ltvOrigem, 2), (QStringList{"TRACT A", "UNIT", "COLLAR", "SWAP"}));
    EXPECT_EQ(rows(p.ltvOrigem, 4), (QStringList{"...", "...", "...", "..."}));
    // Ticked from the bottom up, code 5 before code 1, yet the rows arrive as 1, 5: the order of
    // the list counts, not that of the ticks.
    p.ltvOrigem->topLevelItem(3)->setCheckState(0, Qt::Checked);
    p.ltvOrigem->topLevelItem(0)->setCheckState(0, Qt::Checked);
    p.BitBtn3->click();
    EXPECT_EQ(rows(p.ltvOrigem, 1), (QStringList{"3", "4"}));
    EXPECT_EQ(rows(p.ltvDestino, 1), (QStringList{"1", "5"}));
    p.bmpOk->click();
    EXPECT_EQ(rows(f.listaCensitario, 1), (QStringList{"1", "5"}));
    EXPECT_EQ(rows(f.listaCensitario, 3), (QStringList{"...", "..."}));
    // Both picked rows carry survey 2, although the work context is survey 1.
    EXPECT_EQ(rows(f.listaCensitario, 6), (QStringList{"2", "2"}));
}

TEST_F(Picker, ACentralUserSeesTheDistrictsButTheCentralLevelAndTheLaboratory)
{
    // No distrito() call here, so the central user from SetUp is still in force.
    auto &f = open();
    canine::TfrmMultiplosCodigoCategoria p(&f, f.listaCensitario, db());
    // The nine districts and the central unit of code 11.
    EXPECT_EQ(p.dblDistrito->count(), 10);
    EXPECT_FALSE(items(p.dblDistrito).contains("NAVU CENTRAL / CCZ"));
    // The district is found by the code kept in its item data, as the visible text is a name.
    for (int i = 0; i < p.dblDistrito->count(); ++i)
        if (p.dblDistrito->item(i)->data(Qt::UserRole).toString() == QLatin1String("2000"))
            p.dblDistrito->setCurrentRow(i);
    p.bmpPesquisar->click();
    EXPECT_EQ(rows(p.ltvOrigem, 2), QStringList{"OTHER"});
}

TEST_F(Picker, CancelEndsTheSelectionAndTheNextSearchUsesTheCurrentSurvey)
{
    Bulletin b;
    b.num = 1;
    b.cat = "CE";
    // Equals the code 1 seeded for district 1000, which ties this bulletin, and so T1, to the row
    // ticked below.
    b.raio = 1;
    b.numinca = 2;
    b.coleta = QDateTime(QDate(2027, 2, 1), QTime());
    bulletin(b);
    bulletin(1000, 2);
    Sample s;
    s.code = "T1";
    s.numinca = 2;
    sample(s);
    sample("C1", 1000, 2);
    distrito(1000);
    auto &f = open();
    onModal = [](QDialog &d) {
        // A cast to a reference throws if some other dialog opens, so the test cannot go on with
        // the wrong one.
        auto &p = dynamic_cast<canine::TfrmMultiplosCodigoCategoria &>(d);
        p.bmpPesquisar->click();
        p.ltvOrigem->topLevelItem(0)->setCheckState(0, Qt::Checked);
        p.BitBtn3->click();
        p.bmpOk->click();
        // The handler stands in for the dialog's own loop, so it passes on the result that the
        // button click has set.
        return p.result();
    };
    f.bmpMultiCodigo->click();
    // T1 belongs to survey 2 while gNuminca is still 1: the picked code decides the survey
    // searched.
    EXPECT_EQ(search(), QStringList{"T1"});

    onModal = [](QDialog &d) {
        auto &p = dynamic_cast<canine::TfrmMultiplosCodigoCategoria &>(d);
        p.bmpCancelar->click();
        return p.result();
    };
    f.bmpMultiCodigo->click();
    EXPECT_EQ(f.edtCodCategoria->text(), "");
    EXPECT_EQ(f.listaCensitario->topLevelItemCount(), 0);
    // Puts the period back on survey 1's year. C1, collected on 10 March 2026, falls inside it,
    // and T1, of 1 February 2027, does not.
    f.dttDataInicio->setDate(QDate(2026, 1, 1));
    f.dttDataFim->setDate(QDate(2026, 12, 31));
    EXPECT_EQ(search(), QStringList{"C1"});
}
