#pragma once
// The collar ledger: every movement of collars between the central level,
// the district stocks and the field teams.
// - Each is booked as one ledger row of coleira_transacoes together with
//   the balance rows of coleira_saldo it changes.
// - Every collar screen and the canine field activity book through this
//   class; none writes those two tables itself.
//
// A movement is one transaction: the ledger row, the balances (changed in
// place, never set from an earlier read) and the status commit together or
// not at all.
// When the caller already holds a db::Transaction on the connection (the
// field activity saving a sample with its collar), the movement runs inside
// it under a savepoint: a refused movement undoes only its own statements
// and the caller decides about the rest.
//
// No balance ever goes below zero: a movement that would take more collars
// than a balance holds is refused with a Recusa and writes nothing. An undo
// applies once: a row already undone is refused with "Registro não
// encontrado.".
#include <QDate>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>

namespace murva::collars {

// The three sizes, in the column order of every collar table.
enum Tamanho { Pequena = 0, Media = 1, Grande = 2 };

// Quantities of small, medium and large collars.
struct Coleiras {
    int p = 0;
    int m = 0;
    int g = 0;

    int &operator[](int t) { return t == Pequena ? p : t == Media ? m : g; }
    int operator[](int t) const { return t == Pequena ? p : t == Media ? m : g; }
    bool zerado() const { return p == 0 && m == 0 && g == 0; }
    Coleiras negado() const { return {-p, -m, -g}; }
    Coleiras absoluto() const { return {std::abs(p), std::abs(m), std::abs(g)}; }
    Coleiras operator+(const Coleiras &o) const { return {p + o.p, m + o.m, g + o.g}; }
    Coleiras operator-(const Coleiras &o) const { return {p - o.p, m - o.m, g - o.g}; }
    bool operator==(const Coleiras &o) const = default;
    // One collar of the size "P", "M" or "G"; nothing for any other text.
    static Coleiras umaDe(const QString &tamanho);
};

// The size of a sample's collar column: 0..2, or -1 for "NENHUM", empty or null.
int tamanhoDe(const QString &tamanhoColeira);

// The operation kinds of the ledger's operacao column.
namespace operacao {
inline const QString RecebimentoLote = QStringLiteral("RecebimentoLote");
inline const QString Fracionou = QStringLiteral("Fracionou");
inline const QString LiberaParaEquipe = QStringLiteral("LiberaParaEquipe");
inline const QString Perda = QStringLiteral("Perda");
inline const QString Devolucao = QStringLiteral("Devolucao");
inline const QString Ajuste = QStringLiteral("Ajuste");
inline const QString TranferenciaDistrito = QStringLiteral("TranferenciaDistrito");
inline const QString TranferenciaDistritoRecebimento = QStringLiteral("TranferenciaDistritoRecebimento");
// The canine kinds: followed by the bulletin number.
inline const QString UsoBoletim = QStringLiteral("UsoBoletim-");
inline const QString AlteraBoletim = QStringLiteral("AlteraBoletim-");
inline const QString DeletaAmostra = QStringLiteral("DeletaAmostra-");
inline const QString DeletaBoletim = QStringLiteral("DeletaBoletim-");
} // namespace operacao

inline const QString kAtivo = QStringLiteral("ATIVO");
inline const QString kInativo = QStringLiteral("INATIVO");

// Messages of the refusals that more than one screen shows.
namespace mensagem {
inline const QString RegistroNaoEncontrado = QStringLiteral("Registro não encontrado.");
inline const QString EquipeSemSaldo =
    QStringLiteral("É necessário cadastrar a equipe para continuar.\rA operação não pode ser concluída.");
inline const QString DistritoSemEstoque = QStringLiteral(
    "Distrito não encontrado, para realizar esta operação é preciso receber alguma quantidade de coleira do nível "
    "central.\rEsta operação não pode ser realizada.");
inline const QString SucessoOperacao = QStringLiteral("Operação realizada com sucesso.");
// The release form's words for a balance that does not hold a quantity of
// the size; `disponivel` is what the balance holds.
QString semColeiras(int tamanho, int disponivel);
} // namespace mensagem

// A movement the ledger refused; nothing of it was written. The text is the
// message the screens show; `tamanho` names the size concerned (-1: none).
class Recusa : public std::runtime_error {
public:
    explicit Recusa(const QString &texto, int tamanho = -1);
    const QString &texto() const { return m_texto; }
    int tamanho() const { return m_tamanho; }

private:
    QString m_texto;
    int m_tamanho;
};

// A balance row: its key and what it holds.
struct Saldo {
    qint64 id = 0;
    Coleiras q;
};

class CollarLedger {
public:
    // Movements booked for the district `nridedis` by the user `usuario`.
    CollarLedger(const QSqlDatabase &db, int nridedis, int usuario);
    // The logged user's district and code.
    static CollarLedger doContexto(const QSqlDatabase &db);

