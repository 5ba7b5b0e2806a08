/*
 * Drives the profile screen TfrmPerfil and the shell::perfil write functions against the fixture's
 * database, then reads back the widgets, the recorded dialogs and the stored rows. The list's
 * current row decides which profile a change, deletion, grant or try-out acts on, so irPara comes
 * before those actions. The forms that can be granted depend on the chosen module, so
 * escolherModulo comes before escolherFormulario. An answer to a question is set before the action
 * that asks it. The last test leaves the screen out and calls the functions it saves through with
 * plain values.
 */
#include "platform/db/Failure.h"
#include "platform/ui/ShowDbError.h"
#include "platform/db/Transaction.h"
#include "shell/MainForm.h"
#include "shell/Perfil.h"
#include "shell/Permissions.h"
#include "tests/shell_users/Fixture.h"
#include "tests/support/Guards.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace murva;
using shell::TfrmPerfil;

namespace {

// Rows a test seeds have to exist before its TfrmPerfil is built: the constructor already loads
// the list, as the rowCount of 2 straight after construction shows further down. That is why the
// helpers take the form by reference and leave its creation to each test.
class Perfil : public test::UsersFixture {
protected:
    // Novo, a name typed, Gravar.
    void criar(TfrmPerfil &f, const QString &nome, bool desabilitado = false)
    {
        // Novo has to come first: it puts the form in insertion, and Gravar then adds a row
        // instead of changing the selected one.
        f.actNovoExecute();
        f.edtNome->setText(nome);
        // The box is touched when a disabled profile is wanted and otherwise left alone, so the
        // ordinary path also tests what an untouched box stores.
        if (desabilitado)
            f.chkDesabilitado->setChecked(true);
        f.actGravarExecute();
    }
    // Moves the profile list to a profile by its name.
    void irPara(TfrmPerfil &f, const QString &nome)
    {
        // Selecting a row loads its fields, and the match is made on what edtNome then shows. The
        // comparison minds case, so the name is given as stored. With two equal names the first
        // row wins.
        for (int r = 0; r < f.rowCount(); ++r) {
            f.setCurrentRow(r);
            if (f.edtNome->text() == nome)
                return;
        }
        // Reached with the cursor on the last row. FAIL ends this helper alone; the calling test
        // runs on, already marked as failed.
        FAIL() << "no profile " << nome.toStdString();
    }
    void escolherModulo(TfrmPerfil &f, int digito)
    {
        // Modules are numbered from 1 and the combo from 0: module 3 is index 2. The handler is
        // called directly because a combo sends no change signal when the index is already the
        // wanted one.
        f.cbxModulos->setCurrentIndex(digito - 1);
        f.ModulosChange();
    }
    void escolherFormulario(TfrmPerfil &f, int codFormulario)
    {
        const int i = f.cbxFormulario->findData(codFormulario);
        // An absent code gives -1, and setting that index would silently clear the selection, so
        // the helper stops here instead.
        ASSERT_GE(i, 0) << codFormulario;
        f.cbxFormulario->setCurrentIndex(i);
    }
    // Counts a profile's rights across all modules, whereas the grid shows those of the chosen
    // module.
    int direitos(int grupo)
    {
        return scalar("select count(*) from UsuarioGrupoFrm where CodUsuarioGrupo = :g", {{"g", grupo}}).toInt();
    }
};

TEST_F(Perfil, NewProfilesTakeTheNextKeyAndAreEnabledUnlessTicked)
{
    // Keys 1 to 6 are free and still the next profiles get 8 and 9: the new key follows the
    // highest one and fills no gap.
    exec("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, ind_inativo) VALUES (7, 'ADMINISTRADOR', 'NAO')");
    TfrmPerfil f(nullptr, db());
    criar(f, "operadores de campo");
    EXPECT_EQ(dialogs.texts(), QStringList{"Registro inserido con sucesso!"});
    EXPECT_EQ(dialogs.shown().last().kind, ui::Kind::Information);
    criar(f, "antigos", true);

    // Ordering by key makes the first row the enabled profile and the second the one saved with
    // the box ticked.
    db::Query q(db(), "select CodUsuarioGrupo, Nome, ind_inativo, InseridoPor, InseridoEm from UsuarioGrupo "
                      "where CodUsuarioGrupo > 7 order by CodUsuarioGrupo");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 8);
    EXPECT_EQ(q.value(1).toString(), "OPERADORES DE CAMPO");
    // Untouched "Desabilitado": enabled, so that the user register offers it.
    EXPECT_EQ(q.value(2).toString(), "NAO");
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_FALSE(q.value(4).isNull());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 9);
    EXPECT_EQ(q.value(2).toString(), "SIM");
    EXPECT_EQ(f.estado(), TfrmPerfil::Estado::Consulta);
    EXPECT_EQ(f.edtCodUsuarioGrupo->text(), "9");
}

