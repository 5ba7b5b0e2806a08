/*
 * Reads sample quotas and monthly sample counts per district from the database and turns them into
 * chart series, memo lines, protocol trees and a list of dogs. The charts rest on one shared order
 * of ten points: distritos() fixes it, cotas() selects its columns in it, and emOrdem() rearranges
 * the counts of contar() into it before serie() writes them. The object holds just the connection
 * and caches no result, so each call queries again. The trees go another way, from one SQL
 * statement straight into agruparTramite.
 */
#include "laboratory/ControleAmostras.h"

#include "platform/db/Query.h"
#include "shell/TextHelpers.h"

namespace murva::laboratory {

namespace {
using shell::S;

// Creates the series if the chart lacks it, otherwise reuses and clears it, so that a second
// filling does not add ten more points. A missing value counts as 0, and an empty rotulo leaves
// the points unlabelled.
void serie(chart::ChartData &data, const QString &nome, const QString &titulo, const QColor &cor,
           const QList<int> &valores, const std::function<QString(int)> &rotulo)
{
    chart::Series *s = data.find(nome);
    if (!s)
        s = &data.addSeries(nome, titulo, chart::SeriesKind::Bar, cor);
    s->clear();
    const QList<int> &d = ControleAmostras::distritos();
    for (int i = 0; i < d.size(); ++i)
        s->add(valores.value(i), rotulo ? rotulo(d.at(i)) : QString());
}

// The hash holds just the districts that had rows; the others become 0. For example {1000: 5, 0:
// 2} gives 5, then eight zeros, then 2. A district outside distritos() is dropped.
QList<int> emOrdem(const QHash<int, int> &porDistrito)
{
    QList<int> out;
    for (int d : ControleAmostras::distritos())
        out << porDistrito.value(d, 0);
    return out;
}
} // namespace

// The position matters as much as the value: cotas() selects its columns in this order and memo()
// takes index 9 for the control centre. Change one and the others must follow.
const QList<int> &ControleAmostras::distritos()
{
    static const QList<int> d = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 0};
    return d;
}

QString ControleAmostras::rotuloCota(int distrito)
{
    static const QHash<int, QString> nomes = {
        {1000, S("D.S.Quinelo")}, {2000, S("D.S.Valdorel")}, {3000, S("D.S.Leste")},
        {4000, S("D.S.Nordeste")}, {5000, S("D.S.Noroeste")}, {6000, S("D.S.Norte")},
        {7000, S("D.S.Oeste")},   {8000, S("D.S.Lirandel")}, {9000, S("D.S.Campo Duriel")}};
    return distrito == 0 ? S("CCZ") : nomes.value(distrito);
}

QString ControleAmostras::rotuloDistrito(int distrito)
{
    return QStringLiteral("%1 - ").arg(distrito, 4, 10, QLatin1Char('0')) + rotuloCota(distrito);
}

QList<int> ControleAmostras::cotas() const
{
    db::Query q(m_db, S("SELECT cota1000, cota2000, cota3000, cota4000, cota5000, cota6000, cota7000, cota8000, cota9000,"
                        " cotaCCZ FROM qe701047 ORDER BY CodigoCota LIMIT 1"));
    q.exec();
    QList<int> out;
    // Without a row the loop must not read values and puts in zeros instead, so callers can count
    // on ten entries.
    const bool linha = q.next();
    for (int i = 0; i < 10; ++i)
        out << (linha ? q.value(i).toInt() : 0);
    return out;
}

QHash<int, int> ControleAmostras::contar(Contagem tipo, int mes) const
{
    const db::Dialect d = db::Dialect::of(m_db);
    QString sql = S("SELECT a.numdistrito, count(*) AS TotalAmostra FROM qe701042 a JOIN qe701041 b"
                    " ON b.numboletim = a.numboletim AND b.numdistrito = a.numdistrito AND b.numinca = a.numinca"
                    " WHERE ")
                  + d.month(S("b.dtentrega")) + S(" = :m");
    // The conditions pile up: Enviada needs a protocol, Recebida also a laboratory code, Analisada
    // also a typed result. On the same data no later count can exceed an earlier one.
    if (tipo != Contagem::Digitada)
        sql += S(" AND b.numproto IS NOT NULL");
    if (tipo == Contagem::Recebida || tipo == Contagem::Analisada)
        sql += S(" AND ") + cheio(S("b.codlab"));
    // Analysed: the laboratory has typed the sample's result.
    if (tipo == Contagem::Analisada)
        sql += S(" AND coalesce(trim(a.resultamostra), '') <> ''");
    sql += S(" GROUP BY a.numdistrito ORDER BY a.numdistrito");
    db::Query q(m_db, sql);
    q.bind(S("m"), mes).exec();
    QHash<int, int> out;
    while (q.next())
        out.insert(q.value(0).toInt(), q.value(1).toInt());
    return out;
}

void ControleAmostras::graficoDistritos(chart::ChartData &data) const
{
    // Always January's deliveries.
    serie(data, S("Series1"), S("Total de Amostra"), Qt::red, cotas(), &ControleAmostras::rotuloCota);
    serie(data, S("Series2"), S("Amostra Digitada"), Qt::green, emOrdem(contar(Contagem::Digitada, 1)),
          &ControleAmostras::rotuloDistrito);
    serie(data, S("Series3"), S("Amostra Enviada"), Qt::yellow, emOrdem(contar(Contagem::Enviada, 1)), {});
}

