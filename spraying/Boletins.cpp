/*
 * Holds the rules and the database writes of the spraying bulletins: headers in qe701051, items in
 * qe701052, both found through the three-part key of ChaveBoletim. Values arrive as maps keyed by
 * column name, and the column lists decide which of them reach the SQL. Writes run inside
 * db::save, and a new number or letter is worked out there by a callback that can run again when
 * another user takes the key first. The free functions at the top compose and read item codes and
 * build the texts the print shows.
 */
#include "spraying/Boletins.h"

#include "platform/report/Format.h"

#include "platform/db/Insert.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "shell/FixedCodes.h"
#include "shell/TextHelpers.h"

#include <QDateTime>
#include <QHash>

namespace murva::spraying {

namespace {
using shell::S;

using shell::vazio;

// The condition that finds a bulletin's own rows.
const QString kDoBoletim = QStringLiteral("numbole = :numbole and num_idto_oper = :oper and nridedis = :nridedis");
} // namespace

QVariantMap ChaveBoletim::binds() const
{
    // The names must match the placeholders in kDoBoletim; the column num_idto_oper is bound there
    // as :oper, not under its own name.
    return {{S("numbole"), numbole}, {S("oper"), oper}, {S("nridedis"), nridedis}};
}

ChaveBoletim ChaveBoletim::de(const QVariantMap &linha)
{
    // A column missing from the row gives 0 in the key, so the row should carry the three key
    // columns.
    return {linha.value(S("numbole")).toLongLong(), linha.value(S("num_idto_oper")).toLongLong(),
            linha.value(S("nridedis")).toLongLong()};
}

QString codigoItem(qint64 nridedis, QChar letra, qint64 numbole)
{
    // A longer district code gives just its first digit: 12, 'C' and 305 make "1C305". Districts
    // 10 and 12 can therefore produce the same code, which is why item queries also filter on
    // nridedis.
    return QString::number(nridedis).left(1) + letra + QString::number(numbole);
}

QChar letraDoCodigo(const QString &seqbole)
{
    // The letter is taken by position, with no check that the character really is a letter.
    const QString c = seqbole.trimmed();
    return c.size() > 1 ? c.at(1) : QChar();
}

std::optional<QChar> proximaLetra(const QString &ultimoCodigo)
{
    // A bulletin without items passes an empty code here, which has no letter and so starts at
    // 'A'.
    const QChar l = letraDoCodigo(ultimoCodigo);
    if (l.isNull())
        return QChar(u'A');
    const QChar prox(l.unicode() + 1);
    // With 20 items the last letter is 'A' + 19 = 'T'. After "4S8" comes 'T'; after "4T8" the
    // candidate is 'U', past the limit, and no letter is returned.
    if (prox.unicode() > u'A' + kMaxItensBoletim - 1)
        return std::nullopt;
    return prox;
}

const QStringList &produtosBorrifacao()
{
    // The sequence form fills its product list with the same texts and finds a stored product by
    // its exact text, so a change of spelling here is needed there too.
    static const QStringList p{S("DELTAMETRINA - SC"),   S("LAMBDACYALOTRINA - PM"), S("ALFACYPERMETRINA - SC"),
                               S("CYPERMETRINA - PM"),   S("CYFLUTRINA - PM"),       S("BETACYFLUTRINA - SC")};
    return p;
}

QString categoriaImpressa(const QString &catbole)
{
    // The positive-dog categories print as their code.
    static const QStringList legendadas{S("AM"), S("CA"), S("CE"), S("CP"), S("DE"), S("IN"), S("MO"), S("RH")};
    const QString c = catbole.trimmed();
    return legendadas.contains(c) ? shell::categoryCaption(c, shell::CategorySpelling::Spraying) : c;
}

QString linhaSituacao(const QVariantMap &i)
{
    // The parts bring their own separators. Situation 0, product "CYFLUTRINA - PM" and unit 1,
    // with no charge or motive, give "Casa trabalhada, CYFLUTRINA - PM, Externa."
    QString s;
    const QVariant sit = i.value(S("situacaoboletim"));
    if (!vazio(sit)) {
        if (sit.toInt() == 0)
            s += S("Casa trabalhada");
        else if (sit.toInt() == 1)
            s += S("Casa não trabalhada");
        s += S(", ");
    }
    const QVariant carga = i.value(S("quacarg"));
    if (!vazio(carga))
        s += S("Qt Carga:") + report::formatNumber(carga.toDouble(), {}) + S(", "); // a decimal comma, as printed everywhere
    const QString prod = i.value(S("proutil")).toString().trimmed();
    if (!prod.isEmpty())
        s += prod + S(", ");
    const QVariant uni = i.value(S("uniborr"));
    if (!vazio(uni)) {
        static const QStringList u{S("Interna."), S("Externa."), S("Interna e externa.")};
        // The stored number is the position in the list. QStringList::value gives an empty string
        // for a position outside it, so an unknown number adds no text instead of failing.
        s += u.value(uni.toInt());
    }
    const QVariant mot = i.value(S("motirec"));
    if (!vazio(mot)) {
        static const QStringList m{S("Fechada"), S("Recusada")};
        s += m.value(mot.toInt());
    }
    return s;
}

QString linhaEndereco(const QVariantMap &i)
{
    // Type "RUA", name "XV", number "10" and apartment "2" give "RUA XV, 10, 2".
    QString s;
    const QString tipo = i.value(S("tiplogr")).toString().trimmed();
    const QString nome = i.value(S("deslogr")).toString().trimmed();
    const QString num = i.value(S("numende")).toString().trimmed();
    const QString apto = i.value(S("numapto")).toString().trimmed();
    if (!tipo.isEmpty())
        s += tipo + S(" ");
    if (!nome.isEmpty())
        s += nome + S(", ");
    s += num;
    if (!apto.isEmpty())
        s += S(", ") + apto;
    return s;
}

const QStringList &colunasCabecalho()
{
    // This list drives the insert of insereCabecalho and both the SET and the WHERE of
    // alteraCabecalho. A name added here is written by both, so the maps passed to them must carry
    // it.
    static const QStringList c{S("numbole"),        S("num_idto_oper"),           S("nridedis"),
                               S("areabrg"),        S("datborr"),                 S("agesani"),
                               S("semepid"),        S("catbole"),                 S("numsupe"),
                               S("numsitu"),        S("numdigi"),                 S("datdigi"),
                               S("emirela"),        S("codcadastravel"),          S("modificadopor"),
                               S("modificadiem"),   S("id_borrifacao_categoria"), S("codcadastravelinq"),
                               S("id_intercorrencia"), S("outra_intercorrencia")};
    return c;
}

const QStringList &colunasItem()
{
    static const QStringList c{S("seqbole"), S("numbole"), S("num_idto_oper"), S("nridedis"), S("codamp"),
                               S("codampinq"), S("numquat"), S("nomprop"), S("codlogr"), S("seqlogr"),
                               S("tiplogr"), S("deslogr"), S("numende"), S("numapto"), S("quacarg"),
                               S("proutil"), S("uniborr"), S("motirec"), S("obsborr"), S("numdigi"),
                               S("datdigi"), S("codcadastravel"), S("situacaoboletim"), S("nrsetctm")};
    return c;
}

const QStringList &colunasCabecalhoUnico()
{
    static const QStringList c{S("numbole"), S("num_idto_oper"), S("nridedis"), S("areabrg"), S("datborr"),
                               S("agesani"), S("semepid"),       S("catbole"),  S("numsupe"), S("codcadastravel"),
                               S("numsitu"), S("numdigi"),       S("datdigi")};
    return c;
}

Boletins::Boletins(QSqlDatabase db) : m_db(std::move(db)) {}

qint64 Boletins::proximoNumero(qint64 nridedis, qint64 oper) const
{
    // Nothing reserves the number returned. Another user may take it before the save, which is why
    // the inserts work out their own.
    return db::nextKey(m_db, S("qe701051"), S("numbole"), S("nridedis = :d and num_idto_oper = :o"),
                       {{S("d"), nridedis}, {S("o"), oper}});
}

namespace {
QVariantMap soColunas(const QVariantMap &valores, const QStringList &colunas)
{
    QVariantMap m;
    for (const QString &c : colunas) {
        const QVariant v = valores.value(c);
        // Each listed column gets an entry, so a missing one is written as null, and keys outside
        // the list are dropped. An empty value becomes null unless it is a string: strings are
        // kept as they are, even when empty.
        m.insert(c, vazio(v) && v.typeId() != QMetaType::QString ? QVariant() : v);
    }
    return m;
}

// Inserts a bulletin under the next number of its district and operation,
// inside the caller's transaction: the number is read there and the next one
// tried while another user takes it first.
qint64 insereNumerado(const QSqlDatabase &db, QVariantMap &valores, const QStringList &colunas,
                      const std::function<void(qint64)> &antesDaTentativa = {})
{
    // The statement is the same for each try; just the bound number changes.
    const QString sql = db::insertStatement(S("qe701051"), colunas);
    return db::insertWithNextKey(db, S("qe701051"), S("numbole"), S("nridedis = :d and num_idto_oper = :o"),
                                 {{S("d"), valores.value(S("nridedis")).toLongLong()},
                                  {S("o"), valores.value(S("num_idto_oper")).toLongLong()}},
                                 [&](qint64 key) {
                                     // Runs before the insert of each number tried, so it may be
                                     // called more than once and must cope with a number that is
                                     // then given up.
                                     if (antesDaTentativa)
                                         antesDaTentativa(key);
                                     // valores belongs to the caller, so after the last try it
                                     // holds the number that was really inserted.
                                     // gravaBoletimEItem relies on this when it hands the map to
                                     // the item.
                                     valores.insert(S("numbole"), key);
                                     db::execute(db, sql, soColunas(valores, colunas));
                                 });
}
} // namespace

namespace {
void exigeSemana(const QVariantMap &boletim)
{
    if (vazio(boletim.value(S("semepid"))))
        throw SemanaAusente();
}
} // namespace

qint64 Boletins::insereCabecalho(QVariantMap valores)
{
    // Checked before the transaction opens, so a bulletin without its week costs no database work.
    exigeSemana(valores);
    return db::save(m_db, "Boletins::insereCabecalho", [&] {
        // Replaces a datdigi the caller may have passed; numdigi stays as given.
        valores.insert(S("datdigi"), db::serverNow(m_db));
        const qint64 n = insereNumerado(m_db, valores, colunasCabecalho());
        return n;
    });
}

QVariantMap Boletins::gravaBoletimEItem(QVariantMap valores, Cabecalho cabecalho, qint64 usuario,
                                        const std::function<void(const QVariantMap &, const QDateTime &)> &item,
                                        const std::function<void(qint64)> &antesDaTentativa)
{
    // With Mantido the header is not written, so its week is not asked for.
    if (cabecalho != Cabecalho::Mantido)
        exigeSemana(valores);
    return db::save(m_db, "Boletins::gravaBoletimEItem", [&] {
        // One reading of the server clock serves header and item, so both carry the same time.
        const QDateTime agora = db::serverNow(m_db);
        if (cabecalho == Cabecalho::Novo) {
            valores.insert(S("datdigi"), agora);
            valores.insert(S("numdigi"), usuario);
            insereNumerado(m_db, valores, colunasCabecalhoUnico(), antesDaTentativa);
        } else if (cabecalho == Cabecalho::Alterado) {
            // The key is taken from valores itself. Typist and typing time are not in the update,
            // so the bulletin keeps those of its creation.
            QVariantMap binds = ChaveBoletim::de(valores).binds();
            for (const char *c : {"areabrg", "datborr", "agesani", "semepid", "catbole", "numsupe", "codcadastravel"})
                binds.insert(S(c), valores.value(S(c)));
            binds.insert(S("por"), usuario);
            binds.insert(S("em"), agora);
            db::execute(m_db,
                        S("update qe701051 set areabrg = :areabrg, datborr = :datborr, agesani = :agesani, "
                          "semepid = :semepid, catbole = :catbole, numsupe = :numsupe, "
                          "CodCadastravel = :codcadastravel, ModificadoPor = :por, ModificadiEm = :em where ")
                            + kDoBoletim,
                        binds);
        }
        if (etapa)
            etapa(S("boletim gravado"));
        // Must follow the header step: for a new bulletin the number is in valores just from there
        // on. An exception thrown by the item also takes back the header, as both share the
        // transaction.
        if (item)
            item(valores, agora);
        return valores;
    });
}

void Boletins::alteraCabecalho(const QVariantMap &antigo, const QVariantMap &novo)
{
    exigeSemana(novo);
    static const QStringList chave{S("numbole"), S("num_idto_oper"), S("nridedis")};
    QStringList sets, conds;
    QVariantMap binds;
    for (const QString &c : colunasCabecalho()) {
        const QVariant velho = antigo.value(c);
        if (chave.contains(c)) {
            // Key columns go into the condition and not into SET, so a different key in novo has
            // no effect. The prefixes o_ and n_ keep the old and new value of one column apart in
            // the same map.
            conds << c + S(" = :o_") + c;
            binds.insert(S("o_") + c, velho);
            continue;
        }
        sets << c + S(" = :n_") + c;
        const QVariant v = novo.value(c);
        binds.insert(S("n_") + c, vazio(v) && v.typeId() != QMetaType::QString ? QVariant() : v);
        // An empty old value matches an empty column; the others must be
        // unchanged since the row was read.
        if (velho.isNull() || !velho.isValid()) {
            // In SQL "= null" matches no row, so a null old value needs its own test. A column
            // absent from antigo also lands here, so antigo must be the complete row as it was
            // read.
            conds << c + S(" is null");
        } else {
            conds << c + S(" = :o_") + c;
            binds.insert(S("o_") + c, velho);
        }
    }
    db::save(m_db, "Boletins::alteraCabecalho", [&] {
        db::Query q(m_db, S("update qe701051 set ") + sets.join(S(", ")) + S(" where ") + conds.join(S(" and ")));
        q.bind(binds).exec();
        // With the whole old row in the condition, no match means it was changed or deleted
        // meanwhile. Throwing inside save lets the caller tell this from a finished update.
        if (q.numRowsAffected() != 1)
            throw RegistroAlterado();
    });
}

void Boletins::excluiBoletim(const ChaveBoletim &chave)
{
    db::save(m_db, "Boletins::excluiBoletim", [&] {
        // The items go first, so that no item is left pointing at a bulletin that is gone.
        db::execute(m_db, S("delete from qe701052 where ") + kDoBoletim, chave.binds());
        if (etapa)
            etapa(S("itens excluídos"));
        db::execute(m_db, S("delete from qe701051 where ") + kDoBoletim, chave.binds());
    });
}

QVariantMap Boletins::cabecalho(const ChaveBoletim &chave) const
{
    db::Query q(m_db, S("select * from qe701051 where ") + kDoBoletim);
    q.bind(chave.binds()).exec();
    const auto rows = q.rows();
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

QList<QVariantMap> Boletins::itens(const ChaveBoletim &chave) const
{
    db::Query q(m_db, S("select * from qe701052 where ") + kDoBoletim + S(" order by seqbole"));
    q.bind(chave.binds()).exec();
    return q.rows();
}

QString Boletins::insereItem(const ChaveBoletim &chave, QVariantMap item)
{
    return db::save(m_db, "Boletins::insereItem", [&] {
        // The key from chave replaces key values the caller left in the item.
        item.insert(S("numbole"), chave.numbole);
        item.insert(S("num_idto_oper"), chave.oper);
        item.insert(S("nridedis"), chave.nridedis);
        item.insert(S("datdigi"), db::serverNow(m_db));
        if (vazio(item.value(S("numende"))))
            item.insert(S("numende"), 0);
        const QString sql = db::insertStatement(S("qe701052"), colunasItem());
        QString codigo;
        // The first callback proposes a letter as its character code and the second tries to
        // insert it. After "4C8" the first returns 68, which the second turns back into 'D' and
        // "4D8". The largest code is read again at each try. Letters freed in the middle are not
        // reused: with B deleted from A, B and C, the next is still D.
        db::insertWithNewKey(
            m_db,
            [&]() -> qint64 {
                // The last code of the bulletin: the codes share digit and number,
                // so their order is their letters' order.
                const QString ultimo = db::scalar(m_db, S("select max(seqbole) from qe701052 where ") + kDoBoletim,
                                                  chave.binds())
                                           .toString();
                const auto l = proximaLetra(ultimo);
                if (!l)
                    throw BoletimCompleto();
                return l->unicode();
            },
            [&](qint64 letra) {
                codigo = codigoItem(chave.nridedis, QChar(char16_t(letra)), chave.numbole);
                item.insert(S("seqbole"), codigo);
                db::execute(m_db, sql, soColunas(item, colunasItem()));
            });
        return codigo;
    });
}

void Boletins::alteraItem(const ChaveBoletim &chave, const QString &seqbole, const QVariantMap &item, qint64 usuario)
{
    static const QStringList chaves{S("seqbole"), S("numbole"), S("num_idto_oper"), S("nridedis")};
    QStringList sets;
    QVariantMap binds = chave.binds();
    binds.insert(S("seqbole"), seqbole);
    QVariantMap valores = item;
    if (vazio(valores.value(S("numende"))))
        valores.insert(S("numende"), 0);
    // Columns missing from the given item come out as null and are written so; pass the whole
    // item, not just the changed fields.
    const QVariantMap limpos = soColunas(valores, colunasItem());
    for (const QString &c : colunasItem()) {
        if (chaves.contains(c) || c == QLatin1String("numdigi") || c == QLatin1String("datdigi"))
            continue; // the item keeps its code, typist and typing time
        sets << c + S(" = :n_") + c;
        binds.insert(S("n_") + c, limpos.value(c));
    }
    db::save(m_db, "Boletins::alteraItem", [&] {
        db::execute(m_db, S("update qe701052 set ") + sets.join(S(", ")) + S(" where seqbole = :seqbole and ") + kDoBoletim,
                    binds);
        if (etapa)
            etapa(S("item gravado"));
        // The stamp has its own map, because its statement uses other placeholders than the item
        // update.
        QVariantMap stamp = chave.binds();
        stamp.insert(S("por"), usuario);
        stamp.insert(S("em"), db::serverNow(m_db));
        db::execute(m_db, S("update qe701051 set ModificadoPor = :por, ModificadiEm = :em where ") + kDoBoletim, stamp);
    });
}

void Boletins::excluiItem(const ChaveBoletim &chave, const QString &seqbole)
{
    QVariantMap b = chave.binds();
    b.insert(S("seqbole"), seqbole);
    db::save(m_db, "Boletins::excluiItem", [&] {
        // Neither checks that this is the last item nor stamps the bulletin. Once the last code is
        // gone, insereItem gives its letter out again.
        db::execute(m_db, S("delete from qe701052 where seqbole = :seqbole and ") + kDoBoletim, b);
    });
}

} // namespace murva::spraying
