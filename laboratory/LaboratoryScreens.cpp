/*
 * Ties screen names to the code that opens them. registerLaboratoryScreens gives the shell one
 * function per name, and a form or report is created only when that function runs with a
 * ScreenRequest. Plain forms go through the modal template, which also keeps the form's global
 * pointer set while it is open. The entries written out by hand either preset a form from the
 * request's values or preview a report instead of showing a form.
 */
#include "laboratory/LaboratoryScreens.h"

#include "platform/ui/InputBox.h"
#include "canine/Visualizar.h"
#include "laboratory/CodDeder.h"
#include "laboratory/Conferencia.h"
#include "laboratory/ExportaDadosDEDER.h"
#include "laboratory/GerenciamentoResultado.h"
#include "laboratory/InformacaoPosResultado.h"
#include "laboratory/LabLiberaResultado.h"
#include "laboratory/Laudo.h"
#include "laboratory/LaudoLaboratorio.h"
#include "laboratory/ResultadoKRve.h"
#include "laboratory/ResultadoAntigo.h"
#include "laboratory/ExameParticularAntigo.h"
#include "laboratory/ExParticular.h"
#include "laboratory/LabParticular.h"
#include "laboratory/TelasCCZ.h"
#include "laboratory/SelRelLab.h"
#include "laboratory/SelRelLabProtocolo.h"
#include "laboratory/LoteExame.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/Screens.h"
#include "shell/ShellHooks.h"
#include "platform/ui/DialogService.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace murva::laboratory {

// Declared by hand and outside the unnamed namespace, so that the call below links to the function
// of this name in murva::laboratory; the signature must stay the same as in its definition.
void registerAnimalFollowUpScreens();

namespace {
// A screen created, shown modally and freed on close, through its global.
template <typename Form>
void modal(Form *&global, QWidget *parent)
{
    // The form lives on the stack and is destroyed when this function returns, so it must not
    // delete itself on close.
    Form form(parent);
    // Points the global at this form and puts the earlier value back on leaving, even through an
    // exception. As it is declared after the form, it is destroyed first, so the global never
    // points at a form already destroyed. If the same screen is opened a second time from within
    // itself, the outer pointer returns afterwards.
    const QScopedValueRollback<Form *> keep(global, &form);
    ui::execModal(form);
}
} // namespace

