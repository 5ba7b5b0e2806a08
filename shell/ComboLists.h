#pragma once
// Lists filled from the database, each row's key kept as its item's data,
// and the choice of an item by that key.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace murva::shell {

// How a fill shows its rows and what it chooses afterwards, set by name:
//   OpcoesLista().comPrimeiraEntrada(QStringLiteral("Todos")).comCodigo(QStringLiteral("codLMV"))
struct OpcoesLista {
    enum class Escolha {
        Nenhuma,  // nothing chosen (the first entry, when there is one)
        Primeira, // the first item
        Anterior, // the item chosen before, when the new items hold its key
    };
    // An entry before the rows, with no data ("" or "Todos").
    // It is chosen after the fill unless `escolha` says otherwise.
    std::optional<QString> primeiraEntrada;
    // A column whose value leads the shown text: "code - text".
    QString codigo;
    // A text key of digits ("1000") kept as its number.
    bool chaveNumerica = false;
    // A column shown as the item's tool tip.
    QString dica;
    // The shown text built from the whole row (columns named in lower
    // case), for lists whose text joins columns another way.
    std::function<QString(const QVariantMap &linha)> rotulo;
    Escolha escolha = Escolha::Nenhuma;

    OpcoesLista comPrimeiraEntrada(const QString &texto) const { return com(&OpcoesLista::primeiraEntrada, texto); }
    OpcoesLista comCodigo(const QString &coluna) const { return com(&OpcoesLista::codigo, coluna); }
    OpcoesLista comChaveNumerica() const { return com(&OpcoesLista::chaveNumerica, true); }
    OpcoesLista comDica(const QString &coluna) const { return com(&OpcoesLista::dica, coluna); }
    OpcoesLista comRotulo(std::function<QString(const QVariantMap &)> f) const
    {
        return com(&OpcoesLista::rotulo, std::move(f));
    }
    OpcoesLista escolhendo(Escolha e) const { return com(&OpcoesLista::escolha, e); }

private:
    template <typename M, typename V> OpcoesLista com(M OpcoesLista::*campo, V &&valor) const
    {
        OpcoesLista o = *this;
        o.*campo = std::forward<V>(valor);
        return o;
    }
};

// Fills the list from the statement: column `texto` shown trimmed, column
// `chave` as data (a text key trimmed; names in any case).
// The list says nothing while it is refilled: one currentIndexChanged (and
// currentTextChanged) for the final choice, and only when it changed.
// Throws DbError, and then leaves the list as it was.
void preencheLista(QComboBox *lista, const QSqlDatabase &db, const QString &sql, const QVariantMap &binds,
                   const QString &chave, const QString &texto, const OpcoesLista &opcoes = {});
// The row whose data is the value (compared as trimmed text); -1 for none or an empty value.
int indiceDoDado(const QComboBox *lista, const QVariant &valor);
// Chooses the row whose data is the value; none when no row has it.
void selecionaPorDado(QComboBox *lista, const QVariant &valor);

// Keeps a code box and the list that names its rows together both ways: the
// list shows the code's row as the code is typed, and a row chosen in the
// list writes its key into the box.
// `numerico`: the key is a number, so "011" names row 11.
void sincronizaCombo(QLineEdit *codigo, QComboBox *lista, bool numerico = false);

// A list of items that begin with a code of `digitos` digits ("1000 - D. S.
// QUINELO"): digits typed on it gather into a code, and the list changes
// its choice only when the code is whole, or when Enter or leaving the list
// confirms a shorter one (the first item that begins with it). Until then
// the choice stays; Backspace takes the last digit back. Other keys work as
// on any list.
void escolhePorCodigoDigitado(QComboBox *lista, int digitos);

} // namespace murva::shell