// An insertion refuses a blank name, and a name that differs from a stored one in case and outer
// blanks alone. A change is not held to the second rule.
TEST_F(Perfil, NameRulesOnInsertAndChange)
{
    TfrmPerfil f(nullptr, db());
    criar(f, "   ");
    EXPECT_EQ(dialogs.last(), "Falta preencher o nome do perfil!");
    EXPECT_EQ(f.estado(), TfrmPerfil::Estado::Insercao);
    // The refusal left the form in insertion with its text, so the attempt has to be cancelled
    // before the next Novo.
    f.actCancelarExecute();

    criar(f, "DIGITADORES");
    criar(f, "LABORATORIO");
    dialogs.clear();
    criar(f, " digitadores ");
    EXPECT_EQ(dialogs.texts(), QStringList{"Já existe um registro com o mesmo nome!\rOperação cancelada!"});
    // The refused " digitadores " added nothing: the two rows are DIGITADORES and LABORATORIO.
    EXPECT_EQ(scalar("select count(*) from UsuarioGrupo").toInt(), 2);
    f.actCancelarExecute();

    // A change may give a profile the name of another.
    f.actAtualizarExecute();
    irPara(f, "LABORATORIO");
    dialogs.clear();
    f.actAlterarExecute();
    f.edtNome->setText("DIGITADORES");
    f.memDescricao->setPlainText("quem digita");
    f.actGravarExecute();
    EXPECT_EQ(dialogs.texts(), QStringList{"Registro alterado con sucesso!"});
    EXPECT_EQ(scalar("select count(*) from UsuarioGrupo where Nome = 'DIGITADORES'").toInt(), 2);
    // The description finds the changed row, since the name no longer tells the two profiles
    // apart.
    EXPECT_EQ(scalar("select ModificadoPor from UsuarioGrupo where Descricao = 'quem digita'").toInt(), 1);
}

TEST_F(Perfil, AFailedSaveSaysSoAndKeepsTheChange)
{
    exec("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, Descricao, ind_inativo) VALUES (1, 'A', 'igual', 'NAO')");
    exec("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, Descricao, ind_inativo) VALUES (2, 'B', 'outra', 'NAO')");
    // Makes the database itself refuse the save: once B's description becomes 'igual' it collides
    // with A's. The seeded descriptions differ, so the index can be built.
    db::executeDirect(db(), "CREATE UNIQUE INDEX UsuarioGrupo_descricao_test ON UsuarioGrupo (Descricao)");
    TfrmPerfil f(nullptr, db());
    irPara(f, "B");
    f.actAlterarExecute();
    f.memDescricao->setPlainText("igual");
    f.actGravarExecute();
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Erro ao processar operação, tente novamente!\rOperação camcelada!"});
    // The form stays in edition with the typed text, so the user can correct it and save again
    // without retyping.
    EXPECT_EQ(f.estado(), TfrmPerfil::Estado::Edicao);
    EXPECT_EQ(f.memDescricao->toPlainText(), "igual");
    EXPECT_EQ(scalar("select Descricao from UsuarioGrupo where CodUsuarioGrupo = 2").toString(), "outra");
    // The failed write must also end its transaction, because the form goes on using this same
    // connection.
    EXPECT_FALSE(db::Transaction::isOpenOn(tdb.connectionName()));
}

