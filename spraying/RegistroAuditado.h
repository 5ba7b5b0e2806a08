#pragma once
// The save of the small spraying registers: the pending row takes the
// edits' texts, the logged user's code and the server's time in its audit
// columns (those of an insertion or of a change), and is written in one
// transaction.
#include "platform/ui/DataActionList.h"
#include "shell/Register.h"

#include <functional>

namespace murva::spraying {

// The frame of the small spraying registers: the newer screens' action list
// on the tool bar (the ids given, in that order), bound to the dataset, with
// the moves, "Alterar", "Cancelar", "Atualizar" (every row again) and "Sair"
// done here and the rest by the screen.
class TfrmRegistroAuditado : public shell::TfrmRegistroBase {
    Q_OBJECT
public:
    TfrmRegistroAuditado(shell::CachedDataset *dataset, QString selectTodas, const QList<ui::DataActionList::Id> &ids,
                         QWidget *parent = nullptr);

    ui::DataActionList *acoes;

    void Alterar();
    void Cancelar();
    void Atualizar();

protected:
    QString captionPrefix() const override { return {}; }
    const QString &selectTodas() const { return m_todas; }

private:
    QString m_todas;
};

struct ColunasAuditoria {
    QString inseridoEm, inseridoPor, modificadoEm, modificadoPor;
};

// `antes` runs after the edits were stored, before the write (columns the
// edits do not hold). A failure shows the error, `falha` first when given;
// false then, the row still pending.
bool gravarAuditado(shell::TfrmRegistroBase &form, const ColunasAuditoria &colunas, const QString &falha = {},
                    const std::function<void()> &antes = {});

} // namespace murva::spraying
