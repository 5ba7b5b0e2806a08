#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace murva::shell {

// The rows a new installation needs to be used at all: a first canine
// survey of the current year, the supervisor's profile and the supervisor
// account (code 1 at the central level, password "MURVA"), written only
// where the tables are still empty, and the form register with the
// supervisor's rights to every form.
// The fixed reference rows are written too, each table's only while it is
// empty.
void ensureInstallation(const QSqlDatabase &db);
// Whether ensureInstallation() would find nothing to write (one statement).
bool installationComplete(const QSqlDatabase &db);
// The same as a column (1 when complete) of a statement that asks more.
QString installationCompleteColumn();

// The fixed reference rows of the central database: the result types, the
// biological materials (the older bulletin screen relies on their ids
// running 0, 1, 2, ... in its list's order; "NENHUMA" is the material of the
// collar-exchange bulletins).
struct ReferenceTable {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};
const QList<ReferenceTable> &referenceTables();
void ensureReferenceRows(const QSqlDatabase &db);

// What fills a new installation before its first login, when the program is
// started on a demonstration city: called with the central and the address
// databases once their tables exist and while the central database has no
// staff yet. Empty (the default): a new installation starts empty.
using NewInstallationFiller = std::function<void(const QSqlDatabase &main, const QSqlDatabase &padrao)>;
void setNewInstallationFiller(NewInstallationFiller filler);
const NewInstallationFiller &newInstallationFiller();

inline constexpr int kSupervisorCode = 1;
inline const QString kSupervisorName = QStringLiteral("SUPERVISOR");
inline const QString kSupervisorPassword = QStringLiteral("MURVA");

} // namespace murva::shell
