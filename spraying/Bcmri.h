#pragma once
// BCMRI, "Bonificação por Cumprimento de Metas Resultados e Indicadores": per
// spraying agent of a district and period, the days worked, the houses
// visited, sprayed (inside, outside, both), closed, refused and worked, the
// weighted count of sprayed houses and its daily mean.
//
// Two variants: the search's (bulletins with incident 1 or none, every
// admitted item's date a day worked, the registration number, the search's
// filters) and the dialog's (bulletins with any other incident or none, only
// items with a sprayed unit and a reason code other than 0 and 1 make days).
//
// Weights and means are held in hundredths: a weight is read as a decimal of
// two places, a mean rounded to two places, halves away from zero.
#include "spraying/FiltroBorrifacao.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace murva::spraying {

// A decimal of two places, as a number of hundredths.
using Centesimos = qint64;
// "0.75", "1", "0,5" into hundredths (rounded half away from zero); nullopt
// when the text is not a number.
std::optional<Centesimos> centesimosDeTexto(const QString &texto);
// a / b rounded to hundredths, halves away from zero (b > 0); a in hundredths.
Centesimos divideCentesimos(Centesimos a, qint64 b);
// The shortest text with a decimal comma: "3", "2,5", "0,75".
QString textoCentesimos(Centesimos valor);

struct PesosBcmri {
    std::optional<Centesimos> intra, peri, periIntra; // nullopt: row missing
    // Reads the three rows of `parametro`; throws db::DbError, or
    // std::runtime_error when a row holds no number.
    static PesosBcmri ler(const QSqlDatabase &db);
};

struct LinhaBcmri {
    QString bm;              // search variant only
    QVariant codigo;         // agesani (null when the bulletin has none)
    QString nome;            // in capitals; empty when the code has no user row
    int dias = 0;
    int visitados = 0;
    int peri = 0;
    int intra = 0;
    int periIntra = 0;
    int fechada = 0;
    int recusada = 0;
    int trabalhado = 0;
    std::optional<Centesimos> ponderado; // "Imóveis trabalhados BCMRI"; empty when a weight is missing
    std::optional<Centesimos> media;     // "Média diária BCMRI"

    // "Código ACE - Nome ACE", the agent picker's item.
    QString item() const;
};

enum class VarianteBcmri { Pesquisa, Dialogo };

struct ParametrosBcmri {
    VarianteBcmri variante = VarianteBcmri::Pesquisa;
    int distrito = 0;
    QDate inicio;
    QDate fim;
    // The search's filters (search variant only; its district and period are
    // the parameters above).
    const FiltroBorrifacao *filtro = nullptr;
};

// The bonus is reckoned per district: the code in the first four characters
// of a district text ("4000 - D. S. NORDESTE"); none when they hold no code,
// and then nothing is computed.
std::optional<int> distritoBcmri(const QString &texto);
inline const QString kBcmriSemDistrito =
    QStringLiteral("Selecione o distrito: a bonificação BCMRI é calculada por distrito.");

// One row per agent, ordered by name. Throws db::DbError, or
// std::runtime_error for a filter or a weight that is not a number.
QList<LinhaBcmri> calcularBcmri(const QSqlDatabase &db, const ParametrosBcmri &p);

// Only the rows of the given agent codes (a null code picks the rows
// without one).
QList<LinhaBcmri> agentesEscolhidos(const QList<LinhaBcmri> &linhas, const QList<QVariant> &codigos);

// The group mean: weighted counts over days of the listed rows; nullopt when
// the days add up to 0.
std::optional<Centesimos> mediaEquipe(const QList<LinhaBcmri> &linhas);

} // namespace murva::spraying
