#include "laboratory/LaboratoryScreens.h"

#include "laboratory/CodDeder.h"
#include "laboratory/GerenciamentoResultado.h"
#include "laboratory/InformacaoPosResultado.h"
#include "laboratory/LabLiberaResultado.h"
#include "laboratory/ResultadoKRve.h"
#include "laboratory/SelRelLabProtocolo.h"
#include "laboratory/LoteExame.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Screens.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace murva::laboratory {

namespace {
// A screen created, shown modally and freed on close, through its global.
template <typename Form>
void modal(Form *&global, QWidget *parent)
{
    Form form(parent);
    const QScopedValueRollback<Form *> keep(global, &form);
    ui::execModal(form);
}
} // namespace

void registerLaboratoryScreens()
{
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
    shell::registerScreen(QStringLiteral("TfrmSelRelLabProtocolo"), [](const shell::ScreenRequest &r) {
        TfrmSelRelLabProtocolo form(r.parent);
        if (r.values.value(QStringLiteral("rdbConferencia")).toBool())
            form.rdbConferencia->setChecked(true);
        form.mkeCodLab->setText(r.values.value(QStringLiteral("mkeCodLab")).toString());
        const QScopedValueRollback<TfrmSelRelLabProtocolo *> keep(frmSelRelLabProtocolo, &form);
        ui::execModal(form);
    });
}

} // namespace murva::laboratory
