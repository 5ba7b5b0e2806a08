/*
 * Ties each canine screen's class name, as a string, to a function that opens it modally over the
 * parent in the request. Registering builds no form; a form is created when its function runs.
 * Most entries share abrirModal, and the rest use a lambda where the form is opened or constructed
 * differently.
 */
#include "canine/CanineScreens.h"
#include "canine/INQCAN.h"

#include "canine/AtividadeCampoLeish.h"
#include "canine/Boletim.h"
#include "canine/Boletins.h"
#include "canine/Consulta.h"
#include "canine/ControleCota.h"
#include "canine/Cotas.h"
#include "canine/DistritoProtocolo.h"
#include "canine/Envelopes.h"
#include "canine/LiberaAlteracao.h"
#include "canine/ProtocoloAntigo.h"
#include "canine/ProtocoloEntrega.h"
#include "canine/VerificaBoletim.h"
#include "platform/ui/ModalRunner.h"
#include "canine/PesquisaGeral4.h"
#include "shell/Screens.h"

namespace murva::canine {

namespace {
// A screen created for the command, shown modally and released on close.
template <typename Form, Form *&global>
void abrirModal(const shell::ScreenRequest &r)
{
    // The empty first argument leaves the form with a default-constructed value, which for
    // TfrmBoletins is its database connection. A form must accept these two arguments in this
    // order to use the template.
    Form form({}, r.parent);
    // The template takes the global pointer by reference, so each screen sets its own. It is set
    // before the modal loop so that code running during it can reach the form.
    global = &form;
    ui::execModal(form);
    // The form is a local object destroyed on return, so the pointer is cleared first and does not
    // outlive it.
    global = nullptr;
}
} // namespace

void registerCanineScreens()
{
    shell::registerScreen(QStringLiteral("TfrmINQCAN"),
                          [](const shell::ScreenRequest &r) { abrirINQCAN(r.parent); });
    shell::registerScreen(QStringLiteral("TfrmDistritoProtocolo2"),
                          abrirModal<TfrmDistritoProtocolo2, frmDistritoProtocolo2>);
    shell::registerScreen(QStringLiteral("TfrmEnvelopes"), abrirModal<TfrmEnvelopes, frmEnvelopes>);
    shell::registerScreen(QStringLiteral("TfrmControleCota"), abrirModal<TfrmControleCota, frmControleCota>);
    shell::registerScreen(QStringLiteral("TfrmBoletins"), abrirModal<TfrmBoletins, frmBoletins>);
    // This form takes only a parent, which does not fit the two-argument construction in
    // abrirModal, so the lambda repeats the same steps.
    shell::registerScreen(QStringLiteral("TfrmAtividadeCampoLeish"),
                          [](const shell::ScreenRequest &r) {
                              TfrmAtividadeCampoLeish form(r.parent);
                              frmAtividadeCampoLeish = &form;
                              ui::execModal(form);
                              frmAtividadeCampoLeish = nullptr;
                          });
    shell::registerScreen(QStringLiteral("TfrmLiberaAlteracao"), [](const shell::ScreenRequest &r) {
        TfrmLiberaAlteracao form(r.parent);
        frmLiberaAlteracao = &form;
        ui::execModal(form);
        frmLiberaAlteracao = nullptr;
    });
    shell::registerScreen(QStringLiteral("TfrmPesquisaGeral_4"),
                          [](const shell::ScreenRequest &r) { abrirPesquisaGeral4(r.parent); });
    shell::registerScreen(QStringLiteral("TfrmBoletim"), abrirModal<TfrmBoletim, frmBoletim>);
    shell::registerScreen(QStringLiteral("TfrmDistritoProtocolo"),
                          abrirModal<TfrmDistritoProtocolo, frmDistritoProtocolo>);
    // Reached by class name only: no menu item or visible button opens it.
    shell::registerScreen(QStringLiteral("TfrmCotas"), abrirModal<TfrmCotas, frmCotas>);
    shell::registerScreen(QStringLiteral("TfrmConsulta"), abrirModal<TfrmConsulta, frmConsulta>);
    shell::registerScreen(QStringLiteral("Tfrmprotocolo"), abrirModal<Tfrmprotocolo, frmprotocolo>);
    shell::registerScreen(QStringLiteral("TfrmVerificaBoletim"), abrirModal<TfrmVerificaBoletim, frmVerificaBoletim>);
}

} // namespace murva::canine
