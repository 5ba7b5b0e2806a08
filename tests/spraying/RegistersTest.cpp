/*
 * Exercises the two audited registers, spraying categories and incidents, through their tool bar
 * actions, together with the category search dialog and the printed category list. A test triggers
 * Novo or Alterar, types into the fields and triggers Gravar, then compares the last box shown
 * with the rows in the database. A refused save leaves the row pending, so several tests correct
 * it and save again without starting over. Answers to questions are queued before the action that
 * asks them, because the question comes up while the action is still running.
 */
#include "platform/db/Failure.h"
#include "platform/ui/ShowDbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataActionList.h"
#include "shell/Context.h"
#include "spraying/CategoriaBorrifacao.h"
#include "spraying/Intercorrencia.h"
#include "tests/spraying/Fixture.h"
#include "tests/support/Pages.h"
#include "tests/support/Actions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace murva;
using namespace murva::spraying;

namespace {
class Registros : public test::SprayingFixture {
protected:
    void SetUp() override
    {
        SprayingFixture::SetUp();
        // Categories are emptied so that numbering starts from 1. The incidents of the base
        // fixture stay, and tests that need none delete them themselves.
        exec("DELETE FROM Borrifacao_Categoria");
    }
};
} // namespace

TEST_F(Registros, TheFirstCategoryIsOneAndActiveAndTheAuditComesFromTheServer)
{
    TfrmCategoriaBorrifacao f;
    f.show();
    f.acoes->trigger(ui::DataActionList::Novo);
    EXPECT_TRUE(f.dbcAtivacao->isChecked()) << "a new category starts active";
    // The refused save keeps the new row in editing, so the name typed next goes into that same
    // row and no second Novo is needed.
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->last(), "Falta preencher o nome!");
    EXPECT_EQ(count("SELECT count(*) FROM Borrifacao_Categoria"), 0);

    f.dbeNome->setText("CASTRACAO");
    f.dbmDescricao->setPlainText("Casas de cães castrados");
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(scalar("SELECT id_Borrifacao_Categoria FROM Borrifacao_Categoria").toInt(), 1);
    EXPECT_EQ(scalar("SELECT ind_ativacao FROM Borrifacao_Categoria").toString(), "ATIVO");
    // The test types neither user nor time: the save itself must fill both columns.
    EXPECT_EQ(scalar("SELECT inseridoPor FROM Borrifacao_Categoria").toInt(), 77);
    EXPECT_FALSE(scalar("SELECT inseridoEm FROM Borrifacao_Categoria").isNull());

    // A second one, cleared before saving, then changed.
    f.acoes->trigger(ui::DataActionList::Novo);
    f.dbeNome->setText("CANIL");
    // A new category starts checked, so it has to be unchecked to be stored as "INATIVO".
    f.dbcAtivacao->setChecked(false);
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(scalar("SELECT ind_ativacao FROM Borrifacao_Categoria WHERE id_Borrifacao_Categoria = 2").toString(),
              "INATIVO");
    // The category just saved is still the current row, so Alterar acts on category 2 without a
    // search.
    f.acoes->trigger(ui::DataActionList::Alterar);
    f.dbeNome->setText("CANIL MUNICIPAL");
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(scalar("SELECT nome FROM Borrifacao_Categoria WHERE id_Borrifacao_Categoria = 2").toString(),
              "CANIL MUNICIPAL");
    EXPECT_EQ(scalar("SELECT ModificadoPor FROM Borrifacao_Categoria WHERE id_Borrifacao_Categoria = 2").toInt(), 77);

    // Excluir always refuses a saved category.
    dialogs->clear();
    f.acoes->trigger(ui::DataActionList::Excluir);
    EXPECT_EQ(dialogs->last(), "O registro não pode ser excluído.\rExiste animal neste grupo.");
    EXPECT_EQ(count("SELECT count(*) FROM Borrifacao_Categoria"), 2);
}

// Both registers' tool bars follow their list: open with no row, "Alterar"
// is offered and finds nothing to change; "Excluir" and the moves need a row.
TEST_F(Registros, ToolBarsFollowTheirList)
{
    // The base fixture brings incidents; without this the two lists would not both open empty.
    exec("DELETE FROM intercorrencia");
    TfrmCategoriaBorrifacao categorias;
    TfrmIntercorrencia intercorrencias;
    // The list's type is written out because the two addresses have different pointer types, from
    // which a braced list cannot deduce a common one.
    for (TfrmRegistroAuditado *f : std::initializer_list<TfrmRegistroAuditado *>{&categorias, &intercorrencias}) {
        SCOPED_TRACE(f->metaObject()->className());
        f->show();
        EXPECT_EQ(test::enabledDataActions(*f->acoes), QStringList({"Novo", "Alterar", "Atualizar"}));
        f->acoes->trigger(ui::DataActionList::Alterar);
        EXPECT_FALSE(f->dataset()->isEditing());
        f->acoes->trigger(ui::DataActionList::Novo);
        // While a row is being edited, saving and cancelling are the sole actions offered; the
        // rest return when the edit ends.
        EXPECT_EQ(test::enabledDataActions(*f->acoes), QStringList({"Gravar", "Cancelar"}));
    }
}