// A profile in use or holding rights is refused without a question; the confirmation is asked of a
// free profile alone.
TEST_F(Perfil, DeletionChecksInOrder)
{
    exec("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, ind_inativo) VALUES (20, 'EM USO', 'NAO')");
    exec("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, ind_inativo) VALUES (21, 'COM DIREITO', 'NAO')");
    exec("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, ind_inativo) VALUES (22, 'LIVRE', 'NAO')");
    // Used by an inactive user only: still in use.
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Controle, CodUsuarioGrupo) VALUES (5, 1000, 'X', 'E', 20)");
    exec("INSERT INTO UsuarioGrupoFrm (CodUsuarioGrupoFrm, CodUsuarioGrupo, CodFormulario, Visualizar) VALUES (1, 21, 32, 'SIM')");

    struct Case {
        const char *perfil;
        ui::Button answer;
        QStringList messages;
        bool remains;
    };
    // The two refused profiles are given Yes, so a deletion that skipped its checks would remove
    // them. LIVRE is cancelled before it is confirmed, because the confirmed run takes the row
    // away.
    const Case cases[] = {
        {"EM USO", ui::Yes, {"Este perfil já esta sendo usado por usuário cadastrado!"}, true},
        {"COM DIREITO", ui::Yes, {"Exclua primeiramente os formulários associado a este perfil!"}, true},
        {"LIVRE", ui::Cancel, {"Tem certeza que deseja excluir o perfil definitivamente?"}, true},
        {"LIVRE", ui::Yes, {"Tem certeza que deseja excluir o perfil definitivamente?", "Operação realizada com sucesso!"}, false},
    };
    TfrmPerfil f(nullptr, db());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perfil);
        irPara(f, c.perfil);
        dialogs.clear();
        dialogs.answer(c.answer);
        f.actExcluirExecute();
        // Comparing the whole list also proves that no further dialog appeared, such as a
        // confirmation before a refusal.
        EXPECT_EQ(dialogs.texts(), c.messages) << c.perfil;
        EXPECT_EQ(scalar("select count(*) from UsuarioGrupo where Nome = :n", {{"n", c.perfil}}).toInt(), c.remains ? 1 : 0)
            << c.perfil;
    }
}

// A deletion reopens the list with the query it was showing: the profiles
// listed by "Atualizar", or the list "Novo" opened, which held only the
// profile just saved.
TEST_F(Perfil, ADeletionKeepsTheListTheUserWasLookingAt)
{
    exec("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, ind_inativo) VALUES (30, 'OUTRO', 'NAO')");
    exec("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, ind_inativo) VALUES (31, 'VELHO', 'NAO')");
    TfrmPerfil f(nullptr, db());
    ASSERT_EQ(f.rowCount(), 2);
    irPara(f, "VELHO");
    dialogs.answer(ui::Yes);
    f.actExcluirExecute();
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso!");
    EXPECT_EQ(f.rowCount(), 1);
    // With VELHO gone the cursor falls on the remaining row, and the fields follow it.
    EXPECT_EQ(f.edtNome->text(), "OUTRO");

    criar(f, "NOVO");
    // The table holds OUTRO and NOVO at this point, but the list opened by Novo shows the saved
    // profile alone.
    ASSERT_EQ(f.rowCount(), 1);
    ASSERT_EQ(f.edtNome->text(), "NOVO");
    dialogs.answer(ui::Yes);
    f.actExcluirExecute();
    EXPECT_EQ(dialogs.last(), "Operação realizada com sucesso!");
    EXPECT_EQ(scalar("select count(*) from UsuarioGrupo").toInt(), 1);
    // OUTRO is still stored, yet the list stays empty: it was reopened with its own query and not
    // with the full one. With no current row the fields are blank.
    EXPECT_EQ(f.rowCount(), 0);
    EXPECT_EQ(f.edtNome->text(), "");
}

