/*
 * Opens three CCZ forms in turn and checks the window title of each and what its help button
 * brings up. The first form answers with a dialog, caught by the onModal handler, while the other
 * two leave a message in the dialogs recorder. Each form lives in its own block, so it is
 * destroyed before the next one opens.
 */
#include "laboratory/TelasCCZ.h"
#include "shell/Screens.h"
#include "shell/ShellWidgets.h"
#include "tests/laboratory/LabFixture.h"

#include <QPushButton>

using namespace murva;
using namespace murva::laboratory;

namespace {

class TelasCCZTest : public test::LabFixture {};

TEST_F(TelasCCZTest, CaptionsStatusPanelsAndHelp)
{
    // Set before the form is built, because panel 1 of its status bar must show this text.
    gStatusInquerito = QStringLiteral("Inquerito: 1");
    {
        TfrmBoletimDiarioCCZ f;
        f.show();
        EXPECT_EQ(f.windowTitle(), "Boletim CCZ - Usuário : MARIA ");
        EXPECT_EQ(f.StatusBar1->panelText(0), "1000 - D. S. QUINELO");
        EXPECT_EQ(f.StatusBar1->panelText(1), "Inquerito: 1");
        EXPECT_FALSE(f.btnInserir->isEnabled());
        QString aviso;
        onModal([&](QDialog &d) {
            aviso = d.objectName();
            return 0;
        });
        f.btnAjuda->click();
        EXPECT_EQ(aviso, "frmEmConstrucao");
    }
    {
        TfrmTriagem f;
        f.show();
        EXPECT_EQ(f.windowTitle(), "Triagem de Cão - Usuário : MARIA ");
        f.btnAjuda->click();
        EXPECT_EQ(dialogs->last(), "Em construção!");
    }
    {
        TfrmCCZEntregaCao f;
        f.show();
        EXPECT_EQ(f.windowTitle(), "Entrega de cão no CCZ  - Usuário : MARIA ");
        f.btnAjuda->click();
        EXPECT_EQ(dialogs->last(), "Em construção");
    }
}

} // namespace
