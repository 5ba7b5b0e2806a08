/*
 * Supports the header and street fields of the bulletin screens. The combos are filled for the
 * user's district; for the check, the fields are copied into a plain structure, the shared header
 * rules judge it, and a refusal is mapped back to the widget it concerns. A street code is looked
 * up into a list the caller owns: a single match goes straight to the caller's callback, while
 * several lead to a picker.
 */
#include "spraying/ListasBoletim.h"

#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "territory/GridQuery.h"
#include "territory/Pickers.h"

#include <QComboBox>
#include <QLineEdit>

namespace murva::spraying {

void carregaAreasEAgentes(const QSqlDatabase &db, QComboBox *areas, QComboBox *agentes, QComboBox *supervisores)
{
    // With "0012 - Centro" the first four characters give 12. Characters that do not read as a
    // number give 0, and the lists are then asked for district 0.
    const qint64 distrito = gDsidedis.left(4).trimmed().toLongLong();
    preencheLista(areas, db, QStringLiteral("select nridedis, nrideaab, dsideaab from qe701030 where nridedis = :d"),
                  {{QStringLiteral("d"), distrito}}, QStringLiteral("nrideaab"), QStringLiteral("dsideaab"));
    const QString sql = QStringLiteral("select cdauxsan, upper(nmauxsan) as nmauxsan from qe701006 where nridedis = :d "
                                       "order by nmauxsan");
    // Agents and supervisors come from the same table, so both combos get the same rows.
    for (QComboBox *c : {agentes, supervisores})
        preencheLista(c, db, sql, {{QStringLiteral("d"), distrito}}, QStringLiteral("cdauxsan"),
                      QStringLiteral("nmauxsan"));
}

bool ruaPorCodigo(QWidget *form, const QSqlDatabase &db, territory::GridQuery &lista, const QString &codigo,
                  const std::function<void(const QVariantMap &)> &grava,
                  const std::function<void(const QString &)> &abrePicker)
{
    try {
        const int linhas = ConsultasBoletim(db).logradourosPorCodigo(lista, codigo);
        if (linhas == 0) {
            ui::dialogs().information(QStringLiteral("Numero de logradouro não encontrado!"), {}, form);
        } else if (linhas == 1) {
            lista.setCurrentRow(0);
            grava(ConsultasBoletim::colunasDoLogradouro(lista, 0));
            return true;
        } else {
            // The street is not settled here, so this path still ends in false, like no match or a
            // failed read.
            abrePicker(QStringLiteral("Logradouro nº: ") + codigo);
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, form);
    }
    return false;
}

void abreRelacaoLograd(QWidget *form, territory::GridQuery *lista, const QString &chamador, const QString &titulo)
{
    territory::gChamadorRelacaoLograd = chamador;
    territory::TfrmRelacaoLograd relacao(lista, form);
    relacao.setWindowTitle(titulo);
    // The global points at a dialog on this stack frame: it is valid only while execModal runs and
    // is cleared right after.
    frmRelacaoLograd = &relacao;
    ui::execModal(relacao);
    frmRelacaoLograd = nullptr;
}

CabecalhoDigitado cabecalhoDigitado(const CamposCabecalho &c)
{
    // The values go by position, so this order must follow the members of CabecalhoDigitado. A
    // combo's currentIndex of -1 means that no row is chosen.
    return {c.area->text(),       c.areaLista->currentIndex() >= 0,   c.agente->text(),
            c.agenteLista->currentIndex() >= 0, c.data->text(), c.semana->text(),
            c.supervisor->text(), c.supervisorLista->currentIndex() >= 0};
}

QWidget *campoDaRecusa(const CamposCabecalho &c, Campo campo, QWidget *focoDaSemana)
{
    switch (campo) {
    case Campo::Area:
        return c.area;
    case Campo::AreaLista:
        return c.areaLista;
    case Campo::Agente:
        return c.agente;
    case Campo::AgenteLista:
        return c.agenteLista;
    case Campo::Data:
        return c.data;
    case Campo::Semana:
        return focoDaSemana;
    case Campo::Supervisor:
        return c.supervisor;
    case Campo::SupervisorLista:
        return c.supervisorLista;
    default:
        return nullptr;
    }
}

bool checaCabecalho(QWidget *form, const CamposCabecalho &c, const TextosCabecalho &t, QWidget *focoDaSemana)
{
    const auto r = recusaCabecalho(cabecalhoDigitado(c), t);
    return !r || ui::refuse(form, r->mensagem, campoDaRecusa(c, r->campo, focoDaSemana));
}

} // namespace murva::spraying