TEST_F(Perfil, GrantingAndWithdrawingRightsByModule)
{
    exec("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, ind_inativo) VALUES (30, 'CAMPO', 'NAO')");
    exec("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, ind_inativo) VALUES (31, 'OUTRO', 'NAO')");
    TfrmPerfil f(nullptr, db());
    irPara(f, "CAMPO");

    // Module 3 offers form 32, and its grid starts empty because CAMPO has no rights yet.
    escolherModulo(f, 3);
    ASSERT_GT(f.cbxFormulario->count(), 0);
    EXPECT_EQ(f.grdFormularios->rowCount(), 0);
    escolherFormulario(f, 32);
    EXPECT_TRUE(f.cbxFormulario->currentText().startsWith("32  -"));
    f.chkVisualizar->setChecked(false);
    f.chkExcluir->setChecked(false);
    f.btnIncluirFormulario->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"Registro alterado con sucesso!"});
    {
        // Read, then let go: the screen saves on this connection next.
        db::Query q(db(), "select Inserir, Alterar, Excluir, Consultar, Visualizar from UsuarioGrupoFrm "
                          "where CodUsuarioGrupo = 30 and CodFormulario = 32");
        q.exec();
        ASSERT_TRUE(q.next());
        // The columns are joined in the order of the select. Excluir and Visualizar were unticked
        // and give NAO, the three boxes left alone give SIM: SIM, SIM, NAO, SIM, NAO.
        EXPECT_EQ(q.value(0).toString() + q.value(1).toString() + q.value(2).toString() + q.value(3).toString()
                      + q.value(4).toString(),
                  "SIMSIMNAOSIMNAO");
    }
    ASSERT_EQ(f.grdFormularios->rowCount(), 1);

    // The grid's row ticks the boxes as the right says.
    f.chkVisualizar->setChecked(true);
    // Both boxes are first set against the stored right, so that finding them unticked afterwards
    // can only come from GridRowChange.
    f.chkExcluir->setChecked(true);
    f.GridRowChange();
    EXPECT_FALSE(f.chkVisualizar->isChecked());
    EXPECT_FALSE(f.chkExcluir->isChecked());
    EXPECT_TRUE(f.chkInserir->isChecked());

    // Granted twice: refused.
    dialogs.clear();
    f.btnIncluirFormulario->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"Este formulário/Relatório já se encotra na lista para este perfil."});
    EXPECT_EQ(direitos(30), 1);

    // A form of every module shows in the grids of all of them.
    escolherFormulario(f, 0);
    f.btnIncluirFormulario->click();
    escolherModulo(f, 1);
    // CAMPO now has two rights, on forms 32 and 0. The grid of module 1 shows the one on form 0
    // and leaves out 32, which belongs to module 3.
    EXPECT_EQ(f.grdFormularios->rowCount(), 1);
    escolherFormulario(f, 0);
    dialogs.clear();
    f.btnIncluirFormulario->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"Este formulário/Relatório já se encotra na lista para este perfil."});

    // Withdrawing: Cancel keeps it, Yes removes it.
    dialogs.clear();
    dialogs.answer(ui::Cancel);
    f.btnExcluirFormulario->click();
    EXPECT_EQ(direitos(30), 2);
    dialogs.answer(ui::Yes);
    // The grid of module 1 is the one on display, so its row, form 0, is withdrawn and the right
    // on form 32 stays.
    f.btnExcluirFormulario->click();
    EXPECT_EQ(direitos(30), 1);
    EXPECT_EQ(f.grdFormularios->rowCount(), 0);
    dialogs.clear();
    dialogs.answer(ui::Yes);
    // With an empty grid the question still comes first, and after Yes the missing row is
    // reported: hence two messages.
    f.btnExcluirFormulario->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"Tem certeza que deseja excluir o registro definitivamente?",
                                            "Formulário não encontrado!"}));

    // Moving to another profile clears the configuration page.
    escolherModulo(f, 3);
    EXPECT_EQ(f.grdFormularios->rowCount(), 1);
    irPara(f, "OUTRO");
    // Index -1 means no module chosen. Without a module there are no forms to offer and no rights
    // to list, so both lists are emptied too.
    EXPECT_EQ(f.cbxModulos->currentIndex(), -1);
    EXPECT_EQ(f.grdFormularios->rowCount(), 0);
    EXPECT_EQ(f.cbxFormulario->count(), 0);
}

