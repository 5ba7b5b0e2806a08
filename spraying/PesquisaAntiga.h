#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace murva::spraying {

// The filters of the first-generation spraying search, as typed or chosen
// (combos as their item text). An empty filter adds nothing.
struct FiltrosBorrifacaoPesquisa {
    QString codAmostra, boletim, distrito, area, categoria, codCategoria, codAmoAnt, quarteirao;
    QString nomeProprietario, codLogradouro, logradouro, numero, produto, motivo, situacao, unidade;
    QDate inicio, fim;
};

// The statement of the search: one row per sprayed house with its operation
// and bulletin; every typed value bound. The bulletin's typist, typing date
// and registered-animal code are the ones selected under their own names;
// the item's come as numdigiItem, datdigiItem and CodCadastravelItem, so that
// each column of the result has one name to sort by (a grid's title click).
struct ConsultaBorrifacaoPesquisa {
    QString select;   // without an order
    QString filtro;   // the joins and the where clause, shared with the total
    QVariantMap valores;

    // Throws std::invalid_argument for a number filter that is not a number.
    static ConsultaBorrifacaoPesquisa monta(const FiltrosBorrifacaoPesquisa &f);
};

// "Total reg.: N Total carga: 0,00" of the search's status bar.
QString totaisBorrifacaoPesquisa(const QSqlDatabase &db, const ConsultaBorrifacaoPesquisa &consulta);

} // namespace murva::spraying
