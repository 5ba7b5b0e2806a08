#pragma once
// The orders of the canine search by a name looked up for each row: an
// agent's code or name, the VOREN result's text (db::NameWalk).
#include "platform/db/OrderedPage.h"

#include <QList>
#include <QSqlDatabase>

namespace murva::canine {

// Every such order of a survey's search (and a district's, `distrito`);
// `juntas`: the joins the search's conditions need beyond the sample and
// its bulletin.
QList<db::NameWalk> ordensPorNome(const QSqlDatabase &db, const QString &juntas, bool distrito);

} // namespace murva::canine
