// Every password field of the program masks what is typed with "*".
#include "tests/shell_registers/Fixture.h"

#include "canine/LiberaAlteracao.h"
#include "shell/AuxSanitario.h"
#include "shell/Login.h"
#include "shell/TrocaSenha.h"
#include "shell/Usuario.h"

#include <QLineEdit>
#include <memory>

using namespace murva;

namespace {

// Builds each screen that has a password, collects its line edits in password mode and compares
// their object names with the list given for that screen. A field that lost its mask is missing
// from the result and a masked field not listed is one too many, so both fail the test.
class PasswordFields : public test::RegisterFixture {};

TEST_F(PasswordFields, EveryPasswordFieldShowsAStarPerCharacter)
{
    struct Tela {
        const char *nome;
        // A function rather than a widget, so that each screen is built only at its turn in the
        // loop and destroyed before the next.
        std::function<std::unique_ptr<QWidget>()> cria;
        QStringList campos;
    };
    const QList<Tela> telas = {
        {"login", [] { return std::make_unique<shell::TfrmIdentUsu>(); }, {"mkeCdsensan"}},
        {"password change", [this] { return std::make_unique<shell::TfrmTrocaSenha>(nullptr, db()); },
         {"edtSenhaAtual", "edtSenhaNova", "edtConfirmaSenha"}},
        {"user register", [this] { return std::make_unique<shell::TfrmUsuario>(nullptr, db()); }, {"edtCdsensan"}},
        {"staff register", [this] { return std::make_unique<shell::TfrmAuxSanitario>(nullptr, db()); },
         {"mkeCdsensan"}},
        {"bulletin change release", [] { return std::make_unique<canine::TfrmLiberaAlteracao>(); }, {"edtSenha"}},
    };
    for (const Tela &t : telas) {
        SCOPED_TRACE(t.nome);
        const std::unique_ptr<QWidget> tela = t.cria();
        QStringList mascarados;
        for (QLineEdit *e : tela->findChildren<QLineEdit *>()) {
            // An unmasked field is passed over here without a failure; the comparison of names
            // below is what catches it.
            if (e->echoMode() != QLineEdit::Password)
                continue;
            mascarados << e->objectName();
            e->setText("AB1");
            EXPECT_EQ(e->displayText(), "***") << e->objectName().toStdString();
        }
        // Both lists are sorted because findChildren returns fields in the order of the widget
        // tree.
        mascarados.sort();
        QStringList esperados = t.campos;
        esperados.sort();
        EXPECT_EQ(mascarados, esperados);
    }
}

} // namespace