TEST_F(Registros, CtrlPSearchesAndTheSearchFindsNamesByPrefixAndCodesExactly)
{
    // The rows separate the search rules. "CAS" starts CASA and CASTRACAO but is only inside
    // ESCOLA CASA, so two names match. Code 1 is also the first digit of 12, so a prefix match on
    // codes would return two rows instead of one.
    exec("INSERT INTO Borrifacao_Categoria (id_Borrifacao_Categoria, nome, ind_ativacao) VALUES "
         "(1, 'CASA', 'ATIVO'), (2, 'CASTRACAO', 'ATIVO'), (3, 'ESCOLA CASA', 'ATIVO'), (12, 'PRACA', 'ATIVO')");
    TfrmCategoriaBorrifacao f;
    f.show();
    QStringList abertos;
    int escolhido = 0;
    // The handler plays the user inside the search dialog and runs during the key press below. It
    // captures the test's locals by reference, so they must outlive the form's use of it.
    onModal([&](QDialog &d) {
        abertos << QString::fromLatin1(d.metaObject()->className());
        auto *c = qobject_cast<TfrmConsultaBorrifacaoCategoria *>(&d);
        if (!c)
            return int(QDialog::Rejected);
        // Entry 1 of the list searches by name and entry 0 by code.
        c->cbbSelecione->setCurrentIndex(1);
        c->edtTexto->setText("CAS");
        c->Localizar();
        EXPECT_EQ(c->qryConsulta->recordCount(), 2) << "names that start with the text";
        c->cbbSelecione->setCurrentIndex(0);
        c->edtTexto->setText("1");
        c->Localizar();
        EXPECT_EQ(c->qryConsulta->recordCount(), 1) << "only the exact code";
        // The code search needs a number, so "x" is answered with a message.
        c->edtTexto->setText("x");
        c->Localizar();
        EXPECT_EQ(dialogs->last(), "Verifique se o campo selecionado e o texto estão preenchidos corretamente.");
        c->edtTexto->setText("12");
        c->Localizar();
        // The chosen code is read while the search still stands on its row, before the dialog is
        // left.
        escolhido = c->qryConsulta->value("id_Borrifacao_Categoria").toInt();
        c->Sair();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(f.acoes->runKey(QKeySequence(Qt::CTRL | Qt::Key_P)));
    EXPECT_EQ(abertos, QStringList{"murva::spraying::TfrmConsultaBorrifacaoCategoria"});
    EXPECT_EQ(escolhido, 12);
    ASSERT_EQ(f.dataset()->recordCount(), 1) << "the register shows the chosen row alone";
    EXPECT_EQ(f.dbeNome->text(), "PRACA");
    // Atualizar drops the search's restriction and brings back all four categories.
    f.acoes->trigger(ui::DataActionList::Atualizar);
    EXPECT_EQ(f.dataset()->recordCount(), 4);
}

TEST_F(Registros, IncidentsCheckNameThenStatusAndAreNumberedFromOne)
{
    exec("DELETE FROM intercorrencia");
    TfrmIntercorrencia f;
    f.show();
    f.acoes->trigger(ui::DataActionList::Novo);
    // Name and status are both missing here, and the name is reported first. With the name filled
    // in, the same pending row is then stopped by its status.
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->last(), "Falta preencher o nome da intercorrência.");
    f.dbeNome->setText("CHUVA");
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->last(), "Falta informar o status.");
    EXPECT_EQ(count("SELECT count(*) FROM intercorrencia"), 0);
    f.dbcStatus->setCurrentIndex(0);
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso.");
    // The success box is of the confirmation kind but offers just Ok, so there is no choice to
    // queue an answer for.
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Confirmation);
    EXPECT_EQ(dialogs->shown().last().buttons, ui::Buttons(ui::Ok));
    f.acoes->trigger(ui::DataActionList::Novo);
    f.dbeNome->setText("GREVE");
    f.dbcStatus->setCurrentIndex(1);
    f.acoes->trigger(ui::DataActionList::Gravar);
    // Numbers follow the order of saving in the emptied table: CHUVA gets 1 and GREVE gets 2.
    EXPECT_EQ(scalar("SELECT nome_intercorrencia FROM intercorrencia WHERE id_intercorrencia = 1").toString(), "CHUVA");
    EXPECT_EQ(scalar("SELECT status FROM intercorrencia WHERE id_intercorrencia = 2").toString(), "INATIVO");
    EXPECT_EQ(scalar("SELECT inserido_por FROM intercorrencia WHERE id_intercorrencia = 2").toInt(), 77);
}

