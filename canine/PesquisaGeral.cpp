/*
 * Builds the general search's statements and completes, colours and hands over its rows.
 * montaPesquisa() turns the filters into SQL texts, binds and callbacks, and ordenada() adapts a
 * copy of them to the clicked column. ColunasCalculadas::preenche() sends a page's keys through
 * ConsultaCalculada and writes the answers into the rows; papelLinha() reads one of those columns,
 * so it has to come after. The release rules, resultadoFinal() and liberado(), are shared with the
 * export. Reports are checked by verificaLaudos() and recorded by gravaAuditoria(), whose entries
 * a later page reads back as printings.
 */
#include "canine/PesquisaGeral.h"
#include "canine/PesquisaCalculo.h"
#include "canine/PesquisaPorNome.h"

#include "platform/system/Formats.h"
#include "platform/db/Keys.h"
#include "platform/db/OrderedPage.h"
#include "platform/db/Query.h"
#include "shell/FixedCodes.h"
#include "platform/db/Save.h"
#include "platform/files/ExportText.h"

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <optional>

namespace murva::canine {

using namespace calculo;

namespace {

// The survey's and the district's conditions, by name.
const QString kInquerito = QStringLiteral("inquerito");
// Tags, not SQL: montaPesquisa() files the survey's and district's conditions under these names,
// so that one form of the where clause can leave the survey out and another can ask the district
// of both tables.
const QString kDistrito = QStringLiteral("distrito");

// A sample's bulletin, as every search joins it: after the sample, or
// before it, read first (an order by a bulletin's column).
const QString kBoletimDaAmostra =
    QStringLiteral("b.numinca = a.numinca and b.numdistrito = a.numdistrito and b.numboletim = a.numboletim");
// Carries the closing parenthesis of the join: whoever uses it writes "on (" first and adds
// nothing after it.
const QString kChaveDoBoletim = kBoletimDaAmostra + QLatin1Char(')');

// A null pointer means samples first with a left join, which keeps a sample without a bulletin. A
// dialect means bulletins first, joined by its joinInOrder(), so the engine follows the order
// written; a sample without a bulletin is then not found.
QString amostraEBoletim(const db::Dialect *boletimPrimeiro)
{
    return (boletimPrimeiro ? QStringLiteral(" from qe701041 b") + boletimPrimeiro->joinInOrder()
                                  + QStringLiteral("qe701042 a on (")
                            : QStringLiteral(" from qe701042 a left join qe701041 b on ("))
           + kChaveDoBoletim;
}

QString tipoDoResultado(const db::Dialect &d)
{
    // The id is turned into text to be compared with the sample's column. A left join keeps the
    // samples that have no such result or an unknown one.
    return QStringLiteral(" left join Tipo_Resultado t_result on (a.VOREN_resultado_final = ")
           + d.toText(QStringLiteral("t_result.Id_Tipo_resultado")) + QStringLiteral(")");
}

// What a sample and its bulletin are joined to for the grid's columns.
QString juntasDaLinha(const db::Dialect &d)
{
    // Staff codes are matched together with the sample's district. `sup` and `dig` feed none of
    // the grid's columns: agentesDaPesquisa() reads all five staff aliases by name through the
    // filter's `from`, so renaming or dropping one breaks that list.
    return QStringLiteral(" left join qe701040 c on (c.numinca = a.numinca)"
                          " left join qe701006 sup on (sup.cdauxsan = b.numsuperv and sup.nridedis = a.numdistrito)"
                          " left join qe701006 ace1 on (ace1.cdauxsan = b.cdauxsan1 and ace1.nridedis = a.numdistrito)"
                          " left join qe701006 ace2 on (ace2.cdauxsan = b.cdauxsan2 and ace2.nridedis = a.numdistrito)"
                          " left join qe701006 ace3 on (ace3.cdauxsan = b.cdauxsan3 and ace3.nridedis = a.numdistrito)"
                          " left join qe701006 dig on (dig.cdauxsan = a.cdauxdig and dig.nridedis = a.numdistrito)")
           + tipoDoResultado(d);
}

// The staff and result-type joins meet one row at most, so the count needs
// them only when a condition reads them.
QString fromContagem(const db::Dialect &d, bool resultado)
{
    // The bulletin stays joined even without a condition on it, because the period and the count's
    // distinct days and weeks are read from it.
    return amostraEBoletim(nullptr) + (resultado ? tipoDoResultado(d) : QString());
}

// The samples of one survey whose bulletin meets the bulletin's conditions,
// the bulletins' keys read first and apart (SQLite keeps them in a table of
// its own, a server hashes them): an order by a sample's column then walks
// that column's index alone, where a join would look every row's bulletin
// up in the bulletins' file in an order unrelated to it, a page read from
// disk for most rows of a year. Within the survey a bulletin is its district
// and number (Dialect::pairIn), compared where no index serves them, so that
// the engine never starts from the bulletins instead.
QString fonteDasAmostras(const db::Dialect &d, bool resultado, const QString &condicoesAmostra,
                         const QString &condicoesBoletim)
{
    // "where 1=1" lets both sets of conditions begin with "and", and lets either be empty. The
    // sample's result type is joined when a condition names `t_result`; the grid's other joins are
    // left out, as keys are all that is read here.
    return QStringLiteral(" from qe701042 a") + (resultado ? tipoDoResultado(d) : QString()) + QStringLiteral(" where 1=1 ")
           + condicoesAmostra + QStringLiteral(" and ")
           + d.pairIn(QStringLiteral("a.numdistrito"), QStringLiteral("a.numboletim"),
                      QStringLiteral("b.numdistrito"), QStringLiteral("b.numboletim"),
                      QStringLiteral(" from qe701041 b where 1=1 ") + condicoesBoletim);
}

// The grid's columns; the district and number are read from the table read
// first (`boletim`: the bulletin, for an order by its column, whose index
// holds them after it: the order is that index's to its end, each
// bulletin's samples after it by their own, where the sample's copies of
// them would have every value's samples sorted).
QString colunasDaLinha(bool boletim)
{
    // The alias goes into both places marked %1. The names after AS are what the export's column
    // search, the keys and the painting of rows look up, so a renamed one must be changed there as
    // well.
    const QString chave = boletim ? QStringLiteral("b") : QStringLiteral("a");
    return QStringLiteral(
               "SELECT t_result.nome || '-' || t_result.descricao AS R_voren, a.numinca AS numinca,"
               " %1.numdistrito AS numdistrito,"
               " b.numproto AS numproto, %1.numboletim AS numboletim, a.codamostra AS codamostra, a.nomecao AS nomecao,"
               " b.nrideaab AS nrideaab, a.numquart AS numquart, a.nompropri AS nompropri, a.codlograd AS codlograd,"
               " a.descLograd AS descLograd, a.numendprop AS numendprop, a.aptocomprop AS aptocomprop, b.dtcoleta AS dtcoleta,"
               " b.dtentrega AS dtentrega, b.codlab AS codlab, b.catboletim AS catboletim, b.RaioCensitario AS RaioCensitario,"
               " a.LabAmostraDevolvida AS LabAmostraDevolvida, b.numsuperv AS numsuperv, a.dtconfamostra AS dtconfamostra,"
               " ace1.cdauxsan AS cdauxsan1, ace1.nmauxsan AS nmauxsan1, ace2.cdauxsan AS cdauxsan2, ace2.nmauxsan AS nmauxsan2,"
               " ace3.cdauxsan AS cdauxsan3, ace3.nmauxsan AS nmauxsan3, a.resultamostra AS resultamostra,"
               " a.confamostra AS confamostra, a.VOREN_resultado_final AS VOREN_resultado_final,"
               " a.tamanhoColeira AS tamanhoColeira")
        .arg(chave);
}

// Turns a typed filter into a number or throws FiltroInvalido with the field's label in the
// message, so that a mistyped filter stops the search instead of being dropped from it.
qint64 numero(const QString &text, const QString &campo)
{
    bool ok = false;
    const qint64 n = sys::parseWholeNumber(text, &ok);
    if (!ok)
        throw FiltroInvalido(QStringLiteral("Valor inválido em \"%1\".").arg(campo));
    return n;
}

// "(:p0, :p1, ...)" with the values added.
} // namespace

namespace calculo {

// With prefix "a" and the values 7 and 9 the text is "(:a0, :a1)" and `binds` gains a0 = 7 and a1
// = 9. An empty list gives "()", so callers make sure of at least one value; a prefix already used
// in `binds` would overwrite the earlier values.
QString emLista(const QString &prefixo, const QList<QVariant> &valores, QVariantMap &binds)
{
    QStringList nomes;
    for (int i = 0; i < valores.size(); ++i) {
        const QString nome = prefixo + QString::number(i);
        nomes << QLatin1Char(':') + nome;
        binds.insert(nome, valores.at(i));
    }
    return QLatin1Char('(') + nomes.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace calculo

namespace {

// A template because rows come both as QVariantMap and as db::Row, which share value(name).
// Without a readable date the day is invalid, and the callers test for that.
template <class Linha>
QDate diaConfirmacao(const Linha &row)
{
    return db::toDateTime(row.value(QStringLiteral("dtconfamostra"))).date();
}

// The folded form of a sample's name column that the schema keeps beside
// it (triggers keep "<column>_busca" folded on both engines, with a trigram
// index on PostgreSQL).
QString nomeDobrado(const QString &coluna)
{
    return coluna + QStringLiteral("_busca");
}

} // namespace

// Removes blanks, inner ones too, and pads with zeros to five: "306" and "3 06" both give "00306".
// A longer text is kept whole, and an empty one stays empty instead of becoming "00000". The
// filter and the export's block look-up both rely on this one form.
QString formataQuadra(const QString &quadra)
{
    QString q = quadra;
    q.remove(QLatin1Char(' '));
    if (q.isEmpty())
        return q;
    return q.rightJustified(5, QLatin1Char('0'));
}

// District, bulletin and code place a sample within one survey, so the survey itself is not among
// them.
QStringList ordemPadrao()
{
    return {QStringLiteral("numdistrito"), QStringLiteral("numboletim"), QStringLiteral("codamostra")};
}

// The four columns that identify a sample. linhasDasChaves() joins on the same four, so a page of
// keys has to supply them under these names.
QStringList chavesPesquisa()
{
    return {QStringLiteral("numinca"), QStringLiteral("numdistrito"), QStringLiteral("numboletim"),
            QStringLiteral("codamostra")};
}

// Works on its own copy of the search and changes just what the clicked column needs: the row
// statement, the source of keys and the callbacks for a page. The where forms it picks from may be
// empty, which means that the search does not allow them; a column that `colunasChaves` does not
// know keeps the default select and key source.
PesquisaMontada ordenada(PesquisaMontada p, const QString &coluna)
{
    const QString lida = p.colunasChaves.value(coluna.toLower());
    const QString c = coluna.toLower();
    // Only a column with an index of its own after the survey is walked:
    // the laboratory's and VOREN results have none, and the district's
    // samples are sorted sooner than the survey's.
    static const QStringList semIndice = {QStringLiteral("numinca"), QStringLiteral("numdistrito"),
                                          QStringLiteral("resultamostra"), QStringLiteral("confamostra"),
                                          QStringLiteral("voren_resultado_final")};
    // A column whose values keep the districts apart has an index led by
    // the survey and the district too (the schema's qe70104x_distrito_*): a
    // district's page reads the district's range of it, where the column's
    // own index would hold the district in one stretch that a read from
    // either end reaches only past every other district's entries.
    static const QStringList indiceDoDistrito = {
        QStringLiteral("codamostra"),          QStringLiteral("numquart"),       QStringLiteral("aptocomprop"),
        QStringLiteral("labamostradevolvida"), QStringLiteral("tamanhocoleira"), QStringLiteral("nrideaab"),
        QStringLiteral("numsuperv"),           QStringLiteral("desclograd")};
    const bool boletim = lida.startsWith(QLatin1String("b."));
    // The district's form has to match the table read first, since it is that table's index that
    // the page walks.
    const QString &ondeDoDistrito = boletim ? p.ondeDoDistritoNoBoletim : p.ondeDoDistritoNaAmostra;
    const bool doDistrito = indiceDoDistrito.contains(c) && !ondeDoDistrito.isEmpty();
    // Traced with a district given: "nrideaab" is on the district's list, so `doDistrito` is true
    // and this is false; "dtcoleta" is on neither list, so this is true when `ondeOutraOrdem` is
    // filled; "confamostra" is on the first list, so both stay false and the default conditions
    // serve.
    const bool outraOrdem = !lida.isEmpty() && !semIndice.contains(c) && !doDistrito && !p.ondeOutraOrdem.isEmpty();
    if (p.ordemPorNome) {
        // The callback answers with nothing for a column it cannot walk by name; the page is then
        // built by the other means below.
        if (const std::optional<db::NameWalk> n = p.ordemPorNome(c)) {
            p.chavesPagina = p.chavesPorNome(*n, nullptr);
            // Copies of the callback and the walk are captured, because `p` is returned by value
            // and the callback is used after this function has ended.
            p.chavesDaLeitura = [chaves = p.chavesPorNome, n = *n](const db::PageReach &leitura) {
                return chaves(n, &leitura);
            };
        }
    }
    // The period always applies to the bulletin's day, so every row found
    // has its bulletin: an inner join finds the same rows, and lets the
    // engine start from the bulletins in the clicked column's order (the
    // samples of a bulletin after it, by their key) instead of sorting every
    // sample of the survey for a page.
    if (outraOrdem || doDistrito || boletim)
        p.select = colunasDaLinha(boletim) + (boletim ? p.fromBoletimPrimeiro : amostraEBoletim(nullptr)) + p.juntasDaLinha
                   + QLatin1Char(' ') + (doDistrito ? ondeDoDistrito : outraOrdem ? p.ondeOutraOrdem : p.ondePagina);
    if (boletim) {
        p.fonteChaves = p.fonteChavesDoBoletim;
        // A walk by name set above takes precedence; the bulletin's way of reading fills in where
        // there is none.
        if (p.linhasPeloBoletim && !p.chavesDaLeitura)
            p.chavesDaLeitura = [linhas = p.linhasPeloBoletim, c](const db::PageReach &leitura) {
                return linhas(c, leitura);
            };
    }
    // In the order of the survey or the district the bulletins are met one
    // after the other, each once: joined, they cost nothing more. By a
    // bulletin's number or a sample's code they come in no order of the
    // bulletins' file, each looked up where it lies, as by any other column.
    else if (lida.startsWith(QLatin1String("a.")) && c != QLatin1String("numinca") && c != QLatin1String("numdistrito")
             && !p.fonteChavesAmostras.isEmpty())
        p.fonteChaves = p.fonteChavesAmostras;
    return p;
}

QStringList chavesGrade()
{
    return {QStringLiteral("numdistrito"), QStringLiteral("numboletim"), QStringLiteral("codamostra"),
            QStringLiteral("numinca")};
}

// Builds texts and binds and runs none of the statements. Each condition is filed under the table
// it reads, and the where clauses are then drawn from that one Filter in several forms: plain for
// the counts, paged for the grid, or split by table. A placeholder and its bind must be added
// together. Unreadable numbers and dates throw FiltroInvalido, so a result that comes back is
// complete.
PesquisaMontada montaPesquisa(const QSqlDatabase &db, const FiltrosPesquisa &f, int numinca)
{
    const db::Dialect d = db::Dialect::of(db);
    PesquisaMontada p;
    QVariantMap v;
    // The conditions apart by the table they read: the sample's (with its
    // result type's), the bulletin's, or both; the survey and district are
    // keys the sample shares with its bulletin, asked of either.
    db::Filter filtro;
    const auto daAmostra = [&](const QString &c) { filtro.text(QStringLiteral("a"), c); };
    const auto doBoletim = [&](const QString &c) { filtro.text(QStringLiteral("b"), c); };

    // The picked records count when the category field says "several" and the list is not empty.
    // Each record brings its own survey and district, so the conditions on those two are left out
    // in that case.
    const bool multiplas = f.codCategoria.trimmed() == kVarios && !f.categorias.isEmpty();
    if (multiplas) {
        // One alternative per picked record; no category-table joins, so
        // records of several categories are all found.
        QStringList alt;
        // The index keeps the binds of each record apart: the second one uses :mc1, :mi1, :md1 and
        // :mk1. The alternatives are joined inside one pair of parentheses, or the later "and"
        // conditions would bind to the last alternative alone.
        for (int i = 0; i < f.categorias.size(); ++i) {
            const CategoriaEscolhida &c = f.categorias.at(i);
            const QString n = QString::number(i);
            alt << QStringLiteral("(b.RaioCensitario = :mc%1 and b.numinca = :mi%1 and b.numdistrito = :md%1"
                                  " and b.catboletim = :mk%1)").arg(n);
            v.insert(QStringLiteral("mc") + n, c.codigo);
            v.insert(QStringLiteral("mi") + n, c.numinca);
            v.insert(QStringLiteral("md") + n, c.numdistrito);
            v.insert(QStringLiteral("mk") + n, c.categoria.left(2));
        }
        doBoletim(QStringLiteral("(") + alt.join(QStringLiteral(" or ")) + QLatin1Char(')'));
    } else {
        filtro.key(QStringLiteral("a"), QStringLiteral("numinca"), QStringLiteral(":numinca"), kInquerito);
        v.insert(QStringLiteral("numinca"), numinca);
        const QString dist = f.distrito.trimmed().left(4);
        if (!dist.isEmpty()) {
            // Text that is not a number binds -1 instead of dropping the condition, which would
            // widen the search to the whole survey.
            bool ok = false;
            const int n = dist.toInt(&ok);
            filtro.key(QStringLiteral("a"), QStringLiteral("numdistrito"), QStringLiteral(":distrito"), kDistrito);
            v.insert(QStringLiteral("distrito"), ok ? n : -1);
        }
    }
    if (!f.protocolo.trimmed().isEmpty()) {
        doBoletim(QStringLiteral("b.numproto = :protocolo"));
        v.insert(QStringLiteral("protocolo"), numero(f.protocolo, QStringLiteral("Protocolo:")));
    }
    if (!f.codLab.trimmed().isEmpty()) {
        doBoletim(QStringLiteral("b.codlab = :codlab"));
        v.insert(QStringLiteral("codlab"), f.codLab.trimmed());
    }
    if (!f.boletim.trimmed().isEmpty()) {
        daAmostra(QStringLiteral("a.numboletim = :boletim"));
        v.insert(QStringLiteral("boletim"), numero(f.boletim, QStringLiteral("Boletim:")));
    }
    if (!f.material.trimmed().isEmpty()) {
        // The material of a bulletin is its tipomat.
        doBoletim(QStringLiteral("b.tipomat = :material"));
        // The field shows a code and a caption: of "3 - caption" the part before the first " - "
        // is read, giving 3.
        v.insert(QStringLiteral("material"),
                 numero(f.material.section(QStringLiteral(" - "), 0, 0), QStringLiteral("Mat. Coleta:")));
    }
    if (!f.categoria.trimmed().isEmpty()) {
        doBoletim(QStringLiteral("b.catboletim = :categoria"));
        v.insert(QStringLiteral("categoria"), f.categoria.trimmed().left(2));
    }
    // Set when a condition reads `t_result`, which the count and the key sources join just for
    // that case; without the join such a condition would name an unknown alias.
    bool usaResultado = false;
    const QString res = f.resultado.trimmed();
    if (!res.isEmpty()) {
        // The first two letters are the code and the text after them picks the column: "IN - LMV"
        // compares a.resultamostra with IN, and "IN - VOREN" compares t_result.nome. PO goes
        // through the shared condition for positive-like results and needs no bind.
        const QString code = res.left(2);
        QString col;
        if (res.contains(QLatin1String(" - LMV")))
            col = QStringLiteral("a.resultamostra");
        else if (res.contains(QLatin1String(" - VOREN")))
            col = QStringLiteral("t_result.nome");
        // The separator and "Divergentes LMV/VOREN" add nothing.
        if (!col.isEmpty()) {
            usaResultado = col.startsWith(QLatin1String("t_"));
            if (code == QLatin1String("PO")) {
                daAmostra(shell::positiveLikeCondition(col));
            } else {
                daAmostra(QStringLiteral("%1 = :resultado").arg(col));
                v.insert(QStringLiteral("resultado"), code);
            }
            // A result is searched among confirmed samples, so an unconfirmed one cannot be found
            // through its result.
            daAmostra(QStringLiteral("a.confamostra = 'OK'"));
        }
    }
    if (!f.codAmostra.trimmed().isEmpty()) {
        daAmostra(QStringLiteral("a.codamostra = :codamostra"));
        v.insert(QStringLiteral("codamostra"), f.codAmostra.trimmed());
    }
    // A single category code. With "several" chosen but nothing picked, neither this nor the list
    // above applies, and the category does not narrow the search.
    if (!multiplas && !f.codCategoria.trimmed().isEmpty() && f.codCategoria.trimmed() != kVarios) {
        doBoletim(QStringLiteral("b.RaioCensitario = :raio"));
        v.insert(QStringLiteral("raio"), numero(f.codCategoria, QStringLiteral("Cód. Categoria:")));
    }
    if (!f.area.trimmed().isEmpty()) {
        doBoletim(QStringLiteral("b.nrideaab = :area"));
        v.insert(QStringLiteral("area"), numero(f.area, QStringLiteral("Área Abrang.:")));
    }
    if (!f.quarteirao.trimmed().isEmpty()) {
        // Blocks are kept as padded text: "306" is "00306".
        daAmostra(QStringLiteral("a.numquart = :quarteirao"));
        v.insert(QStringLiteral("quarteirao"), formataQuadra(f.quarteirao.trimmed()));
    }
    // The name serves as both placeholder and bind key, so each call needs one of its own.
    const auto parte = [&](const QString &text, const QString &col, const QString &name) {
        if (text.trimmed().isEmpty())
            return;
        // "Contains", case and accents folded, on the folded name that the
        // schema keeps indexed; "%", "_" and a backslash typed are found as typed.
        daAmostra(db::Dialect::like(nomeDobrado(col), d.fold(QLatin1Char(':') + name)));
        v.insert(name, db::Dialect::containsPattern(text.trimmed()));
    };
    parte(f.proprietario, QStringLiteral("a.nompropri"), QStringLiteral("proprietario"));
    parte(f.logradouro, QStringLiteral("a.descLograd"), QStringLiteral("logradouro"));
    if (!f.numero.trimmed().isEmpty()) {
        daAmostra(QStringLiteral("a.numendprop = :numero"));
        v.insert(QStringLiteral("numero"), numero(f.numero, QStringLiteral("Número")));
    }
    parte(f.cao, QStringLiteral("a.nomecao"), QStringLiteral("cao"));
    if (!f.codLogradouro.trimmed().isEmpty()) {
        daAmostra(QStringLiteral("a.codlograd = :codlograd"));
        v.insert(QStringLiteral("codlograd"), numero(f.codLogradouro, QStringLiteral("Cod. Lograd.")));
    }
    const QString entrega = f.prevEntrada.trimmed();
    // An untouched input mask trims to "/  /" and counts as empty; a partly filled one goes on and
    // is refused below.
    if (!entrega.isEmpty() && entrega != QLatin1String("/  /")) {
        const QString txt = f.prevEntrada;
        QDate dia;
        const QStringList partes = txt.split(QLatin1Char('/'));
        if (partes.size() == 3 && partes.at(2).trimmed().size() == 2 && partes.at(0).trimmed().size() == 2
            && partes.at(1).trimmed().size() == 2) {
            // Two-digit years below 50 belong to 2000 and the others to 1900: 49 gives 2049 and 50
            // gives 1950. Each of the three parts must have exactly two characters, otherwise the
            // day stays invalid.
            const int ano = partes.at(2).toInt();
            dia = QDate(ano < 50 ? 2000 + ano : 1900 + ano, partes.at(1).toInt(), partes.at(0).toInt());
        }
        if (!dia.isValid())
            throw FiltroInvalido(QStringLiteral("Data de \"Prev. Entrad. Lab.\" inválida."));
        // A half-open range takes in the whole day whatever the time stored: for 05/03/24 it runs
        // from midnight of 5 March up to, but not including, midnight of 6 March.
        doBoletim(QStringLiteral("b.dtentrega >= :entrega and b.dtentrega < :entregaFim"));
        v.insert(QStringLiteral("entrega"), dia.startOfDay());
        v.insert(QStringLiteral("entregaFim"), dia.addDays(1).startOfDay());
    }
    // The period always applies, its last day whole. The page compares the
    // day through an expression no index serves where the engine would
    // otherwise start from the bulletins' day index and sort the whole
    // district before the first page (Dialect::unindexed); the counts
    // compare it plainly.
    filtro.on(
        QStringLiteral("b"), QStringLiteral("dtcoleta"),
        [](const QString &dia) { return QStringLiteral("(%1 >= :inicio and %1 < :fimMaisUm)").arg(dia); }, true);
    // The end is the midnight after the last day: a period closing on 31 March has :fimMaisUm at 1
    // April, so a collection on the 31st at 15:00 is still inside.
    v.insert(QStringLiteral("inicio"), f.inicio.startOfDay());
    v.insert(QStringLiteral("fimMaisUm"), f.fim.addDays(1).startOfDay());
    if (!f.codUsuario.trimmed().isEmpty()) {
        v.insert(QStringLiteral("colaborador"), numero(f.codUsuario, QStringLiteral("Cód.")));
        static const QList<QPair<QString, QString>> papeis = {
            {QStringLiteral("1º ACE I"), QStringLiteral("b.cdauxsan1")},
            {QStringLiteral("2º ACE I"), QStringLiteral("b.cdauxsan2")},
            {QStringLiteral("3º ACE I"), QStringLiteral("b.cdauxsan3")},
            {QStringLiteral("ACE II supervisor"), QStringLiteral("b.numsuperv")},
            {QStringLiteral("Digitador distrito"), QStringLiteral("b.cdauxsandig")},
            {QStringLiteral("Digitador laboratório"), QStringLiteral("a.cddigkrven")},
        };
        // Stays empty when the role is blank or not in the list; the person is then looked for in
        // all six columns.
        QString col;
        for (const auto &pp : papeis)
            if (pp.first == f.colaborador.trimmed())
                col = pp.second;
        if (col.startsWith(QLatin1String("b."))) {
            doBoletim(QStringLiteral("(%1 = :colaborador)").arg(col));
        } else if (!col.isEmpty()) {
            daAmostra(QStringLiteral("(%1 = :colaborador)").arg(col));
        } else {
            QStringList alt;
            for (const char *c : {"b.cdauxsandig", "b.cdauxsan1", "b.cdauxsan2", "b.cdauxsan3", "a.cddigkrven",
                                  "b.numsuperv"})
                alt << QStringLiteral("(%1 = :colaborador)").arg(QLatin1String(c));
            // Filed under no alias because the alternatives read both tables. This is the kind of
            // condition that cannot be divided between samples and bulletins, as the test of
            // `ambos` below takes into account.
            filtro.text({}, QLatin1Char('(') + alt.join(QStringLiteral(" or ")) + QLatin1Char(')'));
        }
    }
    if (f.lote.trimmed().length()) {
        // Samples with an exam of that kit batch.
        daAmostra(QStringLiteral("exists (select 1 from exame ex join lote_exame le on (le.Id_lote_exame = ex.Id_lote_exame)"
                                 " where ex.Numinca = a.numinca and ex.Numdistrito = a.numdistrito"
                                 " and ex.Numboletim = a.numboletim and ex.Codamostra = a.codamostra"
                                 " and le.Numero_lote = :lote)"));
        v.insert(QStringLiteral("lote"), f.lote.trimmed());
    }

    // True when some condition needs both tables at once. The sources that treat samples and
    // bulletins apart are then left empty, and ordenada() falls back to the joined ones.
    const bool ambos = filtro.readsSeveral();
    const QString w = QStringLiteral("where 1=1 ") + filtro.where(d);
    // The page reads the samples in the grid's order from their index and
    // stops at the page's end.
    const QString onde = filtro.where(d, {.paged = true});
    // The paged form is for statements that stop at a page's end; the counts use `w`, as they read
    // every match anyway.
    p.ondePagina = QStringLiteral("where 1=1 ") + onde;
    p.juntasDaLinha = juntasDaLinha(d);
    p.fromBoletimPrimeiro = amostraEBoletim(&d);
    const QString from = amostraEBoletim(nullptr) + p.juntasDaLinha;
    p.select = colunasDaLinha(false) + from + QLatin1Char(' ') + p.ondePagina;
    const QString fromConta = fromContagem(d, usaResultado);
    // pesquisaInqueritoCanino() reads these three totals by position, so their order matters.
    p.contagem = QStringLiteral("SELECT count(*) AS total, count(DISTINCT b.dtcoleta) AS dias,"
                                " count(DISTINCT b.nridesep) AS semana")
                 + fromConta + QLatin1Char(' ') + w;
    p.fonteChaves = fromConta + QLatin1Char(' ') + p.ondePagina;
    // Read from the bulletins first, which every row found has (the period
    // is theirs), an inner join finds the same rows.
    p.fonteChavesDoBoletim = QStringLiteral(" from qe701042 a join qe701041 b on (") + kChaveDoBoletim
                             + (usaResultado ? tipoDoResultado(d) : QString()) + QLatin1Char(' ') + p.ondePagina;
    // Bulletins are matched here by district and number alone, which identifies one only within a
    // single survey. With records picked from several surveys the source stays empty.
    if (!ambos && !multiplas)
        p.fonteChavesAmostras = fonteDasAmostras(d, usaResultado, filtro.where(d, {.only = QStringLiteral("a")}),
                                                 filtro.where(d, {.only = QStringLiteral("b")}));
    // Lower-case grid names and the column behind each, built once and shared by later searches.
    // The prefix tells ordenada() which table leads. Names from the staff joins and `r_voren` are
    // absent on purpose of that test: they belong to neither table and are looked up as empty.
    static const QHash<QString, QString> alcancadas = [] {
        QHash<QString, QString> c;
        for (const char *a : {"numinca", "numdistrito", "numboletim", "codamostra", "nomecao", "numquart", "nompropri",
                              "codlograd", "desclograd", "numendprop", "aptocomprop", "labamostradevolvida",
                              "dtconfamostra", "resultamostra", "confamostra", "voren_resultado_final",
                              "tamanhocoleira"})
            c.insert(QString::fromLatin1(a), QStringLiteral("a.") + QString::fromLatin1(a));
        for (const char *b : {"numproto", "nrideaab", "dtcoleta", "dtentrega", "codlab", "catboletim", "raiocensitario",
                              "numsuperv"})
            c.insert(QString::fromLatin1(b), QStringLiteral("b.") + QString::fromLatin1(b));
        return c;
    }();
    p.colunasChaves = alcancadas;
    if (!multiplas) {
        const QString juntas = usaResultado ? tipoDoResultado(d) : QString();
        const bool distrito = v.contains(QStringLiteral("distrito"));
        // The call inside goes to the free function of the same name, not to this member. The
        // connection and the joins are captured by copy, since the callback runs long after this
        // function has returned.
        p.ordemPorNome = [db, juntas, distrito](const QString &coluna) {
            return ordemPorNome(db, coluna, juntas, distrito);
        };
        // Holds its own copy of the filter, complete by now. Conditions must therefore be added
        // before this point, or the pages would search by fewer conditions than the count.
        p.chavesPorNome = [d, filtro](const db::NameWalk &n, const db::PageReach *leitura) {
            return db::keysByName(d, n, filtro, leitura);
        };
        if (!ambos)
            p.linhasPeloBoletim = [d, filtro, usaResultado](const QString &coluna, const db::PageReach &leitura) {
                // Bulletins lead, ordered by the clicked column and then by district and number,
                // and each one's samples follow by code and survey. The trailing columns break
                // ties: many bulletins share a collection day, and pages need a definite order to
                // continue from.
                const db::LedOrder o{.leader = QStringLiteral("qe701041 b"),
                                     .alias = QStringLiteral("b"),
                                     .leaderColumns = {coluna, QStringLiteral("numdistrito"), QStringLiteral("numboletim")},
                                     .led = QStringLiteral("qe701042 a"),
                                     .ledAlias = QStringLiteral("a"),
                                     .ledJoins = usaResultado ? tipoDoResultado(d) : QString(),
                                     .ledBy = kBoletimDaAmostra,
                                     .ledColumns = {QStringLiteral("codamostra"), QStringLiteral("numinca")},
                                     .head = colunasDaLinha(true),
                                     .joins = juntasDaLinha(d)};
                return db::rowsBeyondLeader(d, o, filtro, leitura);
            };
        if (distrito && !ambos && filtro.onlyTagged(QStringLiteral("a"), {}))
            // The bulletin's district too: read from its index entry, a
            // bulletin of another district is passed over before its row and
            // its samples are read (the values of a coverage area or a
            // supervisor are all of one district, so most of the year may
            // come before the district's first).
        {
            // The three texts come from one form changed in between, so their order counts: the
            // first is taken before `spreadPlainOn` is set, the second with the sample's side and
            // the third with the bulletin's. Where this block is skipped they stay empty, which
            // ordenada() reads as not available.
            db::Filter::Form nosDois{.paged = true,
                                     .spread = kDistrito,
                                     .spreadOn = {QStringLiteral("a"), QStringLiteral("b")}};
            p.ondeOutraOrdem = QStringLiteral("where 1=1 ") + filtro.where(d, nosDois);
            nosDois.spreadPlainOn = QStringLiteral("a");
            p.ondeDoDistritoNaAmostra = QStringLiteral("where 1=1 ") + filtro.where(d, nosDois);
            nosDois.spreadPlainOn = QStringLiteral("b");
            p.ondeDoDistritoNoBoletim = QStringLiteral("where 1=1 ") + filtro.where(d, nosDois);
        }
    }
    // Collars are counted across surveys: the survey's condition is left out while the period and
    // the other filters stay. The comparison with 'NENHUM' also drops samples whose size is null.
    p.coleirasUsadas = QStringLiteral("SELECT a.tamanhoColeira AS tamanho, count(*) AS valor") + fromConta
                       + QStringLiteral(" where 1=1 ") + filtro.where(d, {.without = {kInquerito}})
                       + QStringLiteral(" and a.tamanhoColeira <> 'NENHUM' group by a.tamanhoColeira");
    p.values = v;
    p.valuesColeiras = v;
    // The statement above no longer mentions :numinca, so its value goes too; the binds have to
    // match the placeholders of the text they are used with.
    if (filtro.has(kInquerito))
        p.valuesColeiras.remove(QStringLiteral("numinca"));
    // Handed to other screens as text and binds that belong together. `from` holds the full joins,
    // unlike the count's, because agentesDaPesquisa() reads the staff aliases.
    p.filtro.from = from;
    p.filtro.where = w;
    p.filtro.values = v;
    p.filtro.primeiroDia = f.inicio;
    p.filtro.ultimoDia = f.fim;
    return p;
}

QString linhasDasChaves(const QSqlDatabase &db, const QString &pagina)
{
    const db::Dialect d = db::Dialect::of(db);
    // Completes a page of keys into grid rows. The page is read first and the samples are looked
    // up from it, joined on all four key columns. The text carries no "order by" of its own.
    return colunasDaLinha(false) + QStringLiteral(" from (") + pagina + QStringLiteral(") pagina") + d.joinInOrder()
           + QStringLiteral("qe701042 a on (a.numinca = pagina.numinca and a.numdistrito = pagina.numdistrito"
                            " and a.numboletim = pagina.numboletim and a.codamostra = pagina.codamostra)"
                            " left join qe701041 b on (")
           + kChaveDoBoletim + juntasDaLinha(d);
}

Visao visaoDoUsuario(const QSqlDatabase &db, const QString &nridedis, const QString &cdauxsan)
{
    Visao v;
    bool ok = false;
    const int dist = nridedis.trimmed().toInt(&ok);
    // `ok` is needed because toInt() gives 0 for unreadable text as well, and a blank district
    // would otherwise pass for the central level.
    v.central = ok && dist == 0;
    const qint64 cod = cdauxsan.trimmed().toLongLong(&ok);
    // The user counts as laboratory when the staff table has the code in that district under the
    // condition shown. An unreadable code skips the query and leaves the flag as it was created.
    if (ok)
        v.laboratorio = db::scalar(db,
                                   QStringLiteral("select cdauxsan from qe701006 where nridedis = :d and Distrito = 10"
                                                  " and cdauxsan = :c"),
                                   {{QStringLiteral("d"), dist}, {QStringLiteral("c"), cod}})
                            .isValid();
    // The database server's time, so that the release of results does not depend on the
    // workstation's clock.
    v.dataServidor = db::serverNow(db);
    return v;
}

namespace calculo {

QDateTime Dias::operator()(const QVariant &v)
{
    // Values that are not text are converted at once; the cache is keyed by text, the form in
    // which the repeated readings arrive.
    if (v.typeId() != QMetaType::QString)
        return db::toDateTime(v);
    const QString t = v.toString();
    auto it = m_lidos.constFind(t);
    if (it == m_lidos.constEnd()) {
        // Bounds the cache over a long export: past 4096 texts it is emptied and fills again,
        // which costs a few repeated readings and loses nothing.
        if (m_lidos.size() > 4096)
            m_lidos.clear();
        it = m_lidos.insert(t, db::toDateTime(v));
    }
    return *it;
}

} // namespace calculo

namespace {

const QStringList &colunasChave()
{
    // The names have to be those of the common table expression below, which selects i, d, b and c
    // from these rows.
    static const QStringList c = {QStringLiteral("i INTEGER"), QStringLiteral("d INTEGER"), QStringLiteral("b INTEGER"),
                                  QStringLiteral("c VARCHAR(9)")};
    return c;
}

// The statement's text: the same for every page and batch, the keys bound
// as one value. The exams come with the ids of their sample type, method,
// result and batch, and the rows of those tables (kind 0, first) with them:
// a server joins such small tables row by row, rescanning each for every
// exam, which cost more than the rest of the statement.
QString sqlColunasCalculadas(const db::Dialect &d)
{
    // le() reads the 15 columns by position, so the branches must keep one layout. Kind 0, the
    // look-up rows, sorts first because exams are resolved against it. Undated history entries
    // have o1 = 1 and come last; the others run from the latest, then from the highest
    // CodHistorico. Exams sort by the negated id, descending: of ids 41 and 57, -41 comes before
    // -57, so the first exam leads. The casts in the first branch give the union's date columns
    // their type.
    return QStringLiteral("with amostras_pagina (i, d, b, c) as (SELECT i, d, b, c FROM ")
        + d.jsonRows(QStringLiteral(":amostras"), colunasChave())
        + QStringLiteral(" k), exames_pagina as (select ex.Numinca AS i, ex.Codamostra AS c, ex.Id_exame AS id,"
                         " ex.Id_tipo_amostra AS ta, ex.Id_tipo_metodo_exame AS tm, ex.Id_Tipo_resultado AS tr,"
                         " ex.Id_lote_exame AS tl from amostras_pagina k"
                         " join exame ex on (ex.Numinca = k.i and ex.Numdistrito = k.d and ex.Numboletim = k.b"
                         " and ex.Codamostra = k.c))"
                         " select 2 AS tipo, x.i AS numinca, x.c AS codamostra, NULL AS nome1, NULL AS nome2,"
                         " NULL AS nome3, NULL AS lote, CAST(NULL AS TIMESTAMP) AS quando, 0 AS o1,"
                         " CAST(NULL AS TIMESTAMP) AS o2, 0 - x.id AS o3, x.ta AS a1, x.tm AS a2, x.tr AS a3,"
                         " x.tl AS a4 from exames_pagina x"
                         " union all select 0, b.id_tipo_amostra, NULL, b.nome, NULL, NULL, NULL, NULL, 1, NULL, 0,"
                         " NULL, NULL, NULL, NULL from tipo_amostra b"
                         " union all select 0, c.id_tipo_metodo_exame, NULL, c.nome, NULL, NULL, NULL, NULL, 2, NULL, 0,"
                         " NULL, NULL, NULL, NULL from tipo_metodo_exame c"
                         " union all select 0, t.Id_Tipo_resultado, NULL, t.nome, NULL, NULL, NULL, NULL, 3, NULL, 0,"
                         " NULL, NULL, NULL, NULL from Tipo_Resultado t"
                         " union all select 0, e.Id_lote_exame, NULL, NULL, NULL, NULL, e.Numero_lote, e.Data_validade,"
                         " 4, NULL, 0, NULL, NULL, NULL, NULL from lote_exame e"
                         " where e.Id_lote_exame in (select tl from exames_pagina)"
                         " union all select 1, h.numinca, h.codamostra, t.Nome, NULL, NULL, NULL, h.dtresultlaudo,"
                         " CASE WHEN h.dtresultlaudo IS NULL THEN 1 ELSE 0 END, h.dtresultlaudo, h.CodHistorico,"
                         " NULL, NULL, NULL, NULL from (select distinct i, c from amostras_pagina) k"
                         " join qe701043 h on (h.numinca = k.i and h.codamostra = k.c)"
                         " left join TipoHistorico t on (h.CodTipoHistorico = t.CodTipoHistorico)"
                         " union all select 3, k.i, k.c, NULL, NULL, NULL, NULL, max(m.dataOcorencia), 0, NULL, 0,"
                         " NULL, NULL, NULL, NULL from (select distinct i, c from amostras_pagina) k"
                         " join monitoracao m on (m.numinca = k.i and m.codAmostra = k.c)"
                         " group by k.i, k.c"
                         " order by 1, 2, 3, 9, 10 desc, 11 desc");
}

// The samples by their whole key, each once: lists of the page's surveys,
// districts, bulletins and codes would make the engine look up every
// combination of them.
QString valorChaves(const QList<ChaveCalculo> &chaves)
{
    // A page's or batch's keys are few and mostly distinct: sorted, the
    // repeats stand side by side.
    const auto menor = [](const ChaveCalculo *a, const ChaveCalculo *b) {
        // Compares the whole key in order; the test for repeats below depends on it covering all
        // four fields.
        return std::tie(a->numinca, a->numdistrito, a->numboletim, a->codamostra)
               < std::tie(b->numinca, b->numdistrito, b->numboletim, b->codamostra);
    };
    // Pointers are sorted instead of copying the keys and their texts; they point into `chaves`,
    // which stays unchanged while they are in use.
    std::vector<const ChaveCalculo *> ordem;
    ordem.reserve(chaves.size());
    for (const ChaveCalculo &k : chaves)
        ordem.push_back(&k);
    std::sort(ordem.begin(), ordem.end(), menor);
    QList<QVariantList> rows;
    rows.reserve(chaves.size());
    for (size_t i = 0; i < ordem.size(); ++i) {
        // In sorted order, a neighbour that is not smaller is equal: keys B, A, A become A, A, B
        // and the second A is skipped. A repeated key would join its exams twice and push the real
        // second exam out of its place.
        if (i > 0 && !menor(ordem[i - 1], ordem[i]))
            continue;
        const ChaveCalculo &k = *ordem[i];
        rows.append({k.numinca, k.numdistrito, k.numboletim, k.codamostra});
    }
    return db::Dialect::jsonRowsValue(rows);
}

} // namespace

namespace calculo {

template <class Linha>
ChaveCalculo chaveDe(const Linha &r)
{
    // The code is trimmed here as le() trims it in the rows it reads; otherwise a padded column
    // would not find its own results.
    return {r.value(QStringLiteral("numinca")).toLongLong(), r.value(QStringLiteral("numdistrito")).toLongLong(),
            r.value(QStringLiteral("numboletim")).toLongLong(), db::trimmed(r.value(QStringLiteral("codamostra")))};
}

// The final result as the grid shows it: hidden from a district while the
// sample is unconfirmed, and from anyone but the laboratory while not "OK".
QString resultadoFinal(const Visao &v, const QString &resultado, const QString &conf, bool confirmada)
{
    // The laboratory flag does not lift this first test: a user outside the central level sees
    // nothing until there is a confirmation day.
    if (!v.central && !confirmada)
        return {};
    // After that, "OK" shows the result to everyone, and the laboratory sees it under another
    // state as well. An empty text stands for both "hidden" and "no result".
    if (conf == QLatin1String("OK") || v.laboratorio)
        return resultado;
    return {};
}

QDate ultimoDiaLiberado(const Visao &v)
{
    // A day is released when its start is two days or more behind the
    // server's time: when it is at most the day two days back.
    return v.dataServidor.addDays(-2).date();
}

bool liberado(bool central, const QString &conf, const QDate &diaConfirmacao, const QDate &ultimoDia)
{
    // The central level sees results at once, whatever their state. For the others both conditions
    // must hold: with the server at 10 March 09:00 the last day is 8 March, so an "OK" of the 8th
    // is released and one of the 9th is not. A missing day is not released.
    if (central)
        return true;
    if (conf != QLatin1String("OK"))
        return false;
    return diaConfirmacao.isValid() && diaConfirmacao <= ultimoDia;
}

Calculados ConsultaCalculada::le(const QList<ChaveCalculo> &chaves)
{
    Calculados out;
    // No keys, no statement: an empty page or batch costs no round trip.
    if (chaves.isEmpty())
        return out;
    db::Query &q = query.run(m_sql, {{QStringLiteral("amostras"), valorChaves(chaves)}});
    // Sample types, methods and results by id, then batches by id.
    QHash<qint64, QVariant> nomes[3];
    QHash<qint64, QPair<QVariant, QDateTime>> lotes;
    const auto nome = [&nomes, &q](int tabela, int coluna) {
        const QVariant id = q.value(coluna);
        // A null id gives an empty value, and so does an id that the look-up tables do not hold.
        return id.isNull() ? QVariant() : nomes[tabela].value(id.toLongLong());
    };
    // The rows come by sample: one look-up for each sample's run of rows.
    Calculado *atual = nullptr;
    qint64 incaAtual = -1;
    QString codAtual;
    while (q.next()) {
        const int tipo = q.value(0).toInt();
        // These rows fill the tables that the exams are resolved from. They sort before the kinds
        // 1 to 3, so each name and batch is known by the time an exam asks for it.
        if (tipo == 0) {
            const int tabela = q.value(8).toInt();
            if (tabela == 4)
                lotes.insert(q.value(1).toLongLong(), {q.value(6), dias(q.value(7))});
            else if (tabela >= 1 && tabela <= 3)
                nomes[tabela - 1].insert(q.value(1).toLongLong(), q.value(3));
            continue;
        }
        const qint64 inca = q.value(1).toLongLong();
        const QString cod = db::trimmed(q.value(2));
        // The entry is looked up when the sample changes; a sample met again under a later kind
        // gets back the entry it already has. The pointer stays valid in between because `out` is
        // added to at this one place, where it is renewed.
        if (!atual || inca != incaAtual || cod != codAtual) {
            atual = &out[chaveAmostra(inca, cod)];
            incaAtual = inca;
            codAtual = cod;
        }
        Calculado &c = *atual;
        if (tipo == 1) {
            // The rows arrive latest first, so the first three are the last three events and the
            // rest are passed over.
            if (c.historicos.size() < 3)
                c.historicos.append({q.value(3), dias(q.value(7))});
        } else if (tipo == 2) {
            if (c.exames.size() < 2) {
                const QVariant idLote = q.value(14);
                // A missing batch, whether the id is null or not found, leaves the batch number
                // empty and the expiry date invalid.
                const auto lote = idLote.isNull() ? lotes.constEnd() : lotes.constFind(idLote.toLongLong());
                const bool temLote = lote != lotes.constEnd();
                c.exames.append({nome(0, 11), nome(1, 12), nome(2, 13), temLote ? lote->first : QVariant(),
                                 temLote ? lote->second : QDateTime()});
            }
        } else {
            // Kind 3 is grouped by sample, so there is one row with its latest date and nothing to
            // compare.
            c.impresso = dias(q.value(7));
        }
    }
    // Ends the reading while `query` itself is kept for the next page or batch.
    query.finish();
    return out;
}

void ConsultaCalculada::setDatabase(const QSqlDatabase &db)
{
    // Must come before the first le(), which runs whatever text is held here. A change of
    // connection renews both, since the text depends on the dialect.
    m_sql = sqlColunasCalculadas(db::Dialect::of(db));
    query.setDatabase(db);
}

} // namespace calculo

// Gives the same statement as ColunasCalculadas uses, with its single bind added to `values` under
// "amostras", for a caller that runs it on its own.
QString consultaColunasCalculadas(const db::Dialect &d, const QList<QVariantMap> &rows, QVariantMap &values)
{
    QList<ChaveCalculo> chaves;
    chaves.reserve(rows.size());
    for (const QVariantMap &r : rows)
        chaves.append(chaveDe(r));
    values.insert(QStringLiteral("amostras"), valorChaves(chaves));
    return sqlColunasCalculadas(d);
}

struct ColunasCalculadas::Impl : ConsultaCalculada {};

ColunasCalculadas::ColunasCalculadas(const QSqlDatabase &db) : d(std::make_unique<Impl>())
{
    d->setDatabase(db);
}

// Defined here because the unique_ptr needs the complete Impl to destroy it, and the type is
// complete in this source alone.
ColunasCalculadas::~ColunasCalculadas() = default;

const QStringList &ColunasCalculadas::nomes()
{
    // Numbered as the grid names them.
    static const QStringList todos = [] {
        // The positions are used as numbers in preenche(): history names 0 to 2, their days 3 to
        // 5, then pairs for sample type 6, method 8, result 10, batch 12 and expiry 14, the
        // printing at 16 and the final result at 17. A change of order here must be repeated in
        // its enum.
        QStringList n;
        for (const char *c : {"calnome_ultimo_hist", "caldtresult_hist"})
            for (int i = 1; i <= 3; ++i)
                n << QLatin1String(c) + QString::number(i);
        for (const char *c : {"calnome_tipo_amostra", "calnome_tipo_metodo_exame", "calnome_tipo_resultado",
                              "callote_exame", "caldt_validade_lote"})
            for (int i = 1; i <= 2; ++i)
                n << QLatin1String(c) + QString::number(i);
        return n << QStringLiteral("calimplaudo") << QStringLiteral("calresultfinal");
    }();
    return todos;
}

// Works on the page in two passes: the first converts the dates in place and collects the keys,
// the second writes the calculated columns from the one statement run in between. The conversion
// has to come first, since the second pass judges the confirmation by the validity of the
// converted day.
void ColunasCalculadas::preenche(const Visao &v, QList<db::Row> &rows)
{
    // The page's rows share the names they were read with; the calculated
    // columns are placed after them once for the page, and every column
    // read or written here is found by its place once, not by name in every
    // row. A row placed by other names is read and written by name.
    enum { Historico = 0, DiaHistorico = 3, Amostra = 6, Metodo = 8, ResultadoExame = 10, Lote = 12, Validade = 14,
           Impresso = 16, Final = 17 };
    const QStringList &calculadas = nomes();
    const QList<int> lugarCalculada = db::Row::addNames(rows, calculadas);
    enum { Inca, Distrito, Boletim, Codigo, Resultado, Conf, DiaConf, Coleta, Entrega, Lidas };
    static const QString lidas[Lidas] = {
        QStringLiteral("numinca"),       QStringLiteral("numdistrito"), QStringLiteral("numboletim"),
        QStringLiteral("codamostra"),    QStringLiteral("resultamostra"), QStringLiteral("confamostra"),
        QStringLiteral("dtconfamostra"), QStringLiteral("dtcoleta"),      QStringLiteral("dtentrega")};
    // Read after addNames() has placed the new columns, so that it is the list the rows now carry.
    // Comparing this pointer tells cheaply whether a row shares the page's places.
    const db::Row::Names *daPagina = rows.isEmpty() ? nullptr : rows.first().names().data();
    int lugar[Lidas];
    for (int n = 0; n < Lidas; ++n)
        lugar[n] = daPagina ? daPagina->indexOf(lidas[n]) : -1;
    // A place of -1 or a row with another name list falls back to the name, so a column missing
    // from the search reads as an empty value.
    const auto ler = [&](const db::Row &r, int n) {
        return r.names().data() == daPagina && lugar[n] >= 0 ? r.at(lugar[n]) : r.value(lidas[n]);
    };
    const auto escrever = [&](db::Row &r, int k, QVariant valor) {
        if (r.names().data() == daPagina && lugarCalculada.at(k) >= 0)
            r.setAt(lugarCalculada.at(k), std::move(valor));
        else
            r.insert(calculadas.at(k), valor);
    };
    QList<ChaveCalculo> chaves;
    chaves.reserve(rows.size());
    for (db::Row &r : rows) {
        // Dates come back as text from SQLite: the grid shows and compares dates.
        for (const int n : {Coleta, Entrega, DiaConf}) {
            const bool noLugar = r.names().data() == daPagina && lugar[n] >= 0;
            const QVariant lido = noLugar ? r.at(lugar[n]) : r.value(lidas[n]);
            // A column that the row does not have is left absent instead of being added as an
            // empty one.
            if (!lido.isValid())
                continue;
            const QDateTime dt = d->dias(lido);
            // Text that is no date becomes an empty value, so the tests further down see "no day"
            // and not leftover text.
            QVariant dia = dt.isValid() ? QVariant(dt) : QVariant();
            if (noLugar)
                r.setAt(lugar[n], std::move(dia));
            else if (QVariant *it = r.find(lidas[n]))
                *it = std::move(dia);
        }
        chaves.append({ler(r, Inca).toLongLong(), ler(r, Distrito).toLongLong(), ler(r, Boletim).toLongLong(),
                       db::trimmed(ler(r, Codigo))});
    }
    const Calculados calculados = d->le(chaves);

    static const Calculado nenhum;
    for (int i = 0; i < rows.size(); ++i) {
        db::Row &r = rows[i];
        const QString &cod = chaves.at(i).codamostra;
        const auto achado = calculados.constFind(chaveAmostra(chaves.at(i).numinca, cod));
        const Calculado &c = achado == calculados.constEnd() ? nenhum : *achado;
        for (int n = 0; n < c.historicos.size(); ++n) {
            escrever(r, Historico + n, c.historicos.at(n).nome.toString());
            const QDateTime &quando = c.historicos.at(n).quando;
            escrever(r, DiaHistorico + n, quando.isValid() ? QVariant(quando) : QVariant());
        }
        // A sample without a code keeps its history but gets no exams, printing or final result.
        if (cod.isEmpty())
            continue;
        for (int n = 0; n < c.exames.size(); ++n) {
            const Calculado::Exame &e = c.exames.at(n);
            // An exam without a sample type is not shown; the other one stays under its own
            // number.
            if (db::trimmed(e.amostra).isEmpty())
                continue;
            escrever(r, Amostra + n, e.amostra);
            escrever(r, Metodo + n, e.metodo);
            escrever(r, ResultadoExame + n, e.resultado);
            escrever(r, Lote + n, e.lote);
            escrever(r, Validade + n, e.validade.isValid() ? QVariant(e.validade) : QVariant());
        }
        const QString resultado = db::trimmed(ler(r, Resultado));
        const QString conf = db::trimmed(ler(r, Conf));
        // Besides being shown, this text turns the row grey in papelLinha(). It is written when
        // the sample has a result, a confirmation state and a recorded printing.
        if (!resultado.isEmpty() && !conf.isEmpty() && c.impresso.isValid())
            escrever(r, Impresso, c.impresso.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        const QString final = resultadoFinal(v, resultado, conf, ler(r, DiaConf).isValid());
        escrever(r, Final, final);
        // Comes after the exams were written above, so that it can take their results back; before
        // that loop it would have no effect.
        if (final.isEmpty()) {
            // Exam results never show where the final result is hidden.
            escrever(r, ResultadoExame, QVariant());
            escrever(r, ResultadoExame + 1, QVariant());
        }
    }
}

namespace {
template <class Linha>
bool liberadoNaLinha(const Linha &row, const Visao &v)
{
    // Works out the last released day anew for each row, which suits single look-ups; the export,
    // going through many rows, computes it once and calls liberado() itself.
    return liberado(v.central, db::trimmed(row.value(QStringLiteral("confamostra"))), diaConfirmacao(row),
                    ultimoDiaLiberado(v));
}
} // namespace

bool resultadoLiberado(const QVariantMap &row, const Visao &v)
{
    return liberadoNaLinha(row, v);
}

bool resultadoLiberado(const db::Row &row, const Visao &v)
{
    return liberadoNaLinha(row, v);
}

// Answers for three roles and gives an empty value for the others, which leaves the view's own
// look. The background shows the state of the report to whoever sees the row, while text colour
// and font hint at the result and so follow its release.
QVariant papelLinha(const db::Row &row, int role, const Visao &v)
{
    const bool ok = db::trimmed(row.value(QStringLiteral("confamostra"))) == QLatin1String("OK");
    if (role == Qt::BackgroundRole) {
        // Grey for a printed report wins over yellow for a recent confirmation.
        if (!db::trimmed(row.value(QStringLiteral("calimplaudo"))).isEmpty())
            return QColor(QString::fromLatin1(kCorCinza));
        const QDate dia = diaConfirmacao(row);
        // With the server at 10 March 09:00 the limit is 8 March 09:00: a confirmation of the 9th
        // starts after it and is yellow, one of the 8th starts before it and is not.
        if (dia.isValid() && dia.startOfDay() >= v.dataServidor.addDays(-2))
            return QColor(QString::fromLatin1(kCorAmarela));
        return {};
    }
    if (role != Qt::ForegroundRole && role != Qt::FontRole)
        return {};
    // Colour alone would give the result away, so a row that is unconfirmed or not released stays
    // plain.
    if (!ok || !resultadoLiberado(row, v))
        return {};
    const QString lab = db::trimmed(row.value(QStringLiteral("resultamostra")));
    // `r_voren` joins name and description with a hyphen; its first two characters are the code
    // compared below.
    const QString voren = db::trimmed(row.value(QStringLiteral("r_voren"))).left(2);
    QColor cor;
    QFont fonte;
    bool mudouFonte = false;
    if (shell::isPositiveLike(lab))
        cor = Qt::red;
    else if (lab == QLatin1String("IN") || lab == QLatin1String("MO"))
        cor = Qt::darkGreen;
    else if (lab == QLatin1String("NR"))
        cor = Qt::blue;
    // Runs after the laboratory's colours and overrides them: a sample with NR from the laboratory
    // and IN here ends dark green and italic, not blue. An unknown or missing code leaves the
    // laboratory's colour and the normal font.
    if (voren == QLatin1String("IN") || voren == QLatin1String("MO")) {
        cor = Qt::darkGreen;
        fonte.setItalic(true);
        mudouFonte = true;
    } else if (shell::isPositiveLike(voren)) {
        cor = Qt::red;
        fonte.setItalic(true);
        fonte.setBold(true);
        mudouFonte = true;
    } else if (voren == QLatin1String("NR")) {
        cor = Qt::blue;
        fonte.setItalic(true);
        fonte.setBold(true);
        mudouFonte = true;
    }
    if (role == Qt::ForegroundRole)
        return cor.isValid() ? QVariant(cor) : QVariant();
    // Without the flag a default QFont would be returned and replace the view's font in rows that
    // need no emphasis.
    return mudouFonte ? QVariant(fonte) : QVariant();
}

QString produtividade(qint64 linhas, qint64 dias, qint64 semanas)
{
    // Guards the two divisions; an empty search shows the bare label.
    if (linhas <= 0 || dias <= 0 || semanas <= 0)
        return QStringLiteral("Produtividade:");
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // For 120 samples on 8 days in 2 weeks the text reads "Diario 15,00 Semanal 60,00", with the
    // Brazilian decimal comma.
    return QStringLiteral("Produtividade: Diario ") + br.toString(double(linhas) / double(dias), 'f', 2)
           + QStringLiteral(" Semanal ") + br.toString(double(linhas) / double(semanas), 'f', 2);
}

QStringList paineisColeira(const QSqlDatabase &db, const PesquisaMontada &p, const FiltrosPesquisa &f)
{
    QStringList paineis;
    // Sums one kind of collar movement by size. Of the search's filters it follows the district,
    // the user and the period; the rest concern samples and have no counterpart in this table.
    const auto soma = [&](const QString &operacao, const QString &rotulo) {
        QString sql = QStringLiteral(
            "select sum(qt_coleira_pequena_pronta) AS p, sum(qt_coleira_media_pronta) AS m,"
            " sum(qt_coleira_grande_pronta) AS g from Coleira_transacoes where 1=1 and operacao = :op"
            " and status_registro = 'ATIVO'");
        QVariantMap b{{QStringLiteral("op"), operacao}};
        const QString dist = f.distrito.trimmed().left(4);
        if (!dist.isEmpty()) {
            sql += QStringLiteral(" and nridedis = :dist");
            b.insert(QStringLiteral("dist"), dist.toInt());
        }
        if (!f.codUsuario.trimmed().isEmpty()) {
            sql += QStringLiteral(" and cdauxsan = :cod");
            b.insert(QStringLiteral("cod"), f.codUsuario.trimmed().toLongLong());
        }
        sql += QStringLiteral(" and dataOperacao >= :ini and dataOperacao < :fim");
        b.insert(QStringLiteral("ini"), f.inicio.startOfDay());
        b.insert(QStringLiteral("fim"), f.fim.addDays(1).startOfDay());
        db::Query q(db, sql);
        q.bind(b).exec();
        // Sums without grouping return one row even when nothing matches, with nulls in it, so one
        // step is enough and the nulls are shown as 0 below.
        q.next();
        const auto parte = [&](int i, const char *letra, bool ultima) {
            const QVariant val = q.value(i);
            if (val.isNull() || val.toString().isEmpty())
                return QStringLiteral(" %1:0%2").arg(QLatin1String(letra), ultima ? QString() : QStringLiteral(", "));
            return QStringLiteral(" %1:%2").arg(QLatin1String(letra)).arg(val.toLongLong());
        };
        return rotulo + parte(0, "P", false) + parte(1, "M", false) + parte(2, "G", true);
    };
    paineis << soma(QStringLiteral("LiberaParaEquipe"), QStringLiteral("Entregue "));
    paineis << soma(QStringLiteral("Perda"), QStringLiteral("Perda: "));
    paineis << soma(QStringLiteral("Devolucao"), QStringLiteral("Devolvida: "));
    qint64 pp = 0, mm = 0, gg = 0;
    {
        // Uses the binds made for this statement, which lack the survey's number; the general ones
        // would not fit its text.
        db::Query q(db, p.coleirasUsadas);
        q.bind(p.valuesColeiras).exec();
        while (q.next()) {
            const QString t = db::trimmed(q.value(0));
            const qint64 n = qAbs(q.value(1).toLongLong());
            // A size that no row names keeps its 0 from above, and sizes other than P, M and G are
            // not shown.
            if (t == QLatin1String("P"))
                pp = n;
            else if (t == QLatin1String("M"))
                mm = n;
            else if (t == QLatin1String("G"))
                gg = n;
        }
    }
    paineis << QStringLiteral("Usadas: P%1 M:%2 G:%3").arg(pp).arg(mm).arg(gg);
    paineis << soma(QStringLiteral("Ajuste"), QStringLiteral("Ajuste: "));
    paineis << QStringLiteral("Reman.: Aguardando definição");
    return paineis;
}

// Gives the reason why the reports cannot be printed, or an empty text when they can. The rows are
// checked in order and the first obstacle ends the search. The central level is exempt from the
// limit and the waiting time, not from the need for a result and its confirmation.
QString verificaLaudos(const QList<QVariantMap> &rows, const QDateTime &agora, bool central)
{
    // 56 rows pass and 57 are refused.
    if (rows.size() > 56 && !central)
        return QStringLiteral("A quantidade pesquisada excede a quantidade de impressão para o laudo, que é de no "
                              "máximo de 56 laudos.\rFaça uma nova pesquisa com um quantitativo menor de amostra.");
    if (rows.isEmpty())
        return QStringLiteral("Pesquisa sem resultado.");
    for (const QVariantMap &r : rows) {
        const QString cod = db::trimmed(r.value(QStringLiteral("codamostra")));
        const QDate dia = diaConfirmacao(r);
        // The same two-day limit as the yellow rows: confirmed on 9 March, with the server at 10
        // March 09:00, a sample is refused and the message names 11 March.
        if (dia.isValid() && dia.startOfDay() >= agora.addDays(-2) && !central)
            return QStringLiteral("O laudo referente a amostra ") + cod
                   + QStringLiteral(", só poderá ser impresso apartir do dia ")
                   + dia.addDays(2).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(".\rOperação cancelada!");
        if (db::trimmed(r.value(QStringLiteral("resultamostra"))).isEmpty())
            return QStringLiteral("Não pode haver amostras sem resultado para impressão de laudo ou amostra NR, refaça "
                                  "a consulta!\rOperação cancelada!");
        if (db::trimmed(r.value(QStringLiteral("confamostra"))) != QLatin1String("OK"))
            return QStringLiteral("Amostra ") + cod
                   + QStringLiteral(" sem confirmação do laboratório.\rO laudo não pode ser impresso!");
    }
    return {};
}

QDateTime gravaAuditoria(const QSqlDatabase &db, const QList<QVariantMap> &rows, int cdauxsan, int nridedis)
{
    return db::save(db, "gravaAuditoria", [&] {
        // Read once, so that the reports of one printing carry the same moment; it is also
        // returned to the caller.
        const QDateTime quando = db::serverNow(db);
        for (const QVariantMap &r : rows) {
            // These rows are what the calculated columns' statement later reads as the latest
            // printing, by survey and code. The code is trimmed here for that comparison.
            db::insertWithNextKey(db, QStringLiteral("monitoracao"), QStringLiteral("CodMonitoracao"), {}, {},
                                  [&](qint64 key) {
                                      db::execute(db,
                                                  QStringLiteral("insert into monitoracao (CodMonitoracao, CodTipoOcorMonit,"
                                                                 " cdauxsan, nridedis, dataOcorencia, codAmostra, numinca)"
                                                                 " values (:k, 2, :u, :d, :data, :c, :i)"),
                                                  {{QStringLiteral("k"), key},
                                                   {QStringLiteral("u"), cdauxsan},
                                                   {QStringLiteral("d"), nridedis},
                                                   {QStringLiteral("data"), quando},
                                                   {QStringLiteral("c"), db::trimmed(r.value(QStringLiteral("codamostra")))},
                                                   {QStringLiteral("i"), r.value(QStringLiteral("numinca")).toLongLong()}});
                                  });
        }
        return quando;
    });
}

QList<AmostraLaudo> amostrasDasLinhas(const QList<QVariantMap> &rows)
{
    QList<AmostraLaudo> out;
    for (const QVariantMap &r : rows)
        out << AmostraLaudo{r.value(QStringLiteral("numinca")).toInt(), r.value(QStringLiteral("numdistrito")).toInt(),
                            db::trimmed(r.value(QStringLiteral("codamostra")))};
    return out;
}


ResumoPesquisa pesquisaInqueritoCanino(const QSqlDatabase &db, const PesquisaMontada &p)
{
    db::Query q(db, p.contagem);
    q.bind(p.values).exec();
    ResumoPesquisa r;
    // The totals are read in the order in which montaPesquisa() selects them: samples, distinct
    // collection days, distinct weeks.
    if (q.next()) {
        r.linhas = q.value(0).toLongLong();
        r.dias = q.value(1).toLongLong();
        r.semanas = q.value(2).toLongLong();
    }
    return r;
}

QList<AgenteBCMRI> agentesDaPesquisa(const QSqlDatabase &db, const FiltroPesquisa &f)
{
    const db::Dialect d = db::Dialect::of(db);
    QList<AgenteBCMRI> out;
    // "distinct" works within one role's statement; this set removes the person who appears in
    // several roles, such as supervisor in one bulletin and agent in another.
    QSet<QString> vistos;
    // One statement per role, each naming one of the staff aliases joined by juntasDaLinha(). They
    // do not depend on one another, so the order of the roles has no effect on the sorted result.
    for (const char *alias : {"sup", "ace1", "ace2", "ace3", "dig"}) {
        const QString a = QString::fromLatin1(alias);
        // `f.where` begins with "where 1=1", so the last condition can simply be added with "and";
        // it drops the samples whose role is vacant. The district's description comes by a left
        // join, which keeps agents of a district without one.
        const QString sql = QStringLiteral("select distinct a.numdistrito AS numdistrito, %1.cdauxsan AS cdauxsan,"
                                           " upper(%1.nmauxsan) AS nmauxsan, dd.Descricao AS descricao")
                                .arg(a)
                            + f.from + QStringLiteral(" left join distrito dd on (dd.codLMV = ")
                            + d.toText(QStringLiteral("a.numdistrito")) + QStringLiteral(") ") + f.where
                            + QStringLiteral(" and %1.cdauxsan is not null").arg(a);
        db::Query q(db, sql);
        q.bind(f.values).exec();
        while (q.next()) {
            AgenteBCMRI ag{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()};
            const QString k = QStringLiteral("%1|%2|%3").arg(ag.numdistrito).arg(ag.cdauxsan).arg(ag.nmauxsan);
            if (!vistos.contains(k)) {
                vistos.insert(k);
                out << ag;
            }
        }
    }
    // Orders the merged roles by district, code and name, the same three values that tell two
    // entries apart.
    std::sort(out.begin(), out.end(), [](const AgenteBCMRI &x, const AgenteBCMRI &y) {
        if (x.numdistrito != y.numdistrito)
            return x.numdistrito < y.numdistrito;
        if (x.cdauxsan != y.cdauxsan)
            return x.cdauxsan < y.cdauxsan;
        return x.nmauxsan < y.nmauxsan;
    });
    return out;
}

std::optional<QPair<QDate, QDate>> periodoDosInqueritos(const QSqlDatabase &db, const QList<int> &numincas)
{
    // An "in ()" without values is not valid SQL on every engine, so an empty list is answered
    // here.
    if (numincas.isEmpty())
        return std::nullopt;
    QVariantMap b;
    QList<QVariant> l;
    for (int n : numincas)
        l << n;
    db::Query q(db, QStringLiteral("select min(dtinicioinca), max(dtfiminca) from qe701040 where numinca in ")
                        + emLista(QStringLiteral("n"), l, b));
    q.bind(b).exec();
    if (!q.next())
        return std::nullopt;
    const QDate ini = db::toDate(q.value(0));
    const QDate fim = db::toDate(q.value(1));
    // min and max return one row of nulls when no survey matches, so having a row proves nothing;
    // the dates themselves are tested.
    if (!ini.isValid() || !fim.isValid())
        return std::nullopt;
    return QPair<QDate, QDate>{ini, fim};
}

QList<QVariantMap> registrosDeCategoria(const QSqlDatabase &db, int numinca, int numdistrito)
{
    struct Fonte {
        const char *categoria, *tabela, *id, *descricao;
    };
    // The position gives the `ordem` column and thus the order of the groups in the result. Every
    // table brings its own id and description columns.
    static const Fonte fontes[] = {
        {"CE", "Censitario", "CodCen", "Descricao"},
        {"AM", "Amostral", "CodAmostral", "obs"},
        {"CC", "censitario_coleira", "Id_censitario_coleira", "Descricao"},
        {"TC", "Troca_coleira", "id_Troca_coleira", "Descricao"},
    };
    QStringList partes;
    QVariantMap b;
    // The 4 is the length of `fontes` and has to grow with it. Each part has its own binds, i0 and
    // d0 to i3 and d3, though they hold the same two numbers.
    for (int i = 0; i < 4; ++i) {
        const Fonte &f = fontes[i];
        const QString n = QString::number(i);
        // The labels are the code's own constants.
        partes << QStringLiteral("select %1 AS ordem, '%6' AS tabela, NumInca AS numinca, NumDistrito AS numdistrito,"
                                 " %3 AS id, upper(Nome) AS nome, %4 AS descricao from %5"
                                 " where NumInca = :i%2 and NumDistrito = :d%2")
                      .arg(n, n, QString::fromLatin1(f.id), QString::fromLatin1(f.descricao),
                           QString::fromLatin1(f.tabela), shell::categoryCaption(QString::fromLatin1(f.categoria)));
        b.insert(QStringLiteral("i") + n, numinca);
        b.insert(QStringLiteral("d") + n, numdistrito);
    }
    // By position: first the table's number, then the record's id within it.
    db::Query q(db, partes.join(QStringLiteral(" union all ")) + QStringLiteral(" order by 1, 5"));
    q.bind(b).exec();
    return q.rows();
}

// Hand-over helpers.

QVariant toVariant(const QList<AmostraLaudo> &rows)
{
    // The keys written here are read back by amostrasLaudo(); a name changed on one side alone
    // would turn into zeros and empty texts on the other.
    QVariantList l;
    for (const AmostraLaudo &a : rows)
        l << QVariantMap{{QStringLiteral("numinca"), a.numinca},
                         {QStringLiteral("numdistrito"), a.numdistrito},
                         {QStringLiteral("codamostra"), a.codamostra}};
    return l;
}

QList<AmostraLaudo> amostrasLaudo(const QVariantMap &values)
{
    QList<AmostraLaudo> out;
    // A missing entry gives an empty list, and a missing field of a sample becomes 0 or an empty
    // text.
    for (const QVariant &v : values.value(kAmostrasLaudo).toList()) {
        const QVariantMap m = v.toMap();
        out << AmostraLaudo{m.value(QStringLiteral("numinca")).toInt(), m.value(QStringLiteral("numdistrito")).toInt(),
                            m.value(QStringLiteral("codamostra")).toString()};
    }
    return out;
}

QVariant toVariant(const QList<AgenteBCMRI> &rows)
{
    // The counterpart of agentesBCMRI(), under the same agreement on key names.
    QVariantList l;
    for (const AgenteBCMRI &a : rows)
        l << QVariantMap{{QStringLiteral("numdistrito"), a.numdistrito},
                         {QStringLiteral("cdauxsan"), a.cdauxsan},
                         {QStringLiteral("nmauxsan"), a.nmauxsan},
                         {QStringLiteral("descricao"), a.descricao}};
    return l;
}

QList<AgenteBCMRI> agentesBCMRI(const QVariantMap &values)
{
    QList<AgenteBCMRI> out;
    for (const QVariant &v : values.value(kAgentes).toList()) {
        const QVariantMap m = v.toMap();
        out << AgenteBCMRI{m.value(QStringLiteral("numdistrito")).toInt(), m.value(QStringLiteral("cdauxsan")).toInt(),
                           m.value(QStringLiteral("nmauxsan")).toString(), m.value(QStringLiteral("descricao")).toString()};
    }
    return out;
}

FiltroPesquisa filtroPesquisa(const QVariantMap &values)
{
    // Without the entry, or with a value of another type that does not convert, a
    // default-constructed filter comes back.
    return values.value(kFiltroPesquisa).value<FiltroPesquisa>();
}

// Builds a complete where clause that picks exactly the given samples, for a statement in which
// the sample table has the alias `a`. For the second sample the binds are ld1, lc1 and li1, added
// to what `values` already holds.
QString condicaoAmostras(const QList<AmostraLaudo> &rows, QVariantMap &values)
{
    QStringList alt;
    for (int i = 0; i < rows.size(); ++i) {
        const QString n = QString::number(i);
        alt << QStringLiteral("(a.numdistrito = :ld%1 and a.codamostra = :lc%1 and a.numinca = :li%1)").arg(n);
        values.insert(QStringLiteral("ld") + n, rows.at(i).numdistrito);
        values.insert(QStringLiteral("lc") + n, rows.at(i).codamostra);
        values.insert(QStringLiteral("li") + n, rows.at(i).numinca);
    }
    // With no samples the clause must find nothing; leaving it out would select the whole table.
    if (alt.isEmpty())
        return QStringLiteral(" where 1=0");
    return QStringLiteral(" where (") + alt.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

} // namespace murva::canine
