#pragma once
// What the general canine search hands to the screens it opens through the
// screen catalogue (the laboratory certificate, the collaring report's agent
// picker). Those screens belong to later subsystems; they include this header
// and read the values of the ScreenRequest with the helpers below. No SQL
// text typed by a user travels here: the conditions carry their values apart.
#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace murva::canine {

// One sample to certify: survey, district and sample code, in grid order.
struct AmostraLaudo {
    int numinca = 0;
    int numdistrito = 0;
    QString codamostra;
    friend bool operator==(const AmostraLaudo &, const AmostraLaudo &) = default;
};

// The condition of the last search, to be reused by a report over the same
// samples: `from` holds the search's tables and joins (aliases a sample,
// b bulletin, c survey, sup/ace1/ace2/ace3/dig staff, t_result result type),
// `where` begins with "where " and has no order; `values` are its bound values.
struct FiltroPesquisa {
    QString from;
    QString where;
    QVariantMap values;
    QDate primeiroDia;  // first collection day of the search
    QDate ultimoDia;    // last collection day (the whole day counts)
    bool isEmpty() const { return where.isEmpty(); }
};

// One agent of the samples found, for the agent picker.
struct AgenteBCMRI {
    int numdistrito = 0;
    int cdauxsan = 0;
    QString nmauxsan;
    QString descricao;  // the district's description
};

// Keys of ScreenRequest::values.
inline const QString kAmostrasLaudo = QStringLiteral("amostras");
inline const QString kFiltroPesquisa = QStringLiteral("filtroPesquisa");
inline const QString kAgentes = QStringLiteral("agentes");

QVariant toVariant(const QList<AmostraLaudo> &rows);
QList<AmostraLaudo> amostrasLaudo(const QVariantMap &values);
QVariant toVariant(const QList<AgenteBCMRI> &rows);
QList<AgenteBCMRI> agentesBCMRI(const QVariantMap &values);
FiltroPesquisa filtroPesquisa(const QVariantMap &values);

// " where ((a.numdistrito = :ld0 and a.codamostra = :lc0 and a.numinca = :li0)
// or ...)" over the samples, with its values added to `values`: selects
// exactly those samples, whatever their surveys. Aliases: a the sample.
QString condicaoAmostras(const QList<AmostraLaudo> &rows, QVariantMap &values);

} // namespace murva::canine

Q_DECLARE_METATYPE(murva::canine::FiltroPesquisa)
