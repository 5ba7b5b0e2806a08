#pragma once
// The epidemiological weeks are typed in, year by year (qe701007); the
// program never computes them. Every screen that needs the week of a day
// looks it up here.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace murva::shell {

struct SemanaEpidemiologica {
    int ano = 0;
    int numero = 0;
    QDate inicio;
    QDate fim;
    QString descricao;
};

// The week of a day: the first stored week whose first and last days hold
// it (both included). None when the calendar has no week for the day.
// Throws db::DbError.
std::optional<SemanaEpidemiologica> SemanaDaData(const QSqlDatabase &db, const QDate &dia);

// A stored week found again by its number and the year it was stored
// under. Throws db::DbError.
std::optional<SemanaEpidemiologica> SemanaDoNumero(const QSqlDatabase &db, int numero, int ano);

// The week a stored bulletin names: the week of that number whose days hold
// the bulletin's day, so that a week begun in December still describes a
// bulletin of January; failing that, the week of that number in the day's
// year. Throws db::DbError.
std::optional<SemanaEpidemiologica> SemanaDoBoletim(const QSqlDatabase &db, int numero, const QDate &dia);

} // namespace murva::shell
