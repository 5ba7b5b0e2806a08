// The purge: the screens with a scripted step service, and the real steps
// between a processing and a research database.
#include "entomology/Expurgo.h"
#include "entomology/ExpurgoServico.h"
#include "platform/db/Failure.h"
#include "platform/ui/ShowDbError.h"
#include "tests/entomology_reports/Fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace murva::test {
namespace {

using namespace entomology;

// Answers "N" at one step, raises at another, records every call.
class FakeSteps : public ServicoExpurgo {
public:
    // Survey and treatment steps feed the same log, so calls alone does not show which of the two
    // was used.
    QString BaixaRegistrosZooPesq(int n, int passo) override { return call(n, passo); }
    QString BaixaRegistrosZooTrat(int n, int passo) override { return call(n, passo); }
    // Records the step before it raises or refuses, so the failing step is the last entry: with
    // failAt at 3 the log reads 1, 2, 3. An empty string means the step went through.
    QString call(int n, int passo)
    {
        calls << passo;
        numbers << n;
        if (passo == raiseAt)
            throw db::DbError(db::Engine::Sqlite, QSqlError("conexão perdida", {}, QSqlError::ConnectionError));
        return passo == failAt ? QStringLiteral("N") : QString();
    }
    QList<int> calls, numbers;
    // Steps count from 1, so 0 switches both failures off.
    int failAt = 0, raiseAt = 0;
};

// Holds the two databases a purge moves rows between: the base fixture's for processing, and
// research as the target. Tests of the screens alone put fake in place of the real steps.
class Purge : public LarvalReports {
protected:
    void SetUp() override
    {
        LarvalReports::SetUp();
        // The tables must exist on the target side before a real step can copy into them.
        research.createSchema();
        setBancosExpurgo(db(), research.db());
    }
    void TearDown() override
    {
        // A service set by a test lives in the fixture or in the test body, so the global must let
        // go of it before the next test.
        setServicoExpurgo(nullptr);
        // Empty connections replace the real ones before the base fixture takes its own database
        // down.
        setBancosExpurgo({}, {});
        LarvalReports::TearDown();
    }
    // Takes the database as an argument because the same question is put to both sides.
    int count(const QSqlDatabase &d, const QString &sql) { return db::scalar(d, sql).toInt(); }

    // Survey 7 with its rows, and treatment 4 with its rows.
    void fillSurvey()
    {
        area(1000, 1001, "JARDIM");
        block(1000, 1001, "00010");
        staff(21, 1000, "ANA");
        exec("INSERT INTO qe701007 (nrideano, nridesep, dsidesep) VALUES (2011, 1, 'SEMANA 1')");
        exec("INSERT INTO qe701020 (nridedep, dsidedep) VALUES (1, 'PNEU')");
        // Two activities here and one in bulletin 2 make the two header and three activity rows
        // expected later in the research database.
        surveyBulletin(1, 1000, 1001, {"00010", "00010"});
        surveyBulletin(2, 1000, 1001, {"00010"});
        exec("INSERT INTO qe701004 (nridepes, nrideati, nrideamo, nrideexa) VALUES (7, 1, 1, 1)");
        exec("INSERT INTO qe701005 (nridepes, nrideati, nrideamo, nrendenp) VALUES (7, 1, 1, 120)");
        completed(1, 7, 1000, 1001, "00010");
        surveyBulletin(9, 1000, 1001, {"00010"}, 8); // another survey stays
    }
    void fillTreatment()
    {
        // The time of 08:30 is there so that a copy losing the time of day would be noticed.
        exec("INSERT INTO qe701011 (nridetra, nrideatt, nridedis, nrideaab, tpidetra, dtreaatt) VALUES (4, 1, 1000, 1001, 'F', :d)",
             {{"d", dt("02/02/2011", QTime(8, 30))}});
        exec("INSERT INTO qe701012 (nridetra, nrideatt, nrideloc, cdquactm, tpuniloc) VALUES (4, 1, 1, '00010', 'R'), (4, 1, 2, '00010', 'PE')");
        // Hangs on the second activity; the address number 55 is looked up again after the purge.
        exec("INSERT INTO qe701013 (nridetra, nrideatt, nrideloc, nrendent) VALUES (4, 1, 2, 55)");
        completed(2, 4, 1000, 1001, "00010");
    }
    // Chooses a number in the picker the purge screen opens, with Enter.
    void pickWithEnter(int number)
    {
        // Captures the number by value, since the lambda runs later, when the picker opens and
        // this method has returned.
        onModal = [number](QDialog &d) {
            auto *grid = d.findChild<QTableView *>("DBGrid1");
            auto *model = grid->model();
            // If the number is not listed, the current row stays as the picker left it and Enter
            // acts on that one.
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->index(r, 0).data().toInt() == number)
                    grid->selectionModel()->setCurrentIndex(model->index(r, 0), QItemSelectionModel::ClearAndSelect);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // sendEvent delivers at once, so the picker has handled Enter before its result is
            // read below.
            QApplication::sendEvent(grid, &enter);
            return d.result();
        };
    }

