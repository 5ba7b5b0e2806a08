/*
 * Reads and codes the bulletins of one protocol, with the survey key in m_numinca narrowing the
 * queries made here. listar first asks codigoDoProtocolo whether the protocol is already coded; if
 * it is not, its bulletins are split into on time and late, and the sample totals are counted in
 * both cases. registrar writes the new code, stamps it on the bulletins and marks their samples.
 * Both get their bulletins with samples from amostrasDe, which groups joined rows by their order.
 */
#include "laboratory/Recepcao.h"

#include "platform/system/Formats.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"

#include <QHash>

namespace murva::laboratory {

// The plural words are fixed: totals of 3 and 12 give "3 Boletins e 12 amostras.", and 1 keeps the
// same wording.
QString ListagemProtocolo::status() const
{
    return QString::number(totalBoletins) + QStringLiteral(" Boletins e ") + QString::number(totalAmostras)
        + QStringLiteral(" amostras.");
}

// The limit day itself is already late: a sample collected on the 1st has the 16th as its limit,
// so the 15th is on time and the 16th is not. An invalid date fails the first test.
bool Recepcao::noPrazo(const QDate &coleta, const QDate &hoje)
{
    return coleta.isValid() && hoje < coleta.addDays(15);
}

// `where` is pasted into the SQL as text, so it must be fixed text using the alias b, with its
// values passed through `binds`. It must also restrict the survey, because the grouping below does
// not compare numinca.
QList<BoletimRecebido> Recepcao::amostrasDe(const QString &where, const QVariantMap &binds) const
{
    // The bulletins and their samples in one read: a left join keeps a
    // bulletin without samples.
    db::Query q(m_db, QStringLiteral("SELECT b.numboletim, b.numdistrito, a.codamostra FROM qe701041 b"
                                     " LEFT JOIN qe701042 a ON a.numinca = b.numinca AND a.numdistrito = b.numdistrito"
                                     " AND a.numboletim = b.numboletim WHERE ")
                          + where + QStringLiteral(" ORDER BY b.numdistrito, b.numboletim, a.codamostra"));
    q.bind(binds).exec();
    QList<BoletimRecebido> out;
    while (q.next()) {
        const int num = q.value(0).toInt();
        const int dist = q.value(1).toInt();
        // A new entry starts when the bulletin or district differs from the last one, which works
        // because the query sorts by both. Rows (7, 1000, A), (7, 1000, B), (8, 1000, null) give
        // bulletin 7 with two samples and bulletin 8 with none.
        if (out.isEmpty() || out.last().numboletim != num || out.last().numdistrito != dist)
            out.append({num, dist, {}});
        const QString code = db::trimmed(q.value(2));
        // A null code is what the left join yields for a bulletin without samples; skipping it
        // leaves the list empty instead of holding a blank code.
        if (!q.value(2).isNull())
            out.last().amostras << code;
    }
    return out;
}

// Null and blank codes are filtered out before min, so neither counts as a code. If the bulletins
// carry several codes, the lowest is returned.
QString Recepcao::codigoDoProtocolo(int protocolo) const
{
    return db::trimmed(db::scalar(m_db,
                                  QStringLiteral("SELECT min(codlab) FROM qe701041 WHERE numinca = :i AND numproto = :p"
                                                 " AND codlab IS NOT NULL AND trim(codlab) <> ''"),
                                  {{QStringLiteral("i"), m_numinca}, {QStringLiteral("p"), protocolo}}));
}

// Looks in the table of registered codes, not in the bulletins. The code is trimmed as in
// registrar, so both compare and store the same text.
bool Recepcao::codigoExiste(const QString &codigo) const
{
    return db::scalar(m_db, QStringLiteral("SELECT count(*) FROM qe701045 WHERE numinca = :i AND codlab = :c"),
                      {{QStringLiteral("i"), m_numinca}, {QStringLiteral("c"), codigo.trimmed()}})
               .toInt()
        > 0;
}

bool Recepcao::protocoloExiste(int protocolo) const
{
    return db::scalar(m_db, QStringLiteral("SELECT count(*) FROM qe701041 WHERE numinca = :i AND numproto = :p"),
                      {{QStringLiteral("i"), m_numinca}, {QStringLiteral("p"), protocolo}})
               .toInt()
        > 0;
}

ListagemProtocolo Recepcao::listar(const QString &protocolo, const QDate &hoje) const
{
    ListagemProtocolo out;
    bool ok = false;
    const int proto = sys::parseInt(protocolo, &ok);
    // A protocol that does not parse ends here, before any query, with empty lists and zero
    // totals.
    if (!ok) {
        out.numero = false;
        return out;
    }
    out.codigoExistente = codigoDoProtocolo(proto);
    // A protocol that already has a code leaves both lists empty; the totals further down are
    // still filled.
    if (out.codigoExistente.isEmpty()) {
        const QVariantMap binds = {{QStringLiteral("i"), m_numinca}, {QStringLiteral("p"), proto}};
        // The key needs the district as well as the number, since a bulletin is identified by both
        // within the survey. amostrasDe does not return collection dates, so they are read
        // separately under the same conditions.
        QHash<QPair<int, int>, QDate> coletas;
        db::Query q(m_db, QStringLiteral("SELECT numboletim, numdistrito, dtcoleta FROM qe701041"
                                         " WHERE numinca = :i AND numproto = :p AND codlab IS NULL"));
        q.bind(binds).exec();
        while (q.next())
            coletas.insert({q.value(0).toInt(), q.value(1).toInt()}, db::toDate(q.value(2)));
        const QList<BoletimRecebido> boletins =
            amostrasDe(QStringLiteral("b.numinca = :i AND b.numproto = :p AND b.codlab IS NULL"), binds);
        for (const BoletimRecebido &b : boletins) {
            // A bulletin missing from the hash gives a default, invalid date, which noPrazo treats
            // as late.
            if (noPrazo(coletas.value({b.numboletim, b.numdistrito}), hoje))
                out.noPrazo << b;
            else
                out.atrasados << b;
        }
    }
    // These totals cover coded and uncoded bulletins alike, since codlab is not tested. The inner
    // join leaves out bulletins that have no samples.
    db::Query c(m_db, QStringLiteral("SELECT count(DISTINCT a.numboletim), count(*) FROM qe701042 a"
                                     " JOIN qe701041 b ON b.numinca = a.numinca AND b.numdistrito = a.numdistrito"
                                     " AND b.numboletim = a.numboletim WHERE b.numproto = :p AND a.numinca = :i"));
    c.bind({{QStringLiteral("i"), m_numinca}, {QStringLiteral("p"), proto}}).exec();
    if (c.next()) {
        out.totalBoletins = c.value(0).toInt();
        out.totalAmostras = c.value(1).toInt();
    }
    return out;
}

QList<BoletimRecebido> Recepcao::registrar(int protocolo, const QString &codigo, int usuario) const
{
    const QString code = codigo.trimmed();
    const QVariantMap binds = {{QStringLiteral("i"), m_numinca}, {QStringLiteral("p"), protocolo},
                               {QStringLiteral("c"), code}};
    // The steps depend on their order: the code must be on the bulletins before they are read back
    // and before their samples are marked, as both later statements find them by that code.
    return db::save(m_db, "Recepcao::registrar", [&] {
        db::execute(m_db,
                    QStringLiteral("INSERT INTO qe701045 (numinca, codlab, dtcodlab, cdauxsan, CodigoCota)"
                                   " VALUES (:i, :c, ")
                        + db::Dialect::of(m_db).now() + QStringLiteral(", :u, NULL)"),
                    {{QStringLiteral("i"), m_numinca}, {QStringLiteral("c"), code}, {QStringLiteral("u"), usuario}});
        // There is no test on the current codlab, so a bulletin that already had a code receives
        // the new one too.
        db::execute(m_db, QStringLiteral("UPDATE qe701041 SET codlab = :c WHERE numinca = :i AND numproto = :p"), binds);
        const QList<BoletimRecebido> coded =
            amostrasDe(QStringLiteral("b.numinca = :i AND b.codlab = :c"), {{QStringLiteral("i"), m_numinca},
                                                                           {QStringLiteral("c"), code}});
        // The sample rows are matched to their bulletin by survey, district and number, and the
        // EXISTS limits the change to bulletins now carrying this code.
        db::execute(m_db,
                    QStringLiteral("UPDATE qe701042 SET Situacao = 'C' WHERE numinca = :i AND EXISTS (SELECT 1 FROM qe701041 b"
                                   " WHERE b.numinca = qe701042.numinca AND b.numdistrito = qe701042.numdistrito"
                                   " AND b.numboletim = qe701042.numboletim AND b.codlab = :c)"),
                    {{QStringLiteral("i"), m_numinca}, {QStringLiteral("c"), code}});
        return coded;
    });
}

} // namespace murva::laboratory
