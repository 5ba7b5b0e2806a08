#pragma once
// The collaring figures of the field agents picked from the canine search's
// last result, computed inside that search's own filter: days and
// households worked, dogs sampled and collared with their daily means, the
// team's means, and the collars supplied to, used by and left with the team.
//
// The search hands its filter as an object, never as SQL text to cut: the
// WHERE text over its aliases (a sample, b bulletin, c survey, sup, ace1..3,
// dig staff rows, t_result result type) with its own named values, and the
// first and last collection day of its range.
#include "collars/CollarLedger.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace murva::collars {

struct FiltroPesquisa {
    QString where; // with or without its leading "where"
    QVariantMap valores;
    QDate primeiroDia;
    QDate ultimoDia; // the whole day counts
};

// A row of the search's agent list.
struct AgenteBCMRI {
    int numdistrito = 0;
    int cdauxsan = 0;
    QString nmauxsan;
    QString descricao;
    QString texto() const; // the picker's item
};

struct LinhaEncoleiramento {
    QString agente; // BM + " /" + code + "/" + name
    int dias = 0;
    int imoveis = 0;
    int coletados = 0;
    int encoleirados = 0;
    QString mediaColeta;         // "#,##0.00", or "0" without a day worked
    QString mediaEncoleiramento;
};

struct Encoleiramento {
    QList<LinhaEncoleiramento> linhas;
    QString mediaColetaEquipe = QStringLiteral("0.00");
    QString mediaEncoleiramentoEquipe = QStringLiteral("0.00");
    // The team lines, for the last agent listed and its district.
    Coleiras fornecidas;
    Coleiras utilizadas;
    Coleiras permanece() const { return fornecidas - utilizadas; }
};

Encoleiramento calcularEncoleiramento(const QSqlDatabase &db, const FiltroPesquisa &filtro,
                                      const QList<AgenteBCMRI> &agentes);

// A mean with the decimal comma and thousands point ("3,50").
QString mediaTexto(double valor);

} // namespace murva::collars