    int distrito() const { return m_nridedis; }

    // --- Balances -----------------------------------------------------------
    // The district's stock row ("ATIVO", no team).
    std::optional<Saldo> saldoDistrito() const;
    // A team's balance row, of any status.
    std::optional<Saldo> saldoEquipe(int equipe) const;

    // --- District movements -------------------------------------------------
    // Confirms a distribution of the central level: its collars enter the
    // stock as large ones (the stock row is created on the first receipt).
    qint64 receberLote(qint64 idColeiraDistrito);
    // Cuts large collars: `cortadas` the large collars taken for small, for
    // medium and kept large; `produzidas` the small and medium produced and
    // the large kept.
    qint64 fracionar(const Coleiras &cortadas, const Coleiras &produzidas);
    void desfazerFracionamento(qint64 id);
    // Sends collars of the stock to another district, where they wait for
    // that district's confirmation.
    qint64 doar(int distritoDestino, const Coleiras &q);
    // Confirms a donation sent to this district.
    qint64 receberDoacao(qint64 idDoacao);

    // --- Team movements -----------------------------------------------------
    // From the district stock to a team (whose balance row is created on its
    // first release); the movement dated `data`.
    qint64 liberar(int equipe, const Coleiras &q, const QDate &data);
    // What a team lost and what it gives back to the district stock, in one
    // save; a return is checked against what the loss leaves. Either may be
    // zero. Returns the keys written (0 for a part not written).
    QPair<qint64, qint64> perdaDevolucao(int equipe, const Coleiras &perda, const QDate &dataPerda,
                                        const Coleiras &devolucao, const QDate &dataDevolucao);
    // Adds whole, possibly negative, quantities to a team's balance, with a
    // justification ("*" when empty).
    qint64 ajustar(int equipe, const Coleiras &q, const QString &justificativa, const QDate &data);
    // The checks of an adjustment, without writing: throws its Recusa.
    void checarAjuste(int equipe, const Coleiras &q) const;
    void desfazerLiberacao(qint64 id);
    // Undoes a loss, a return or an adjustment, by the row's own kind.
    void desfazerOperacao(qint64 id);

    // --- Collars of the canine field activity -------------------------------
    // A sample saved new with a collar of `tamanho` by the team `supervisor`.
    void usoBoletim(int supervisor, int numboletim, const QString &numinca, const QString &tamanho);
    // A saved sample whose collar changed from `antigo` to `novo`.
    void alteraBoletim(int supervisor, int numboletim, const QString &antigo, const QString &novo);
    // A sample with a collar deleted: the collar back to the team. False
    // (and nothing written) when the team has no balance row or the sample
    // had no collar.
    bool deletaAmostra(int supervisor, int numboletim, const QString &codamostra, const QString &tamanho);
    // A bulletin deleted: the collars of its samples back, `contagem` per size.
    void deletaBoletim(int supervisor, int numboletim, const Coleiras &contagem);

private:
    struct Lancamento;
    qint64 lancar(const Lancamento &l) const;
    // Adds `delta` in place to one balance row, refusing with the message
    // `falta(size, holds)` when a size would go below zero; without `falta`
    // a size may go below zero. False when the row does not exist.
    bool mover(bool equipe, int codigo, const Coleiras &delta,
               const std::function<QString(int tamanho, int disponivel)> &falta) const;
    void inativar(qint64 id, const QString &operacao, const QString &observacao) const;
    template <typename F> auto emMovimento(F &&f) const;

    QSqlDatabase m_db;
    int m_nridedis;
    int m_usuario;
};

} // namespace murva::collars
