#pragma once
// The orders of the canine search by a name looked up for each row: an
// agent's code or name, the VOREN result's text (db::NameWalk).
#include "platform/db/OrderedPage.h"

#include <QList>
#include <QSqlDatabase>
#include <optional>

namespace murva::canine {

// Such an order by `coluna` (lower case) of a survey's search (and a
// district's, `distrito`), none for any other column; `juntas`: the joins
// the search's conditions need beyond the sample and its bulletin.
std::optional<db::NameWalk> ordemPorNome(const QSqlDatabase &db, const QString &coluna, const QString &juntas,
                                         bool distrito);

} // namespace murva::canine
