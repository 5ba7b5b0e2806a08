/*
 * Looks up epidemiological weeks in qe701007 by day, by number and year, or by number and day.
 * Each lookup selects the same columns, binds its values and leaves primeira to run the query and
 * read the row.
 */
#include "shell/SemanaEpidemiologica.h"
#include "platform/db/Query.h"

namespace murva::shell {

namespace {
// Expects a query with its values already bound; reads the first row only, and no row gives
// nullopt.
std::optional<SemanaEpidemiologica> primeira(db::Query &q)
{
    q.exec();
    if (!q.next())
        return std::nullopt;
    SemanaEpidemiologica s;
    s.ano = q.value(QStringLiteral("nrideano")).toInt();
    s.numero = q.value(QStringLiteral("nridesep")).toInt();
    s.inicio = db::toDate(q.value(QStringLiteral("dtinisep")));
    s.fim = db::toDate(q.value(QStringLiteral("dtfimsep")));
    s.descricao = db::trimmed(q.value(QStringLiteral("dsidesep")));
    return s;
}
} // namespace

std::optional<SemanaEpidemiologica> SemanaDaData(const QSqlDatabase &db, const QDate &dia)
{
    // Overlapping weeks are not refused when typed: the earliest one wins.
    db::Query q(db, QStringLiteral("select nrideano, nridesep, dtinisep, dtfimsep, dsidesep from qe701007 "
                                   "where dtinisep <= :pdtinisep and dtfimsep >= :pdtfimsep "
                                   "order by dtinisep, nrideano, nridesep limit 1"));
    // The day is bound at midnight so that the last day still counts: an end stored as the 6th at
    // 00:00 would fail against the 6th at 10:00.
    q.bind(QStringLiteral("pdtinisep"), dia.startOfDay()).bind(QStringLiteral("pdtfimsep"), dia.startOfDay());
    return primeira(q);
}

std::optional<SemanaEpidemiologica> SemanaDoNumero(const QSqlDatabase &db, int numero, int ano)
{
    db::Query q(db, QStringLiteral("select nrideano, nridesep, dtinisep, dtfimsep, dsidesep from qe701007 "
                                   "where nridesep = :nridesep and nrideano = :nrideano"));
    q.bind(QStringLiteral("nridesep"), numero).bind(QStringLiteral("nrideano"), ano);
    return primeira(q);
}

std::optional<SemanaEpidemiologica> SemanaDoBoletim(const QSqlDatabase &db, int numero, const QDate &dia)
{
    db::Query q(db, QStringLiteral("select nrideano, nridesep, dtinisep, dtfimsep, dsidesep from qe701007 "
                                   "where nridesep = :nridesep and dtinisep <= :inicio and dtfimsep >= :fim "
                                   "order by dtinisep, nrideano limit 1"));
    q.bind(QStringLiteral("nridesep"), numero)
        .bind(QStringLiteral("inicio"), dia.startOfDay())
        .bind(QStringLiteral("fim"), dia.startOfDay());
    // Week 52 running from 28 December to 3 January is found here for a bulletin of 2 January; the
    // fallback would look for week 52 of the new year.
    if (auto s = primeira(q))
        return s;
    return SemanaDoNumero(db, numero, dia.year());
}

} // namespace murva::shell
