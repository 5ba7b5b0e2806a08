// Exam-kit batches ("609 - Lote de exame") with their search and print, and
// the post-result information register (635), both on the shared action list.
#include "laboratory/InformacaoPosResultado.h"
#include "laboratory/LabReports.h"
#include "laboratory/LoteExame.h"
#include "tests/support/Today.h"
#include "tests/laboratory/LabFixture.h"
#include "tests/support/Pages.h"
#include "tests/support/Actions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace murva;
using namespace murva::laboratory;
using A = ui::DataActionList;

namespace {

// Fixture for the batch form. SetUp leaves two exam methods, ELISA with id 1 and RIFI with id 2,
// and the tests below rely on those ids when they check what a save stored.
class BatchesTest : public test::LabFixture {
protected:
    void SetUp() override
    {
        LabFixture::SetUp();
        exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (1, 'ELISA')");
        exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (2, 'RIFI')");
    }
    // Inserts the batch straight into the table, past the form's checks. A form that is already
    // open shows it only after "Atualizar". `metodo` must be one of the two ids from SetUp; the
    // validity is 1 January 2030 at midnight, since a null QTime beside a valid date gives the
    // start of the day.
    void lote(int id, const QString &numero, const QString &fabricante, int metodo = 1)
    {
        exec("INSERT INTO lote_exame (Id_lote_exame, Numero_lote, Nome_fabricante, Numero_licenca, id_tipo_metodo_exame,"
             " Data_validade, ind_inativo) VALUES (:i, :n, :f, 'LIC', :m, :d, 'LIBERADO')",
             {{"i", id}, {"n", numero}, {"f", fabricante}, {"m", metodo}, {"d", QDateTime(QDate(2030, 1, 1), QTime())}});
    }
    // A new batch typed as a user does, valid until `validade`.
    void novo(TfrmLoteExame &form, const QString &numero, const QDate &validade, const QList<int> &districtRows)
    {
        // A failed ASSERT in a helper leaves the helper only, and the calling test goes on. "Novo"
        // must be on offer here, so a caller whose last save was refused has to cancel first.
        ASSERT_TRUE(form.acoes->trigger(A::Novo));
        // Chosen by its text, because a position in the combo is not the method's id.
        form.cbxMetodo->setCurrentIndex(form.cbxMetodo->findText("RIFI"));
        form.dbeNumero->setText(numero);
        form.dbeLicenca->setText("LIC-1");
        form.dbeFabricante->setText("BIOLAB");
        form.cbxLiberacao->setCurrentIndex(0);
        // The 10:00 matters: the first test checks that a new batch is stored without it.
        form.dtpValidade->setDateTime(QDateTime(validade, QTime(10, 0)));
        // These are positions in the list, not district numbers. Row 1 is district 1000, row 3 is
        // 3000 and row 9 is 9000.
        for (int r : districtRows)
            form.clbDistrito->item(r)->setCheckState(Qt::Checked);
        // The result is not asserted, since some callers expect the save to fail; they look at the
        // dialogs and the tables instead.
        form.acoes->trigger(A::Gravar);
    }
};

TEST_F(BatchesTest, ANewBatchWithItsDistricts)
{
    TfrmLoteExame form;
    form.show();
    EXPECT_EQ(form.dataset()->recordCount(), 0);
    // The districts can be checked only while a batch is being added or changed, so the list is
    // locked before "Novo" and again after the save.
    EXPECT_FALSE(form.clbDistrito->isEnabled());
    novo(form, "L-100", QDate::currentDate().addDays(30), {1, 3});
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(form.dbeCodigo->text(), "1");
    EXPECT_FALSE(form.clbDistrito->isEnabled());
    EXPECT_EQ(count("SELECT count(*) FROM lote_exame_distrito WHERE id_lote_exame = 1"), 2);
    // Rows 1 and 3 were checked, so the two stored districts are 1000 and 3000.
    EXPECT_EQ(count("SELECT count(*) FROM lote_exame_distrito WHERE NumDistrito = 3000"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM lote_exame WHERE id_tipo_metodo_exame = 2 AND Inserido_por = 77"), 1);
    // Typed as 10:00 and stored as midnight: a new batch keeps the date alone. The query has no
    // filter, so it must run while the table holds a single batch.
    EXPECT_EQ(db::toDateTime(scalar("SELECT Data_validade FROM lote_exame")).time(), QTime(0, 0));

    // No district checked: no district rows.
    novo(form, "L-101", QDate::currentDate().addDays(30), {});
    EXPECT_EQ(count("SELECT count(*) FROM lote_exame"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM lote_exame_distrito WHERE id_lote_exame = 2"), 0);

    // Moving back to the first checks its districts again.
    form.acoes->trigger(A::Atualizar);
    // The move to another batch is what reloads the checks. Row 0 is tested as well, to show that
    // the list follows the stored districts and does not simply check everything.
    form.dataset()->first();
    EXPECT_EQ(form.clbDistrito->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(form.clbDistrito->item(0)->checkState(), Qt::Unchecked);
}

// The tool bar follows the batch list: open with no batch, "Alterar" is
// offered and finds nothing to change; "Excluir" and the moves need a batch.
TEST_F(BatchesTest, ToolBarFollowsTheBatchList)
{
    TfrmLoteExame form;
    form.show();
    EXPECT_EQ(test::enabledDataActions(*form.acoes), QStringList({"Novo", "Alterar", "Atualizar"}));
    form.acoes->trigger(A::Alterar);
    EXPECT_FALSE(form.dataset()->isEditing());
    EXPECT_FALSE(form.clbDistrito->isEnabled());
    // Inserted behind the open form, which is why "Atualizar" comes before the next look at the
    // tool bar.
    lote(1, "L-1", "BIOLAB");
    lote(2, "L-2", "BIOLAB");
    form.acoes->trigger(A::Atualizar);
    // The list stands on the first of two batches, so only the forward moves are offered.
    EXPECT_EQ(test::enabledDataActions(*form.acoes),
              QStringList({"Novo", "Alterar", "Excluir", "Atualizar", "Próximo", "Último"}));
    form.acoes->trigger(A::Alterar);
    // During a change nothing but saving or cancelling is offered, so no move, deletion or second
    // "Novo" can start in the middle of it.
    EXPECT_EQ(test::enabledDataActions(*form.acoes), QStringList({"Gravar", "Cancelar"}));
}

// Changing a batch differs from adding one in two ways checked here: the time of day is stored,
// and the district rows already there are replaced by the new choice.
TEST_F(BatchesTest, AChangedBatchKeepsThePickersTimeOfDay)
{
    lote(1, "L-1", "BIOLAB");
    exec("INSERT INTO lote_exame_distrito VALUES (1, 1000)");
    TfrmLoteExame form;
    form.show();
    form.acoes->trigger(A::Atualizar);
    ASSERT_TRUE(form.acoes->trigger(A::Alterar));
    EXPECT_TRUE(form.clbDistrito->isEnabled());
    form.dtpValidade->setDateTime(QDateTime(QDate(2031, 5, 6), QTime(14, 30)));
    // Row 1 is district 1000, the one inserted above, so this swaps 1000 for 9000.
    form.clbDistrito->item(1)->setCheckState(Qt::Unchecked);
    form.clbDistrito->item(9)->setCheckState(Qt::Checked);
    form.acoes->trigger(A::Gravar);
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(db::toDateTime(scalar("SELECT Data_validade FROM lote_exame")), QDateTime(QDate(2031, 5, 6), QTime(14, 30)));
    EXPECT_EQ(count("SELECT count(*) FROM lote_exame WHERE Modificado_por = 77 AND Modificado_em IS NOT NULL"), 1);
    // One value could be the first of several rows; together with the count below it proves that
    // 9000 was added and 1000 removed.
    EXPECT_EQ(scalar("SELECT NumDistrito FROM lote_exame_distrito").toInt(), 9000);
    EXPECT_EQ(count("SELECT count(*) FROM lote_exame_distrito"), 1);
}

TEST_F(BatchesTest, ValidityTodayIsRefusedOnANewBatch)
{
    const test::TodayWindow today;
    TfrmLoteExame form;
    form.show();
    form.acoes->trigger(A::Novo);
    // The method and the number are checked before the date, so they have to be filled in or an
    // earlier message would show instead.
    form.cbxMetodo->setCurrentIndex(0);
    form.dbeNumero->setText("L-1");
    form.dbeLicenca->setText("X");
    form.dbeFabricante->setText("Y");
    // Yesterday at 23:00, the latest hour tried on a day already past.
    form.dtpValidade->setDateTime(QDateTime(QDate::currentDate().addDays(-1), QTime(23, 0)));
    form.acoes->trigger(A::Gravar);
    EXPECT_EQ(dialogs->last(), "A data não pode ser inferior a da data corrente.");
    EXPECT_EQ(count("SELECT count(*) FROM lote_exame"), 0);
    EXPECT_EQ(form.dataset()->state(), shell::CachedDataset::Insert);
    // The refusal also moves the picker, which no longer shows yesterday. The test asks for a date
    // not before the first day of the window, so one set just after midnight passes too.
    EXPECT_GE(form.dtpValidade->date(), today.first());
}

// The checks run one at a time and stop at the first that fails: the method, then the batch
// number. The second half makes the database refuse the district rows after the form's own checks
// have passed.
TEST_F(BatchesTest, SaveChecksAndAFailedSaveWritesNothing)
{
    TfrmLoteExame form;
    form.show();
    form.acoes->trigger(A::Novo);
    form.acoes->trigger(A::Gravar);
    EXPECT_EQ(dialogs->last(), "Falta selecionar o método de exame.");
    form.cbxMetodo->setCurrentIndex(0);
    form.acoes->trigger(A::Gravar);
    EXPECT_EQ(dialogs->last(), "Falta informar o lote.");
    // A refused save leaves the form adding a batch, where "Novo" is not offered, and `novo` below
    // needs it.
    form.acoes->trigger(A::Cancelar);

    falharEm("lote_exame_distrito", "INSERT");
    // At least one district must be checked here: with none, no district row is written and the
    // forced failure is never reached.
    novo(form, "L-9", QDate::currentDate().addDays(5), {2});
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Error);
    // The batch and its districts are saved as one unit, so the failed district row takes the
    // batch row with it.
    EXPECT_EQ(count("SELECT count(*) FROM lote_exame"), 0);
    EXPECT_EQ(form.dataset()->state(), shell::CachedDataset::Insert);
    // The code shows no number for a batch that was not stored.
    EXPECT_TRUE(form.dbeCodigo->text().isEmpty());
}

// One batch for each outcome: 1 is used by an exam, 2 by a sample, and 3 is free but has a
// district row.
TEST_F(BatchesTest, DeletionGuardsAndTheDelete)
{
    lote(1, "L-1", "BIOLAB");
    lote(2, "L-2", "BIOLAB");
    lote(3, "L-3", "BIOLAB");
    exec("INSERT INTO lote_exame_distrito VALUES (3, 1000)");
    exec("INSERT INTO exame (Id_exame, Id_lote_exame) VALUES (5, 1)");
    // This table refers to a batch by its number as text, 'L-2', where `exame` uses the id, so the
    // guard has to look in both ways.
    exec("INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca, NumLotRIFI) VALUES ('1A7', 7, 1000, 1, 'L-2')");
    TfrmLoteExame form;
    form.show();
    form.acoes->trigger(A::Atualizar);
    form.dataset()->locate("Id_lote_exame", 1);
    form.acoes->trigger(A::Excluir);
    EXPECT_EQ(dialogs->last(), "O lote número L-1 está sendo utilizado.\rO lote não poderá ser excluído.");
    form.dataset()->locate("Id_lote_exame", 2);
    form.acoes->trigger(A::Excluir);
    EXPECT_EQ(dialogs->last(), "A amostra 1A7 está utilizando este lote.\rA operação não pode ser concluída.");
    form.dataset()->locate("Id_lote_exame", 3);
    // Queued before the action, because the question is asked and answered inside the trigger.
    dialogs->answer(ui::Yes);
    form.acoes->trigger(A::Excluir);
    EXPECT_EQ(dialogs->last(), "Você esta preste a excluir definitivamente o lote L-3\r deseje continuar?");
    EXPECT_EQ(count("SELECT count(*) FROM lote_exame"), 2);
    // The batch's district rows go with it.
    EXPECT_EQ(count("SELECT count(*) FROM lote_exame_distrito"), 0);
    EXPECT_EQ(form.dataset()->recordCount(), 2);
}

TEST_F(BatchesTest, SearchHandsTheBatchBackByTheTag)
{
    lote(1, "L-100", "BIOLAB");
    lote(2, "L-200", "BIOLAB");
    lote(3, "L-300", "OUTRO");
    TfrmLoteExame form;
    form.show();
    QStringList captions;
    // Set up before the key press, which opens the dialog; the captions are gathered inside and
    // compared once it has closed.
    onModal([&](QDialog &d) {
        // A cast to a reference throws if some other dialog opens, so the wrong window cannot pass
        // unnoticed.
        auto &s = dynamic_cast<TfrmLoteExamePesquisa &>(d);
        EXPECT_EQ(s.qryPesquisa->recordCount(), 3);
        s.btnLocalizar->click();
        captions << dialogs->last();
        s.cbxSelecione->setCurrentIndex(0);
        s.btnLocalizar->click();
        captions << dialogs->last();
        // "L-1" begins "L-100" and still finds nothing: this search wants the whole number. The
        // title then shows no count.
        s.edtTexto->setText("L-1"); // part of a number
        s.btnLocalizar->click();
        captions << dialogs->last() << s.windowTitle();
        s.cbxSelecione->setCurrentIndex(3);
        s.edtTexto->setText("BIOLAB");
        s.btnLocalizar->click();
        captions << s.windowTitle();
        // BIOLAB made batches 1 and 2, so the last row found is batch 2, and that is the one
        // handed back.
        s.qryPesquisa->last();
        s.btnOK->click();
        return int(QDialog::Accepted);
    });
    // Ctrl+P searches: the print would have previewed instead.
    form.activateWindow();
    // Qt delivers a shortcut only to the active window, so the key press has to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(captions, QStringList({"Falte selecionar um item da pesquisa.", "Falta digitar o texto a ser pesquisado.",
                                     "Nenhum registro encontrado!", "Pesquisa lote.",
                                     "Pesquisa lote. - 2 registro(s) encontrado(s)."}));
    // The form now lists the chosen batch alone, not all three with the cursor on it.
    ASSERT_EQ(form.dataset()->recordCount(), 1);
    EXPECT_EQ(form.dataset()->value("Id_lote_exame").toInt(), 2);
    EXPECT_EQ(form.tag, 0);
}

TEST_F(BatchesTest, ThePrintListsEveryBatchWithItsDistricts)
{
    lote(1, "L-100", "BIOLAB");
    lote(2, "L-200", "OUTRO", 2);
    exec("INSERT INTO lote_exame_distrito VALUES (1, 1000)");
    exec("INSERT INTO lote_exame_distrito VALUES (1, 2000)");
    TfrmLoteExameRealatorio rel(db());
    const report::Document doc = rel.QuickRep1().run();
    // Has to be an ASSERT: taking the first page of an empty document would be invalid.
    ASSERT_EQ(doc.pageCount(), 1);
    const report::Page &p = doc.pages.first();
    EXPECT_TRUE(p.hasText("L-100"));
    EXPECT_TRUE(p.hasText("L-200"));
    // The rows above hold district numbers; the print gives the names.
    EXPECT_TRUE(p.hasText("D. S. QUINELO"));
    EXPECT_TRUE(p.hasText("D. S. VALDOREL"));
    EXPECT_TRUE(p.hasText("01/01/2030"));
    // Only L-200 was made with method 2, so this text comes from the second batch.
    EXPECT_TRUE(p.hasText("RIFI"));
}

// ---------------------------------------------------------------- 635

class PostResultTest : public test::LabFixture {
protected:
    // Types and saves one entry. The save's result is left to the caller, which may pass an empty
    // name on purpose to see it refused.
    void novo(TfrmInformacaoPosResultado &form, const QString &nome, const QString &descricao)
    {
        ASSERT_TRUE(form.acoes->trigger(A::Novo));
        form.dbeNome->setText(nome);
        form.dbeDescricao->setText(descricao);
        form.acoes->trigger(A::Gravar);
    }
};

TEST_F(PostResultTest, NumbersFromOneAndRefusesAKnownDescription)
{
    TfrmInformacaoPosResultado form;
    form.show();
    novo(form, "OBITO", "Animal veio a óbito");
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(count("SELECT Id_informacaoPosResultado FROM InformacaoPosResultado WHERE Nome = 'OBITO'"
                    " AND ind_inativo = 'NAO' AND Inserido_Por = 77"),
              1);
    EXPECT_EQ(form.dataset()->recordCount(), 1);
    // The name typed here is the first entry's description, and that alone is enough for a
    // refusal, though no entry has this name.
    novo(form, "Animal veio a óbito", "outra");
    EXPECT_EQ(dialogs->last(), "Já existe um usuário cadastrado com este nome.");
    form.acoes->trigger(A::Cancelar);
    novo(form, "", "x");
    EXPECT_EQ(dialogs->last(), "Falta informar o nome.");
    form.acoes->trigger(A::Cancelar);
    novo(form, "FUGA", "Animal fugiu");
    // The two refused entries used up no number: the next one saved after 1 is 2.
    EXPECT_EQ(scalar("SELECT Id_informacaoPosResultado FROM InformacaoPosResultado WHERE Nome = 'FUGA'").toInt(), 2);
}

TEST_F(PostResultTest, ToolBarFollowsTheList)
{
    TfrmInformacaoPosResultado form;
    form.show();
    EXPECT_EQ(test::enabledDataActions(*form.acoes), QStringList({"Novo", "Alterar", "Atualizar"}));
    form.acoes->trigger(A::Alterar);
    EXPECT_FALSE(form.dataset()->isEditing());
    novo(form, "OBITO", "Animal veio a óbito");
    // With a single row there is nowhere to move, so "Excluir" appears but none of the moves do.
    EXPECT_EQ(test::enabledDataActions(*form.acoes), QStringList({"Novo", "Alterar", "Excluir", "Atualizar"}));
}

TEST_F(PostResultTest, KeepsARowAnExamUsesAndDeletesOthers)
{
    exec("INSERT INTO InformacaoPosResultado (Id_informacaoPosResultado, Nome, Descricao, ind_inativo) VALUES (1, 'A', 'a', 'NAO')");
    // Marked 'SIM' so that the check box tells the two rows apart after the move to the last.
    exec("INSERT INTO InformacaoPosResultado (Id_informacaoPosResultado, Nome, Descricao, ind_inativo) VALUES (2, 'B', 'b', 'SIM')");
    exec("INSERT INTO exame (Id_exame, Id_informacaoPosResultado) VALUES (40, 1)");
    TfrmInformacaoPosResultado form;
    form.show();
    // The form opens on row 1, which exam 40 uses, so the deletion is refused without a question.
    form.acoes->trigger(A::Excluir);
    EXPECT_EQ(dialogs->last(), "Reste registro está sendo usado na amostra de exame: 40");
    EXPECT_EQ(count("SELECT count(*) FROM InformacaoPosResultado"), 2);
    form.acoes->trigger(A::Ultimo);
    EXPECT_TRUE(form.dbcDesabilitado->isChecked());
    dialogs->answer(ui::Yes);
    form.acoes->trigger(A::Excluir);
    EXPECT_EQ(test::nth(dialogs->texts(), 1), "Você esta preste a deletar definitivamento o registro: 2\r deseje continuar?");
    EXPECT_EQ(count("SELECT count(*) FROM InformacaoPosResultado"), 1);
}

// After a failed insert the table stays empty and the form is still adding the entry, so the user
// can try again or cancel.
TEST_F(PostResultTest, AFailedApplyRollsBack)
{
    falharEm("InformacaoPosResultado", "INSERT");
    TfrmInformacaoPosResultado form;
    form.show();
    novo(form, "OBITO", "óbito");
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Error);
    EXPECT_EQ(form.dataset()->state(), shell::CachedDataset::Insert);
    EXPECT_EQ(count("SELECT count(*) FROM InformacaoPosResultado"), 0);
}

} // namespace
