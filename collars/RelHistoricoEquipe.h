#pragma once
// The team history report ("Historico Equipe"): the live movements of one
// team, other than batch receipts and fractionings, with positive
// quantities. The collar hub fills its rows and previews it.
#include "platform/report/Report.h"

#include <QSqlDatabase>
#include <memory>

namespace murva::collars {

// The report of the team `equipe` of the district `nridedis` (A4 portrait):
// the district and team once, then a line per movement.
std::unique_ptr<report::Report> relatorioHistoricoEquipe(const QSqlDatabase &db, int nridedis, int equipe);

} // namespace murva::collars