    TestDatabase research{QStringLiteral("pesquisa_expurgo")};
    FakeSteps fake;
};

TEST_F(Purge, EnterInThePickerChoosesTheSurvey)
{
    survey(12, "LIRA DOZE", "01/03/2011", "10/03/2011");
    TFormExp form;
    EXPECT_FALSE(form.BitBtn1->isEnabled());
    pickWithEnter(12);
    form.Button1->click();
    EXPECT_EQ(form.numeroEscolhido(), 12);
    EXPECT_EQ(form.Label1->text(), "Expurgo de dados do registro nº 12");
    EXPECT_TRUE(form.BitBtn1->isEnabled());
    // Index 16 is the seventeenth entry, for the survey's own row. The run has sixteen steps and
    // leaves that row in place, so the entry stays disabled.
    EXPECT_EQ(form.passos.at(16)->text(), "Tabela: QE701001");
    EXPECT_FALSE(form.passos.at(16)->isEnabled());

    // Closing the picker without Enter leaves the screen as it was.
    onModal = [](QDialog &) { return int(QDialog::Rejected); };
    form.Button1->click();
    EXPECT_EQ(form.numeroEscolhido(), 12);
}

TEST_F(Purge, ANAtATreatmentStepStopsTheRunWithThatStepsMessage)
{
    setServicoExpurgo(&fake);
    fake.failAt = 3;
    TForm1 form;
    pickWithEnter(4);
    form.Button2->click();
    // A click on a disabled button does nothing, so the test stops here if the choice did not
    // enable it.
    ASSERT_TRUE(form.Button1->isEnabled());
    form.Button1->click();
    EXPECT_EQ(fake.calls, QList<int>({1, 2, 3}));
    EXPECT_EQ(fake.numbers, QList<int>({4, 4, 4}));
    EXPECT_EQ(dialogs.last(), "Erro Inserindo Registros na Tabela QE701012");
    // The gauge counts the refused step as well, so it stands at 3 and not at 2.
    EXPECT_EQ(form.Gauge1->value(), 3);
    // The list counts from 0, so index 2 is step 3. A refused step is still ticked and gets both
    // its times; step 4 is untouched.
    EXPECT_TRUE(form.passos.at(2)->isChecked());
    EXPECT_TRUE(form.passos.at(2)->text().startsWith("Tabela: QE701012   Início: "));
    EXPECT_TRUE(form.passos.at(2)->text().contains("  Fim: "));
    EXPECT_FALSE(form.passos.at(3)->isChecked());
    EXPECT_TRUE(form.GroupBox3->isEnabled());
}

