/*
 * Fills the screen catalogue with the openers of the shell's screens and dialogs. Registering
 * opens nothing: an opener is kept until its name is asked for, and only then runs its form with
 * the ScreenRequest it is given. Simple screens need no more than the request's parent, while the
 * user and profile registers take the whole request and the report chooser also reads its values,
 * number and caption.
 */
#include "shell/ShellScreens.h"

#include "platform/ui/ModalRunner.h"
#include "shell/About.h"
#include "shell/AuxSanitario.h"
#include "shell/ControleCurso.h"
#include "shell/ControleVacina.h"
#include "shell/Curso.h"
#include "shell/Cargo.h"
#include "shell/Empresa.h"
#include "shell/ExportaTabelas.h"
#include "shell/Perfil.h"
#include "shell/ReportChooser.h"
#include "shell/Screens.h"
#include "shell/TrocaSenha.h"
#include "shell/Usuario.h"
#include "shell/Utility.h"
#include "shell/Vacina.h"
#include "shell/Vinculo.h"

namespace murva::shell {

namespace {
void add(const QString &screen, ScreenOpener opener)
{
    // A name already taken is skipped without an error, so registerShellScreens can run again
    // without replacing anything.
    if (!hasScreen(screen))
        registerScreen(screen, std::move(opener));
}
} // namespace

void registerShellScreens()
{
    // Users, profiles and passwords.
    add(QStringLiteral("TfrmUsuario"), abrirUsuario);
    add(QStringLiteral("TfrmPerfil"), abrirPerfil);
    add(QStringLiteral("TfrmTrocaSenha"), [](const ScreenRequest &r) { abrirTrocaSenha(r.parent); });
    // The field-agent register has no command of its own.
    add(QStringLiteral("TfrmAuxSanitario"), [](const ScreenRequest &r) { abrirAuxSanitario(r.parent); });

    // Staff registers and their control lists.
    add(QStringLiteral("TfrmEmpresa"), [](const ScreenRequest &r) { abrirEmpresa(r.parent); });
    add(QStringLiteral("TfrmVacina"), [](const ScreenRequest &r) { abrirVacina(r.parent); });
    add(QStringLiteral("TfrmCurso"), [](const ScreenRequest &r) { abrirCurso(r.parent); });
    add(QStringLiteral("TfrmUsuarioVacina"), [](const ScreenRequest &r) { abrirUsuarioVacina(r.parent); });
    add(QStringLiteral("TfrmUsuarioCurso"), [](const ScreenRequest &r) { abrirUsuarioCurso(r.parent); });
    add(QStringLiteral("TfrmUsuarioVinculo"), [](const ScreenRequest &r) { abrirUsuarioVinculo(r.parent); });
    add(QStringLiteral("TfrmUsuarioCargo"), [](const ScreenRequest &r) { abrirUsuarioCargo(r.parent); });
    // The command is captured by value because the openers outlive the loop; 508 gives the name
    // ExportaTabela508 and later exports with 508.
    for (int command : {508, 509, 510})
        add(QStringLiteral("ExportaTabela%1").arg(command),
            [command](const ScreenRequest &r) { exportaTabela(command, r.parent); });

    // Shared dialogs. Values the commands set on the report chooser: "tag"
    // (the report) and "periodEnabled" (false from the user register's print
    // action).
    add(QStringLiteral("TfrmSelRelPrincipal"), [](const ScreenRequest &r) {
        // A request without a tag falls back on its form number to choose the report.
        abrirSelRelPrincipal(r.values.value(QStringLiteral("tag"), r.formNumber).toInt(),
                             r.values.value(QStringLiteral("periodEnabled"), true).toBool(), r.parent, {},
                             r.caption);
    });
    add(QStringLiteral("TFRMSobre"), [](const ScreenRequest &r) { mostrarSobre(r.parent); });
    add(QStringLiteral("TfrmUtilitarioSistema"), [](const ScreenRequest &r) {
        TfrmUtilitarioSistema form(r.parent);
        // The global points at a form on the stack, so it holds only while the modal loop runs and
        // is cleared before the form goes out of scope.
        frmUtilitarioSistema = &form;
        ui::execModal(form);
        frmUtilitarioSistema = nullptr;
    });
}

} // namespace murva::shell
