// "634 - Gerenciamento de resultados": result types, methods, materials, the
// decision grid and its print, the district configuration and the
// technical responsible.
#include "laboratory/GerenciamentoResultado.h"
#include "laboratory/LabReports.h"
#include "shell/Register.h"
#include "tests/laboratory/LabFixture.h"
#include "tests/support/TypedCase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace murva;
using namespace murva::laboratory;

namespace {

// Drives the form that manages result types, methods, materials, the decision grid, the district
// settings and the responsible technician. A method has an ordered list of result types, and the
// grid crosses the lists of two methods to give each pair of results a final one. The helpers
// write rows straight to the tables before a test builds the form, which reads them when it loads.
// The tests then fill the widgets, click, and compare the messages in dialogs and the rows left in
// the tables.
class ResultConfigTest : public test::LabFixture {
protected:
    void tipo(int id, const QString &nome, const QString &descricao = "X")
    {
        exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (:i, :n, :d)",
             {{"i", id}, {"n", nome}, {"d", descricao}});
    }
    // The place in tipos becomes ordem, counted from 1: {3, 1, 2} gives type 3 the order 1, type 1
    // the order 2 and type 2 the order 3. An empty list makes a method with no results.
    void metodo(int id, const QString &nome, const QList<int> &tipos)
    {
        exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome, descricao) VALUES (:i, :n, :d)",
             {{"i", id}, {"n", nome}, {"d", "Método " + nome}});
        for (int i = 0; i < tipos.size(); ++i)
            exec("INSERT INTO Tipo_resultado_tipo_metodo_exame (Id_Tipo_resultado, id_tipo_metodo_exame, ordem)"
                 " VALUES (:t, :m, :o)",
                 {{"t", tipos.at(i)}, {"m", id}, {"o", i + 1}});
    }
    // Results are stored by name, such as PO, and not by the id of a type. The final one need not
    // belong to either method.
    void decisao(int id, int m1, const QString &r1, int m2, const QString &r2, const QString &final)
    {
        exec("INSERT INTO resultado_exame (id_resultado_exame, id_tipo_metodo_exame_1, resultado_1,"
             " id_tipo_metodo_exame_2, resultado_2, resultado_final) VALUES (:i, :a, :r1, :b, :r2, :f)",
             {{"i", id}, {"a", m1}, {"r1", r1}, {"b", m2}, {"r2", r2}, {"f", final}});
    }
    // The text must match in full, including case. A failed ASSERT leaves only this helper: the
    // test goes on with the combo unchanged, but is marked as failed.
    void escolher(QComboBox *c, const QString &text)
    {
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
    }
    // Choosing the two methods is not enough; the grid is filled only by the click, which also
    // fixes the pair that will be saved.
    void carregar(TfrmGerenciamentoResultado &form, const QString &m1, const QString &m2)
    {
        escolher(form.cbxMetodo1, m1);
        escolher(form.cbxMetodo2, m2);
        form.btnCarregar->click();
    }
    // A QTableWidget may hold no item for a cell, and that reads as empty here.
    QString cell(TfrmGerenciamentoResultado &form, int r, int c)
    {
        auto *item = form.stgPrincipal->item(r, c);
        return item ? item->text() : QString();
    }
    // Types the final result of row r into the grid's editor, as a user does.
    void setCell(TfrmGerenciamentoResultado &form, int r, const QString &text)
    {
        QTableWidgetItem *item = form.stgPrincipal->item(r, 2);
        form.stgPrincipal->setCurrentItem(item);
        form.stgPrincipal->editItem(item);
        // The editor exists only while the cell is being edited, so it has to be looked up after
        // editItem.
        auto *editor = form.stgPrincipal->viewport()->findChild<QLineEdit *>();
        ASSERT_TRUE(editor);
        // Selects the old value so that the typed keys replace it.
        editor->selectAll();
        test::typeKeys(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view takes the text and closes its editor once back in the event loop.
        QCoreApplication::processEvents();
        // processEvents alone does not carry out deferred deletions. Without this call the next
        // setCell could find the old, closed editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(ResultConfigTest, ResultTypesInsertAndChangeWithTheSameChecks)
{
    tipo(1, "PO", "Positivo");
    tipo(2, "NE", "Negativo");
    TfrmGerenciamentoResultado form;
    form.show();
    ASSERT_EQ(form.qryResultado->recordCount(), 2);
    EXPECT_EQ(form.clbResultados->count(), 2);

    struct Case {
        QString nome, descricao, message;
    };
    const QList<Case> refusals = {{"", "X", "Falta preencher o nome do resultado."},
                                  {"IN", " ", "Falta preencher a descrição do resultado."},
                                  {"NE", "Outro", "Já foi cadastrado um resultado com este nome."}};
    for (QPushButton *b : {form.btnInserirResultado, form.btnAlterarResultado}) {
        for (const Case &c : refusals) {
            SCOPED_TRACE(c.message.toStdString());
            dialogs->clear();
            // Moving to a type also fills the two fields from it, so the texts of the case must be
            // set afterwards.
            form.qryResultado->first(); // "PO": another type holds "NE"
            form.edtNomeResultado->setText(c.nome);
            form.edtDescricaoResultado->setText(c.descricao);
            b->click();
            EXPECT_EQ(dialogs->last(), c.message) << b->objectName().toStdString() << c.nome.toStdString();
        }
    }
    EXPECT_EQ(count("SELECT count(*) FROM Tipo_Resultado WHERE nome = 'NE'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Tipo_Resultado WHERE descricao = 'Positivo'"), 1);

    dialogs->clear();
    form.edtNomeResultado->setText("IN");
    form.edtDescricaoResultado->setText("Indeterminado");
    form.btnInserirResultado->click();
    EXPECT_EQ(dialogs->last(), "Operação realisada com sucesso!");
    EXPECT_EQ(scalar("SELECT Id_Tipo_resultado FROM Tipo_Resultado WHERE nome = 'IN'").toInt(), 3);
    // The list of results offered to the methods is read again and shows the new type.
    EXPECT_EQ(form.clbResultados->count(), 3);

    // A type keeps its own name on a change.
    form.qryResultado->first();
    // Only the description is typed; the name PO comes from the current row. The check for a
    // repeated name has to leave out the row being changed, or this would be refused.
    form.edtDescricaoResultado->setText("Reagente");
    dialogs->answer(ui::Yes);
    form.btnAlterarResultado->click();
    EXPECT_EQ(db::trimmed(scalar("SELECT descricao FROM Tipo_Resultado WHERE Id_Tipo_resultado = 1")), "Reagente");
}

TEST_F(ResultConfigTest, AResultTypeInUseCannotBeDeleted)
{
    tipo(1, "PO");
    tipo(2, "NE");
    tipo(3, "NA");
    metodo(1, "ELISA", {1, 2});
    // PO is linked to ELISA and is also a result of this decision, so it is held twice. NA has no
    // link and stands only in the final column.
    decisao(1, 1, "PO", 1, "NE", "NA");
    TfrmGerenciamentoResultado form;
    form.show();
    form.qryResultado->first();
    form.btnExcluirResultado->click();
    EXPECT_EQ(dialogs->last(), "Já existe registro utilizando este tipo de resultado\rEle não pode ser excluído!");
    // Used only as a final value: deletable.
    form.qryResultado->last();
    dialogs->answer(ui::Yes);
    form.btnExcluirResultado->click();
    EXPECT_EQ(count("SELECT count(*) FROM Tipo_Resultado"), 2);
}

TEST_F(ResultConfigTest, MethodsWithTheirResults)
{
    tipo(1, "PO");
    tipo(2, "NE");
    metodo(1, "ELISA", {1});
    TfrmGerenciamentoResultado form;
    form.show();
    form.edtNomeMetodo->setText("ELISA");
    form.edtDescricaoMetodo->setText("d");
    form.btnInserirMetodo->click();
    EXPECT_EQ(dialogs->last(), "O método ELISA já existe.");
    form.edtNomeMetodo->setText("RIFI");
    // Clears the fields and the ticked results, so the name is typed again below and the insertion
    // stops for want of a result.
    form.btnLimparMetodo->click();
    form.edtNomeMetodo->setText("RIFI");
    form.edtDescricaoMetodo->setText("Imunofluorescência");
    form.btnInserirMetodo->click();
    EXPECT_EQ(dialogs->last(), "Falta selecionar algum tipo de resultado para este método!");
    // Ticks both types at once, which gives the new method its two link rows.
    form.chkSelecionarResultados->setChecked(true);
    form.btnInserirMetodo->click();
    EXPECT_EQ(count("SELECT count(*) FROM Tipo_resultado_tipo_metodo_exame WHERE id_tipo_metodo_exame = 2"), 2);
    // After the insertion the new method is the current one.
    EXPECT_EQ(form.qryMetodo->value("id_tipo_metodo_exame").toInt(), 2);

    // Moving to a method checks exactly its results; a change rewrites them.
    form.qryMetodo->first();
    EXPECT_EQ(form.clbResultados->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(form.clbResultados->item(1)->checkState(), Qt::Unchecked);
    form.clbResultados->item(1)->setCheckState(Qt::Checked);
    form.clbResultados->item(0)->setCheckState(Qt::Unchecked);
    form.btnAlterarMetodo->click();
    // The link to type 1 is gone and type 2 has taken its place: the change replaces the links and
    // does not add to them.
    EXPECT_EQ(scalar("SELECT Id_Tipo_resultado FROM Tipo_resultado_tipo_metodo_exame WHERE id_tipo_metodo_exame = 1")
                  .toInt(),
              2);
}

TEST_F(ResultConfigTest, DeletionGuards)
{
    tipo(1, "PO");
    metodo(1, "ELISA", {1});
    metodo(2, "RIFI", {1});
    metodo(3, "TR", {1});
    decisao(1, 2, "PO", 2, "PO", "PO");
    exec("INSERT INTO lote_exame (Id_lote_exame, Numero_lote, id_tipo_metodo_exame) VALUES (1, 'L1', 1)");
    exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome, descricao) VALUES (1, 'SORO', 's')");
    exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome, descricao) VALUES (2, 'PAPEL', 'p')");
    // The values go in by column position: method 3, material 1, district 1000. This row holds the
    // material SORO but does not hold the method TR.
    exec("INSERT INTO tipo_metodo_exame_tipo_amostra VALUES (3, 1, 1000)");
    TfrmGerenciamentoResultado form;
    form.show();
    // Each method shows one case: ELISA is held by a lot, RIFI by a decision, and TR by neither.
    form.qryMetodo->locate("id_tipo_metodo_exame", 1);
    form.btnExcluirMetodo->click();
    EXPECT_EQ(dialogs->last(), "Existe lote de exames utilizando este método. O registro não poderá ser excluído.");
    form.qryMetodo->locate("id_tipo_metodo_exame", 2);
    form.btnExcluirMetodo->click();
    EXPECT_EQ(dialogs->last(), "Já houve digitação para este método. O registro não poderá ser excluído.");
    EXPECT_EQ(count("SELECT count(*) FROM tipo_metodo_exame"), 3);

    // SORO is refused while the district row of TR uses it. Deleting TR below takes that row away,
    // and the same material can then be deleted.
    ASSERT_TRUE(form.qryMaterial->locate("id_tipo_amostra", 1));
    form.btnExcluirMaterial->click();
    EXPECT_EQ(dialogs->last(), "O registro não pode ser excluído, pois está sendo usado!");

    // A method free of both goes with its links and district rows, at once.
    form.qryMetodo->locate("id_tipo_metodo_exame", 3);
    dialogs->answer(ui::Yes);
    form.btnExcluirMetodo->click();
    EXPECT_EQ(dialogs->last(), "Registro excluído com sucesso!");
    EXPECT_EQ(count("SELECT count(*) FROM tipo_metodo_exame_tipo_amostra"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Tipo_resultado_tipo_metodo_exame WHERE id_tipo_metodo_exame = 3"), 0);
    ASSERT_TRUE(form.qryMaterial->locate("id_tipo_amostra", 1));
    dialogs->answer(ui::Yes);
    form.btnExcluirMaterial->click();
    EXPECT_EQ(count("SELECT count(*) FROM tipo_amostra"), 1);
}

TEST_F(ResultConfigTest, GridOfAMethodWithoutResultsIsTheHeaderOnly)
{
    tipo(1, "PO");
    metodo(1, "ELISA", {1});
    metodo(2, "VAZIO", {});
    decisao(1, 1, "PO", 2, "PO", "PO");
    TfrmGerenciamentoResultado form;
    form.show();
    carregar(form, "ELISA", "VAZIO");
    // The rows are the header plus one for each pair of results: 1 x 0 + 1 = 1.
    EXPECT_EQ(form.stgPrincipal->rowCount(), 1);
    EXPECT_EQ(cell(form, 0, 0), "Result. ELISA");
    EXPECT_EQ(cell(form, 0, 1), "Result. VAZIO");
    EXPECT_EQ(cell(form, 0, 2), "Resultado final");
    // Saving replaces the decisions of the loaded pair. This grid has no rows to write, so the
    // stored decision is removed and nothing takes its place.
    form.btnGravarCombinacao->click();
    EXPECT_EQ(count("SELECT count(*) FROM resultado_exame"), 0);
}

TEST_F(ResultConfigTest, GridNeverLoadedStopsAtItsFirstRow)
{
    tipo(1, "PO");
    metodo(1, "ELISA", {1});
    decisao(1, 1, "PO", 1, "PO", "PO");
    TfrmGerenciamentoResultado form;
    form.show();
    form.btnGravarCombinacao->click();
    // A grid that was never loaded has a row with blank cells, so the two results in the message
    // are empty. The check stops before anything is removed and the stored decision stays, unlike
    // with a loaded grid that has only its header.
    EXPECT_EQ(dialogs->last(), "Falta preecher o resultado da combinação:  e ");
    EXPECT_EQ(count("SELECT count(*) FROM resultado_exame"), 1);
}

TEST_F(ResultConfigTest, GridSavesThePairItWasLoadedFor)
{
    tipo(1, "PO");
    tipo(2, "NE");
    tipo(3, "IN");
    metodo(1, "A", {2, 1}); // written NE, PO: not the names' order
    metodo(2, "B", {1});
    metodo(3, "C", {1});
    metodo(4, "D", {1});
    decisao(1, 1, "PO", 2, "PO", "PO");
    decisao(2, 3, "PO", 4, "PO", "NE");
    // A method whose results were written out of their names' order.
    metodo(5, "E", {3, 1, 2});
    TfrmGerenciamentoResultado form;
    form.show();
    carregar(form, "E", "B");
    // Three results of E by one of B, plus the header, make 4 rows. They follow ordem and not the
    // names, which would give IN, NE, PO.
    ASSERT_EQ(form.stgPrincipal->rowCount(), 4);
    EXPECT_EQ((QStringList{cell(form, 1, 0), cell(form, 2, 0), cell(form, 3, 0)}), (QStringList{"IN", "PO", "NE"}));
    carregar(form, "A", "B");
    ASSERT_EQ(form.stgPrincipal->rowCount(), 3);
    EXPECT_EQ(cell(form, 1, 0), "NE"); // first method outer
    EXPECT_EQ(cell(form, 2, 0), "PO");
    // The pair PO and PO shows its stored decision. NE and PO has none yet, so its cell is empty.
    EXPECT_EQ(cell(form, 2, 2), "PO");
    EXPECT_TRUE(cell(form, 1, 2).isEmpty());

    setCell(form, 1, "XX");
    form.btnGravarCombinacao->click();
    EXPECT_EQ(dialogs->last(), "O valor de resultado \"XX\" não é valido.");
    setCell(form, 1, "in"); // a code of no linked result is a valid final value; typed case folds
    // NA is accepted although this test has no type of that name, while XX was refused.
    setCell(form, 2, "NA");
    // The combos change after the grid was loaded. Saving must still write to A and B; if it read
    // the combos it would put these rows over the decision of C and D.
    escolher(form.cbxMetodo1, "C");
    escolher(form.cbxMetodo2, "D");
    dialogs->clear();
    form.btnGravarCombinacao->click();
    // A successful save of the grid shows no message, so an empty list of dialogs is the sign of
    // success.
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(db::trimmed(scalar("SELECT resultado_final FROM resultado_exame WHERE id_tipo_metodo_exame_1 = 1"
                                 " AND id_tipo_metodo_exame_2 = 2 AND resultado_1 = 'NE'")),
              "IN");
    EXPECT_EQ(db::trimmed(scalar("SELECT resultado_final FROM resultado_exame WHERE id_tipo_metodo_exame_1 = 1"
                                 " AND resultado_1 = 'PO'")),
              "NA");
    EXPECT_EQ(count("SELECT count(*) FROM resultado_exame WHERE id_tipo_metodo_exame_1 = 3 AND id_tipo_metodo_exame_2 = 4"
                    " AND resultado_final = 'NE'"),
              1);
    // Two rows of A and B plus the untouched one of C and D: the old PO row was replaced and not
    // repeated.
    EXPECT_EQ(count("SELECT count(*) FROM resultado_exame"), 3);

    // The print groups the rows by method pair.
    TfrmRelCombinacaoResultado rel(db());
    const report::Document doc = rel.QuickRep1().run();
    ASSERT_GE(doc.pageCount(), 1);
    EXPECT_TRUE(doc.pages.first().hasText("Combinação: A + B"));
    EXPECT_TRUE(doc.pages.first().hasText("Combinação: C + D"));
    // This text is the description written by the metodo helper, so the print also carries the
    // descriptions of the methods.
    EXPECT_TRUE(doc.pages.last().hasText("Método A"));
}

TEST_F(ResultConfigTest, DistrictConfiguration)
{
    metodo(1, "ELISA", {});
    metodo(2, "RIFI", {});
    exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome, descricao) VALUES (1, 'SORO', 's')");
    exec("INSERT INTO digita_result_distrito (id_digita_result_distrito, numdistrito) VALUES (4, 3000)");
    exec("INSERT INTO tipo_metodo_exame_tipo_amostra VALUES (2, 1, 3000)");
    TfrmGerenciamentoResultado form;
    form.show();
    form.btnGravarConfiguracao->click();
    EXPECT_EQ(dialogs->last(), "Falta selecionar o distrito.");
    escolher(form.cbxDistrito, "3000 - D. S. LESTE");
    // District 3000 already has the typing permission, but the box is ticked only after a material
    // is chosen as well.
    EXPECT_FALSE(form.chkDigitacao->isChecked());
    form.btnGravarConfiguracao->click();
    EXPECT_EQ(dialogs->last(), "Falta selecionar o material biológico.");
    EXPECT_EQ(count("SELECT count(*) FROM digita_result_distrito"), 1);

    escolher(form.cbxMaterial, "1 - SORO");
    EXPECT_TRUE(form.chkDigitacao->isChecked());
    EXPECT_EQ(form.lblMetodos->text(), "Método para \"1 - SORO\"");
    ASSERT_EQ(form.clbMetodos->count(), 2);
    // RIFI is ticked because of the stored row for method 2, material 1 and district 3000.
    EXPECT_EQ(form.clbMetodos->item(1)->checkState(), Qt::Checked);

    // A failure on the methods leaves the typing permission as it was.
    falharEm("tipo_metodo_exame_tipo_amostra", "INSERT");
    form.chkDigitacao->setChecked(false);
    form.clbMetodos->item(0)->setCheckState(Qt::Checked);
    form.btnGravarConfiguracao->click();
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Error);
    EXPECT_EQ(count("SELECT count(*) FROM digita_result_distrito WHERE numdistrito = 3000"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM tipo_metodo_exame_tipo_amostra"), 1);
}

TEST_F(ResultConfigTest, DistrictConfigurationSaves)
{
    metodo(1, "ELISA", {});
    metodo(2, "RIFI", {});
    exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome, descricao) VALUES (1, 'SORO', 's')");
    TfrmGerenciamentoResultado form;
    form.show();
    // The number of this district is 0, so a zero must not be taken as no district chosen.
    escolher(form.cbxDistrito, "0000 - NAVU CENTRAL / CCZ");
    escolher(form.cbxMaterial, "1 - SORO");
    form.chkDigitacao->setChecked(true);
    // Ticks both methods, which gives two rows for this district and material.
    form.chkSelecionarMetodos->setChecked(true);
    form.btnGravarConfiguracao->click();
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!\rUsuário:MARIA");
    EXPECT_EQ(count("SELECT count(*) FROM digita_result_distrito WHERE numdistrito = 0"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM tipo_metodo_exame_tipo_amostra WHERE numDistrito = 0 AND id_tipo_amostra = 1"), 2);
}

TEST_F(ResultConfigTest, SalvarWithNobodyChosenMakesTheFirstTechnicianResponsible)
{
    exec("INSERT INTO conselho (Id_conselho, Nome) VALUES (1, 'CRMV')");
    // BRUNO and ANA have district 0, a council and a council code. CARLA has neither council nor
    // code, and DORA has no council and is of district 1000, so neither of them is offered
    // although both are marked SIM.
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, Nome, Id_conselho, CodigoConselho, ResponsavelTecnico)"
         " VALUES (10, 0, 'BRUNO', 1, '123', 'SIM')");
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, Nome, Id_conselho, CodigoConselho, ResponsavelTecnico)"
         " VALUES (11, 0, 'ANA', 1, '456', 'NAO')");
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, Nome, ResponsavelTecnico) VALUES (12, 0, 'CARLA', 'SIM')");
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, Nome, CodigoConselho, ResponsavelTecnico)"
         " VALUES (13, 1000, 'DORA', '789', 'SIM')");
    TfrmGerenciamentoResultado form;
    form.show();
    EXPECT_EQ(form.lblNome->text(), "BRUNO");
    EXPECT_EQ(form.lblConselho->text(), "CRMV");
    // Nobody was chosen, so the save takes the first technician by name: ANA, number 11, replaces
    // BRUNO, who was shown until now.
    form.btnSalvar->click();
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso.");
    EXPECT_EQ(form.lblCodigo->text(), "11");
    EXPECT_EQ(form.lblRegistro->text(), "456");
    EXPECT_EQ(db::trimmed(scalar("SELECT ResponsavelTecnico FROM qe701006 WHERE cdauxsan = 10")), "NAO");
    // Only BRUNO loses the mark. CARLA and DORA are outside the technicians handled here and keep
    // their SIM.
    EXPECT_EQ(db::trimmed(scalar("SELECT ResponsavelTecnico FROM qe701006 WHERE cdauxsan = 12")), "SIM");
    EXPECT_EQ(db::trimmed(scalar("SELECT ResponsavelTecnico FROM qe701006 WHERE cdauxsan = 13")), "SIM");
}

} // namespace