void ControleAmostras::graficoLaboratorio(chart::ChartData &data, int mes) const
{
    serie(data, S("Series1"), S("Total de Amostra"), Qt::red, cotas(), &ControleAmostras::rotuloCota);
    serie(data, S("Series2"), S("Amostra Recebida"), Qt::green, emOrdem(contar(Contagem::Recebida, mes)), {});
    serie(data, S("Series3"), S("Amostra Analisada"), Qt::yellow, emOrdem(contar(Contagem::Analisada, mes)), {});
}

QStringList ControleAmostras::memo() const
{
    // Index 9 of cotas() is cotaCCZ, while value(0) on the counts looks up district 0, not a
    // position; it gives 0 when January has no rows for it.
    return {S("CCZ"), S("Cota Total: ") + QString::number(cotas().value(9)) + QLatin1Char(' '),
            S("Amostra Digitadas:") + QString::number(contar(Contagem::Digitada, 1).value(0)) + QLatin1Char(' '),
            S("Amostra Enviada: ") + QString::number(contar(Contagem::Enviada, 1).value(0)) + QLatin1Char(' '), S(" ")};
}

NoTramite ControleAmostras::arvore(Arvore qual, const QString &nridedis) const
{
    const bool central = nridedis.trimmed() == S("0");
    QVariantMap binds;
    QString distrito;
    QString distritoP;
    if (!central) {
        binds.insert(S("d"), nridedis.trimmed().toInt());
        distrito = S(" AND b.numdistrito = :d");
        distritoP = S(" AND p.numdistrito = :d");
    }
    // One statement a tree: the protocols (survey and number), their
    // bulletins of the same survey and the samples that the tree shows.
    QString amostras;
    QString condicao;
    switch (qual) {
    case Arvore::Distrito:
        condicao = vazio(S("b.codlab"));
        break;
    case Arvore::Laboratorio:
        // This filter goes into the LEFT JOIN's ON clause and not into WHERE, so a bulletin
        // without a matching sample still appears. The EXISTS below picks the protocol: one
        // matching sample brings in the protocol's other bulletins too, as long as they meet the
        // outer conditions.
        amostras = S(" AND ") + vazio(S("a.confamostra"));
        condicao = cheio(S("b.codlab")) + S(" AND EXISTS (SELECT 1 FROM qe701041 p JOIN qe701042 s ON s.numinca = p.numinca"
                                             " AND s.numboletim = p.numboletim AND s.numdistrito = p.numdistrito"
                                             " WHERE p.numinca = b.numinca AND p.numproto = b.numproto AND ")
                   + cheio(S("p.codlab")) + S(" AND ") + vazio(S("s.confamostra")) + distritoP + S(")");
        break;
    case Arvore::Devolvida:
        amostras = S(" AND ") + cheio(S("a.confamostra"));
        // For the control centre a protocol qualifies only through a sample with result 'PO'; the
        // samples listed under it are not narrowed by that.
        condicao = cheio(S("b.codlab")) + S(" AND EXISTS (SELECT 1 FROM qe701041 p JOIN qe701042 s ON s.numinca = p.numinca"
                                             " AND s.numboletim = p.numboletim AND s.numdistrito = p.numdistrito"
                                             " WHERE p.numinca = b.numinca AND p.numproto = b.numproto AND ")
                   + cheio(S("p.codlab")) + S(" AND ") + cheio(S("s.confamostra")) + S(" AND ") + vazio(S("s.tpocorlaudo"))
                   + (central ? S(" AND s.resultamostra = 'PO'") : QString()) + distritoP + S(")");
        break;
    }
    // The order keeps the rows of one protocol, and within it of one bulletin, next to each other
    // for the grouping below.
    db::Query q(m_db, S("SELECT b.numinca, b.numproto, b.numboletim, b.numdistrito, a.codamostra, a.nomecao,"
                        " a.resultamostra FROM qe701041 b LEFT JOIN qe701042 a ON a.numinca = b.numinca"
                        " AND a.numboletim = b.numboletim AND a.numdistrito = b.numdistrito")
                          + amostras + S(" WHERE b.numproto IS NOT NULL AND ") + condicao + distrito
                          + S(" ORDER BY b.numinca, b.numproto, b.numboletim, b.numdistrito, a.codamostra"));
    q.bind(binds).exec();
    NoTramite raiz;
    RotulosTramite rotulos;
    rotulos.protocolo = S("Protocolo: nº: ");
    rotulos.boletim = S("Boletim nº: ");
    rotulos.amostra = S("Amostra nº: ");
    agruparTramite(raiz, q, rotulos,
                   [qual](NoTramite &a, db::Query &row) {
                       if (qual == Arvore::Devolvida && db::trimmed(row.value(6)) == S("PO"))
                           a.imagem = 3;
                       return true;
                   },
                   1);
    return raiz;
}

QList<QVariantMap> ControleAmostras::caesCCZ(const QString &nridedis) const
{
    // The user's district is matched against CCZDistrito, while numdistrito = 0 keeps to the
    // control centre's samples. Here "0" is an ordinary value and does not lift the filter as it
    // does in arvore().
    db::Query q(m_db, S("SELECT codamostra, nomecao, numboletim, numdistrito, resultamostra FROM qe701042"
                        " WHERE CCZDistrito = :d AND numdistrito = 0 AND resultamostra = 'PO' AND confamostra = 'OK' AND ")
                          + vazio(S("tpocorlaudo")) + S(" ORDER BY numboletim, codamostra"));
    q.bind(S("d"), nridedis.trimmed().toInt()).exec();
    return q.rows();
}

} // namespace murva::laboratory
