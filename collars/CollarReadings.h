#pragma once
// What the collar screens read: the district totals, the teams of a district
// with the collars each still holds, a team's summary for a period, the live
// movements of a team and its history. Plain functions over a database, so
// that a test calls them without a window.
#include "collars/CollarLedger.h"
#include "platform/report/Rows.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace murva::collars {

// A period of whole days: from the first day at 00:00 to the end of the last.
struct Periodo {
    QDate inicio;
    QDate fim;
    QDateTime de() const { return QDateTime(inicio, QTime(0, 0)); }
    // The first moment after the period.
    QDateTime ate() const { return QDateTime(fim.addDays(1), QTime(0, 0)); }
};

// A team row of the collar hub.
struct LinhaEquipe {
    qint64 id = 0;           // id_coleira_saldo
    int nridedis = 0;
    QString distrito;        // the district's Descricao
    QVariant cdauxsan;       // the team; null on a row without one
    QString equipe;          // the team's name, upper case; empty when the user is gone
    Coleiras saldo;          // the stored balance
    Coleiras remanescentes;  // released − lost − returned + adjusted − used, in the period
};

// The district's stock row, or nothing when the district never received collars.
std::optional<Coleiras> totaisDistrito(const QSqlDatabase &db, int nridedis);

// The team rows of the district, each with the collars it still holds in the
// period: the movements inserted in the period (InseridoEm) and the collars
// its bulletins of any survey collected in the period put on dogs. A handful
// of grouped queries, whatever the number of teams.
QList<LinhaEquipe> equipesDoDistrito(const QSqlDatabase &db, int nridedis, const Periodo &periodo);

// A team's summary on the release form: the period on the movement's date
// (dataOperacao) and on the collection day; `remanescente` counts everything
// up to the end of the period.
struct ResumoEquipe {
    Coleiras entregue, perdida, devolvida, utilizada, ajuste, remanescente;
};
ResumoEquipe resumoEquipe(const QSqlDatabase &db, int nridedis, int equipe, const Periodo &periodo);

// A user of the district by code: the name (upper case) and Controle.
struct Usuario {
    int cdauxsan = 0;
    QString nome;
    QString controle;
};
std::optional<Usuario> usuarioDoDistrito(const QSqlDatabase &db, int nridedis, int cdauxsan);

// The live movements of one kind of a team, newest first, for the undo lists.
struct Movimento {
    qint64 id = 0;
    QDateTime dataOperacao;
    int cdauxsan = 0;
    QString equipe;
    Coleiras q;              // as stored
    QString quemRegistrou;
    QDateTime inseridoEm;
};
QList<Movimento> movimentosAtivos(const QSqlDatabase &db, int nridedis, int equipe, const QString &operacao);

// The rows of the team history report: the team's live movements other
// than batch receipts and fractionings, quantities as positive numbers;
// an adjustment keeps its sign, so that a zeroing does not read as a gain.
report::Rows historicoEquipe(const QSqlDatabase &db, int nridedis, int equipe);

} // namespace murva::collars
