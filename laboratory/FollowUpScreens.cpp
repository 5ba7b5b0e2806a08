// The animal follow-up screens in the screen registry.
#include "laboratory/AnimalOriundoCCZ.h"
#include "laboratory/DesempenhoDistrito.h"
#include "laboratory/HistoricoAnimal.h"
#include "laboratory/LabMovimentacaoAmostra.h"
#include "laboratory/LaudoPositivo.h"
#include "laboratory/TipoHistorico.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Screens.h"

#include <QLineEdit>
#include <QScopedValueRollback>

namespace murva::laboratory {

namespace {
// Runs a form that lives on the stack for one modal session. The global is taken by reference to
// the pointer, so that the rollback changes the real variable and not a copy.
template <typename Form>
void modalForm(Form *&global, QWidget *parent)
{
    Form form(parent);
    // Declared after the form and therefore destroyed before it: the global gets its former value
    // back while the form still exists, also when an exception leaves the function. A nested
    // opening of the same screen restores the outer form.
    const QScopedValueRollback<Form *> keep(global, &form);
    ui::execModal(form);
}
} // namespace

void registerAnimalFollowUpScreens()
{
    shell::registerScreen(QStringLiteral("TfrmTipoHistorico"),
                          [](const shell::ScreenRequest &r) { modalForm(frmTipoHistorico, r.parent); });
    shell::registerScreen(QStringLiteral("TfrmHistoricoAnimal"),
                          [](const shell::ScreenRequest &r) { modalForm(frmHistoricoAnimal, r.parent); });
    shell::registerScreen(QStringLiteral("TfrmLabMovimentacaoAmostra"),
                          [](const shell::ScreenRequest &r) { modalForm(frmLabMovimentacaoAmostra, r.parent); });
    // Does not use modalForm because the window state has to be set between construction and
    // execution.
    shell::registerScreen(QStringLiteral("TfrmAnimalOriundoCCZ_2"), [](const shell::ScreenRequest &r) {
        TfrmAnimalOriundoCCZ_2 form(r.parent);
        const QScopedValueRollback<TfrmAnimalOriundoCCZ_2 *> keep(frmAnimalOriundoCCZ_2, &form);
        form.setWindowState(Qt::WindowMaximized);
        ui::execModal(form);
    });
    // No visible command reaches it.
    shell::registerScreen(QStringLiteral("TfrmDesempenhoDistrito"),
                          [](const shell::ScreenRequest &r) { modalForm(frmDesempenhoDistrito, r.parent); });
    // Hidden: the sample control screen opens it in insert mode for a sample.
    shell::registerScreen(QStringLiteral("TfrmLaudoPositivo"), [](const shell::ScreenRequest &r) {
        TfrmLaudoPositivo form(r.parent);
        const QScopedValueRollback<TfrmLaudoPositivo *> keep(frmLaudoPositivo, &form);
        // The sample is optional; without it the screen opens as constructed.
        if (r.values.contains(QStringLiteral("txtcodamostra"))) {
            // Runs before the sample is filled in, so nothing the click handler does to the fields
            // can overwrite it.
            form.btnatualizarClick();
            form.txtcodamostra->setText(r.values.value(QStringLiteral("txtcodamostra")).toString());
        }
        ui::execModal(form);
    });
}

} // namespace murva::laboratory
