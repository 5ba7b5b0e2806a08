/*
 * Turns the texts typed in the spraying search into SQL conditions with bound values, and into a
 * readable summary of the same filters. condicoes() checks each text and builds the conditions in
 * a fixed order; where() joins them, leaves out the kinds the caller names and adds the period.
 * Both build SQL with the aliases they are given, so one filter serves statements that name their
 * tables differently. Numeric texts that do not parse are gathered into a single message instead
 * of stopping the build, so a caller that passes `erro` must look at it before running the
 * statement.
 */
#include "spraying/FiltroBorrifacao.h"

#include "platform/db/Dialect.h"
#include "platform/system/Formats.h"

namespace murva::spraying {

namespace {

// The whole trimmed text must be a number: "12" passes, while "12a", an empty text or a value too
// large for 64 bits returns false.
bool inteiro(const QString &texto, qlonglong *valor)
{
    bool ok = false;
    *valor = texto.trimmed().toLongLong(&ok);
    return ok;
}

// The coded lists begin with their code, so "0 - Casa trabalhada" gives "0". An empty text stays
// empty, which numerico() takes as no filter.
QString primeiro(const QString &texto)
{
    return texto.trimmed().left(1);
}

} // namespace

QList<CondicaoBorrifacao> FiltroBorrifacao::condicoes(const AliasesBorrifacao &al, QString *erro,
                                                      const db::Dialect *amplas) const
{
    // Without a dialect the column stays as it is and an index on it can still serve the
    // condition.
    const auto ampla = [amplas](const QString &coluna) { return amplas ? amplas->unindexed(coluna) : coluna; };
    QList<CondicaoBorrifacao> out;
    QStringList invalidos;
    // The key is also the name of the bound value, so each condition needs a key of its own within
    // the statement.
    const auto numerico = [&](const QString &chave, const QString &coluna, const QString &texto, const QString &rotulo,
                              bool doBoletim = false) {
        if (texto.trimmed().isEmpty())
            return;
        qlonglong v = 0;
        if (!inteiro(texto, &v)) {
            // The condition is dropped but the others are still returned, so the statement would
            // find more rows than the user asked for unless the caller acts on the error.
            invalidos << rotulo + QStringLiteral(" \"") + texto.trimmed() + QLatin1Char('"');
            return;
        }
        out.append({chave, coluna + QStringLiteral(" = :") + chave, {{chave, v}}, doBoletim});
    };
    const auto texto = [&](const QString &chave, const QString &coluna, const QString &valor, bool prefixo) {
        if (valor.trimmed().isEmpty())
            return;
        // With `prefixo`, a typed "SILVA" is bound as "SILVA%" and matches the names that begin
        // with it; otherwise the trimmed text must be equal.
        out.append({chave, coluna + (prefixo ? QStringLiteral(" LIKE :") : QStringLiteral(" = :")) + chave,
                    {{chave, valor.trimmed() + (prefixo ? QStringLiteral("%") : QString())}}});
    };
    const QString i = al.item + QLatin1Char('.');
    const QString b = al.boletim + QLatin1Char('.');

    const QString dist = distrito.trimmed();
    // A district starting with "0", such as "0000 - CCZ", adds no condition and so covers all
    // districts. "4000 - D. S. NORDESTE" is cut to "4000" before it is read as a number.
    if (!dist.isEmpty() && !dist.startsWith(QLatin1Char('0')))
        numerico(QStringLiteral("distrito"), ampla(i + QStringLiteral("nridedis")), dist.left(4), QStringLiteral("Distrito:"));
    numerico(QStringLiteral("areabrg"), b + QStringLiteral("areabrg"), area, QStringLiteral("Área:"), true);
    numerico(QStringLiteral("nrsetctm"), i + QStringLiteral("nrsetctm"), setorCtm, QStringLiteral("Setor CTM:"));
    texto(QStringLiteral("numquat"), i + QStringLiteral("numquat"), quadra, false);
    numerico(QStringLiteral("codlogr"), i + QStringLiteral("codlogr"), codLogradouro, QStringLiteral("Nº Lograd.:"));
    texto(QStringLiteral("deslogr"), i + QStringLiteral("deslogr"), logradouro, true);
    numerico(QStringLiteral("numende"), i + QStringLiteral("numende"), numero, QStringLiteral("Número:"));
    texto(QStringLiteral("nomprop"), i + QStringLiteral("nomprop"), proprietario, true);
    numerico(QStringLiteral("numbole"), i + QStringLiteral("numbole"), boletim, QStringLiteral("Boletim:"));
    texto(QStringLiteral("seqbole"), i + QStringLiteral("seqbole"), amostra, false);
    // Both the shown text and the id are needed: an id left over after the text was cleared does
    // not filter.
    if (!categoriaTexto.trimmed().isEmpty() && categoria.isValid() && !categoria.isNull())
        out.append({QStringLiteral("categoria"), b + QStringLiteral("id_Borrifacao_Categoria = :categoria"),
                    {{QStringLiteral("categoria"), categoria.toLongLong()}}, true});
    numerico(QStringLiteral("situacao"), i + QStringLiteral("SituacaoBoletim"), primeiro(situacao),
             QStringLiteral("Situação do Boletim:"));
    numerico(QStringLiteral("motirec"), i + QStringLiteral("motirec"), primeiro(motivo), QStringLiteral("Motivo:"));
    texto(QStringLiteral("proutil"), i + QStringLiteral("proutil"), produto, false);
    numerico(QStringLiteral("uniborr"), i + QStringLiteral("uniborr"), primeiro(unidade), QStringLiteral("Unidade:"));
    // The kind of collaborator decides which bulletin column the code is compared with. A code
    // without one of these three kinds adds no condition.
    if (!codUsuario.trimmed().isEmpty()) {
        const QString kind = colaborador.trimmed();
        QString coluna;
        if (kind.contains(QStringLiteral("1º ACE I")))
            coluna = b + QStringLiteral("agesani");
        else if (kind.contains(QStringLiteral("ACE II supervisor")))
            coluna = b + QStringLiteral("numsupe");
        else if (kind.contains(QStringLiteral("Digitador distrito")))
            coluna = b + QStringLiteral("numdigi");
        if (!coluna.isEmpty())
            numerico(QStringLiteral("colaborador"), coluna, codUsuario, QStringLiteral("Cód."), true);
    }
    // Written on every call, so an earlier message is cleared when all the texts are valid.
    if (erro)
        *erro = invalidos.isEmpty() ? QString()
                                    : QStringLiteral("Valor numérico inválido no filtro: ")
                + invalidos.join(QStringLiteral(", ")) + QLatin1Char('.');
    return out;
}

QString FiltroBorrifacao::where(const AliasesBorrifacao &al, QVariantMap *valores, const QStringList &sem,
                                QString *erro, const db::Dialect *amplas) const
{
    QString sql;
    // The kinds in `sem` are skipped only after all conditions were built, so an invalid text in
    // one of them is still reported.
    for (const CondicaoBorrifacao &c : condicoes(al, erro, amplas)) {
        if (sem.contains(c.chave))
            continue;
        // Each piece starts with " AND ", so the caller's statement must already have a condition
        // after its WHERE.
        sql += QStringLiteral(" AND ") + c.sql;
        valores->insert(c.valores);
    }
    const QString coluna = al.boletim + QStringLiteral(".datborr");
    sql += QStringLiteral(" AND ") + periodo(amplas ? amplas->unindexed(coluna) : coluna);
    valores->insert(QStringLiteral("dataInicia"), QDateTime(inicio, QTime(0, 0)));
    // The end is the start of the day after and is excluded by "<": with a last day of 31/01 the
    // limit is 01/02 00:00, and a record of 31/01 at 23:59 is still found.
    valores->insert(QStringLiteral("dataFim"), QDateTime(fim.addDays(1), QTime(0, 0)));
    return sql;
}

QString FiltroBorrifacao::periodo(const QString &data)
{
    // `data` is written twice, so an expression passed here must give the same value both times.
    return data + QStringLiteral(" >= :dataInicia AND ") + data + QStringLiteral(" < :dataFim");
}

int FiltroBorrifacao::codigoDistrito() const
{
    // Text that is not a number gives 0 without any error, unlike in condicoes().
    return distrito.trimmed().left(4).toInt();
}

QString FiltroBorrifacao::textoFiltros(bool planilha) const
{
    const QString periodo = sys::formatDate(inicio) + QStringLiteral(" a ") + sys::formatDate(fim);
    QString t;
    if (!distrito.left(4).trimmed().isEmpty())
        t = distrito.mid(6) + QStringLiteral(", período de ") + periodo;
    else if (planilha)
        t = QStringLiteral(" * Todos os distritos foram pesquisados, período de ") + periodo;
    else
        t = QStringLiteral(" * Todos os distritos foram pesquisados") + QStringLiteral(", período de ") + periodo;
    const auto peca = [&t](const QString &rotulo, const QString &valor) {
        if (!valor.trimmed().isEmpty())
            t += rotulo + valor;
    };
    peca(QStringLiteral(", área:"), area);
    peca(QStringLiteral(", quadra:"), quadra);
    // The house number is written only together with a street.
    if (!logradouro.trimmed().isEmpty())
        t += QStringLiteral(", Lograd.:") + logradouro + QStringLiteral(" nº") + numero;
    peca(QStringLiteral(", Prop.:"), proprietario);
    peca(QStringLiteral(", boletim:"), boletim);
    peca(QStringLiteral(", amostra:"), amostra);
    peca(QStringLiteral(", categoria:"), categoriaTexto);
    peca(QStringLiteral(", situacao boletim:"), situacao);
    peca(QStringLiteral(", motivo:"), motivo);
    peca(QStringLiteral(", produto util.:"), produto);
    peca(QStringLiteral(", unidade trab.:"), unidade);
    peca(QStringLiteral(", colaborador:"), colaborador);
    peca(QStringLiteral(", ACE:"), nomeUsuario);
    return t;
}

} // namespace murva::spraying
