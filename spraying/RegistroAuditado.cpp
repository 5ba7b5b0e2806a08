/*
 * Gives the small registers their common tool bar and an audited save. The constructor ties the
 * actions to the form's methods and to the dataset's moves. A screen calls gravarAuditado to move
 * the edits into the pending row, stamp it and write it.
 */
#include "spraying/RegistroAuditado.h"

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

namespace murva::spraying {

TfrmRegistroAuditado::TfrmRegistroAuditado(shell::CachedDataset *dataset, QString selectTodas,
                                           const QList<ui::DataActionList::Id> &ids, QWidget *parent)
    : shell::TfrmRegistroBase(dataset, parent), m_todas(std::move(selectTodas))
{
    using A = ui::DataActionList;
    acoes = new ui::DataActionList(this, ids);
    acoes->fillToolBar(tlbPrincipal, ids);
    shell::bindActionList(*acoes, *dataset);
    acoes->on(A::Alterar, [this] { Alterar(); });
    acoes->on(A::Atualizar, [this] { Atualizar(); });
    acoes->on(A::Cancelar, [this] { Cancelar(); });
    // The constructor's parameter hides the method dataset(), hence the explicit this in these
    // callbacks.
    acoes->on(A::Primeiro, [this] { this->dataset()->first(); });
    acoes->on(A::Anterior, [this] { this->dataset()->prior(); });
    acoes->on(A::Proximo, [this] { this->dataset()->nextRow(); });
    acoes->on(A::Ultimo, [this] { this->dataset()->last(); });
    acoes->on(A::Sair, [this] { close(); });
}

void TfrmRegistroAuditado::Alterar()
{
    // An edit already under way must not be started again, and an empty dataset has no row to
    // change.
    if (!dataset()->isOpen() || dataset()->isEditing() || dataset()->isEmpty())
        return;
    dataset()->edit();
}

void TfrmRegistroAuditado::Cancelar()
{
    dataset()->cancel();
    // The edits still hold the typed text after the cancel, so they are loaded again from the row.
    loadFields();
}

void TfrmRegistroAuditado::Atualizar()
{
    openSql(m_todas);
}

bool gravarAuditado(shell::TfrmRegistroBase &form, const ColunasAuditoria &c, const QString &falha,
                    const std::function<void()> &antes)
{
    shell::CachedDataset &ds = *form.dataset();
    const QSqlDatabase db = shell::shellDb();
    const bool inserindo = ds.state() == shell::CachedDataset::Insert;
    try {
        // The time is read before the row is touched, so a failed read leaves the edits unstored
        // and the audit columns as they were.
        const QDateTime agora = db::serverNow(db);
        if (!form.storeFields())
            return false;
        if (antes)
            antes();
        // The state taken at the start picks the pair of columns; the other pair is not written
        // here.
        ds.setValue(inserindo ? c.inseridoEm : c.modificadoEm, agora);
        ds.setValue(inserindo ? c.inseridoPor : c.modificadoPor, shell::ctx::cdauxsan());
    } catch (const db::DbError &e) {
        ui::showDbError(e, &form, falha);
        return false;
    }
    return shell::gravarRegistro(ds, db, &form, falha);
}

} // namespace murva::spraying
