#include "canine/PesquisaPorNome.h"
#include "canine/PesquisaGeral.h"

#include "platform/db/Failure.h"
#include "platform/db/Query.h"

namespace murva::canine {

namespace {

// A title click on a name looked up for each row (an agent's code or name,
// the VOREN result's text): the looked-up rows in the name's order, each
// one's rows along an index led by its code, then district and number
// (db::keysByName). Walking the samples (`lida` "a") or their bulletins
// ("b"), the other joined by the bulletin's key, within the survey (and the
// district); `juntas`: the joins the conditions need beyond the sample and
// its bulletin.
db::NameWalk lendo(const db::Dialect &d, const QString &lida, const QString &juntas, bool distrito)
{
    const bool amostras = lida == QLatin1String("a");
    const QString outra = amostras ? QStringLiteral("b") : QStringLiteral("a");
    db::NameWalk n;
    n.alias = lida;
    n.walked = amostras ? QStringLiteral("qe701042") : QStringLiteral("qe701041");
    QStringList chave;
    for (const char *k : {"numinca", "numdistrito", "numboletim"})
        chave << QStringLiteral("%1.%3 = %2.%3").arg(outra, lida, QLatin1String(k));
    if (amostras) {
        // No key is the bulletin's: each sample reaches its own by its key.
        n.reached = QStringLiteral("qe701041 b");
        n.reachedAlias = QStringLiteral("b");
        n.reachedBy = chave.join(QStringLiteral(" and "));
        n.reachedPair = QStringList{QStringLiteral("a.numdistrito"), QStringLiteral("a.numboletim"),
                                    QStringLiteral("b.numdistrito"), QStringLiteral("b.numboletim")};
        n.joins = juntas;
    } else {
        n.joins = d.joinInOrder() + QStringLiteral("qe701042 a on (") + chave.join(QStringLiteral(" and "))
                  + QLatin1Char(')') + juntas;
        for (const QString &k : chavesGrade())
            n.joinedKeys << QStringLiteral("a.") + k;
    }
    n.scope = QStringLiteral(" and %1.numinca = :numinca").arg(lida)
              + (distrito ? QStringLiteral(" and %1.numdistrito = :distrito").arg(lida) : QString());
    n.survey = QStringLiteral("numinca");
    n.surveyValue = QStringLiteral(":numinca");
    n.district = QStringLiteral("numdistrito");
    for (const QString &k : chavesGrade())
        n.keys << qMakePair((k == QLatin1String("codamostra") ? QStringLiteral("a") : lida) + QLatin1Char('.') + k, k);
    // The walked table's index holds the district and number after the
    // code, and the sample's code after them when the samples are walked.
    n.seekKeys = amostras ? 3 : 2;
    return n;
}

// An agent's code or name (`campo`, "cdauxsan1" to "nmauxsan3"): the staff
// rows in that order (their name's index, or their key), each one's
// bulletins along the bulletins' index led by that agent's code, each with
// its samples.
db::NameWalk doAgente(const db::Dialect &d, const QString &campo, const QString &juntas, bool distrito)
{
    db::NameWalk n = lendo(d, QStringLiteral("b"), juntas, distrito);
    n.column = campo;
    n.code = QStringLiteral("cdauxsan") + campo.right(1);
    n.name = campo.startsWith(QLatin1String("nm")) ? QStringLiteral("p.nmauxsan") : QStringLiteral("p.cdauxsan");
    n.lookedUp = QStringLiteral("qe701006 p");
    n.lookedUpColumns = QStringList{QStringLiteral("p.cdauxsan"), QStringLiteral("p.nridedis")};
    n.lookedUpWhere = distrito ? QStringLiteral(" and p.nridedis = :distrito") : QString();
    n.index = QStringLiteral("qe701041_ordem_") + n.code;
    n.meets = QStringLiteral("b.%1 = p.cdauxsan and b.numdistrito = p.nridedis").arg(n.code);
    // A staff code is a district's: held in another district, it is no one's here.
    n.nobody = [](const QString &codigo, const QString &distrito) {
        return QStringLiteral("not exists (select 1 from qe701006 sem where sem.cdauxsan = %1 and sem.nridedis = %2)")
            .arg(codigo, distrito);
    };
    return n;
}

// The VOREN result's text: the result types in its order, each one's samples
// along the samples' index led by the result, each with its bulletin.
// `tipos`: the types' keys.
db::NameWalk doVoren(const db::Dialect &d, const QList<qint64> &tipos, const QString &juntas, bool distrito)
{
    db::NameWalk n = lendo(d, QStringLiteral("a"), juntas, distrito);
    n.column = QStringLiteral("R_voren");
    n.code = QStringLiteral("VOREN_resultado_final");
    n.name = QStringLiteral("p.nome || '-' || p.descricao");
    n.lookedUp = QStringLiteral("Tipo_Resultado p");
    n.lookedUpColumns = QStringList{QStringLiteral("p.Id_Tipo_resultado")};
    for (const qint64 t : tipos)
        n.parts << QStringLiteral(" and p.Id_Tipo_resultado = ") + QString::number(t);
    n.index = QStringLiteral("qe701042_ordem_voren");
    n.partCode = d.toText(QStringLiteral("p.Id_Tipo_resultado"));
    if (distrito)
        n.codeBoundWith << qMakePair(QStringLiteral("a.numdistrito"), QStringLiteral(":distrito"));
    n.meets = QStringLiteral("a.VOREN_resultado_final = ") + n.partCode;
    n.nobody = [texto = d.toText(QStringLiteral("sem.Id_Tipo_resultado"))](const QString &codigo, const QString &) {
        return QStringLiteral("not exists (select 1 from Tipo_Resultado sem where %1 = %2)").arg(codigo, texto);
    };
    return n;
}

} // namespace

std::optional<db::NameWalk> ordemPorNome(const QSqlDatabase &db, const QString &coluna, const QString &juntas,
                                         bool distrito)
{
    const db::Dialect d = db::Dialect::of(db);
    for (const char *c : {"cdauxsan1", "nmauxsan1", "cdauxsan2", "nmauxsan2", "cdauxsan3", "nmauxsan3"})
        if (coluna == QLatin1String(c))
            return doAgente(d, coluna, juntas, distrito);
    if (coluna != QLatin1String("r_voren"))
        return std::nullopt;
    // The result types' keys, a part of each: read once, a type's name
    // and code are one value for the engine, which then reads its
    // samples along the result's index in the keys' order. Read as any
    // statement, on a session opened again after a server restart;
    // unread (the server gone, which the page's own statement then
    // tells), the click sorts the samples as on any other column.
    try {
        db::Query tipos(db, QStringLiteral("select Id_Tipo_resultado from Tipo_Resultado"));
        tipos.exec();
        QList<qint64> t;
        while (tipos.next())
            t << tipos.value(0).toLongLong();
        return doVoren(d, t, juntas, distrito);
    } catch (const db::DbError &e) {
        db::logDbError(e);
    }
    return std::nullopt;
}

} // namespace murva::canine