TEST_F(Purge, ACompleteSurveyRunCallsSixteenStepsAndARaisedErrorGivesThePickerBack)
{
    setServicoExpurgo(&fake);
    TFormExp form;
    pickWithEnter(7);
    form.Button1->click();
    form.BitBtn1->click();
    QList<int> all;
    for (int i = 1; i <= 16; ++i)
        all << i;
    // Compares the order too: a step run early, twice or not at all would fail.
    EXPECT_EQ(fake.calls, all);
    EXPECT_EQ(form.Gauge1->value(), 16);
    EXPECT_TRUE(dialogs.texts().isEmpty());

    fake.calls.clear();
    // Unlike an N, a raised error shows the general database message and not the step's own text.
    fake.raiseAt = 5;
    // The survey chosen before still holds, so the second run needs no picker.
    form.BitBtn1->click();
    EXPECT_EQ(fake.calls, QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(dialogs.texts(), QStringList({"Erro no banco de dados; a operação não foi feita. Os detalhes estão em murva-erros.log."}));
    EXPECT_TRUE(form.GroupBox3->isEnabled());
}

TEST_F(Purge, APurgedTreatmentLivesOnlyInTheResearchDatabase)
{
    fillTreatment();
    // No fake is installed, so the steps work on the two databases set in SetUp.
    TForm1 form;
    pickWithEnter(4);
    form.Button2->click();
    form.Button1->click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.last().toStdString();
    // A treatment purge has ten steps, against sixteen for a survey.
    EXPECT_EQ(form.Gauge1->value(), 10);
    // The treatment's own row in qe701010 goes as well, whereas a survey purge keeps the row in
    // qe701001.
    for (const char *table : {"qe701010", "qe701011", "qe701012", "qe701013"})
        EXPECT_EQ(count(db(), QStringLiteral("select count(*) from %1 where nridetra = 4").arg(table)), 0) << table;
    EXPECT_EQ(count(db(), "select count(*) from qe701009 where tpidemod = 2"), 0);
    EXPECT_EQ(count(research.db(), "select count(*) from qe701010 where nridetra = 4"), 1);
    EXPECT_EQ(count(research.db(), "select count(*) from qe701011"), 1);
    EXPECT_EQ(count(research.db(), "select count(*) from qe701012"), 2);
    EXPECT_EQ(count(research.db(), "select count(*) from qe701013 where nrendent = 55"), 1);
    EXPECT_EQ(count(research.db(), "select count(*) from qe701009 where tpidemod = 2 and nrideser = 4"), 1);
    EXPECT_EQ(db::toDateTime(db::scalar(research.db(), "select dtreaatt from qe701011")), dt("02/02/2011", QTime(8, 30)));
}

// Lets the real steps run, and before the first run's step 13 types a new
// positive address into the processing database: that step must not delete
// a row the research database lacks.
class LateRow : public ServicoExpurgo {
public:
    // Keeps only a reference to the real service, which must therefore outlive this object; the
    // test declares it first.
    LateRow(ServicoExpurgo &real, std::function<void()> late) : m_real(real), m_late(std::move(late)) {}
    QString BaixaRegistrosZooPesq(int n, int passo) override
    {
        if (passo == 13 && m_late) {
            m_late();
            // An empty std::function tests as false, so the second run passes step 13 straight
            // through.
            m_late = {};
        }
        return m_real.BaixaRegistrosZooPesq(n, passo);
    }
    QString BaixaRegistrosZooTrat(int n, int passo) override { return m_real.BaixaRegistrosZooTrat(n, passo); }

private:
    ServicoExpurgo &m_real;
    std::function<void()> m_late;
};

TEST_F(Purge, ASurveyPurgeStoppedAtStepThirteenCompletesWhenRunAgain)
{
    fillSurvey();
    ServicoExpurgoBanco real(db(), research.db());
    LateRow late(real, [this] {
        // Bulletin 2 gets address 300 after the rows of this table were copied, so at step 13 the
        // research database holds only address 120.
        exec("INSERT INTO qe701005 (nridepes, nrideati, nrideamo, nrendenp) VALUES (7, 2, 1, 300)");
    });
    setServicoExpurgo(&late);
    TFormExp form;
    pickWithEnter(7);
    form.Button1->click();
    form.BitBtn1->click();
    EXPECT_EQ(dialogs.texts(), QStringList({"Erro Excluindo Registros na Tabela QE701005"}));
    EXPECT_EQ(form.Gauge1->value(), 13);
    EXPECT_EQ(count(db(), "select count(*) from qe701005 where nridepes = 7"), 2); // nothing lost
    EXPECT_EQ(count(db(), "select count(*) from qe701009 where tpidemod = 1"), 0); // step 12 done

    dialogs.clear();
    // Starts again from step 1 with the number already chosen, over rows that the first run has
    // copied and partly deleted.
    form.BitBtn1->click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.last().toStdString();
    for (const char *table : {"qe701002", "qe701003", "qe701004", "qe701005"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(count(db(), QStringLiteral("select count(*) from %1 where nridepes = 7").arg(table)), 0) << table;
    }
    // Exact counts, so a row doubled by the second run would show.
    EXPECT_EQ(count(research.db(), "select count(*) from qe701002"), 2);
    EXPECT_EQ(count(research.db(), "select count(*) from qe701003"), 3);
    // Address 120 from the first run and the late 300 from the second.
    EXPECT_EQ(count(research.db(), "select count(*) from qe701005"), 2);
    EXPECT_EQ(count(research.db(), "select count(*) from qe701004"), 1);
    // Its source row was already deleted when the second run began, so this copy dates from the
    // first and must have survived the repeat.
    EXPECT_EQ(count(research.db(), "select count(*) from qe701009 where tpidemod = 1"), 1);
    // For these tables only the presence of rows is checked, not their number.
    for (const char *table : {"qe701001", "qe701007", "qe701030", "qe701020", "qe701006", "qe701008"})
        EXPECT_GE(count(research.db(), QStringLiteral("select count(*) from %1").arg(table)), 1) << table;
    // The survey's row and the other survey stay in the processing database.
    EXPECT_EQ(count(db(), "select count(*) from qe701001 where nridepes = 7"), 1);
    EXPECT_EQ(count(db(), "select count(*) from qe701002 where nridepes = 8"), 1);
}

TEST_F(Purge, TheSurveyRowGoesOnlyWithoutReferences)
{
    // No treatment refers to survey 12, so it is the one that can be removed.
    survey(12, "LIRA DOZE", "01/03/2011", "10/03/2011");
    // Survey 7 still has treatment 4 referring to it.
    TfrmExpurgo3 form;
    ASSERT_EQ(form.Query1->rowCount(), 2);
    form.btOk->click(); // survey 7 is the first row
    // The screen's words alone; the kind of error met waits under the box's details.
    EXPECT_EQ(dialogs.last(), "Não foi possível remover o registro nº 7, pois ainda existe uma referência em QE701010 "
                              "\"Tratamento Anti-Vetorial\" no Banco de Processamento");
    EXPECT_EQ(form.Query1->rowCount(), 2);

    // Row 1 is survey 12; the refusal left survey 7 in row 0.
    form.DBGrid1->selectionModel()->setCurrentIndex(form.Query1->index(1, 0), QItemSelectionModel::ClearAndSelect);
    form.btOk->click();
    EXPECT_EQ(dialogs.last(), "Registro nº 12 Foi removido da tabela QE701001 no Banco de Processamento");
    EXPECT_EQ(form.Query1->rowCount(), 1);
    EXPECT_EQ(count(db(), "select count(*) from qe701001 where nridepes = 12"), 0);
}

TEST_F(Purge, AnEmptyListHasNothingToPurge)
{
    // Treatments go first, because a survey that one of them refers to cannot be deleted.
    exec("DELETE FROM qe701010");
    exec("DELETE FROM qe701001");
    TfrmExpurgo3 form;
    form.btOk->click();
    EXPECT_EQ(dialogs.texts(), QStringList({"Não existe registros a serem expurgados"}));
}

} // namespace
} // namespace murva::test
