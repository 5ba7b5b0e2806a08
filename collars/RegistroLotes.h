#pragma once
// The central level's collar batches and their distribution to the
// districts. A distribution changes no stock: the district books it when it
// confirms the receipt (CollarLedger::receberLote).
//
// Every action is one transaction, and every count is changed in place with
// its limit in the statement, so two desktops cannot distribute the same
// collars twice nor undo one distribution twice.
#include "collars/CollarLedger.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace murva::collars {

struct Lote {
    qint64 id = 0; // 0: a new batch
    QString numero;
    QString fabricante;
    QDateTime validade;
    QDateTime recebimento;
    QString quantidade; // as typed
    int dispencada = 0;
};

// The field a refused batch save points at.
enum CampoLote { CampoNumero = 0, CampoFabricante, CampoValidade, CampoRecebimento, CampoQuantidade };

struct Distribuicao {
    qint64 id = 0;
    QString numeroLote;
    QString fabricante;
    QString dataDisponivel; // "yyyy-MM-dd HH:mm:ss"
    int quantidade = 0;
    int codDistrito = 0;
    QString distrito;
};

// A batch that still has collars to distribute.
struct LoteDisponivel {
    qint64 id = 0;
    QString numero;
    int disponivel = 0;
    QString texto() const;
};

class RegistroLotes {
public:
    explicit RegistroLotes(const QSqlDatabase &db);

    // The live batches (of one key when `id` is given), newest key last.
    QList<Lote> lotes(qint64 id = 0) const;
    // The live batches whose number (campo 0) or maker (1) contains `parametro`.
    QList<Lote> pesquisar(int campo, const QString &parametro) const;

    // Saves a batch; refuses with a Recusa whose `tamanho` is the CampoLote
    // concerned. Returns the batch's key.
    qint64 gravarLote(const Lote &lote);
    // The refusal of a batch delete (empty: it may be deleted).
    QString impedimentoExclusao(qint64 id) const;
    void excluirLote(qint64 id);

    QList<LoteDisponivel> lotesDisponiveis() const;
    // codDistrito 0 lists every district.
    QList<Distribuicao> distribuicoes(int codDistrito = 0) const;
    // Distributes `quantidade` (as typed) of the batch to the district.
    qint64 distribuir(qint64 idLote, int codDistrito, const QString &quantidade);
    // The refusal of undoing a distribution (empty: it may be undone).
    QString impedimentoDesfazer(qint64 idDistribuicao) const;
    void desfazerDistribuicao(qint64 idDistribuicao);

    // The server's clock.
    QDateTime agora() const;

private:
    QSqlDatabase m_db;
};

// A distribution waiting for the district's confirmation.
struct AReceber {
    qint64 idDistribuicao = 0;
    qint64 idLote = 0;
    int quantidade = 0;
    QString numeroLote;
    QString fabricante;
    QDateTime validade;
    QString detalhes; // "QT.:" what the teams were not given, batch and maker
};
QList<AReceber> distribuicoesAReceber(const QSqlDatabase &db, int nridedis);

// A donation sent to the district and not yet confirmed.
struct DoacaoAReceber {
    qint64 id = 0;
    QDateTime dataEnvio;
    Coleiras q;
    QString doador;
};
QList<DoacaoAReceber> doacoesAReceber(const QSqlDatabase &db, int nridedis);

// "1000 - D. S. QUINELO" ... of the nine districts, in code order.
QStringList itensDistritos(const QSqlDatabase &db);

} // namespace murva::collars
