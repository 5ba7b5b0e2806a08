/*
 * Works out the collaring figures of the chosen field agents inside the canine search's own
 * filter. The filter is expanded into one row per sample and staff member, grouped by staff code
 * and district in two queries, and a third query brings the BM numbers. The results meet in hashes
 * keyed by that pair, from which one line per agent is built in the order given, while the team
 * totals add up along the way. A last query, run only when the filter has both its days, adds the
 * collars supplied to the last agent's district.
 */
#include "collars/Encoleiramento.h"

#include "platform/db/Query.h"
#include "platform/report/Format.h"

#include <QHash>
#include <QPair>

namespace murva::collars {

QString AgenteBCMRI::texto() const
{
    return QString::number(cdauxsan) + QStringLiteral(" - ") + nmauxsan.trimmed() + QStringLiteral(" (")
        + descricao.trimmed() + QLatin1Char(')');
}

QString mediaTexto(double valor)
{
    return report::formatNumber(valor, QStringLiteral("#,##0.00"));
}

namespace {

// The search's joins, over which its WHERE text is written.
const char *const kJuncoes =
    " FROM qe701042 a JOIN qe701041 b ON b.numboletim = a.numboletim AND b.numdistrito = a.numdistrito "
    "AND b.numinca = a.numinca LEFT JOIN qe701040 c ON c.numinca = a.numinca "
    "LEFT JOIN qe701006 sup ON sup.cdauxsan = b.numsuperv AND sup.nridedis = a.numdistrito "
    "LEFT JOIN qe701006 ace1 ON ace1.cdauxsan = b.cdauxsan1 AND ace1.nridedis = a.numdistrito "
    "LEFT JOIN qe701006 ace2 ON ace2.cdauxsan = b.cdauxsan2 AND ace2.nridedis = a.numdistrito "
    "LEFT JOIN qe701006 ace3 ON ace3.cdauxsan = b.cdauxsan3 AND ace3.nridedis = a.numdistrito "
    "LEFT JOIN qe701006 dig ON dig.cdauxsan = a.cdauxdig AND dig.nridedis = a.numdistrito "
    "LEFT JOIN Tipo_Resultado t_result ON t_result.nome = a.VOREN_resultado_final ";

// Each sample of the filter once per staff member in one of its roles
// (supervisor, agent 1 to 3, typist), with what the counts read of it.
QString papeis(const QString &onde)
{
    // The branches are joined by UNION, not UNION ALL, because it drops equal rows: someone who is
    // both supervisor and typist of a sample gets one row for it and is counted once. The staff
    // joins are LEFT joins, so the NOT NULL test in each branch removes the samples where that
    // role is unfilled.
    static const char *const papel[] = {"sup", "ace1", "ace2", "ace3", "dig"};
    QString partes;
    for (const char *p : papel) {
        if (!partes.isEmpty())
            partes += QStringLiteral(" UNION ");
        // arg() is applied to the pieces around the filter and not to the joined text, so a "%1"
        // inside the filter, as in a LIKE pattern, is left as it is.
        partes += QStringLiteral("SELECT %1.cdauxsan AS ag, %1.nridedis AS di, a.codamostra, a.numboletim, a.numdistrito, "
                                 "a.numinca, b.dtcoleta, b.codlab, a.tamanhoColeira, a.codlograd, a.seqlograd, "
                                 "a.tipolograd, a.desclograd, a.numendprop, a.aptocomprop")
                      .arg(QLatin1String(p))
            + QString::fromLatin1(kJuncoes) + onde + QStringLiteral(" AND %1.cdauxsan IS NOT NULL").arg(QLatin1String(p));
    }
    return partes;
}

QString ondeDoFiltro(const FiltroPesquisa &f)
{
    // The parentheses keep the filter whole when papeis appends its AND: for "x = 1 OR y = 2", the
    // staff test would otherwise bind to the second half only. An empty filter becomes "1 = 1", so
    // that the AND still has something to follow.
    QString w = f.where.trimmed();
    if (w.startsWith(QStringLiteral("where "), Qt::CaseInsensitive))
        w = w.mid(6);
    return QStringLiteral(" WHERE (") + (w.isEmpty() ? QStringLiteral("1 = 1") : w) + QLatin1Char(')');
}

} // namespace

Encoleiramento calcularEncoleiramento(const QSqlDatabase &db, const FiltroPesquisa &filtro,
                                      const QList<AgenteBCMRI> &agentes)
{
    // Without agents the result keeps its defaults, and the later code can rely on at least one
    // agent: the IN list is never empty and agentes.last() exists.
    Encoleiramento r;
    if (agentes.isEmpty())
        return r;
    // Two passes over the filter for every agent at once, rather than
    // four per agent.
    const QString rol = papeis(ondeDoFiltro(filtro));
    // What the two passes count for one staff member in one district; the first fills the days,
    // samples and collars, the second only the households.
    struct Contagem {
        int dias = 0, coletados = 0, imoveis = 0;
        Coleiras usadas;
    };
    // Keyed by staff code and then district, since the staff table is joined on both. The two
    // passes, the BM lookup and the agent loop must all keep this order.
    QHash<QPair<int, int>, Contagem> porAgente;
    {
        // Days are the distinct values of dtcoleta, so several samples with the same value count
        // as one. A sample counts as collected only with a codlab, and as a collar only with size
        // P, M or G.
        db::Query q(db, QStringLiteral("SELECT ag, di, count(DISTINCT dtcoleta), "
                                       "sum(CASE WHEN codlab IS NOT NULL THEN 1 ELSE 0 END), "
                                       "sum(CASE WHEN tamanhoColeira = 'P' THEN 1 ELSE 0 END), "
                                       "sum(CASE WHEN tamanhoColeira = 'M' THEN 1 ELSE 0 END), "
                                       "sum(CASE WHEN tamanhoColeira = 'G' THEN 1 ELSE 0 END) FROM (")
                            + rol + QStringLiteral(") papeis GROUP BY ag, di"));
        q.bind(filtro.valores).exec();
        while (q.next()) {
            Contagem &c = porAgente[{q.value(0).toInt(), q.value(1).toInt()}];
            c.dias = q.value(2).toInt();
            c.coletados = q.value(3).toInt();
            c.usadas = {q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt()};
        }
    }
    {
        // A household is a distinct address with its complement: three dogs at the same street,
        // number and complement make three samples but one household.
        db::Query q(db, QStringLiteral("SELECT ag, di, count(*) FROM (SELECT DISTINCT ag, di, codlograd, seqlograd, "
                                       "tipolograd, desclograd, numendprop, aptocomprop FROM (")
                            + rol + QStringLiteral(") papeis) imoveis GROUP BY ag, di"));
        q.bind(filtro.valores).exec();
        while (q.next())
            porAgente[{q.value(0).toInt(), q.value(1).toInt()}].imoveis = q.value(2).toInt();
    }
    // The agents' BM numbers in one statement, over the agents' districts.
    QHash<QPair<int, int>, QString> bms;
    {
        QList<int> distritos;
        for (const AgenteBCMRI &ag : agentes)
            if (!distritos.contains(ag.numdistrito))
                distritos << ag.numdistrito;
        // One named placeholder per distinct district: agents from districts 3, 5 and 3 give "IN
        // (:d0, :d1)" with the values 3 and 5.
        QStringList marcas;
        QVariantMap valores;
        for (int i = 0; i < distritos.size(); ++i) {
            marcas << QStringLiteral(":d%1").arg(i);
            valores.insert(QStringLiteral("d%1").arg(i), distritos.at(i));
        }
        db::Query q(db, QStringLiteral("SELECT cdauxsan, nridedis, BM FROM qe701006 WHERE nridedis IN (")
                            + marcas.join(QStringLiteral(", ")) + QLatin1Char(')'));
        q.bind(valores).exec();
        while (q.next())
            bms.insert({q.value(0).toInt(), q.value(1).toInt()}, q.value(2).toString().trimmed());
    }
    double coletasEquipe = 0, diasEquipe = 0, encoleiradosEquipe = 0;
    for (const AgenteBCMRI &ag : agentes) {
        // value() returns zeros for an agent the filter found no sample for, so the agent still
        // gets a line.
        const Contagem c = porAgente.value({ag.cdauxsan, ag.numdistrito});
        LinhaEncoleiramento l;
        const QString bm = bms.value({ag.cdauxsan, ag.numdistrito});
        l.agente = (bm.isEmpty() ? QStringLiteral("00000-0") : bm) + QStringLiteral(" /") + QString::number(ag.cdauxsan)
            + QLatin1Char('/') + ag.nmauxsan.trimmed();
        l.dias = c.dias;
        l.coletados = c.coletados;
        l.imoveis = c.imoveis;
        l.encoleirados = c.usadas.p + c.usadas.m + c.usadas.g;
        // Seven samples in two days give "3,50". The test on the days also avoids a division by
        // zero.
        l.mediaColeta = l.dias ? mediaTexto(double(l.coletados) / l.dias) : QStringLiteral("0");
        l.mediaEncoleiramento = l.dias ? mediaTexto(double(l.encoleirados) / l.dias) : QStringLiteral("0");
        coletasEquipe += l.coletados;
        diasEquipe += l.dias;
        encoleiradosEquipe += l.encoleirados;
        r.linhas.append(l);
        r.utilizadas = c.usadas; // the team lines follow the last agent
    }
    // The team's mean is total over total, not the mean of the agents' means: 10 samples in 2 days
    // and 2 in 4 days give 12 / 6 = 2,00, where averaging 5,00 and 0,50 would give 2,75.
    if (diasEquipe > 0) {
        r.mediaColetaEquipe = mediaTexto(coletasEquipe / diasEquipe);
        r.mediaEncoleiramentoEquipe = mediaTexto(encoleiradosEquipe / diasEquipe);
    }
    // The upper bound is midnight after the last day and is excluded, so a release at 18:00 on
    // that day still counts, whatever time the column holds.
    if (!agentes.isEmpty() && filtro.primeiroDia.isValid() && filtro.ultimoDia.isValid()) {
        db::Query q(db, QStringLiteral("SELECT coalesce(sum(Qt_Coleira_Pequena), 0), coalesce(sum(Qt_Coleira_Media), 0), "
                                       "coalesce(sum(Qt_Coleiro_Grande), 0) FROM coleira_planejamento_equipe "
                                       "WHERE Status_Registro = :ativo AND Data_Leberacao >= :de AND Data_Leberacao < :ate "
                                       "AND nridedis = :d"));
        q.bind(QStringLiteral("ativo"), kAtivo)
            .bind(QStringLiteral("de"), QDateTime(filtro.primeiroDia, QTime(0, 0)))
            .bind(QStringLiteral("ate"), QDateTime(filtro.ultimoDia.addDays(1), QTime(0, 0)))
            .bind(QStringLiteral("d"), agentes.last().numdistrito)
            .exec();
        if (q.next())
            r.fornecidas = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
    }
    return r;
}

} // namespace murva::collars