// The try-out reads a right differently from the permission pass. A NULL Visualizar hides the item
// in AplicaPermissoes but shows it in the try-out, while 'NAO' hides it there and leaves it
// switched on.
TEST_F(Perfil, TryOutShowsAnItemThatThePermissionPassHides)
{
    exec("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, ind_inativo) VALUES (40, 'TESTE', 'NAO')");
    // A right on form 32 that says nothing about showing it, one on form 30.
    exec("INSERT INTO UsuarioGrupoFrm (CodUsuarioGrupoFrm, CodUsuarioGrupo, CodFormulario, Visualizar) VALUES (1, 40, 32, NULL)");
    exec("INSERT INTO UsuarioGrupoFrm (CodUsuarioGrupoFrm, CodUsuarioGrupo, CodFormulario, Visualizar) VALUES (2, 40, 30, 'NAO')");
    shell::TfrmMENU menu;
    frmMENU = &menu;
    // Declared after menu and so destroyed before it: the global pointer is cleared while the menu
    // still exists.
    const test::Restore semMenu([] { frmMENU = nullptr; });
    QList<QAction *> com32, com30, com602;
    // Several actions can carry one tag, as a menu item and as a tool button, so each code gathers
    // a list.
    for (QAction *a : menu.menuItems() + menu.toolButtons()) {
        const int tag = shell::tagOf(a);
        if (tag == 32)
            com32 << a;
        else if (tag == 30)
            com30 << a;
        else if (tag == 602)
            com602 << a;
    }
    // An empty list would let the loops below pass without checking anything.
    ASSERT_FALSE(com32.isEmpty());
    ASSERT_FALSE(com30.isEmpty());
    ASSERT_FALSE(com602.isEmpty());

    gCodUsuarioGrupo = "40";
    menu.AplicaPermissoes();
    for (QAction *a : com32)
        EXPECT_FALSE(a->isVisible()) << a->text().toStdString();

    TfrmPerfil f(nullptr, db());
    irPara(f, "TESTE");
    f.btnTestar->click();
    for (QAction *a : com32) {
        EXPECT_TRUE(a->isVisible()) << a->text().toStdString();
        EXPECT_TRUE(shell::isOn(a)) << a->text().toStdString();
    }
    for (QAction *a : com30) {
        EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
        EXPECT_TRUE(shell::isOn(a)) << a->text().toStdString();
    }
    // The profile has no right on 602, and an item without a right is switched off.
    for (QAction *a : com602)
        EXPECT_FALSE(shell::isOn(a)) << a->text().toStdString();
    // A supervisor keeps the profile screen usable after the try-out.
    EXPECT_TRUE(f.actNovo->isEnabled());
}

