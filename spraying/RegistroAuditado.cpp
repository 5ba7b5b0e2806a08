#include "spraying/RegistroAuditado.h"

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

namespace murva::spraying {

bool gravarAuditado(shell::TfrmRegistroBase &form, const ColunasAuditoria &c, const QString &falha,
                    const std::function<void()> &antes)
{
    shell::CachedDataset &ds = *form.dataset();
    const QSqlDatabase db = shell::shellDb();
    const bool inserindo = ds.state() == shell::CachedDataset::Insert;
    try {
        const QDateTime agora = db::serverNow(db);
        form.storeFields();
        if (antes)
            antes();
        ds.setValue(inserindo ? c.inseridoEm : c.modificadoEm, agora);
        ds.setValue(inserindo ? c.inseridoPor : c.modificadoPor, gCdauxsanInt);
    } catch (const db::DbError &e) {
        ui::dialogs().error(falha.isEmpty() ? e.message() : falha, {}, &form);
        return false;
    }
    return shell::gravarRegistro(ds, db, &form, falha);
}

} // namespace murva::spraying