// Called to fill the registry; it opens nothing itself. The strings are lookup keys and must match
// the names that callers request, letter case included.
void registerLaboratoryScreens()
{
    registerAnimalFollowUpScreens();
    // The template takes the form's type from the global passed to it, so the pointer named here
    // decides which class is created. The entries that follow the same pattern differ just in name
    // and pointer.
    shell::registerScreen(QStringLiteral("TfrmcodDeder"),
                          [](const shell::ScreenRequest &r) { modal(frmcodDeder, r.parent); });
    shell::registerScreen(QStringLiteral("TfrmGerenciamentoResultado"),
                          [](const shell::ScreenRequest &r) { modal(frmGerenciamentoResultado, r.parent); });
    shell::registerScreen(QStringLiteral("TfrmLoteExame"),
                          [](const shell::ScreenRequest &r) { modal(frmLoteExame, r.parent); });
    shell::registerScreen(QStringLiteral("TfrmInformacaoPosResultado"),
                          [](const shell::ScreenRequest &r) { modal(frmInformacaoPosResultado, r.parent); });
    shell::registerScreen(QStringLiteral("TfrmResultadoKRve"),
                          [](const shell::ScreenRequest &r) { modal(frmResultadoKRve, r.parent); });
    shell::registerScreen(QStringLiteral("TfrmLabLiberaResultado"),
                          [](const shell::ScreenRequest &r) { modal(frmLabLiberaResultado, r.parent); });
    // Hidden: only the main form's action `actSelRelLab` opens it.
    shell::registerScreen(QStringLiteral("TfrmSelRelLab"),
                          [](const shell::ScreenRequest &r) { modal(frmSelRelLab, r.parent); });
    // Written out without the modal helper because the form has to be filled from the request
    // between its creation and its showing.
    shell::registerScreen(QStringLiteral("TfrmSelRelLabProtocolo"), [](const shell::ScreenRequest &r) {
        TfrmSelRelLabProtocolo form(r.parent);
        // Checked only on request; when the value is missing or false, the form keeps the choice
        // it was created with.
        if (r.values.value(QStringLiteral("rdbConferencia")).toBool())
            form.rdbConferencia->setChecked(true);
        // A missing value reads as a null QVariant and turns into empty text, so the field is then
        // cleared.
        form.mkeCodLab->setText(r.values.value(QStringLiteral("mkeCodLab")).toString());
        const QScopedValueRollback<TfrmSelRelLabProtocolo *> keep(frmSelRelLabProtocolo, &form);
        ui::execModal(form);
    });
    shell::registerScreen(QStringLiteral("TfrmLaudo"), [](const shell::ScreenRequest &r) { modal(frmLaudo, r.parent); });
    // The canine search's certificates of its samples.
    shell::registerScreen(QStringLiteral("TfrmLaudoLaboratorio"), [](const shell::ScreenRequest &r) {
        // This is a report, not a form: the request's values are turned into the list of samples
        // first, and the report object stays alive on the stack until the preview call returns.
        TfrmLaudoLaboratorio rel(shell::shellDb(), canine::amostrasLaudo(r.values));
        const QScopedValueRollback<TfrmLaudoLaboratorio *> keep(frmLaudoLaboratorio, &rel);
        canine::visualizar(rel.QuickRep1(), r.parent);
    });
    shell::registerScreen(QStringLiteral("TfrmLabParticular"),
                          [](const shell::ScreenRequest &r) { modal(frmLabParticular, r.parent); });
    shell::registerScreen(QStringLiteral("TfrmExParticular"),
                          [](const shell::ScreenRequest &r) { modal(frmExParticular, r.parent); });
    shell::registerScreen(QStringLiteral("TfrmExportaDadosDEDER"),
                          [](const shell::ScreenRequest &r) { modal(frmExportaDadosDEDER, r.parent); });
    // Older screens that only the catalogue opens.
    shell::registerScreen(QStringLiteral("TfrmResultado"),
                          [](const shell::ScreenRequest &r) { modal(frmResultado, r.parent); });
    shell::registerScreen(QStringLiteral("TfrmExameParticular"),
                          [](const shell::ScreenRequest &r) { modal(frmExameParticular, r.parent); });
    shell::registerScreen(QStringLiteral("TfrmBoletimDiarioCCZ"),
                          [](const shell::ScreenRequest &r) { modal(frmBoletimDiarioCCZ, r.parent); });
    shell::registerScreen(QStringLiteral("TfrmTriagem"),
                          [](const shell::ScreenRequest &r) { modal(frmTriagem, r.parent); });
    shell::registerScreen(QStringLiteral("TfrmCCZEntregaCao"),
                          [](const shell::ScreenRequest &r) { modal(frmCCZEntregaCao, r.parent); });
    // The main form's hidden button: the conference of one laboratory code.
    shell::registerScreen(QStringLiteral("TfrmRelConferencia"), [](const shell::ScreenRequest &r) {
        // The user is asked for the code first, with a ready-made entry in the box; the request
        // supplies just the parent window.
        const QString codigo = ui::inputBox(QStringLiteral("MURva"), QStringLiteral("Digite o código do laboratório:"),
                                                QStringLiteral("8DO7"), r.parent);
        // Loads the rows for the current numinca from the shell's context and the code as typed.
        const DadosConferencia dados = Conferencia::carregar(shell::shellDb(), shell::ctx::numinca(), {}, codigo);
        // Without rows the user gets a warning and the function ends here, before a report is
        // built or a preview opened.
        if (dados.linhas.isEmpty()) {
            ui::dialogs().warning(QStringLiteral("Não há registro com a código informado."), {}, r.parent);
            return;
        }
        // The report is built from the rows loaded above, the same ones that were tested for being
        // empty.
        auto rep = Conferencia::relatorio(shell::shellDb(), dados);
        canine::visualizar(*rep, r.parent);
    });
}

} // namespace murva::laboratory
