/*
 * Holds the rules of the bulletin screens apart from their widgets. Plain structures with the
 * typed text come in; what goes out is the first refusal, naming its message and field, or the
 * column values to store. The check has to come before the conversion, because the conversion
 * turns unreadable numbers into nulls without reporting them. ConsultasBoletim adds the lookups in
 * the database: blocks, survey samples and streets, the last ones left in a list the caller
 * supplies.
 */
#include "spraying/RegrasBoletim.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/ConversionError.h"
#include "shell/FixedCodes.h"
#include "shell/TextHelpers.h"
#include "spraying/Boletins.h"
#include "territory/GridQuery.h"

namespace murva::spraying {

namespace {
using shell::S;
using shell::vazio;

QVariant inteiro(const QVariant &v) { return numeroOuNulo(v); }

bool branco(const QString &t) { return t.trimmed().isEmpty(); }

// Wraps the refusal in an optional so that a check can return it directly; std::nullopt stands for
// "passes".
std::optional<Recusa> recusa(const QString &mensagem, Campo campo) { return Recusa{mensagem, campo}; }
} // namespace

// Whatever does not read as a whole number becomes a null QVariant, so the column is stored as
// null and not as 0.
QVariant numeroOuNulo(const QVariant &v)
{
    const std::optional<qint64> n = sys::readWholeNumber(v.toString());
    return n ? QVariant(*n) : QVariant();
}

const QStringList &categoriasBorrifacao2()
{
    // Built on the first call and kept, so the reference handed out stays valid.
    static const QStringList c = shell::categoryCaptions(
        {S("AM"), S("CA"), S("CE"), S("CP"), S("CPA"), S("CPC"), S("DE"), S("IN"), S("MO"), S("RH")},
        shell::CategorySpelling::Spraying);
    return c;
}

// Takes the text up to the first blank: "AM - Amostral" gives "AM", and "RH" alone is returned
// whole.
QString siglaCategoria(const QString &texto)
{
    const QString t = texto.trimmed();
    const int i = t.indexOf(QLatin1Char(' '));
    return i < 0 ? t : t.left(i);
}

// Compares two letters, as the column holds no more. A stored "CP" therefore fits CP, CPA and CPC
// alike, and the first of them in the list is the one selected. Returns -1 for a blank or unknown
// value, which selects nothing in a combo.
int indiceCategoriaBorrifacao2(const QString &catbole)
{
    const QString c = catbole.trimmed().left(2);
    if (c.isEmpty())
        return -1;
    for (int i = 0; i < categoriasBorrifacao2().size(); ++i)
        if (siglaCategoria(categoriasBorrifacao2().at(i)).left(2) == c)
            return i;
    return -1;
}

// Expects the bare code given by siglaCategoria, not the full caption. No category is both here
// and in categoriaTemAmostra, and some, such as CA or DE, are in neither.
bool categoriaTemCodigo(const QString &s)
{
    return s == QLatin1String("AM") || s == QLatin1String("CE") || s == QLatin1String("RH");
}

bool categoriaTemAmostra(const QString &s) { return s == QLatin1String("MO") || s == QLatin1String("IN"); }

QString codigoDoTexto(const QString &texto)
{
    // The separator needs something before it: "12 - Rua A" gives "12", while " - Rua A" and a
    // text without " - " give an empty string.
    const int i = texto.indexOf(S(" - "));
    return i > 0 ? texto.left(i).trimmed() : QString();
}

// Stops at the first field that fails, so the order of the tests is the order in which the user
// meets the messages. For area, agent and supervisor a blank code is told apart from a code that
// matches no row of its list, each with its own message and field.
std::optional<Recusa> recusaCabecalho(const CabecalhoDigitado &c, const TextosCabecalho &t)
{
    if (branco(c.area))
        return recusa(t.areaVazia, Campo::Area);
    if (!c.areaNaLista)
        return recusa(t.areaForaDaLista, Campo::AreaLista);
    if (branco(c.agente))
        return recusa(t.agenteVazio, Campo::Agente);
    if (!c.agenteNaLista)
        return recusa(t.agenteForaDaLista, Campo::AgenteLista);
    // The date has two ways to fail: a text that is no date gets the general message, a blank one
    // the screen's own.
    const sys::TypedDate data = sys::readTypedDate(c.data);
    if (data.isInvalid())
        return recusa(sys::invalidDateMessage(), Campo::Data);
    if (data.isEmpty())
        return recusa(t.dataVazia, Campo::Data);
    if (branco(c.semana))
        return recusa(t.semanaVazia, Campo::Semana);
    if (branco(c.supervisor))
        return recusa(t.supervisorVazio, Campo::Supervisor);
    if (!c.supervisorNaLista)
        return recusa(t.supervisorForaDaLista, Campo::SupervisorLista);
    return std::nullopt;
}

std::optional<Recusa> recusaCabecalhoUnico(const CabecalhoDigitado &c, const CategoriaDigitada &categoria)
{
    static const TextosCabecalho textos{S("Falta digitar a Área de Abrangência."),
                                        S("Falta selecionar a \"Área de Abrangência\"."),
                                        S("Falta digitar o \"Agente Sanitário\". "),
                                        S("Falta selecionar a \"Agente Sanitário\"."),
                                        S("Digite a data da Borrifação."),
                                        S("Semana epdemiológica não encontrado."),
                                        S("Digite o número  do supervisor."),
                                        S("Selecione o supervisor.")};
    // The category is looked at only after the whole shared header passes.
    if (auto r = recusaCabecalho(c, textos))
        return r;
    if (branco(categoria.texto))
        return recusa(S("Selecione o categoria do boletim."), Campo::Categoria);
    // The category's code is demanded just when its box is active; otherwise a blank one passes.
    if (categoria.codigoAtivo && branco(categoria.codigo))
        return recusa(S("Falta digitar a código categoria."), Campo::CodigoCategoria);
    return std::nullopt;
}

// Expects a header that recusaCabecalhoUnico let through, since a date that did not parse would
// not be refused here. When the code box is inactive, codcadastravel is still in the map with a
// null, so a code from an earlier category is overwritten.
QVariantMap colunasCabecalhoDigitado(const CabecalhoDigitado &c, const CategoriaDigitada &categoria)
{
    return {
        {S("areabrg"), inteiro(c.area)},
        {S("agesani"), inteiro(c.agente)},
        {S("datborr"), sys::parseDate(c.data).startOfDay()},
        {S("semepid"), c.semana.trimmed()},
        {S("numsupe"), inteiro(c.supervisor)},
        // The column holds two letters: "CPA" and "CPC" are stored as "CP".
        {S("catbole"), categoria.sigla().left(2)},
        {S("codcadastravel"), categoria.codigoAtivo ? inteiro(categoria.codigo) : QVariant()},
    };
}

// "1" goes with the load, product and unit columns, "0" with the motive. This mirrors
// recusaItemUnico, which demands a motive for "1" and refuses one for "0". Any other text gives no
// answer, so the caller must handle the empty optional.
std::optional<CamposDaSituacao> camposDaSituacao(const QString &situacao)
{
    if (situacao == QLatin1String("1"))
        return CamposDaSituacao{false, true, {S("quacarg"), S("proutil"), S("uniborr")}};
    if (situacao == QLatin1String("0"))
        return CamposDaSituacao{true, false, {S("motirec")}};
    return std::nullopt;
}

// The flags ending in Ativa come from the form and switch a field's test off together with the
// field, so an inactive blank box is no obstacle. The tests run in a fixed order and the first
// failure is returned.
std::optional<Recusa> recusaItemUnico(const ItemDigitado &i, const QString &sigla)
{
    if (branco(i.proprietario))
        return recusa(S("Falta digitar o nome do proprietário."), Campo::Proprietario);
    if (i.situacao.isEmpty())
        return recusa(S("Selecione a situação do imóvel."), Campo::Situacao);
    if (i.cargaAtiva && branco(i.carga))
        return recusa(S("Falta digitar a quantidade de carga utilizada."), Campo::Carga);
    // Reached only with some text present, so a blank load gets the message above and not a
    // conversion error. The refusal is built by hand because the short helper has no place for its
    // third value.
    if (i.cargaAtiva && !sys::readDecimal(i.carga))
        return Recusa{ui::notANumber(i.carga.trimmed()), Campo::Carga, true};
    if (i.cargaAtiva && branco(i.produto))
        return recusa(S("Selecione o tipo de produto utilizado."), Campo::Produto);
    if (i.unidadeAtiva && i.unidade.isEmpty())
        return recusa(S("Selecione o tipo de unidade borrifada."), Campo::Unidade);
    if (i.situacao == QLatin1String("1") && i.motivo.isEmpty())
        return recusa(S("Selecione o motivo."), Campo::Motivo);
    if (i.situacao == QLatin1String("0") && !i.motivo.isEmpty())
        return recusa(S("O campo MOTIVO, não precisa ser preenchido."), Campo::Motivo);
    if (branco(i.quadra))
        return recusa(S("Digite o número do quarteirão."), Campo::Quadra);
    if (branco(i.codLograd))
        return recusa(S("Digite o código do logradouro."), Campo::CodLograd);
    // The sequence comes with a street that was looked up, so the refusal points at the street's
    // code, from which it can be fetched.
    if (branco(i.seqLograd))
        return recusa(
            S("O arquivo não pode ser gravado, o campo da seqüência da logradouro não pode ficar em branco."),
            Campo::CodLograd);
    if (branco(i.tipoLograd))
        return recusa(S("Digite o tipo do logradouro. "), Campo::TipoLograd);
    if (branco(i.descLograd))
        return recusa(S("Digite a descrição do logradouro."), Campo::DescLograd);
    if (branco(i.numero))
        return recusa(S("Digite o número do logradouro."), Campo::Numero);
    if (i.amostraAtiva && branco(i.codAmostra))
        return recusa(S("Falta cadastrar o código da amostra do inquérito."), Campo::Numero);
    // Carries no message, just the field.
    if (i.amostraAtiva && !i.inqueritoEscolhido)
        return recusa({}, Campo::Inquerito);
    // The reverse check: a category other than MO or IN must not keep a sample or a survey left
    // from an earlier choice. With "AM", for instance, a filled sample is refused.
    if (!categoriaTemAmostra(sigla)) {
        if (i.temAmostra)
            return recusa(S("O código da amostra do inquérito não precisa ser informada para esta categoria."),
                          Campo::Inquerito);
        if (i.temInquerito)
            return recusa(S("O inquérito não precisa ser informada para esta categoria."), Campo::Inquerito);
    }
    return std::nullopt;
}

// Gives the values to write over the item: the bulletin's key, the typed fields as column values,
// and the typist with the time. Blank or unreadable numbers become nulls, so recusaItemUnico has
// to pass first.
QVariantMap colunasItemDigitado(const ItemDigitado &i, const QVariantMap &item, const QVariantMap &boletim,
                                int itensListados, const QDateTime &agora, qint64 usuario)
{
    QVariantMap v;
    // The item repeats the key of its bulletin, copied from the bulletin's row so that the two
    // cannot differ.
    for (const char *c : {"num_idto_oper", "nridedis", "numbole"})
        v.insert(QString::fromLatin1(c), boletim.value(QString::fromLatin1(c)));
    // An item that already has its code keeps it. A new one gets a letter by the number of items
    // listed: none listed gives 'A', two listed give 'C'.
    if (vazio(item.value(S("seqbole"))))
        v.insert(S("seqbole"), codigoItem(boletim.value(S("nridedis")).toLongLong(),
                                          QChar(char16_t(u'A' + itensListados)),
                                          boletim.value(S("numbole")).toLongLong()));
    v.insert(S("situacaoboletim"), inteiro(i.situacao));
    v.insert(S("uniborr"), inteiro(i.unidade));
    v.insert(S("motirec"), inteiro(i.motivo));
    v.insert(S("proutil"), branco(i.produto) ? QVariant() : QVariant(i.produto));
    const auto carga = sys::readDecimal(i.carga);
    v.insert(S("quacarg"), carga ? QVariant(*carga) : QVariant());
    // These come from the item's row and not from the typed structure; the pass through inteiro
    // turns blank texts into nulls before the write.
    for (const char *c : {"codlogr", "seqlogr", "numende", "codampinq"})
        v.insert(QString::fromLatin1(c), inteiro(item.value(QString::fromLatin1(c))));
    v.insert(S("datdigi"), agora);
    v.insert(S("numdigi"), usuario);
    return v;
}

const QStringList &colunasDoProximoItem()
{
    static const QStringList c{S("quacarg"), S("proutil"), S("uniborr"), S("motirec"), S("numquat"), S("codlogr"),
                               S("seqlogr"), S("tiplogr"), S("deslogr"), S("numende"), S("numapto"),
                               S("situacaoboletim")};
    return c;
}

// Shorter than colunasDoProximoItem by numende and numapto, the number and apartment of the house.
const QStringList &colunasDoProximoItemEditor()
{
    static const QStringList c{S("quacarg"), S("proutil"), S("uniborr"), S("motirec"), S("numquat"), S("codlogr"),
                               S("seqlogr"), S("tiplogr"), S("deslogr"), S("situacaoboletim")};
    return c;
}

// Both ends count as inside: for 01/03 to 10/03 the day 10/03 passes and 11/03 does not. An end
// that is blank or no date sets no limit on its side, but an invalid day is never inside.
bool dentroDaOperacao(const QDate &dia, const QString &inicio, const QString &fim)
{
    const QDate ini = sys::parseDate(inicio);
    const QDate ult = sys::parseDate(fim);
    return dia.isValid() && !(ini.isValid() && dia < ini) && !(ult.isValid() && dia > ult);
}

std::optional<double> cargaDoItem(const QVariant &v)
{
    if (vazio(v))
        return std::nullopt;
    if (v.typeId() == QMetaType::QString)
        return sys::readDecimal(v.toString());
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString textoCarga(const QVariant &v)
{
    if (vazio(v))
        return {};
    // Text being typed is shown as it stands, apart from the outer blanks, so formatting does not
    // rewrite an unfinished or unreadable entry.
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed();
    return sys::formatDecimal(v.toDouble(), sys::kEveryDigit);
}

QString mensagemCargaMaxima()
{
    return S("A quantidade máxima utilizada na borrifação de um imóvel não pode ultrapassar a "
             "(10)dez carga de inseticida.");
}

ConsultasBoletim::ConsultasBoletim(QSqlDatabase db) : m_db(std::move(db)) {}

bool ConsultasBoletim::quadraCadastrada(qint64 nridedis, const QString &quadra) const
{
    const QVariant achou = db::scalar(m_db, S("select cdquactm from qe701008 where nridedis = :d and cdquactm = :q"),
                                      {{S("d"), nridedis}, {S("q"), quadra}});
    // No row and a row with a null are both taken as "not registered".
    return achou.isValid() && !achou.isNull();
}

// The count decides what is filled: one sample brings its columns, none brings the survey's year
// for the message of amostraNaoEncontrada, and several bring neither. The caller must look at
// encontradas before using the rest.
ConsultasBoletim::Amostra ConsultasBoletim::amostraDoInquerito(const QVariant &numinca, qint64 nridedis,
                                                               const QString &codigo) const
{
    db::Query q(m_db, S("select codamostra, nompropri, numquart, codlograd, seqlograd, tipolograd, desclograd, "
                        "numendprop, aptocomprop from qe701042 where numinca = :i and numdistrito = :d "
                        "and codamostra = :c"));
    const auto rows = q.bind(S("i"), numinca).bind(S("d"), nridedis).bind(S("c"), codigo.trimmed()).exec().rows();
    Amostra a;
    a.encontradas = int(rows.size());
    if (rows.size() == 1) {
        // Each pair is the item's column followed by the survey column it is copied from, so the
        // map can go into an item under the item's own names.
        static const QList<QPair<const char *, const char *>> copia{
            {"nomprop", "nompropri"}, {"numquat", "numquart"},   {"codlogr", "codlograd"},
            {"seqlogr", "seqlograd"}, {"tiplogr", "tipolograd"}, {"deslogr", "desclograd"},
            {"numende", "numendprop"}, {"numapto", "aptocomprop"}};
        for (const auto &[para, de] : copia)
            a.colunas.insert(QString::fromLatin1(para), rows.first().value(QString::fromLatin1(de)));
    } else if (rows.isEmpty()) {
        a.ano = db::trimmed(
            db::scalar(m_db, S("select AnoReferencia from qe701040 where numinca = :i"), {{S("i"), numinca}}));
    }
    return a;
}

// Replies with the number of streets, which ruaPorCodigo uses to choose between a message, a
// direct fill and the picker.
int ConsultasBoletim::logradourosPorCodigo(territory::GridQuery &lista, const QString &codigo) const
{
    bool ok = false;
    const qint64 n = codigo.trimmed().toLongLong(&ok);
    const db::Dialect d = db::Dialect::of(m_db);
    // A code that is not a whole number is searched as -1 instead of stopping here, so the list is
    // opened in that case too and the count comes from the query.
    lista.open(m_db,
               S("select distinct NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, nom_bair from ")
                   + d.otherTable(db::Dialect::padraoDatabase(), S("pesquisalograd")) + S(" where NUM_LOGR = :n"),
               {}, {{S("n"), ok ? n : -1}});
    return lista.fetchAllRows();
}

int ConsultasBoletim::logradourosPorNome(territory::GridQuery &lista, const QString &nome) const
{
    const db::Dialect d = db::Dialect::of(m_db);
    // The name may stand anywhere in the street's name, in either case. A blank name becomes "%%",
    // which fits every name that is not null. Unlike the search by code, this one also filters on
    // ind_bair_cord.
    lista.open(m_db,
               S("select distinct NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, nom_bair from ")
                   + d.otherTable(db::Dialect::padraoDatabase(), S("pesquisalograd")) + S(" where ")
                   + d.likeAnyCase(S("NOM_LOGR"), S(":n")) + S(" and ind_bair_cord = :c"),
               {}, {{S("n"), QLatin1Char('%') + nome.trimmed() + QLatin1Char('%')}, {S("c"), S("N")}});
    return lista.fetchAllRows();
}

// Uses the item's column names, so the map can be stored as it is. The street's code is not in it,
// and the caller must give a row that exists in the list.
QVariantMap ConsultasBoletim::colunasDoLogradouro(const territory::GridQuery &lista, int linha)
{
    return {{S("seqlogr"), lista.value(linha, S("NUM_SEQU_LOGR"))},
            {S("tiplogr"), db::trimmed(lista.value(linha, S("TIP_LOGR")))},
            {S("deslogr"), db::trimmed(lista.value(linha, S("NOM_LOGR")))}};
}

QString ConsultasBoletim::amostraNaoEncontrada(const QString &codigo, const QString &ano)
{
    return S("A amostra \"") + codigo + S("\" não foi encontrada no inquérito de ") + ano + S(".");
}

} // namespace murva::spraying
