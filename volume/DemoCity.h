#pragma once
#include "volume/VolumeGenerator.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace murva::volume {

// The demonstration city: the benchmarks' city at a small size (nine
// districts of three coverage areas with their blocks and streets, six staff
// members each, ninety canine bulletins and forty-five spraying bulletins of
// the year) with what a first start needs to walk every main road: the
// monthly quotas of the year in the quota ledger, the methods, results and
// batches each district may use, the category registers of the survey, an
// incident type for the spraying bulletins, the collar stock and a collar
// batch distributed to the districts, a larval survey, and accounts that log
// in.
Volume demonstrationVolume();

// One account of the demonstration city; every one has the password
// kDemoPassword and the supervisor's profile.
struct DemoLogin {
    QString district; // as the login's district list shows it
    QString user;
    int code;
    int nridedis;
};
const QList<DemoLogin> &demonstrationLogins();
inline const QString kDemoPassword = QStringLiteral("MURVA");

// Fills the empty databases of a new installation (tables created, nothing
// registered) and writes the installation's own rows.
void fillDemonstrationCity(const QSqlDatabase &main, const QSqlDatabase &padrao);

} // namespace murva::volume
