#pragma once
// A larval survey and an antivector treatment over the generated city.
#include <QSqlDatabase>

namespace murva::volume {

struct Volume;

// Survey 1 ("LIRA GERADO", 10 to 20 January of the volume's year): ten bulletins an area, twenty
// properties each on two blocks of three (a third of the blocks stays
// unsurveyed), one in five "PE", a tube for every other property, positive
// for one in four, with the address of each positive property. Returns the
// inspected properties.
qint64 fillLarvalSurvey(QSqlDatabase db, const Volume &v);
// Treatment 1 (1 to 28 February of that year) of survey 1: ten bulletins an area of
// treatment types "F" and "FR", twenty treated properties each over the unit
// types, one in five closed or refused, half of those rescued. Returns the
// treated properties.
qint64 fillLarvalTreatment(QSqlDatabase db, const Volume &v);

} // namespace murva::volume
