#pragma once
// The rules of the daily spraying bulletins of the current layout (rows keyed
// on the district nridedis):
// - bulletin numbers per district and operation;
// - item codes: district digit + letter + bulletin number, "A" to "T"
//   without gaps;
// - the writes of bulletins and items, each one transaction.
// The bulletin header, its items editor, the searches and the older
// bulletin screens stand on these.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <stdexcept>

namespace murva::spraying {

// Items a bulletin holds at most.
constexpr int kMaxItensBoletim = 20;

// The key of a current-layout bulletin.
struct ChaveBoletim {
    qint64 numbole = 0;
    qint64 oper = 0;
    qint64 nridedis = 0;
    QVariantMap binds() const;
    static ChaveBoletim de(const QVariantMap &linha);
};

// "4" + 'B' + 8 gives "4B8": the first character of the district code.
QString codigoItem(qint64 nridedis, QChar letra, qint64 numbole);
// The letter of an item code ("4B8" gives 'B'); a null char for a short code.
QChar letraDoCodigo(const QString &seqbole);
// The letter after the last item's code ('A' when there is none); none after "T".
std::optional<QChar> proximaLetra(const QString &ultimoCodigo);

// The products an item may name.
const QStringList &produtosBorrifacao();
// A category abbreviation as the bulletin print shows it ("CA" gives
// "CA - Castração"); others as stored.
QString categoriaImpressa(const QString &catbole);
// The situation and address lines of an item on the print.
QString linhaSituacao(const QVariantMap &item);
QString linhaEndereco(const QVariantMap &item);

// A change that found no row: another user changed or deleted the bulletin.
class RegistroAlterado : public std::runtime_error {
public:
    RegistroAlterado() : std::runtime_error("registro alterado por outro usuário") {}
};
// A bulletin is never written without the epidemiological week of its date:
// the screens refuse it first, and a save that reaches here without one
// writes nothing.
class SemanaAusente : public std::runtime_error {
public:
    SemanaAusente() : std::runtime_error("boletim sem semana epidemiológica") {}
};
// An item beyond the last letter.
class BoletimCompleto : public std::runtime_error {
public:
    BoletimCompleto() : std::runtime_error("boletim completo") {}
};

// The bulletin columns the current screens write, in insert order.
const QStringList &colunasCabecalho();
// The item columns the current screens write.
const QStringList &colunasItem();
// The bulletin columns the single-form screen writes, in insert order.
const QStringList &colunasCabecalhoUnico();

class Boletins {
public:
    explicit Boletins(QSqlDatabase db);

    // Called inside the writes at their steps ("itens excluídos", "item
    // gravado"); a test makes a step fail by throwing from it.
    static inline std::function<void(const QString &etapa)> etapa;

    // The next bulletin number of the district and operation (largest + 1, 1 for the first).
    qint64 proximoNumero(qint64 nridedis, qint64 oper) const;

    // Inserts a bulletin: its number is read inside the transaction and
    // retried while another user takes it first. The values carry every
    // column but numbole; numdigi and datdigi as given. Returns the number.
    qint64 insereCabecalho(QVariantMap valores);
    // What the single-form screen's save does with the header.
    enum class Cabecalho { Novo, Alterado, Mantido };
    // The save of the screen that types a bulletin and one item on one form,
    // in one transaction. A new bulletin is inserted under the next number of
    // its district and operation (`antesDaTentativa` sees each number tried)
    // with the columns of colunasCabecalhoUnico, typed by `usuario`; a changed
    // one, found by its key, takes the header fields and `usuario` as its
    // modifier. Then `item`, when given, writes the item with the bulletin's
    // values and the server time. Returns the bulletin's values as written.
    QVariantMap gravaBoletimEItem(QVariantMap valores, Cabecalho cabecalho, qint64 usuario,
                                  const std::function<void(const QVariantMap &boletim, const QDateTime &agora)> &item,
                                  const std::function<void(qint64 numero)> &antesDaTentativa = {});
    // Updates the bulletin found by its key whose other columns still hold
    // the old values (empty values compared as empty); throws
    // RegistroAlterado when no row matches.
    void alteraCabecalho(const QVariantMap &antigo, const QVariantMap &novo);
    // The bulletin's items and then the bulletin, in one transaction.
    void excluiBoletim(const ChaveBoletim &chave);

    QVariantMap cabecalho(const ChaveBoletim &chave) const;
    // Items ordered by their code.
    QList<QVariantMap> itens(const ChaveBoletim &chave) const;

    // Inserts an item under the next letter, read inside the transaction
    // and retried on a key violation; returns its code. Throws BoletimCompleto.
    QString insereItem(const ChaveBoletim &chave, QVariantMap item);
    // Updates an item by its key and stamps the bulletin's ModificadoPor and
    // ModificadiEm, both in one transaction.
    void alteraItem(const ChaveBoletim &chave, const QString &seqbole, const QVariantMap &item, qint64 usuario);
    // Deletes the item (the screens let only the last one go).
    void excluiItem(const ChaveBoletim &chave, const QString &seqbole);

private:
    QSqlDatabase m_db;
};

} // namespace murva::spraying
