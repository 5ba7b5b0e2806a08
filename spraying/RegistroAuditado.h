#pragma once
// The save of the small spraying registers: the pending row takes the
// edits' texts, the logged user's code and the server's time in its audit
// columns (those of an insertion or of a change), and is written in one
// transaction.
#include "shell/Register.h"

#include <functional>

namespace murva::spraying {

struct ColunasAuditoria {
    QString inseridoEm, inseridoPor, modificadoEm, modificadoPor;
};

// `antes` runs after the edits were stored, before the write (columns the
// edits do not hold). A failure shows `falha` (the database's message when
// empty); false then, the row still pending.
bool gravarAuditado(shell::TfrmRegistroBase &form, const ColunasAuditoria &colunas, const QString &falha = {},
                    const std::function<void()> &antes = {});

} // namespace murva::spraying
