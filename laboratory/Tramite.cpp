/*
 * Builds the protocol, bulletin and sample trees of one survey, one level at a time, from SQL put
 * together out of small condition helpers. The arvore methods run a single query for the protocols
 * under a root; filhos later fetches the bulletins or samples of one node, and abrirTudo repeats
 * that down the whole tree. A node's aAbrir flag says that it still has children to fetch. Callers
 * must hand filhos the same tree kind and period that the root was built with, or the levels will
 * not match. Apart from this, agruparTramite builds its nodes from one ordered query that the
 * caller has already prepared.
 */
#include "laboratory/Tramite.h"

#include "platform/db/Query.h"
#include "shell/TextHelpers.h"

#include <QHash>

namespace murva::laboratory {

namespace {
using shell::S;
} // namespace

QString vazio(const QString &col) { return S("(") + col + S(" IS NULL OR ") + col + S(" = '')"); }
QString cheio(const QString &col) { return S("(") + col + S(" IS NOT NULL AND ") + col + S(" <> '')"); }

namespace {

// Without a period it returns no text and adds no binds, so placeholders and values stay in step.
// With one, the query must have dtcoleta under the given alias, and binds must not be null.
QString filtroPeriodo(const std::optional<PeriodoColeta> &p, const QString &alias, QVariantMap *binds)
{
    if (!p)
        return {};
    binds->insert(S("ini"), p->inicio);
    binds->insert(S("fim"), p->fim);
    return S(" AND ") + alias + S(".dtcoleta >= :ini AND ") + alias + S(".dtcoleta < :fim");
}

// The district stays 0 for root and protocol nodes, and 0 is also the CCZ's own number, so read a
// root's district from chave instead.
NoTramite no(NoTramite::Tipo t, const QVariant &chave, const QString &texto, int imagem, int distrito = 0)
{
    NoTramite n;
    n.tipo = t;
    n.chave = chave;
    n.texto = texto;
    n.imagem = imagem;
    n.distrito = distrito;
    return n;
}

} // namespace

// Rows of (numproto, numboletim, numdistrito, codamostra, nomecao, ...) in
// order, grouped into protocol, bulletin and sample nodes under the root; a
// sample the callback refuses is left out (its bulletin stays).
void agruparTramite(NoTramite &raiz, db::Query &q, const RotulosTramite &rotulos,
                    const std::function<bool(NoTramite &, db::Query &)> &amostra, int coluna)
{
    // Both pointers aim at the last element of a growing list. An append may move the elements, so
    // each pointer is taken again right after its list grows.
    NoTramite *prot = nullptr;
    NoTramite *bol = nullptr;
    QVariant inca;
    while (q.next()) {
        // With coluna 0 there is no survey column: numinca and inca are both empty on every row,
        // and the survey comparison never starts a new node.
        const QVariant numinca = coluna > 0 ? q.value(0) : QVariant();
        const int numproto = q.value(coluna).toInt();
        const int numboletim = q.value(coluna + 1).toInt();
        const int numdistrito = q.value(coluna + 2).toInt();
        // Only the previous row is compared, so the rows must arrive sorted: protocols 7, 9, 7
        // would give three nodes, not two.
        if (!prot || prot->chave.toInt() != numproto || inca != numinca) {
            raiz.filhos.append(no(NoTramite::Protocolo, numproto, rotulos.protocolo + QString::number(numproto), -1));
            prot = &raiz.filhos.last();
            inca = numinca;
            // Forgets the old bulletin, so that an equal number under the next protocol gets its
            // own node there.
            bol = nullptr;
        }
        // Bulletin numbers may repeat between districts: number 3 of 1000 and number 3 of 2000
        // become two nodes.
        if (!bol || bol->chave.toInt() != numboletim || bol->distrito != numdistrito) {
            prot->filhos.append(no(NoTramite::Boletim, numboletim, rotulos.boletim + QString::number(numboletim), 1,
                                   numdistrito));
            bol = &prot->filhos.last();
        }
        if (q.value(coluna + 3).isNull())
            continue;
        NoTramite a = no(NoTramite::Amostra, db::trimmed(q.value(coluna + 3)),
                         rotulos.amostra + db::trimmed(q.value(coluna + 3)) + S(" - ") + db::trimmed(q.value(coluna + 4)),
                         2, numdistrito);
        // An empty callback keeps every sample. Otherwise the callback gets the node before it is
        // copied into the tree, so its changes to text or image are kept.
        if (!amostra || amostra(a, q))
            bol->filhos.append(a);
    }
}

// The result points into this tree, so it is valid only while the tree lives and its lists do not
// change. Nodes not yet fetched through filhos are missing from it.
QList<const NoTramite *> NoTramite::todos(Tipo t) const
{
    QList<const NoTramite *> out;
    for (const NoTramite &f : filhos) {
        if (f.tipo == t)
            out.append(&f);
        out << f.todos(t);
    }
    return out;
}

std::optional<PeriodoColeta> Tramite::periodo(const QString &itemMes) const
{
    bool ok = false;
    // Only the first two characters count: "03 - Março" gives 3, while "13" parses but fails the
    // range test.
    const int mes = itemMes.trimmed().left(2).toInt(&ok);
    if (!ok || mes < 1 || mes > 12)
        return std::nullopt;
    const QVariant ano = db::scalar(m_db, S("SELECT AnoReferencia FROM qe701040 WHERE numinca = :i"),
                                    {{S("i"), m_numinca}});
    const int a = db::trimmed(ano).toInt(&ok);
    if (!ok)
        return std::nullopt;
    // The end is the first instant of the next month, which suits the strict < in filtroPeriodo.
    // Month 12 of 2023 runs from 1 December 2023 to 1 January 2024, so 31 December at 23:59 is
    // included.
    const QDate primeiro(a, mes, 1);
    return PeriodoColeta{QDateTime(primeiro, QTime(0, 0)), QDateTime(primeiro.addMonths(1), QTime(0, 0))};
}

QString Tramite::raiz(int distrito)
{
    // An unlisted number still gets a caption: 500 gives "500 :".
    switch (distrito) {
    case 0: return S("0000 - CCZ :");
    case 1000: return S("1000 - D.S.Quinelo : ");
    case 2000: return S("2000 - D.S.Valdorel : ");
    case 3000: return S("3000 - D.S.Leste : ");
    case 4000: return S("4000 - D.S.Nordeste : ");
    case 5000: return S("5000 - D.S.Noroeste : ");
    case 6000: return S("6000 - D.S.Norte : ");
    case 7000: return S("7000 - D.S.Oeste : ");
    case 8000: return S("8000 - D.S.Lirandel : ");
    case 9000: return S("9000 - D.S.Campo Duriel : ");
    default: return QString::number(distrito) + S(" :");
    }
}

QStringList Tramite::itensDistrito()
{
    // The codes and names repeat those in raiz, so a change to a district must be made in both
    // places.
    return {S("0000 - CCZ"),          S("1000 - D.S.Quinelo"), S("2000 - D.S.Valdorel"), S("3000 - D.S.Leste"),
            S("4000 - D.S.Nordeste"), S("5000 - D.S.Noroeste"), S("6000 - D.S.Norte"),   S("7000 - D.S.Oeste"),
            S("8000 - D.S.Lirandel"), S("9000 - D.S.Campo Duriel")};
}

namespace {

// The samples of a bulletin that become its nodes in each tree (alias a).
QString filtroAmostra(ArvoreTramite qual)
{
    // The same condition decides which samples boletins counts and which ones amostras loads, so a
    // bulletin marked as openable does yield children.
    switch (qual) {
    case ArvoreTramite::Laboratorio: return S(" AND ") + vazio(S("a.confamostra"));
    case ArvoreTramite::Devolvida: return S(" AND ") + cheio(S("a.confamostra"));
    default: return {};
    }
}

const char *kAmostraDoBoletim = "a.numinca = b.numinca AND a.numboletim = b.numboletim AND a.numdistrito = b.numdistrito";

// The bulletins of each tree, before the protocol (alias b).
QString filtroBoletim(ArvoreTramite qual)
{
    // The laboratory and returned trees share this condition; they differ in filtroAmostra and in
    // the HAVING clause that boletins adds. The caller must bind :i.
    return S("b.numinca = :i AND b.numproto IS NOT NULL AND ")
           + (qual == ArvoreTramite::Distrito ? vazio(S("b.codlab")) : cheio(S("b.codlab")));
}

} // namespace


// The SQL passed in must select numproto first, use the alias p and end without an ORDER BY, since
// one is appended here.
NoTramite Tramite::protocolos(int distrito, const QString &sql, const QVariantMap &binds) const
{
    NoTramite r = no(NoTramite::Distrito, distrito, raiz(distrito), 10);
    db::Query q(m_db, sql + S(" ORDER BY p.numproto"));
    q.bind(binds).exec();
    while (q.next()) {
        const int numproto = q.value(0).toInt();
        NoTramite n = no(NoTramite::Protocolo, numproto, S("Prot.: ") + QString::number(numproto), -1);
        n.aAbrir = true;
        r.filhos.append(std::move(n));
    }
    return r;
}

NoTramite Tramite::arvoreDistrito(int distrito, const std::optional<PeriodoColeta> &p) const
{
    // filtroPeriodo adds to this map while the arguments of protocolos are being built. That works
    // because protocolos takes the map by reference; a by-value parameter could be copied before
    // the period is in it.
    QVariantMap binds = {{S("i"), m_numinca}, {S("d"), distrito}};
    // Sent (a protocol) and not received (no laboratory code): every
    // bulletin of the district's protocols with all its samples.
    return protocolos(distrito,
                      S("SELECT DISTINCT p.numproto FROM qe701041 p WHERE p.numinca = :i AND p.numproto IS NOT NULL"
                        " AND p.numdistrito = :d AND ")
                          + vazio(S("p.codlab")) + filtroPeriodo(p, S("p"), &binds),
                      binds);
}

NoTramite Tramite::arvoreLaboratorio(int distrito, const std::optional<PeriodoColeta> &p) const
{
    // The join gives one row per open sample, and DISTINCT folds them: a protocol with three
    // unconfirmed samples is listed once.
    QVariantMap binds = {{S("i"), m_numinca}, {S("d"), distrito}};
    // Received (coded) with a sample of the district not yet confirmed; a
    // bulletin whose samples are all confirmed is listed without them.
    return protocolos(distrito,
                      S("SELECT DISTINCT p.numproto FROM qe701041 p JOIN qe701042 s ON s.numinca = p.numinca"
                        " AND s.numboletim = p.numboletim AND s.numdistrito = p.numdistrito WHERE p.numinca = :i"
                        " AND p.numproto IS NOT NULL AND s.numdistrito = :d AND ")
                          + cheio(S("p.codlab")) + S(" AND ") + vazio(S("s.confamostra"))
                          + filtroPeriodo(p, S("p"), &binds),
                      binds);
}

NoTramite Tramite::arvoreDevolvida(int distrito, const std::optional<PeriodoColeta> &p,
                                   const std::function<void(int, int)> &progresso) const
{
    // The coalesce calls decide the null cases: a sample with no result counts as not "NR", and an
    // occurrence with no type counts as other than a death. Occurrences 5 and 6 alone keep a
    // bulletin in; one more of type 3 takes it out.
    QVariantMap binds = {{S("i"), m_numinca}, {S("d"), distrito}};
    // Protocols with a confirmed sample of the district, not "NR", without a
    // destination, whose bulletin has no occurrence of the district other
    // than a death (5, 6, 12); their bulletins with samples, of which the
    // confirmed ones become nodes.
    NoTramite r = protocolos(
        distrito,
        S("SELECT DISTINCT p.numproto FROM qe701041 p JOIN qe701042 s ON s.numinca = p.numinca"
          " AND s.numboletim = p.numboletim AND s.numdistrito = p.numdistrito WHERE p.numinca = :i"
          " AND s.numdistrito = :d AND p.numproto IS NOT NULL AND ")
            + cheio(S("p.codlab")) + S(" AND ") + cheio(S("s.confamostra"))
            + S(" AND coalesce(s.resultamostra, '') <> 'NR' AND ") + vazio(S("s.tpocorlaudo"))
            + S(" AND p.numboletim NOT IN (SELECT h.numboletim FROM qe701043 h WHERE h.numinca = :i"
                " AND h.numdistrito = :d AND coalesce(h.tpocorlaudo, '') NOT IN ('5', '6', '12'))")
            + filtroPeriodo(p, S("p"), &binds),
        binds);
    // Three protocols give the calls (1,3), (2,3) and (3,3); an empty tree gives none.
    if (progresso) {
        const int total = int(r.filhos.size());
        for (int i = 1; i <= total; ++i)
            progresso(i, total);
    }
    return r;
}

QList<NoTramite> Tramite::boletins(ArvoreTramite qual, int numproto, const std::optional<PeriodoColeta> &p) const
{
    // The sample filter sits inside the sum and not in WHERE, so a bulletin with no matching
    // sample is still listed, with count 0. In the laboratory tree, four samples with one
    // unconfirmed give 1 and an openable node; four confirmed give 0 and a leaf.
    QVariantMap binds = {{S("i"), m_numinca}, {S("p"), numproto}};
    // The protocol's bulletins of every district, each with the number of
    // its sample nodes counted by the database; in the returned tree only
    // bulletins with samples.
    db::Query q(m_db, S("SELECT b.numboletim, b.numdistrito, coalesce(sum(CASE WHEN a.codamostra IS NOT NULL")
                          + filtroAmostra(qual) + S(" THEN 1 ELSE 0 END), 0) FROM qe701041 b LEFT JOIN qe701042 a ON ")
                          + S(kAmostraDoBoletim) + S(" WHERE ") + filtroBoletim(qual) + S(" AND b.numproto = :p")
                          + filtroPeriodo(p, S("b"), &binds) + S(" GROUP BY b.numboletim, b.numdistrito")
                          + (qual == ArvoreTramite::Devolvida ? S(" HAVING count(a.codamostra) > 0") : QString())
                          + S(" ORDER BY b.numboletim, b.numdistrito"));
    q.bind(binds).exec();
    QList<NoTramite> out;
    while (q.next()) {
        const int numboletim = q.value(0).toInt();
        // Keeps the bulletin's own district, which may differ from the root's; amostras needs it
        // to find the samples.
        NoTramite b = no(NoTramite::Boletim, numboletim, S("Bolet.: ") + QString::number(numboletim), 1,
                         q.value(1).toInt());
        b.aAbrir = q.value(2).toInt() > 0;
        out.append(std::move(b));
    }
    return out;
}

QList<NoTramite> Tramite::amostras(ArvoreTramite qual, const NoTramite &boletim) const
{
    // The occurrence subquery adds a fourth column in the returned tree only, so column 3 may be
    // read only when devolvida is true. If a dog has type 5 and then type 6 under a higher
    // CodHistorico, 6 names the node.
    const bool devolvida = qual == ArvoreTramite::Devolvida;
    // In the returned tree a dog that died or was put down keeps its node,
    // named by its latest such occurrence.
    db::Query q(m_db, S("SELECT a.codamostra, a.nomecao, a.resultamostra")
                          + (devolvida ? S(", (SELECT h.tpocorlaudo FROM qe701043 h WHERE h.numinca = a.numinca"
                                           " AND h.numdistrito = a.numdistrito AND h.numboletim = a.numboletim"
                                           " AND h.codamostra = a.codamostra AND h.tpocorlaudo IN ('5', '6', '12')"
                                           " ORDER BY h.CodHistorico DESC LIMIT 1)")
                                       : QString())
                          + S(" FROM qe701042 a WHERE a.numinca = :i AND a.numboletim = :b AND a.numdistrito = :d")
                          + filtroAmostra(qual) + S(" ORDER BY a.codamostra"));
    q.bind({{S("i"), m_numinca}, {S("b"), boletim.chave}, {S("d"), boletim.distrito}}).exec();
    QList<NoTramite> out;
    while (q.next()) {
        const QString codigo = db::trimmed(q.value(0));
        NoTramite a = no(NoTramite::Amostra, codigo, S("Amost.: ") + codigo + S(" - ") + db::trimmed(q.value(1)), 2,
                         boletim.distrito);
        if (devolvida) {
            const QString morte = db::trimmed(q.value(3));
            if (morte == S("5"))
                a.texto += S(" ( Eutanásia Particular )");
            else if (morte == S("6"))
                a.texto += S(" ( Morto )");
            else if (morte == S("12"))
                a.texto += S(" ( Eutanásia CCZ )");
            const QString resultado = db::trimmed(q.value(2));
            // "NR" can occur here although arvoreDevolvida skips such samples when choosing
            // protocols: filtroAmostra asks only for confirmation, so they appear beside the
            // others of their bulletin. An empty or unknown result gets 15.
            a.imagem = resultado == S("PO")                          ? 12
                       : resultado == S("IN") || resultado == S("MO") ? 14
                       : resultado == S("NR")                        ? 11
                                                                     : 15;
        }
        out.append(std::move(a));
    }
    return out;
}

QList<NoTramite> Tramite::filhos(ArvoreTramite qual, const NoTramite &no, const std::optional<PeriodoColeta> &p) const
{
    // The period matters only for bulletins, as samples follow from the bulletin already chosen.
    // Root and sample nodes return an empty list. The parameter hides the helper function no
    // inside this method.
    switch (no.tipo) {
    case NoTramite::Protocolo: return boletins(qual, no.chave.toInt(), p);
    case NoTramite::Boletim: return amostras(qual, no);
    default: return {};
    }
}

void Tramite::abrirTudo(ArvoreTramite qual, NoTramite &no, const std::optional<PeriodoColeta> &p) const
{
    // Children already present are kept, and the flag is cleared afterwards, so a second run sends
    // no queries. Two protocols holding three openable bulletins between them cost five queries.
    if (no.aAbrir && no.filhos.isEmpty())
        no.filhos = filhos(qual, no, p);
    no.aAbrir = false;
    for (NoTramite &f : no.filhos)
        abrirTudo(qual, f, p);
}

} // namespace murva::laboratory
