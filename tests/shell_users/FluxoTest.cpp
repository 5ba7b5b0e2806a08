// A supervisor sets up a profile and a user; the user logs in and sees
// exactly what the profile grants.
#include "shell/Login.h"
#include "shell/MainForm.h"
#include "shell/Modulos.h"
#include "shell/Password.h"
#include "shell/Perfil.h"
#include "shell/Permissions.h"
#include "shell/RelUsuario.h"
#include "shell/ShellWidgets.h"
#include "shell/Usuario.h"
#include "tests/shell_users/Fixture.h"
#include "tests/support/Guards.h"
#include "tests/support/Leave.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace murva;

namespace {

class Fluxo : public test::UsersFixture {};

TEST_F(Fluxo, AProfileAndAUserSetUpBySupervisorDecideTheMenu)
{
    exec("INSERT INTO qe701040 (numinca, descinca, dtinicioinca, dtfiminca, AnoReferencia) "
         "VALUES (12, 'INQUERITO 2023', :f, :t, '2023')",
         {{"f", QDateTime(QDate(2023, 3, 1), QTime(0, 0))}, {"t", QDateTime(QDate(2023, 11, 30), QTime(0, 0))}});
    exec("INSERT INTO vinculo (CodVinculo, descricao) VALUES (1, 'NAVU')");
    // Moves the supervisor from district 1000 to the central level, so the new user is created
    // there. The login and the report below rely on this.
    logIn("1", "SUPERVISOR", "0", "0000 - NAVU CENTRAL / CCZ", "SUP");

    {
        shell::TfrmPerfil perfil(nullptr, db());
        perfil.actNovoExecute();
        perfil.edtNome->setText("equipe de campo");
        perfil.actGravarExecute();
        // The module is chosen first and its change step called by hand, since forms 30 and 32 are
        // then looked up among the entries of the form box.
        perfil.cbxModulos->setCurrentIndex(2); // "3 - Leishmaniose ( Inquérito Canino )"
        perfil.ModulosChange();
        for (int form : {30, 32}) {
            perfil.cbxFormulario->setCurrentIndex(perfil.cbxFormulario->findData(form));
            perfil.btnIncluirFormulario->click();
        }
        ASSERT_EQ(perfil.grdFormularios->rowCount(), 2);
    }
    {
        shell::TfrmUsuario usuario(nullptr, db());
        usuario.FormShow();
        usuario.actNovoExecute();
        usuario.edtNome->setText("fulano de tal");
        // The profile was typed in lower case but is looked for in capitals; findText is
        // case-sensitive by default, so this also checks the stored spelling.
        const int i = usuario.dblUsuarioGrupo->findText("EQUIPE DE CAMPO");
        ASSERT_GE(i, 0); // a new profile is offered at once
        usuario.dblUsuarioGrupo->setCurrentIndex(i);
        usuario.edtNmauxsan->setText("fulano");
        usuario.edtCdsensan->setText("abc");
        usuario.actGravarExecute();
        ASSERT_EQ(dialogs.last(), "Operação realizada com sucesso!");
    }

    // Forgets the supervisor, so the name and level checked after the login can only come from the
    // new user.
    shell::resetContext();
    shell::TfrmMENU menu;
    frmMENU = &menu;
    // Declared after menu and thus destroyed before it, so the global pointer is null again before
    // the form it points to goes away.
    const test::Restore semMenu([] { frmMENU = nullptr; });
    // Plays the user in both windows: it picks a module in one and logs in through the other. The
    // cast to a reference throws on any other dialog, so an unexpected window cannot pass
    // unnoticed.
    ui::setModalHandler([](QDialog &d) {
        if (auto *m = qobject_cast<shell::TfrmModulos *>(&d)) {
            m->rdgModulo2->click(0);
            m->bitAtualizar->click();
            return m->result();
        }
        auto &f = dynamic_cast<shell::TfrmIdentUsu &>(d);
        f.cbxDsidedis->setCurrentIndex(0);
        test::leaveField(f.cbxDsidedis);
        const int row = f.dbcNomeUser->findText("FULANO");
        EXPECT_GE(row, 0);
        f.dbcNomeUser->setCurrentIndex(row);
        test::leaveField(f.dbcNomeUser);
        f.mkeCdsensan->setText("abc");
        f.bitOk->click();
        return f.result();
    });
    menu.FormShow();
    ASSERT_EQ(gNmauxsan, "FULANO");
    EXPECT_EQ(gCdatisan_2, "OPE");

    int granted = 0;
    // Goes through menu entries and tool buttons alike. An action's tag is a form number, so 30
    // and 32 must be on and visible, the rest must be off, and those tagged kTagAlways are not
    // judged.
    for (QAction *a : menu.menuItems() + menu.toolButtons()) {
        const int tag = shell::tagOf(a);
        if (tag == shell::kTagAlways)
            continue;
        const bool on = shell::isOn(a);
        if (tag == 30 || tag == 32) {
            EXPECT_TRUE(on && a->isVisible()) << a->text().toStdString();
            ++granted;
        } else {
            EXPECT_FALSE(on) << a->text().toStdString();
        }
    }
    // Without this, a menu with no action for either form would pass the loop with nothing
    // granted.
    EXPECT_GT(granted, 0);

    // The user list names the new user under the central level.
    const report::Document doc = shell::relatorioUsuarioGeral(db(), "0000 - NAVU CENTRAL / CCZ")->run();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.pages[0].hasText("FULANO DE TAL"));
}

} // namespace
