#pragma once
// The rules of the spraying bulletin screens, apart from their widgets:
// - what a typed header and item must hold before a save: the first
//   refusal, in the screen's words, and the field it points at;
// - the categories of the single-form bulletin and what each asks for;
// - the columns a save writes from what was typed;
// - what the next item takes from the one just saved;
// - the lookups the fields' checks read.
// The screens gather what is typed into the plain values below, show the
// refusal and move the focus.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace murva::territory {
class GridQuery;
}

namespace murva::spraying {

// A number typed or held as text ("12 " gives 12); null when it is none.
QVariant numeroOuNulo(const QVariant &v);

// The fixed categories of the single-form bulletin, in the list's order.
const QStringList &categoriasBorrifacao2();
// The letters of a category text ("CPA - Cão positivo Amostral" gives "CPA").
QString siglaCategoria(const QString &texto);
// The list row a stored category selects: its first two letters against the
// list's letters in order ("CP" gives "CP - Contra Prova"); -1 for none.
int indiceCategoriaBorrifacao2(const QString &catbole);
// AM, CE and RH take a category code; MO and IN a canine-survey sample on every item.
bool categoriaTemCodigo(const QString &sigla);
bool categoriaTemAmostra(const QString &sigla);

// The code before " - " of a list's text ("1 - Não trabalhada" gives "1");
// empty when the text has none.
QString codigoDoTexto(const QString &texto);

// The fields a refusal points at.
enum class Campo {
    Area,
    AreaLista,
    Agente,
    AgenteLista,
    Data,
    Semana,
    Supervisor,
    SupervisorLista,
    Categoria,
    CodigoCategoria,
    Proprietario,
    Situacao,
    Carga,
    Produto,
    Unidade,
    Motivo,
    Quadra,
    CodLograd,
    TipoLograd,
    DescLograd,
    Numero,
    Inquerito,
};

struct Recusa {
    QString mensagem; // empty: refused without a message
    Campo campo;
    bool conversao = false; // a typed number that does not read: the error box
};

// A bulletin header as typed: the code boxes' texts and whether each list
// shows a row for its code.
struct CabecalhoDigitado {
    QString area;
    bool areaNaLista = false;
    QString agente;
    bool agenteNaLista = false;
    QString data;
    QString semana;
    QString supervisor;
    bool supervisorNaLista = false;
};

// Each screen's words for the header refusals, in the order they are checked.
struct TextosCabecalho {
    QString areaVazia, areaForaDaLista, agenteVazio, agenteForaDaLista, dataVazia, semanaVazia, supervisorVazio,
        supervisorForaDaLista;
};

// The first refusal of a header both bulletin screens check, or none. A date
// that names no day is refused as such before it is taken for empty.
std::optional<Recusa> recusaCabecalho(const CabecalhoDigitado &c, const TextosCabecalho &t);

// The single-form bulletin's category as chosen: the list's text and the
// category code box.
struct CategoriaDigitada {
    QString texto;
    bool codigoAtivo = false;
    QString codigo;
    QString sigla() const { return siglaCategoria(texto); }
};

// The single-form header: the common checks in its words, then the category
// and, when it takes one, its code.
std::optional<Recusa> recusaCabecalhoUnico(const CabecalhoDigitado &c, const CategoriaDigitada &categoria);

// The header columns the single-form save writes from what was typed.
QVariantMap colunasCabecalhoDigitado(const CabecalhoDigitado &c, const CategoriaDigitada &categoria);

// An item of the single-form bulletin as typed: texts, the codes of its
// lists ("0", "1", "2" or empty) and which fields the situation and the
// category leave active.
struct ItemDigitado {
    QString proprietario;
    QString situacao;
    QString carga;
    QString produto;
    QString unidade;
    QString motivo;
    QString quadra;
    QString codLograd;
    QString seqLograd;
    QString tipoLograd;
    QString descLograd;
    QString numero;
    QString codAmostra;
    bool cargaAtiva = false;
    bool unidadeAtiva = false;
    bool amostraAtiva = false;
    bool inqueritoEscolhido = false;
    // What the item holds of a canine-survey sample.
    bool temAmostra = false;
    bool temInquerito = false;
};

// What a house's situation leaves to type on the single-form item: a house
// worked ("0") takes charge, product and unit and no motive; one not worked
// ("1") the motive alone. `limpas` are the item columns the situation
// empties. Any other text changes nothing (none).
struct CamposDaSituacao {
    bool carga = false;
    bool motivo = false;
    QStringList limpas;
};
std::optional<CamposDaSituacao> camposDaSituacao(const QString &situacao);

// The first refusal of the single-form item, or none. `sigla` is the
// bulletin's category.
std::optional<Recusa> recusaItemUnico(const ItemDigitado &i, const QString &sigla);

// The columns the single-form save sets on its item: the bulletin's key, the
// code of a new item (the letter after the items listed: none gives "A"),
// the lists' codes, the product and charge typed, numbers for the numeric
// columns held as text, the typist and the server's time. `item` is what the
// item holds before the save.
QVariantMap colunasItemDigitado(const ItemDigitado &i, const QVariantMap &item, const QVariantMap &boletim,
                                int itensListados, const QDateTime &agora, qint64 usuario);

// The columns the next item of the single-form bulletin takes from the item
// just saved: the house's situation and spraying, its block and its street.
const QStringList &colunasDoProximoItem();
// The same for the items editor of the current screen; the block's sector
// goes with its block.
const QStringList &colunasDoProximoItemEditor();

// A charge as an item holds it: the number read from the table or kept by
// a save, or the text the user typed, read by the one reader of typed
// numbers ("1,5" is 1.5, "2.5" none).
std::optional<double> cargaDoItem(const QVariant &v);
// The charge as the item's field shows it: typed text as typed, a number
// with the comma ("1,5").
QString textoCarga(const QVariant &v);
// Charges above ten on one house are refused with this message.
constexpr double kCargaMaxima = 10;
QString mensagemCargaMaxima();

// Whether a spraying date lies within the operation's period, whose ends
// are the work context's "dd/mm/yyyy" texts (an end not given does not bound).
bool dentroDaOperacao(const QDate &dia, const QString &inicio, const QString &fim);

// The lookups of the bulletin fields' checks.
class ConsultasBoletim {
public:
    explicit ConsultasBoletim(QSqlDatabase db);

    // Whether the block is registered in the district.
    bool quadraCadastrada(qint64 nridedis, const QString &quadra) const;

    // A canine-survey sample of the district: how many samples the code
    // names, the item columns the one found gives (owner, block, street,
    // house), and the survey's reference year for the not-found message.
    struct Amostra {
        int encontradas = 0;
        QVariantMap colunas;
        QString ano;
    };
    Amostra amostraDoInquerito(const QVariant &numinca, qint64 nridedis, const QString &codigo) const;

    // The streets of the address database with the code, or whose name holds
    // the text (an empty text: every street), into the picker's list;
    // returns how many.
    int logradourosPorCodigo(territory::GridQuery &lista, const QString &codigo) const;
    int logradourosPorNome(territory::GridQuery &lista, const QString &nome) const;
    // The item columns of a street of that list: sequence, type and name.
    static QVariantMap colunasDoLogradouro(const territory::GridQuery &lista, int linha);

    // "A amostra "1A3" não foi encontrada no inquérito de 2023."
    static QString amostraNaoEncontrada(const QString &codigo, const QString &ano);

private:
    QSqlDatabase m_db;
};

} // namespace murva::spraying
