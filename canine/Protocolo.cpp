/*
 * Reads how much of a district's monthly quota is used, lists the samples still waiting for a
 * protocol, and creates or deletes protocols. Usage is never stored as a figure: it is counted
 * from the protocol rows (qe701044) through their bulletins (qe701041) to the samples (qe701042),
 * so setting or clearing a bulletin's numproto is what changes it. A bulletin with a null numproto
 * is free; the listing shows those and generation claims them. The reading functions simply run on
 * the caller's connection, while generation and deletion do their checks and writes together
 * inside db::save. Generation must lock first, then read the quota, then write.
 */
#include "canine/Protocolo.h"

#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "shell/FixedCodes.h"

namespace murva::canine {

QString nomeMesMaiusculo(int mes)
{
    // QString::toUpper also raises accented letters, so "março" gives "MARÇO".
    return shell::monthName(mes).toUpper();
}

// Call it before the reads it has to protect: a figure read earlier may already be out of date
// when the lock is granted.
void bloquearTabela(const QSqlDatabase &db, const QString &table)
{
    const QString lock = db::Dialect::of(db).lockTable(table);
    if (!lock.isEmpty())
        db::executeDirect(db, lock);
}

int saldoCota(const QSqlDatabase &db, int unidade, int numinca, int mes)
{
    // The ledger's entries are summed with their signs, so rows of 50 and -10 leave 40. Without
    // coalesce, a month with no rows would give null and not a number.
    return db::scalar(db,
                      QStringLiteral("select coalesce(sum(qt_cota), 0) from laboratorio_cota "
                                     "where nridedis = :u and numinca = :i and mes = :m"),
                      {{QStringLiteral("u"), unidade}, {QStringLiteral("i"), numinca}, {QStringLiteral("m"), mes}})
        .toInt();
}

QString MesCota::texto() const
{
    // Nothing is clamped here: a month that has gone over its quota reads, for example, "45 / 40".
    return nomeMesMaiusculo(mes) + QStringLiteral(" de ") + QString::number(ano) + QStringLiteral(": ")
           + QString::number(usado) + QStringLiteral(" / ") + QString::number(cota);
}

int amostrasUsadas(const QSqlDatabase &db, int distrito, int numinca, int mes)
{
    // One is counted for each sample, so a protocol with bulletins of 3 and 5 samples uses 8, and
    // a bulletin without samples uses nothing. The month is the one the protocol is charged to
    // (p.mes), not the month of its date.
    return db::scalar(db,
                      // From the district's protocols of the month: a protocol and its
                      // bulletins belong to one district.
                      QStringLiteral("select count(*) from qe701044 p "
                                     "join qe701041 b on b.numinca = p.numinca and b.numproto = p.numproto "
                                     "join qe701042 a on a.numinca = b.numinca and a.numdistrito = b.numdistrito "
                                     "and a.numboletim = b.numboletim "
                                     "where p.numinca = :i and p.numdistrito = :d and p.mes = :m and b.numdistrito = :d"),
                      {{QStringLiteral("i"), numinca}, {QStringLiteral("d"), distrito}, {QStringLiteral("m"), mes}})
        .toInt();
}

MesCota lerMesCota(const QSqlDatabase &db, int distrito, int numinca, int mes, int ano)
{
    MesCota m;
    m.numinca = numinca;
    m.mes = mes;
    m.ano = ano;
    // The year takes no part in these two reads; it is only carried along for texto(). The survey
    // number is what ties both figures to a year. They are separate statements, so they agree with
    // each other only if nobody writes in between, which is why gerarProtocolo calls this under
    // its lock.
    m.cota = saldoCota(db, distrito, numinca, mes);
    m.usado = amostrasUsadas(db, distrito, numinca, mes);
    return m;
}

QList<MesCota> mesesCota(const QSqlDatabase &db, int distrito, const QDate &hoje)
{
    QList<MesCota> out;
    // addMonths carries over the year: in January 2025 the three months are December 2024, January
    // 2025 and February 2025. The survey is therefore looked up for each month and not once.
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    for (int offset : {-1, 0, 1}) {
        const QDate d = primeiro.addMonths(offset);
        db::Query q(db, QStringLiteral("select numinca from qe701040 where AnoReferencia = :a order by numinca"));
        q.bind(QStringLiteral("a"), QString::number(d.year())).exec();
        // If a year has several surveys the lowest number is taken. If it has none the survey is 0
        // and the month is still added, so the list keeps its three entries in calendar order.
        const int survey = q.next() ? q.value(0).toInt() : 0;
        out.append(lerMesCota(db, distrito, survey, d.month(), d.year()));
    }
    return out;
}

namespace {

// Reads columns by position: the query must already be executed and must select numboletim,
// codamostra and nomecao in that order, as both callers do.
QList<AmostraBoletim> lerAmostras(db::Query &q)
{
    QList<AmostraBoletim> out;
    while (q.next()) {
        AmostraBoletim a;
        a.numboletim = q.value(0).toInt();
        a.codamostra = db::trimmed(q.value(1));
        a.nomecao = db::trimmed(q.value(2));
        out.append(a);
    }
    return out;
}

} // namespace

QList<AmostraBoletim> amostrasSemProtocolo(const QSqlDatabase &db, int numinca, int distrito,
                                           const FiltroProtocolo &filtro)
{
    QString sql = QStringLiteral(
        "select b.numboletim, a.codamostra, a.nomecao from qe701042 a "
        "join qe701041 b on b.numinca = a.numinca and b.numdistrito = a.numdistrito and b.numboletim = a.numboletim "
        "where b.numinca = :i and b.numdistrito = :d and b.numproto is null");
    // Each filter below adds its condition and its value together, so the statement never names a
    // parameter that v lacks.
    QVariantMap v{{QStringLiteral("i"), numinca}, {QStringLiteral("d"), distrito}};
    // No material may come as an invalid or as a null QVariant. Bound as it is, a null would make
    // the comparison true for no row, and the list would be empty instead of unfiltered.
    if (filtro.tipomat.isValid() && !filtro.tipomat.isNull()) {
        sql += QStringLiteral(" and b.tipomat = :tipomat");
        v.insert(QStringLiteral("tipomat"), filtro.tipomat);
    }
    if (filtro.dtentrega.isValid()) {
        // The whole day, whatever time the date was stored with.
        sql += QStringLiteral(" and b.dtentrega >= :entrega and b.dtentrega < :entrega_fim");
        // Half-open range: for 10 March it runs from 10 March 00:00 up to, but not including, 11
        // March 00:00, so a delivery stored with 23:59 is still found.
        v.insert(QStringLiteral("entrega"), QDateTime(filtro.dtentrega, QTime(0, 0)));
        v.insert(QStringLiteral("entrega_fim"), QDateTime(filtro.dtentrega.addDays(1), QTime(0, 0)));
    }
    if (!filtro.categoria.trimmed().isEmpty()) {
        sql += QStringLiteral(" and b.catboletim = :cat");
        v.insert(QStringLiteral("cat"), filtro.categoria.trimmed());
    }
    if (!filtro.amostra.trimmed().isEmpty()) {
        // The bulletins that hold the sample, with all their samples.
        sql += QStringLiteral(" and exists (select 1 from qe701042 s where s.numinca = b.numinca "
                              "and s.numdistrito = b.numdistrito and s.numboletim = b.numboletim "
                              "and s.codamostra = :amostra)");
        // The typed code is trimmed and raised, " ab12 " becoming "AB12", but the stored code is
        // compared as it stands.
        v.insert(QStringLiteral("amostra"), filtro.amostra.trimmed().toUpper());
    }
    // Ordering by bulletin first keeps its samples together, so a caller can group them in a
    // single pass.
    sql += QStringLiteral(" order by b.numboletim, a.codamostra, b.RaioCensitario");
    db::Query q(db, sql);
    // The rows are read once from top to bottom, so the driver need not keep them for going back.
    // Qt wants this set before the query is executed.
    q.raw().setForwardOnly(true);
    q.bind(v).exec();
    return lerAmostras(q);
}

QList<AmostraBoletim> amostrasDoBoletim(const QSqlDatabase &db, int numinca, int distrito, int numboletim)
{
    // There is no condition on numproto, so this works for a bulletin inside or outside a
    // protocol; an unknown bulletin gives an empty list.
    db::Query q(db, QStringLiteral("select numboletim, codamostra, nomecao from qe701042 "
                                   "where numinca = :i and numdistrito = :d and numboletim = :b order by codamostra"));
    q.bind(QStringLiteral("i"), numinca).bind(QStringLiteral("d"), distrito).bind(QStringLiteral("b"), numboletim).exec();
    return lerAmostras(q);
}

namespace {

// ":b0, :b1, ..." with the numbers bound under those names.
QString lista(const QList<int> &numeros, QVariantMap &v)
{
    // For {12, 15} the text is ":b0, :b1", and v gains b0 = 12 and b1 = 15. The numbered names
    // cannot collide with i, d and p, which the caller keeps in the same map.
    QStringList nomes;
    for (int i = 0; i < numeros.size(); ++i) {
        const QString n = QStringLiteral("b%1").arg(i);
        nomes << QLatin1Char(':') + n;
        v.insert(n, numeros.at(i));
    }
    return nomes.join(QStringLiteral(", "));
}

} // namespace

Geracao gerarProtocolo(const QSqlDatabase &db, int numinca, int distrito, int cdauxsan, const MesCota &mes,
                       const QList<int> &boletins)
{
    // An empty package would produce "in ()", which is not standard SQL, so it ends here as
    // NadaAProtocolar.
    if (boletins.isEmpty())
        return Geracao{};
    return db::save(db, "gerarProtocolo", [&] {
        Geracao g;
        // One generation at a time: the quota read below stays true until commit.
        bloquearTabela(db, QStringLiteral("qe701044"));
        QVariantMap v{{QStringLiteral("i"), numinca}, {QStringLiteral("d"), distrito}};
        const QString in = lista(boletins, v);
        // Bulletins of the package may have entered another protocol since the caller listed them.
        // If none is free, leave before a protocol row is inserted that would hold no bulletin.
        const int livres = db::scalar(db,
                                      QStringLiteral("select count(*) from qe701041 where numinca = :i and numdistrito = :d "
                                                     "and numproto is null and numboletim in (") + in + QLatin1Char(')'),
                                      v)
                               .toInt();
        if (livres == 0)
            return g;
        // Counts only the samples of bulletins that are still free, the same condition as the
        // update further down, so the quota is tested against what will really be written.
        const int n = db::scalar(db,
                                 QStringLiteral("select count(*) from qe701042 a join qe701041 b on b.numinca = a.numinca "
                                                "and b.numdistrito = a.numdistrito and b.numboletim = a.numboletim "
                                                "where b.numinca = :i and b.numdistrito = :d and b.numproto is null "
                                                "and b.numboletim in (") + in + QLatin1Char(')'),
                                 v)
                          .toInt();
        // The quota and usage inside the caller's `mes` may be old and are ignored; only its
        // survey, month and year are used. With quota 40 and 30 used, 10 more samples leave 0 and
        // pass, while 11 leave -1 and are refused.
        const MesCota agora = lerMesCota(db, distrito, mes.numinca, mes.mes, mes.ano);
        if (agora.cota - agora.usado - n < 0) {
            g.resultado = Geracao::CotaInsuficiente;
            return g;
        }
        const db::Dialect d = db::Dialect::of(db);
        // Numbers run within a survey, so two surveys may both have a protocol 1; lookups by
        // numproto need numinca beside it.
        g.numproto = int(db::insertWithNextKey(
            db, QStringLiteral("qe701044"), QStringLiteral("numproto"), QStringLiteral("numinca = :i"),
            {{QStringLiteral("i"), numinca}}, [&](qint64 key) {
                // The date is the database's clock, while mes is the month charged, which may be a
                // different one.
                db::execute(db,
                            QStringLiteral("insert into qe701044 (numinca, numproto, numdistrito, dataproto, cdauxsan, mes) "
                                           "values (:i, :p, :d, ") + d.now() + QStringLiteral(", :u, :m)"),
                            {{QStringLiteral("i"), numinca},
                             {QStringLiteral("p"), key},
                             {QStringLiteral("d"), distrito},
                             {QStringLiteral("u"), cdauxsan},
                             {QStringLiteral("m"), mes.mes}});
            }));
        if (gDepoisDoProtocolo)
            gDepoisDoProtocolo();
        v.insert(QStringLiteral("p"), g.numproto);
        // Testing for null again keeps the update from moving a bulletin out of another protocol.
        // The number of rows changed, which may be below the size of the package, is what the
        // caller gets in `boletins`.
        db::Query q(db, QStringLiteral("update qe701041 set numproto = :p where numinca = :i and numdistrito = :d "
                                       "and numproto is null and numboletim in (") + in + QLatin1Char(')'));
        q.bind(v).exec();
        g.boletins = q.numRowsAffected();
        g.resultado = Geracao::Gerado;
        return g;
    });
}

Exclusao excluirProtocolo(const QSqlDatabase &db, int numinca, int numproto)
{
    const QVariantMap v{{QStringLiteral("i"), numinca}, {QStringLiteral("p"), numproto}};
    return db::save(db, "excluirProtocolo", [&] {
        // Any coded bulletin keeps the protocol: the laboratory has received it.
        const int codificados = db::scalar(db,
                                           QStringLiteral("select count(*) from qe701041 where numinca = :i and numproto = :p "
                                                          "and codlab is not null and trim(codlab) <> ''"),
                                           v)
                                    .toInt();
        if (codificados > 0)
            return Exclusao::CodigoLaboratorio;
        // The samples must come first: they are found through their bulletin's numproto, which the
        // next statement clears. The protocol row goes last, once no bulletin refers to it.
        db::execute(db,
                    QStringLiteral("update qe701042 set Situacao = 'A' where numinca = :i and exists (select 1 from qe701041 b "
                                   "where b.numinca = qe701042.numinca and b.numdistrito = qe701042.numdistrito "
                                   "and b.numboletim = qe701042.numboletim and b.numproto = :p)"),
                    v);
        db::execute(db, QStringLiteral("update qe701041 set numproto = null where numinca = :i and numproto = :p"), v);
        db::execute(db, QStringLiteral("delete from qe701044 where numinca = :i and numproto = :p"), v);
        return Exclusao::Excluido;
    });
}

int boletinsDoProtocolo(const QSqlDatabase &db, int numinca, int numproto)
{
    // A protocol that does not exist and one without bulletins both give 0.
    return db::scalar(db, QStringLiteral("select count(numboletim) from qe701041 where numinca = :i and numproto = :p"),
                      {{QStringLiteral("i"), numinca}, {QStringLiteral("p"), numproto}})
        .toInt();
}

} // namespace murva::canine
