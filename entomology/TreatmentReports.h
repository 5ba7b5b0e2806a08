#pragma once
// The antivector treatment's reports by unit type: treated properties
// without pendency (373, 3732), pendencies (374), their rescue (376) and the
// larvicide and adulticide by treatment type (375).
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace murva::entomology {

// "Fec" closed, "Rec" refused; any other code (empty, none) is no pendency.
enum class Pendency { None, Closed, Refused };
Pendency pendencyOf(const QString &code);

// The treated properties of the bulletins "b" (qe701011) passing `where`,
// counted by district, area, unit type, pendency and rescue (the pendency
// address's tpsitent "S"); `registered` when the area has its qe701030 row.
struct TreatedCount {
    int district = 0, area = 0;
    bool registered = false;
    QString description, unitType;
    Pendency pendency = Pendency::None;
    bool rescued = false;
    long long count = 0;
};
QList<TreatedCount> readTreatedCounts(const QSqlDatabase &db, const QString &where, const QVariantMap &binds);

void registerTreatmentReports();

} // namespace murva::entomology
