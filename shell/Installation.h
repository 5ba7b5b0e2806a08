#pragma once
#include <QSqlDatabase>
#include <QString>

namespace murva::shell {

// The rows a new installation needs to be used at all: a first canine
// survey of the current year, the supervisor's profile and the supervisor
// account (code 1 at the central level, password "MURVA"), written only
// where the tables are still empty, and the form register with the
// supervisor's rights to every form.
void ensureInstallation(const QSqlDatabase &db);

inline constexpr int kSupervisorCode = 1;
inline const QString kSupervisorName = QStringLiteral("SUPERVISOR");
inline const QString kSupervisorPassword = QStringLiteral("MURVA");

} // namespace murva::shell