TEST_F(Registros, AnIncidentInUseIsRefusedAndAnUnusedOneIsDeletedAfterTheQuestion)
{
    boletim(1); // uses incident 1
    TfrmIntercorrencia f;
    f.show();
    ASSERT_EQ(f.dataset()->recordCount(), 2);
    // The row to delete is chosen by its key, so the test does not depend on the order of the
    // list.
    f.dataset()->locate("id_intercorrencia", 1);
    f.acoes->trigger(ui::DataActionList::Excluir);
    EXPECT_EQ(dialogs->last(), "O registro não pode ser excluído pois já esta sendo usando em um boletim.");
    f.dataset()->locate("id_intercorrencia", 2);
    // Answering No must leave both incidents in place; the same row is then deleted with Yes.
    dialogs->answer(ui::No);
    f.acoes->trigger(ui::DataActionList::Excluir);
    EXPECT_EQ(count("SELECT count(*) FROM intercorrencia"), 2);
    dialogs->answer(ui::Yes);
    f.acoes->trigger(ui::DataActionList::Excluir);
    EXPECT_EQ(dialogs->last(), "Registro excluído com sucesso.");
    EXPECT_EQ(count("SELECT count(*) FROM intercorrencia"), 1);
    EXPECT_EQ(f.dataset()->recordCount(), 1) << "the grid reloads";
}

TEST_F(Registros, AFailedIncidentSaveRollsBackAndKeepsTheRow)
{
    TfrmIntercorrencia f;
    f.show();
    f.acoes->trigger(ui::DataActionList::Novo);
    f.dbeNome->setText("NOVA");
    f.dbcStatus->setCurrentIndex(0);
    // The table's key is taken from under the save: the insert fails.
    db::executeDirect(db(), "ALTER TABLE intercorrencia RENAME TO intercorrencia_fora");
    // Everything typed is valid, so the checks pass and the save fails on reaching the renamed
    // table.
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->last(), "Erro ao tentar gravar.");
    // The box's text stays general and the cause goes into its details. Only their beginning is
    // compared, so more may follow.
    EXPECT_TRUE(dialogs->shown().last().details.startsWith(
        "Tabela não encontrada no banco de dados; reinstale ou contate o administrador."));
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Error);
    EXPECT_TRUE(f.dataset()->isEditing()) << "the pending row stays on the screen";
    EXPECT_EQ(f.dbeNome->text(), "NOVA");
    // A transaction left open would still hold the connection, and the statements below would run
    // inside it.
    EXPECT_FALSE(db::Transaction::isOpenOn(db().connectionName()));
    // The table gets its name back before the count, which could not read it otherwise. The two
    // rows are the fixture's own.
    db::executeDirect(db(), "ALTER TABLE intercorrencia_fora RENAME TO intercorrencia");
    EXPECT_EQ(count("SELECT count(*) FROM intercorrencia"), 2) << "nothing written";
}

TEST_F(Registros, TheCategoryListPrintsEachCategoryWithItsActivation)
{
    // The second category has no description, which must not keep its line from being printed.
    exec("INSERT INTO Borrifacao_Categoria (id_Borrifacao_Categoria, nome, descricao, ind_ativacao) VALUES "
         "(1, 'CASTRACAO', 'Casas de caes castrados', 'ATIVO'), (2, 'CANIL', NULL, 'INATIVO')");
    const report::Document d = relBarrifacaoCategoria(db())->run();
    // A single page is required before going on, since the texts are read from one page.
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_EQ(d.orientation, QPageLayout::Portrait);
    const QStringList t = test::page(d).texts();
    // Each entry must equal a whole printed text, not a part of one. Code, name and activation are
    // printed as one text: code 2, CANIL and INATIVO give "2 - CANIL(INATIVO)".
    for (const char *fixo : {"MURva - Sistema Murvino", "REL:0000", "CALDRINA", "Relação de Distritos Sanitários",
                             "Código / Nome:", "Descrição", "1 - CASTRACAO(ATIVO)", "Casas de caes castrados",
                             "2 - CANIL(INATIVO)"}) {
        SCOPED_TRACE(fixo);
        EXPECT_TRUE(t.contains(QString::fromUtf8(fixo))) << t.join("|").toStdString();
    }
}
