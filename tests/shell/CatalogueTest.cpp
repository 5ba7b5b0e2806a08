#include "app/ScreenCatalogue.h"
#include "shell/Screens.h"

#include <gtest/gtest.h>

using namespace murva;

// The screens built so far are reachable by the names the menu asks for.
TEST(Catalogue, EveryBuiltScreenHasItsOpener)
{
    app::registerScreens();
    for (const char *screen : {"TfrmPerfil", "TfrmUsuario", "TfrmTrocaSenha", "TfrmEmpresa", "TfrmVacina", "TfrmCurso",
                               "TfrmUsuarioCurso", "TfrmUsuarioVacina", "TfrmSelRelPrincipal", "TFRMSobre",
                               "ExportaTabela508", "ExportaTabela509", "ExportaTabela510", "TfrmUsuarioVinculo",
                               "TfrmUsuarioCargo", "TfrmUtilitarioSistema"})
        EXPECT_TRUE(shell::hasScreen(QString::fromLatin1(screen))) << screen;
}
