#pragma once
// The rules of the first-generation spraying bulletins: rows without a
// district column (nridedis empty), numbered per operation across every
// district, with at most 14 items lettered A to N. Every read and write here
// touches only those rows, so a current bulletin or item sharing a number or
// code with an older one is never hit.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace murva::spraying {

// Items an older bulletin holds at most (letters A to N).
constexpr int kMaxItensBoletimAntigo = 14;

// The letter of the item that follows `itens` stored items; none after "N".
std::optional<QChar> letraAntiga(int itens);
// Whether a typed item code belongs to the bulletin: district digit, a
// letter A to N, then the bulletin number.
bool codigoAntigoConforme(const QString &codigo, const QString &codDistrito, const QString &numbole);
// Charges go in steps of half a charge: after the comma only "5" or "0".
bool cargasValidas(const QString &texto);
// A filled box rewritten as "%8.1f" with a decimal comma ("2" gives "     2,0").
QString formataCargas(const QString &texto);
// The comma-decimal text read by the one reader of typed numbers; empty for
// an empty box, and for text it cannot read (which the save refuses).
QVariant cargasValor(const QString &texto);
// The hint of a category of the older header, and the label of its code box
// (empty for the categories without a register).
QString rotuloCodigoAntigo(const QString &categoria);
QString dicaCategoriaAntiga(const QString &categoria);
// The register a category's code is checked in ("AM", "CPA": samples; "CE",
// "CPC": census; "RH": human radius) in the district and operation: empty
// when it is there (or the category has none), else the message.
QString confereCodigoCadastravel(const QSqlDatabase &db, const QString &categoria, qint64 codigo, qint64 nridedis,
                                 qint64 oper);
// The categories of the older header, in the list's order (the last empty).
const QStringList &categoriasAntigas();
// The list item a stored category selects (-1 for none): "CP" gives "CP - Contra Prova".
int indiceCategoriaAntiga(const QString &catbole);

class BoletimAntigo {
public:
    explicit BoletimAntigo(QSqlDatabase db);

    // The older bulletin of that number in the operation (columns in lower case).
    std::optional<QVariantMap> cabecalho(qint64 numbole, qint64 oper) const;
    // The same, also by the district column numdist.
    std::optional<QVariantMap> cabecalhoDoDistrito(qint64 numbole, qint64 oper, qint64 numdist) const;
    bool temItens(qint64 numbole, qint64 oper) const;
    // Inserts under the largest number of the operation + 1, trying the next
    // number while another user takes it first; returns the number.
    qint64 insereCabecalho(QVariantMap valores, qint64 oper);
    void alteraCabecalho(qint64 numbole, qint64 oper, const QVariantMap &valores);
    void excluiCabecalho(qint64 numbole, qint64 oper);

    // The older items of that number in the operation: the count that
    // proposes the next letter.
    int contaItens(qint64 numbole, qint64 oper) const;
    bool itemExiste(const QString &seqbole, qint64 numbole, qint64 oper) const;
    std::optional<QVariantMap> item(const QString &seqbole, qint64 numbole, qint64 oper) const;
    // The code with the highest letter among the bulletin's older items.
    QString ultimoItem(qint64 numbole, qint64 oper) const;
    // Inserts an item; a code taken meanwhile raises CodigoOcupado and
    // writes nothing.
    void insereItem(QVariantMap item);
    void alteraItem(const QString &seqbole, qint64 numbole, qint64 oper, const QVariantMap &item);
    void excluiItem(const QString &seqbole, qint64 numbole, qint64 oper);

private:
    QSqlDatabase m_db;
};

// The item code another user saved first.
class CodigoOcupado : public std::exception {
public:
    const char *what() const noexcept override { return "sequência já cadastrada"; }
};

// The item columns the older screen writes, besides its key.
const QStringList &colunasItemAntigo();

} // namespace murva::spraying
