// The epidemiological-week calendar and the day's-week lookups.
#include "entomology/SemEpid.h"
#include "shell/SemanaEpidemiologica.h"
#include "tests/shell_registers/Fixture.h"

#include <QLineEdit>
#include <QPushButton>

using namespace murva;
using entomology::TfrmSemEpid;

namespace {

// Drives the week screen through its own fields and buttons, then calls the day and number lookups
// directly. Rows come either from addWeek, which bypasses the form, or from typeWeek, which goes
// through it; the recorded dialogs and the form's list show the outcome. The query or insert
// button has to be pressed before the year is entered, since the year's exit handler reports an
// empty year in one mode and stays silent in the other.
class Weeks : public test::RegisterFixture {
protected:
    void addWeek(int ano, int semana, const QDate &ini, const QDate &fim, const QString &desc)
    {
        // Both days are stored at midnight, so the last day of a week is held as its first instant
        // and a lookup on that day must still match.
        exec("INSERT INTO qe701007 (nrideano, nridesep, dtinisep, dtfimsep, dsidesep) VALUES (:a, :s, :i, :f, :d)",
             {{"a", ano}, {"s", semana}, {"i", ini.startOfDay()}, {"f", fim.startOfDay()}, {"d", desc}});
    }

    // Leaves the year alone: it must already be entered, with the insert mode open, before the
    // click can save.
    static void typeWeek(TfrmSemEpid &f, const QString &semana, const QString &ini, const QString &fim,
                         const QString &desc)
    {
        f.edtnridesep->setText(semana);
        f.edtdtinisep->setText(ini);
        f.edtdtfimsep->setText(fim);
        f.edtdsidesep->setText(desc);
        f.bitAtualizar->click();
    }
};

} // namespace

TEST_F(Weeks, QueryOfAYearWithoutWeeks)
{
    addWeek(2023, 1, {2023, 1, 1}, {2023, 1, 7}, "SE 01/2023");
    TfrmSemEpid f(nullptr, db());
    EXPECT_FALSE(f.bitAlterar->isVisible() || f.bitExcluir->isVisibleTo(&f));
    f.bitConsultar->click();
    EXPECT_EQ(f.bitAtualizar->text(), "OK");
    f.edtnrideano->setText("2022");
    // Setting the text from code moves no focus, so the exit handler is called by hand.
    f.edtnrideanoExit();
    EXPECT_EQ(dialogs->texts(), QStringList{"Semana Epidemiológica não Cadastrada para o Ano Informado"});
    dialogs->clear();
    f.edtnrideano->setText("2023");
    f.edtnrideanoExit();
    EXPECT_TRUE(dialogs->shown().isEmpty());
    ASSERT_EQ(f.semanasListadas(), 1);
    EXPECT_EQ(f.semanaListada(0, 1), "01/01/2023");
    f.edtnrideano->clear();
    f.edtnrideanoExit();
    EXPECT_EQ(dialogs->texts(), QStringList{"Preenchimento Obrigatório"});
}

TEST_F(Weeks, InsertedWeekIsListedWithTheYearKeptAndADuplicateRefused)
{
    TfrmSemEpid f(nullptr, db());
    f.bitIncluir->click();
    EXPECT_EQ(f.bitAtualizar->text(), "Incluir");
    f.edtnrideano->setText("2024");
    f.edtnrideanoExit();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << "no message for an empty year in insert mode";
    typeWeek(f, "10", "03/03/2024", "09/03/2024", "SE 10/2024");
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(f.edtnrideano->text(), "2024");
    EXPECT_TRUE(f.edtnridesep->text().isEmpty());
    ASSERT_EQ(f.semanasListadas(), 1);
    EXPECT_EQ(f.semanaListada(0, 0), "10");
    EXPECT_EQ(f.semanaListada(0, 3), "SE 10/2024");

    // Only the year, kept from the first save, and the number 10 repeat; dates and description
    // differ, so the refusal rests on those two.
    typeWeek(f, "10", "10/03/2024", "16/03/2024", "OUTRA");
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown()[0].kind, ui::Kind::Error);
    // Plain words for the taken key, the same on both engines.
    EXPECT_EQ(dialogs->last(), "Registro já cadastrado (chave duplicada).");
    EXPECT_EQ(count("SELECT count(*) FROM qe701007"), 1);
    EXPECT_EQ(f.edtdsidesep->text(), "OUTRA") << "the fields stay";

    // Cancelar empties the year too; Finalizar leaves the mode.
    f.bitCancelar->click();
    EXPECT_TRUE(f.edtnrideano->text().isEmpty());
    EXPECT_EQ(f.semanasListadas(), 0);
    f.bitFinalizar->click();
    EXPECT_FALSE(f.edtnrideano->isEnabled());
    EXPECT_TRUE(f.bitSair->isEnabled());
}

TEST_F(Weeks, DayLookupTakesTheWeekWhoseRangeHoldsTheDay)
{
    addWeek(2024, 1, {2023, 12, 31}, {2024, 1, 6}, "SE 01/2024");
    addWeek(2024, 2, {2024, 1, 7}, {2024, 1, 13}, "SE 02/2024");
    // Starts on the 20th and ends on the 14th, so no day satisfies both bounds. The 16th lies
    // between the two dates and must still find nothing.
    addWeek(2024, 3, {2024, 1, 20}, {2024, 1, 14}, "INVERTIDA");
    struct Case {
        QDate dia;
        int semana; // 0: none
    };
    // The cases sit on the edges: 6 January closes week 1, 7 January opens week 2, and 30 December
    // is one day too early.
    for (const Case &c : {Case{{2023, 12, 31}, 1}, Case{{2024, 1, 6}, 1}, Case{{2024, 1, 7}, 2},
                          Case{{2024, 1, 13}, 2}, Case{{2024, 1, 16}, 0}, Case{{2023, 12, 30}, 0}}) {
        const auto s = shell::SemanaDaData(db(), c.dia);
        EXPECT_EQ(s ? s->numero : 0, c.semana) << c.dia.toString(Qt::ISODate).toStdString();
    }
    const auto primeira = shell::SemanaDaData(db(), {2024, 1, 2});
    ASSERT_TRUE(primeira);
    EXPECT_EQ(primeira->descricao, "SE 01/2024");
    // The week of 2 January 2024 begins in the previous calendar year.
    EXPECT_EQ(primeira->inicio, QDate(2023, 12, 31));

    // Found again by number and year.
    const auto denovo = shell::SemanaDoNumero(db(), 2, 2024);
    ASSERT_TRUE(denovo);
    EXPECT_EQ(denovo->descricao, "SE 02/2024");
    EXPECT_FALSE(shell::SemanaDoNumero(db(), 2, 2023));
}