TEST_F(Perfil, TryOutHoldsEveryRightAndLocksTheScreenForOthers)
{
    exec("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, ind_inativo) VALUES (50, 'GRANDE', 'NAO')");
    // 150 forms granted: more than the old table of 101 could hold.
    std::vector<std::unique_ptr<QAction>> itens;
    // Borrowed pointers for the hook below; itens owns the actions. Both are declared before the
    // form and so outlive it.
    QList<QAction *> componentes;
    for (int i = 0; i < 150; ++i) {
        const int cod = 5000 + i;
        exec("INSERT INTO formulario (CodFormulario, Nome, Tag, Modulo) VALUES (:c, 'F', :c, '3')", {{"c", cod}});
        exec("INSERT INTO UsuarioGrupoFrm (CodUsuarioGrupoFrm, CodUsuarioGrupo, CodFormulario, Visualizar) "
             "VALUES (:k, 50, :c, 'SIM')",
             {{"k", 1000 + i}, {"c", cod}});
        itens.push_back(std::make_unique<QAction>(nullptr));
        shell::setTag(itens.back().get(), cod);
        // The granted items start hidden and disabled, so the try-out alone can account for their
        // being on later.
        itens.back()->setVisible(false);
        itens.back()->setEnabled(false);
        componentes << itens.back().get();
    }
    auto nenhum = std::make_unique<QAction>(nullptr);
    // No right exists for 4999. This action starts enabled, as a new QAction does, so the try-out
    // has to switch it off.
    shell::setTag(nenhum.get(), 4999);
    componentes << nenhum.get();

    gCdatisan = "ADM";
    TfrmPerfil f(nullptr, db());
    // The hook hands the try-out these actions in place of a real menu's, which is why this test
    // needs no frmMENU.
    f.componentesDoMenu = [&] { return componentes; };
    irPara(f, "GRANDE");
    f.btnTestar->click();
    int ligados = 0;
    for (int i = 0; i < 150; ++i)
        ligados += (shell::isOn(itens[i].get()) && itens[i]->isVisible()) ? 1 : 0;
    EXPECT_EQ(ligados, 150);
    EXPECT_FALSE(shell::isOn(nenhum.get()));
    // Someone who is not a supervisor only looks at the menu from here on.
    for (QAction *a : {f.actNovo, f.actAlterar, f.actExcluir, f.actAtualizar, f.actProximo})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

// The profile's writes, called as the register calls them, without a window.
TEST_F(Perfil, TheProfileWritesWorkWithoutTheForm)
{
    exec("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, ind_inativo) VALUES (6, 'Administração', 'NAO')");
    EXPECT_TRUE(shell::perfil::nomeExiste(db(), "ADMINISTRACAO")) << "case and accents aside";
    EXPECT_FALSE(shell::perfil::nomeExiste(db(), "OPERADOR"));

    // A key of -1 asks for an insertion, and the new key comes back: 6 is the highest stored, so
    // 7. An existing key asks for a change and is returned as it was.
    const qint64 novo = shell::perfil::grava(db(), -1, "OPERADOR", "quem digita", "SIM", 12);
    EXPECT_EQ(novo, 7);
    EXPECT_EQ(scalar("select count(*) from UsuarioGrupo where CodUsuarioGrupo = 7 and Nome = 'OPERADOR' and "
                     "Descricao = 'quem digita' and ind_inativo = 'SIM' and InseridoPor = 12 and InseridoEm is not null "
                     "and ModificadoPor is null")
                  .toInt(),
              1);
    EXPECT_EQ(shell::perfil::grava(db(), 6, "ADMIN", "", "NAO", 13), 6);
    EXPECT_EQ(scalar("select count(*) from UsuarioGrupo where CodUsuarioGrupo = 6 and Nome = 'ADMIN' and "
                     "ModificadoPor = 13 and ModificadoEm is not null")
                  .toInt(),
              1);
    // The change of profile 6 has to leave its neighbour alone.
    EXPECT_EQ(scalar("select Nome from UsuarioGrupo where CodUsuarioGrupo = 7").toString().trimmed(), "OPERADOR");
}

} // namespace
