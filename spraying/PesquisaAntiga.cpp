/*
 * Builds the statement of the spraying search from the typed filters, and the totals line that
 * goes with it. The joins and conditions are gathered once, in filtro, with their values beside
 * them in valores. The row query and the count both use that pair, so the totals describe the same
 * rows as the grid. A filter left blank adds neither a condition nor a value.
 */
#include "spraying/PesquisaAntiga.h"

#include "platform/db/Query.h"

#include <QLocale>
#include <QTime>
#include <stdexcept>

namespace murva::spraying {

namespace {

qlonglong numeroDe(const QString &texto)
{
    bool ok = false;
    const qlonglong n = texto.toLongLong(&ok);
    // toLongLong also fails on an empty text or one out of range, so those throw too.
    if (!ok)
        throw std::invalid_argument("not a number");
    return n;
}

} // namespace

ConsultaBorrifacaoPesquisa ConsultaBorrifacaoPesquisa::monta(const FiltrosBorrifacaoPesquisa &f)
{
    ConsultaBorrifacaoPesquisa c;
    QString &w = c.filtro;
    // Both joins are outer, but the date condition added further down is never true for a null
    // c.datborr, so items without a matching bulletin drop out of the result.
    w = QStringLiteral(" from qe701052 a left join qe701050 b on a.num_idto_oper = b.num_idto_oper"
                       " left join qe701051 c on a.num_idto_oper = c.num_idto_oper and a.numbole = c.numbole"
                       " and a.nridedis = c.nridedis where 1=1");
    // Column and placeholder names are fixed in the calls below; typed text travels only as a
    // bound value. If numeroDe throws, the half-built statement is a local of monta and is lost
    // with it.
    auto igual = [&](const QString &texto, const char *coluna, const char *nome, bool numerico) {
        const QString t = texto.trimmed();
        if (t.isEmpty())
            return;
        w += QStringLiteral(" and ") + QLatin1String(coluna) + QStringLiteral(" = :") + QLatin1String(nome);
        c.valores.insert(QLatin1String(nome), numerico ? QVariant(numeroDe(t)) : QVariant(t));
    };
    igual(f.codAmostra, "a.seqbole", "seqbole", false);
    igual(f.boletim, "c.numbole", "numbole", true);
    igual(f.distrito.trimmed().left(4), "c.nridedis", "nridedis", true);
    igual(f.area, "c.areabrg", "areabrg", true);
    // "AM - Amostral" is the category "AM": compared without the blank after it.
    if (!f.categoria.left(2).trimmed().isEmpty())
        igual(f.categoria.left(3), "c.catbole", "catbole", false);
    igual(f.codCategoria, "c.CodCadastravel", "codcadastravel", true);
    igual(f.codAmoAnt, "a.codamp", "codamp", false);
    // Short block numbers are filled with zeros on the left before comparing: "12" becomes
    // "00012". Five characters or more stay as typed, and a blank one stays blank so that igual
    // skips it.
    QString quadra = f.quarteirao.trimmed();
    if (!quadra.isEmpty() && quadra.size() < 5)
        quadra = quadra.rightJustified(5, QLatin1Char('0'));
    igual(quadra, "a.numquat", "numquat", false);
    // Matches the text anywhere in the column: "silva" is bound as "%silva%".
    auto parecido = [&](const QString &texto, const char *coluna, const char *nome) {
        const QString t = texto.trimmed();
        if (t.isEmpty())
            return;
        w += QStringLiteral(" and ") + QLatin1String(coluna) + QStringLiteral(" like :") + QLatin1String(nome);
        c.valores.insert(QLatin1String(nome), QLatin1Char('%') + t + QLatin1Char('%'));
    };
    parecido(f.nomeProprietario, "a.nomprop", "nomprop");
    igual(f.codLogradouro, "a.codlogr", "codlogr", true);
    parecido(f.logradouro, "a.deslogr", "deslogr");
    igual(f.numero, "a.numende", "numende", true);
    igual(f.produto, "a.proutil", "proutil", false);
    // These combos start their items with a one-digit code, and that digit alone is compared.
    igual(f.motivo.trimmed().left(1), "a.motirec", "motirec", true);
    igual(f.situacao.trimmed().left(1), "a.SituacaoBoletim", "situacao", true);
    const QString unidade = f.unidade.trimmed().left(1);
    // Any other choice adds no condition, so units of every kind are found.
    if (unidade == QLatin1String("0") || unidade == QLatin1String("1") || unidade == QLatin1String("2"))
        igual(unidade, "a.uniborr", "uniborr", true);
    // Both ends at 00:00, as the search always did: a house sprayed later on
    // the last day falls outside.
    w += QStringLiteral(" and c.datborr between :dataInicia and :dataFim");
    c.valores.insert(QStringLiteral("dataInicia"), QDateTime(f.inicio, QTime(0, 0)));
    c.valores.insert(QStringLiteral("dataFim"), QDateTime(f.fim, QTime(0, 0)));

    // Wrapped, so that a title click orders by the result's own names.
    c.select = QStringLiteral(
                   "select * from (select b.NUM_IDTO_OPER, b.DES_OPER, b.DAT_INIC_OPER, b.DAT_FIM_OPER, b.numinca,"
                   " c.numbole, c.nridedis, c.areabrg, c.datborr, c.agesani, c.semepid, c.catbole, c.numsupe,"
                   " c.numdigi, c.datdigi, c.numsitu, c.emirela, c.CodCadastravel, c.ModificadoPor, c.ModificadiEm,"
                   " a.seqbole, a.codamp, a.CodampInq, a.numquat, a.nomprop, a.codlogr, a.seqlogr, a.tiplogr,"
                   " a.deslogr, a.numende, a.numapto, a.quacarg, a.proutil, a.uniborr, a.motirec, a.obsborr,"
                   " a.numdigi as numdigiItem, a.datdigi as datdigiItem, a.CodCadastravel as CodCadastravelItem,"
                   " a.SituacaoBoletim")
               + w + QStringLiteral(") pesquisa");
    // The text of select holds a copy of filtro, so a condition appended to filtro after this
    // would reach the total but not the rows.
    return c;
}

QString totaisBorrifacaoPesquisa(const QSqlDatabase &db, const ConsultaBorrifacaoPesquisa &consulta)
{
    db::Query q(db, QStringLiteral("select count(*) as totalReg, sum(a.quacarg) as totalCarga") + consulta.filtro);
    q.bind(consulta.valores).exec();
    q.next();
    QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // Keeps the decimal comma but drops the thousands point: 1234.5 shows as "1234,50".
    brasil.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral("Total reg.: ") + QString::number(q.value(0).toLongLong()) + QStringLiteral(" Total carga: ")
           + brasil.toString(q.value(1).toDouble(), 'f', 2);
}

} // namespace murva::spraying
