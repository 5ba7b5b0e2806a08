#pragma once
// The data-set actions of a list that the user can press now, by caption in
// the list's order: a screen's state compared whole with what it allows.
#include "platform/ui/DataActionList.h"

#include <QAction>
#include <QStringList>

namespace murva::test {

inline QStringList enabledDataActions(const ui::DataActionList &list)
{
    using A = ui::DataActionList;
    QStringList on;
    for (A::Id id : {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar, A::Primeiro, A::Anterior,
                     A::Proximo, A::Ultimo})
        if (QAction *a = list.action(id); a && a->isEnabled())
            on << A::caption(id);
    return on;
}

} // namespace murva::test
