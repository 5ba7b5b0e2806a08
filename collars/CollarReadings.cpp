/*
 * Turns the stored collar rows into the figures the screens show, without writing to a table. Two
 * grouped queries carry most of it: somasPorEquipe sums ledger rows per team and kind, and
 * coleirasUsadas counts the collared samples per team and size. remanescentes combines both into
 * what a team should still have; equipesDoDistrito does this for the teams of a district at once,
 * resumoEquipe for one team. Periods are half-open, from de() up to but not including ate().
 * Nothing is cached, so each call reads the database again.
 */
#include "collars/CollarReadings.h"

#include "platform/db/Query.h"

#include <QHash>

namespace murva::collars {

namespace {

// The aliases p, m and g are a contract with somas(), which reads them by name; change both
// together.
const QString kSomaProntas = QStringLiteral(
    "sum(qt_coleira_pequena_pronta) AS p, sum(qt_coleira_media_pronta) AS m, sum(qt_coleira_grande_pronta) AS g");

// Reads by alias because the sums follow other selected columns. A sum over nothing but nulls is
// null in SQL and becomes 0 through toInt().
Coleiras somas(const db::Query &q)
{
    return {q.value(QStringLiteral("p")).toInt(), q.value(QStringLiteral("m")).toInt(), q.value(QStringLiteral("g")).toInt()};
}

// The collars that the team's bulletins (of every survey) put on dogs,
// counted per size, collected from `de` (when valid) up to before `ate`.
QHash<int, Coleiras> coleirasUsadas(const QSqlDatabase &db, int nridedis, const QVariant &equipe, const QDateTime &de,
                                    const QDateTime &ate)
{
    // There is no filter on numinca, so bulletins of different surveys add up; it serves only to
    // match a sample to its own bulletin. The IN list drops samples whose collar column is null or
    // "NENHUM" before they are counted.
    QString sql = QStringLiteral(
        "SELECT b.numsuperv, a.tamanhoColeira, count(*) AS n FROM qe701041 b "
        "JOIN qe701042 a ON (a.numinca = b.numinca AND a.numdistrito = b.numdistrito AND a.numboletim = b.numboletim) "
        "WHERE b.numdistrito = :d AND b.dtcoleta < :ate AND a.tamanhoColeira IN ('P', 'M', 'G')");
    QVariantMap v{{QStringLiteral("d"), nridedis}, {QStringLiteral("ate"), ate}};
    // An invalid `de` leaves the lower bound out, which gives the count since the first bulletin.
    if (de.isValid()) {
        sql += QStringLiteral(" AND b.dtcoleta >= :de");
        v.insert(QStringLiteral("de"), de);
    }
    // An invalid QVariant means the whole district; the result is then keyed by the teams found.
    if (equipe.isValid()) {
        sql += QStringLiteral(" AND b.numsuperv = :e");
        v.insert(QStringLiteral("e"), equipe);
    }
    sql += QStringLiteral(" GROUP BY b.numsuperv, a.tamanhoColeira");
    db::Query q(db, sql);
    q.bind(v).exec();
    QHash<int, Coleiras> out;
    while (q.next()) {
        const int t = tamanhoDe(q.value(1).toString());
        // The guard matters because Coleiras::operator[] maps each index other than 0 and 1 to g,
        // so a -1 would be counted as a large collar. A team's entry starts at zero on first
        // access; rows (7, "P", 3) and (7, "G", 2) leave team 7 with {3, 0, 2}.
        if (t >= 0)
            out[q.value(0).toInt()][t] += q.value(2).toInt();
    }
    return out;
}

// The live team movements of the four kinds, summed per team and kind.
// `coluna` is the date the period applies to.
QHash<int, QHash<QString, Coleiras>> somasPorEquipe(const QSqlDatabase &db, int nridedis, const QVariant &equipe,
                                                   const QString &coluna, const QDateTime &de, const QDateTime &ate)
{
    // The canine kinds of the ledger stay out on purpose: used collars are counted from the
    // samples by coleirasUsadas, and taking them from here too would subtract them twice. `coluna`
    // goes into the text because a column name cannot be bound, so callers must pass a fixed name,
    // as they do with InseridoEm and dataOperacao.
    QString sql = QStringLiteral("SELECT cdauxsan, operacao, ") + kSomaProntas
        + QStringLiteral(" FROM coleira_transacoes WHERE nridedis = :d AND status_registro = :ativo "
                         "AND operacao IN (:r, :l, :dv, :a) AND cdauxsan IS NOT NULL AND ")
        + coluna + QStringLiteral(" < :ate");
    QVariantMap v{{QStringLiteral("d"), nridedis},
                  {QStringLiteral("ativo"), kAtivo},
                  {QStringLiteral("r"), operacao::LiberaParaEquipe},
                  {QStringLiteral("l"), operacao::Perda},
                  {QStringLiteral("dv"), operacao::Devolucao},
                  {QStringLiteral("a"), operacao::Ajuste},
                  {QStringLiteral("ate"), ate}};
    if (de.isValid()) {
        sql += QStringLiteral(" AND ") + coluna + QStringLiteral(" >= :de");
        v.insert(QStringLiteral("de"), de);
    }
    if (equipe.isValid()) {
        sql += QStringLiteral(" AND cdauxsan = :e");
        v.insert(QStringLiteral("e"), equipe);
    }
    // Grouping by team and kind yields one row per pair, so the loop below can assign instead of
    // adding. Undone movements are already gone through the ATIVO condition.
    sql += QStringLiteral(" GROUP BY cdauxsan, operacao");
    db::Query q(db, sql);
    q.bind(v).exec();
    QHash<int, QHash<QString, Coleiras>> out;
    while (q.next())
        out[q.value(0).toInt()][q.value(1).toString().trimmed()] = somas(q);
    return out;
}

// R − |L| − |D| + A − U. An adjustment counts with its sign: a negative one
// that zeroed a team is a loss of collars, not a gain.
Coleiras remanescentes(const QHash<QString, Coleiras> &s, const Coleiras &usadas)
{
    // A kind without rows counts as zero. Losses and returns go through absoluto(), so their
    // stored sign does not matter. With 10 released, a loss of -2, a return of 3, an adjustment of
    // -1 and 4 used: 10 - 2 - 3 - 1 - 4 = 0.
    return s.value(operacao::LiberaParaEquipe) - s.value(operacao::Perda).absoluto()
        - s.value(operacao::Devolucao).absoluto() + s.value(operacao::Ajuste) - usadas;
}

} // namespace

std::optional<Coleiras> totaisDistrito(const QSqlDatabase &db, int nridedis)
{
    // User code 0 will do here, since no movement is booked through this ledger object.
    const std::optional<Saldo> s = CollarLedger(db, nridedis, 0).saldoDistrito();
    if (!s)
        return std::nullopt;
    return s->q;
}

QList<LinhaEquipe> equipesDoDistrito(const QSqlDatabase &db, int nridedis, const Periodo &periodo)
{
    // The left joins keep a balance row whose district or user is not found; its name is then
    // empty. The test on cdauxsan leaves out the district's own stock row, which has no team.
    db::Query q(db, QStringLiteral(
        "SELECT s.id_coleira_saldo, s.nridedis, s.cdauxsan, d.Descricao, upper(u.nmauxsan) AS nmauxsan, "
        "s.qt_coleira_pequena_pronta, s.qt_coleira_media_pronta, s.qt_coleira_grande_pronta "
        "FROM coleira_saldo s LEFT JOIN distrito d ON (CAST(d.codLMV AS INTEGER) = s.nridedis) "
        "LEFT JOIN qe701006 u ON (u.cdauxsan = s.cdauxsan AND u.nridedis = s.nridedis) "
        "WHERE s.nridedis = :d AND s.cdauxsan IS NOT NULL ORDER BY s.id_coleira_saldo"));
    q.bind(QStringLiteral("d"), nridedis).exec();
    QList<LinhaEquipe> linhas;
    while (q.next()) {
        LinhaEquipe l;
        l.id = q.value(0).toLongLong();
        l.nridedis = q.value(1).toInt();
        l.cdauxsan = q.value(2);
        l.distrito = q.value(3).toString().trimmed();
        l.equipe = q.value(4).toString().trimmed();
        l.saldo = {q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt()};
        linhas.append(l);
    }
    if (linhas.isEmpty())
        return linhas;
    // Both queries cover all teams and are looked up per row below, so their number does not grow
    // with the list.
    const auto movimentos = somasPorEquipe(db, nridedis, {}, QStringLiteral("InseridoEm"), periodo.de(), periodo.ate());
    const auto usadas = coleirasUsadas(db, nridedis, {}, periodo.de(), periodo.ate());
    for (LinhaEquipe &l : linhas) {
        if (l.cdauxsan.isNull())
            continue;
        const int e = l.cdauxsan.toInt();
        // This figure comes from the period alone and can differ from the stored `saldo`, even go
        // negative: 5 collars released in February and 3 used in March give -3 for March. A team
        // missing from both maps gets zeros.
        l.remanescentes = remanescentes(movimentos.value(e), usadas.value(e));
    }
    return linhas;
}

ResumoEquipe resumoEquipe(const QSqlDatabase &db, int nridedis, int equipe, const Periodo &periodo)
{
    ResumoEquipe r;
    // value(equipe) turns a team without movements into an empty map, so each figure below falls
    // back to zero.
    const QHash<QString, Coleiras> noPeriodo =
        somasPorEquipe(db, nridedis, equipe, QStringLiteral("dataOperacao"), periodo.de(), periodo.ate()).value(equipe);
    r.entregue = noPeriodo.value(operacao::LiberaParaEquipe);
    r.perdida = noPeriodo.value(operacao::Perda).absoluto();
    r.devolvida = noPeriodo.value(operacao::Devolucao).absoluto();
    // The sign is dropped after summing: adjustments of -5 and +2 show as 3. The remaining figure
    // below uses the signed sum, so it cannot be recomputed from the displayed fields.
    r.ajuste = noPeriodo.value(operacao::Ajuste).absoluto();
    r.utilizada = coleirasUsadas(db, nridedis, equipe, periodo.de(), periodo.ate()).value(equipe);
    // The position at the end of the period: everything since the first movement.
    const QHash<QString, Coleiras> ateOFim =
        somasPorEquipe(db, nridedis, equipe, QStringLiteral("dataOperacao"), {}, periodo.ate()).value(equipe);
    // Both sides start without a lower bound; limiting just one of them would set old releases
    // against recent use, or the reverse.
    r.remanescente = remanescentes(ateOFim, coleirasUsadas(db, nridedis, equipe, {}, periodo.ate()).value(equipe));
    return r;
}

std::optional<Usuario> usuarioDoDistrito(const QSqlDatabase &db, int nridedis, int cdauxsan)
{
    db::Query q(db, QStringLiteral("SELECT cdauxsan, upper(nmauxsan), Controle FROM qe701006 "
                                   "WHERE nridedis = :d AND cdauxsan = :c"));
    q.bind(QStringLiteral("d"), nridedis).bind(QStringLiteral("c"), cdauxsan).exec();
    if (!q.next())
        return std::nullopt;
    // Controle is trimmed so that callers can compare it directly, as the undo dialog does with
    // "E".
    return Usuario{q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()};
}

QList<Movimento> movimentosAtivos(const QSqlDatabase &db, int nridedis, int equipe, const QString &operacao)
{
    // The user table is joined twice, as `e` for the team and as `quem` for whoever recorded the
    // row. Both joins are left joins within the movement's district, so a missing user empties a
    // name but does not hide a movement that can be undone.
    db::Query q(db, QStringLiteral(
        "SELECT t.id_coleira_transacoes, t.dataOperacao, t.cdauxsan, upper(e.nmauxsan) AS equipe, "
        "t.qt_coleira_pequena_pronta, t.qt_coleira_media_pronta, t.qt_coleira_grande_pronta, "
        "quem.nmauxsan AS quem, t.InseridoEm FROM coleira_transacoes t "
        "LEFT JOIN qe701006 e ON (e.nridedis = t.nridedis AND e.cdauxsan = t.cdauxsan) "
        "LEFT JOIN qe701006 quem ON (quem.nridedis = t.nridedis AND quem.cdauxsan = t.inseridoPor) "
        "WHERE t.nridedis = :d AND t.operacao = :op AND t.status_registro = :ativo AND t.cdauxsan = :e "
        "ORDER BY t.id_coleira_transacoes DESC"));
    q.bind(QStringLiteral("d"), nridedis)
        .bind(QStringLiteral("op"), operacao)
        .bind(QStringLiteral("ativo"), kAtivo)
        .bind(QStringLiteral("e"), equipe)
        .exec();
    QList<Movimento> out;
    while (q.next()) {
        Movimento m;
        m.id = q.value(0).toLongLong();
        m.dataOperacao = db::toDateTime(q.value(1));
        m.cdauxsan = q.value(2).toInt();
        m.equipe = q.value(3).toString().trimmed();
        m.q = {q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt()};
        m.quemRegistrou = q.value(7).toString().trimmed();
        m.inseridoEm = db::toDateTime(q.value(8));
        out.append(m);
    }
    return out;
}

report::Rows historicoEquipe(const QSqlDatabase &db, int nridedis, int equipe)
{
    // Kinds are filtered by exclusion, so canine rows, whose operacao ends in a bulletin number,
    // pass without being listed. A loss stored as -2 reads 2, while an adjustment of -2 stays -2.
    // substr counts from 1, so starting at 7 drops the first six characters of Descricao.
    db::Query q(db, QStringLiteral(
        "SELECT t.nridedis, substr(d.Descricao, 7) AS distrito, t.cdauxsan, e.nmauxsan AS equipe, "
        "CASE WHEN t.operacao = :ajuste THEN t.qt_coleira_pequena_pronta ELSE abs(t.qt_coleira_pequena_pronta) END "
        "AS qt_coleira_pequena_pronta, "
        "CASE WHEN t.operacao = :ajuste THEN t.qt_coleira_media_pronta ELSE abs(t.qt_coleira_media_pronta) END "
        "AS qt_coleira_media_pronta, "
        "CASE WHEN t.operacao = :ajuste THEN t.qt_coleira_grande_pronta ELSE abs(t.qt_coleira_grande_pronta) END "
        "AS qt_coleira_grande_pronta, t.operacao, t.status_registro, t.inseridoPor, "
        "quem.nmauxsan AS qemInseriu, t.InseridoEm, t.modificadoPor, t.modificadoEM, t.dataOperacao "
        "FROM coleira_transacoes t LEFT JOIN distrito d ON (CAST(d.codLMV AS INTEGER) = t.nridedis) "
        "LEFT JOIN qe701006 e ON (e.cdauxsan = t.cdauxsan AND e.nridedis = t.nridedis) "
        "LEFT JOIN qe701006 quem ON (quem.cdauxsan = t.inseridoPor AND quem.nridedis = t.nridedis) "
        "WHERE t.cdauxsan = :e AND t.nridedis = :d AND t.status_registro = :ativo "
        "AND t.operacao NOT IN (:lote, :fracionou) ORDER BY t.id_coleira_transacoes"));
    q.bind(QStringLiteral("e"), equipe)
        .bind(QStringLiteral("d"), nridedis)
        .bind(QStringLiteral("ativo"), kAtivo)
        .bind(QStringLiteral("lote"), operacao::RecebimentoLote)
        .bind(QStringLiteral("fracionou"), operacao::Fracionou)
        .bind(QStringLiteral("ajuste"), operacao::Ajuste)
        .exec();
    return report::Rows::fromQuery(q.raw());
}

} // namespace murva::collars
