/*
 * Records quota movements in the laboratorio_cota ledger and edits the monthly quota columns of
 * qe701047. For the ledger, distribuirCota and transferirCota lock the table, take the next
 * movement number, check the giving side with saldoCota and insert two rows that share the number;
 * linhasMovimento later joins the rows on it to word them. CotasColunas serves one survey, and
 * incluir, remanejar and cotasDoMes find a month by the year that anoReferencia reads. Writes run
 * inside db::save. A refusal comes back as a value, an unset gravado or a message text, while
 * database failures travel as exceptions.
 */
#include "canine/Cota.h"

#include "canine/BoletimDiario.h"
#include "canine/Protocolo.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/report/Format.h"

#include <QDateTime>
#include <QRegularExpression>

namespace murva::canine {

namespace {

// A description without its leading "code - ".
QString semCodigo(const QString &descricao)
{
    // Anchored at the start, so only a leading number goes: "3 - D. S. LESTE" becomes "D. S.
    // LESTE", and a description without such a prefix comes back merely trimmed. The pattern is
    // static, so it is built once.
    static const QRegularExpression prefixo(QStringLiteral("^\\s*\\d+\\s*-\\s*"));
    return descricao.trimmed().remove(prefixo);
}

// Writes one side of a movement. The sign of qt and the word in operacao are stored as given and
// are not checked against each other, so the caller must make them agree. Both sides must get the
// same transacao, because linhasMovimento pairs rows by it.
void inserirLinha(const QSqlDatabase &db, int unidade, int numinca, int mes, int qt, int usuario, int transacao,
                  const QString &operacao, const QVariant &unidadeOperacao)
{
    const db::Dialect d = db::Dialect::of(db);
    db::insertWithNextKey(db, QStringLiteral("laboratorio_cota"), QStringLiteral("id_laboratorio_cota"), {}, {},
                          [&](qint64 key) {
                              // The time is spliced in as the dialect's own SQL expression, so the
                              // database evaluates it when the row is written; the other values
                              // are bound.
                              db::execute(db,
                                          QStringLiteral("insert into laboratorio_cota (id_laboratorio_cota, nridedis, "
                                                         "numinca, mes, qt_cota, inserido_por, inserido_em, transacao, "
                                                         "operacao, nridedis_operacao) values (:k, :u, :i, :m, :q, :p, ")
                                              + d.now() + QStringLiteral(", :t, :o, :uo)"),
                                          {{QStringLiteral("k"), key},
                                           {QStringLiteral("u"), unidade},
                                           {QStringLiteral("i"), numinca},
                                           {QStringLiteral("m"), mes},
                                           {QStringLiteral("q"), qt},
                                           {QStringLiteral("p"), usuario},
                                           {QStringLiteral("t"), transacao},
                                           {QStringLiteral("o"), operacao},
                                           {QStringLiteral("uo"), unidadeOperacao}});
                          });
}

// Starts a movement: the ledger locked against other movements until the
// commit, so that the balance read and the movement number stay true.
int proximaTransacao(const QSqlDatabase &db)
{
    // The lock must come before the number and before the callers' saldoCota. With a balance of
    // 40, two simultaneous transfers of 30 could otherwise both read 40, both pass the check and
    // leave -20. For the same reason this is the first call inside each db::save body.
    bloquearTabela(db, QStringLiteral("laboratorio_cota"));
    return int(db::nextKey(db, QStringLiteral("laboratorio_cota"), QStringLiteral("transacao")));
}

} // namespace

QStringList itensUnidades(const QSqlDatabase &db)
{
    db::Query q(db, QStringLiteral("select codLMV, Descricao from distrito order by CodDistrito"));
    q.exec();
    QStringList out;
    // The trimmed codLMV goes first and is followed by a blank, which is the shape unidadeDoItem
    // and colunaDoItem depend on to get the unit back from the text.
    while (q.next())
        out << db::trimmed(q.value(0)) + QStringLiteral(" - ") + semCodigo(q.value(1).toString());
    return out;
}

int unidadeDoItem(const QString &item)
{
    // "1000 - D. S. QUINELO" gives 1000 and "0000 - ..." gives 0. An empty item or one that starts
    // with a word also gives 0, so a caller that needs a chosen unit has to test for the selection
    // itself.
    return item.trimmed().section(QLatin1Char(' '), 0, 0).toInt();
}

QMap<int, QString> nomesUnidades(const QSqlDatabase &db)
{
    db::Query q(db, QStringLiteral("select codLMV, Descricao from distrito"));
    q.exec();
    QMap<int, QString> out;
    while (q.next()) {
        // Two prefixes come off in turn: "1 - D. S. QUINELO" loses its code, then "D. S. ", and
        // leaves "QUINELO". The code must go first, since startsWith looks at the very beginning
        // of the text.
        QString nome = semCodigo(q.value(1).toString());
        if (nome.startsWith(QStringLiteral("D. S. ")))
            nome = nome.mid(6);
        // Keys are whole numbers, so "0000" is stored under 0, matching unidadeDoItem. If two rows
        // had the same codLMV, the one read last would stay.
        out.insert(db::trimmed(q.value(0)).toInt(), nome);
    }
    return out;
}

Movimento distribuirCota(const QSqlDatabase &db, int numinca, int mes, int quantidade, int usuario)
{
    return db::save(db, "distribuirCota", [&] {
        Movimento m;
        m.transacao = proximaTransacao(db);
        m.saldo = saldoCota(db, kUnidadeLaboratorio, numinca, mes);
        // A negative quantity takes quota back from the laboratory, and the balance may reach zero
        // but not pass it: with 30 held, -30 is accepted and -31 is refused. The refusal returns
        // before any insert, with the balance filled in for the caller's message and gravado still
        // false.
        if (m.saldo + quantidade < 0)
            return m;
        inserirLinha(db, kUnidadeLaboratorio, numinca, mes, quantidade, usuario, m.transacao,
                     quantidade < 1 ? QStringLiteral("DEBITO") : QStringLiteral("CREDITO"), QVariant());
        inserirLinha(db, kUnidadeGestao, numinca, mes, quantidade, usuario, m.transacao, QStringLiteral("DEBITO"), QVariant());
        // Set only after both rows are in, so gravado means a complete movement. If either insert
        // throws, this line is not reached.
        m.gravado = true;
        return m;
    });
}

Movimento transferirCota(const QSqlDatabase &db, int numinca, int mes, int doador, int beneficiado, int quantidade,
                         int usuario)
{
    return db::save(db, "transferirCota", [&] {
        Movimento m;
        m.transacao = proximaTransacao(db);
        m.saldo = saldoCota(db, doador, numinca, mes);
        // The giver may empty its balance but not overdraw it: 40 out of 40 passes, 41 does not.
        // As in distribuirCota, leaving here writes nothing and hands back the balance that was
        // read under the lock.
        if (m.saldo < quantidade)
            return m;
        inserirLinha(db, beneficiado, numinca, mes, quantidade, usuario, m.transacao, QStringLiteral("CREDITO"), beneficiado);
        // The giver's side carries the negated quantity, so the two rows of a transfer add up to
        // zero and a sum over a unit's rows gives its net change.
        inserirLinha(db, doador, numinca, mes, -quantidade, usuario, m.transacao, QStringLiteral("DEBITO"), QVariant());
        m.gravado = true;
        return m;
    });
}

QStringList linhasMovimento(const QSqlDatabase &db, int unidade, int mes, int numinca, bool resumo, int *total)
{
    const QMap<int, QString> nomes = nomesUnidades(db);
    // A unit missing from the district table is shown by its number instead of an empty name.
    const auto nome = [&nomes](int u) { return nomes.value(u, QString::number(u)); };
    // Row a is the unit's own side and b is the other side of the same movement, found by the
    // shared transacao and a different unit. Month and survey are filtered on a alone, which is
    // enough because both sides are inserted with the same values. The ledger key keeps the lines
    // in the order they were written.
    db::Query q(db, QStringLiteral("select a.inserido_em, a.operacao, a.qt_cota, a.nridedis, b.nridedis as outra "
                                   "from laboratorio_cota a join laboratorio_cota b on b.transacao = a.transacao "
                                   "and b.nridedis <> a.nridedis where a.nridedis = :u and a.mes = :m and a.numinca = :i "
                                   "order by a.id_laboratorio_cota"));
    q.bind(QStringLiteral("u"), unidade).bind(QStringLiteral("m"), mes).bind(QStringLiteral("i"), numinca).exec();
    QStringList out;
    int soma = 0;
    while (q.next()) {
        const QString quando = report::formatValue(q.value(0), QStringLiteral("dd/mm/yyyy hh:nn:ss"));
        const QString operacao = db::trimmed(q.value(1));
        const int qt = q.value(2).toInt();
        const QString outra = nome(q.value(4).toInt());
        // The sum is signed: a credit of 40 and a debit of -15 give 25. Only the wording of the
        // summary's "doa" line uses the absolute value, since the verb already tells the
        // direction.
        soma += qt;
        if (!resumo) {
            out << quando + QLatin1Char(' ') + operacao + QStringLiteral(" DE ") + QString::number(qt)
                       + QStringLiteral(" COTAS ") + QStringLiteral(" ORIUNDO DO ") + QLatin1Char(' ') + outra;
        } else if (operacao == QLatin1String("CREDITO")) {
            out << nome(q.value(3).toInt()) + QStringLiteral(" recebe ") + QString::number(qt)
                       + QStringLiteral(" cotas de ") + QLatin1Char(' ') + outra + QStringLiteral(" dia ") + quando;
        } else {
            out << nome(q.value(3).toInt()) + QStringLiteral(" doa ") + QString::number(qAbs(qt))
                       + QStringLiteral(" cotas para ") + QLatin1Char(' ') + outra + QStringLiteral(" dia ") + quando;
        }
    }
    // A caller that needs only the lines may pass null. With no movements the list is empty and
    // the total is 0.
    if (total)
        *total = soma;
    return out;
}

QString colunaDoItem(const QString &item)
{
    const QString t = item.trimmed();
    if (t.isEmpty() || !t.at(0).isDigit())
        return {};
    // One digit decides the column: "7000 - ..." gives 7, and 7 * 1000 names cota7000, while a
    // leading 0 selects cotaCCZ. Text that is empty or starts with another character gave an empty
    // name above, which callers treat as nothing chosen.
    const int d = QString(t.at(0)).toInt();
    return d == 0 ? QStringLiteral("cotaCCZ") : QStringLiteral("cota") + QString::number(d * 1000);
}

CotasColunas::CotasColunas(const QSqlDatabase &db, int numinca) : m_db(db), m_numinca(numinca) {}

int CotasColunas::anoReferencia() const
{
    // The value passes through text and is trimmed before conversion, so padding around the year
    // does no harm; a null or absent value turns into 0.
    return db::scalar(m_db, QStringLiteral("SELECT AnoReferencia FROM qe701040 WHERE numinca = :i"), {{"i", m_numinca}})
        .toString()
        .trimmed()
        .toInt();
}

QString CotasColunas::incluir(int mes, const std::array<int, 10> &cotas, const QString &usuario, int *novo) const
{
    const int ano = anoReferencia();
    int codigo = 0;
    // The duplicate test and the insert share one db::save. A refusal is the returned text, so an
    // empty string is the sign of success, here as in remanejar.
    const QString recusa = db::save(m_db, "CotasColunas::incluir", [&]() -> QString {
        if (db::scalar(m_db,
                       QStringLiteral("SELECT count(*) FROM qe701047 WHERE numinca = :i AND cotames = :m AND cotaAno = :a"),
                       {{"i", m_numinca}, {"m", QString::number(mes)}, {"a", ano}})
                .toLongLong()
            > 0)
            return QStringLiteral("Já existe cota neste mês.");
        // Codes are counted per survey: the first month of a survey gets 1 even if other surveys
        // already use 1. CodigoCota therefore identifies a row only together with numinca.
        codigo = db::scalar(m_db, QStringLiteral("SELECT coalesce(max(CodigoCota), 0) + 1 FROM qe701047 WHERE numinca = :i"),
                                      {{"i", m_numinca}})
                               .toInt();
        QVariantMap v{{"k", codigo}, {"i", m_numinca}, {"m", QString::number(mes)}, {"a", ano},
                      {"em", QDateTime::currentDateTime()}, {"por", usuario.toInt()}};
        QStringList cols, marks;
        int total = 0;
        for (int c = 0; c < 10; ++c) {
            const QString n = QString::fromLatin1(kColunasCota[c]);
            // Each quota column brings its spent counterpart, whose name reuses the text after
            // "cota": cota3000 pairs with CotaGasta3000, cotaCCZ with CotaGastaCCZ. The spent
            // columns start at a literal 0. cols and marks must grow in step, because they are
            // joined into the column list and the value list of one INSERT.
            cols << n << QStringLiteral("CotaGasta") + n.mid(4);
            marks << QLatin1Char(':') + n << QStringLiteral("0");
            v.insert(n, cotas[c]);
            total += cotas[c];
        }
        // The stored total is computed from the ten values and not taken from the screen, so the
        // two cannot disagree when the row is written.
        v.insert("t", total);
        db::execute(m_db,
                    QStringLiteral("INSERT INTO qe701047 (CodigoCota, numinca, cotames, cotaAno, CotaTotal, InseridoEm, "
                                   "InseridoPor, %1) VALUES (:k, :i, :m, :a, :t, :em, :por, %2)")
                        .arg(cols.join(", "), marks.join(", ")),
                    v);
        return {};
    });
    // novo is assigned only on success; after a refusal the caller's variable keeps its value.
    if (recusa.isEmpty() && novo)
        *novo = codigo;
    return recusa;
}

void CotasColunas::alterar(int codigo, const QString &mesLido, int anoLido, int numincaLido, int mes,
                           const std::array<int, 10> &cotas, const QString &usuario) const
{
    // Two months are bound: :ml is the month as read and finds the row, :m is the new one to
    // store. Changing March to April thus searches for "3" and writes "4". The month is bound as
    // text, as in the other statements on this table.
    QVariantMap v{{"k", codigo}, {"ml", mesLido}, {"al", anoLido}, {"i", numincaLido}, {"m", QString::number(mes)},
                  {"em", QDateTime::currentDateTime()}, {"por", usuario.toInt()}};
    QStringList sets;
    int total = 0;
    for (int c = 0; c < 10; ++c) {
        const QString n = QString::fromLatin1(kColunasCota[c]);
        sets << n + QStringLiteral(" = :") + n;
        v.insert(n, cotas[c]);
        total += cotas[c];
    }
    v.insert("t", total);
    db::save(m_db, "CotasColunas::alterar", [&] {
        // The row's own survey is part of the key: a row another survey shares the
        // code, month and year with stays untouched.
        db::execute(m_db,
                    QStringLiteral("UPDATE qe701047 SET cotames = :m, CotaTotal = :t, ModificadoEm = :em, "
                                   "ModificadoPor = :por, %1 WHERE CodigoCota = :k AND cotames = :ml AND cotaAno = :al "
                                   "AND numinca = :i")
                        .arg(sets.join(", ")),
                    v);
    });
}

void CotasColunas::excluir(const QSqlDatabase &db, int codigo, int numinca)
{
    // Static because the survey comes from the row to delete, not from an object's own survey.
    // Both values are needed in the condition, since codes repeat between surveys. A row that is
    // already gone makes the DELETE match nothing.
    db::save(db, "CotasColunas::excluir", [&] {
        db::execute(db, QStringLiteral("DELETE FROM qe701047 WHERE CodigoCota = :k AND numinca = :i"),
                    {{"k", codigo}, {"i", numinca}});
    });
}

QString CotasColunas::remanejar(int mes, const QString &origem, const QString &destino, const QString &quantidade) const
{
    // Input is checked in form order before the database is touched, so the message names the
    // first thing missing. A combo without a selection has index -1, which the screen passes on as
    // month 0.
    if (mes <= 0)
        return QStringLiteral("Falta preencher o Mes!");
    const QString co = colunaDoItem(origem), cd = colunaDoItem(destino);
    if (co.isEmpty())
        return QStringLiteral("Falta preencher o distrito de origem!");
    if (cd.isEmpty())
        return QStringLiteral("Falta preencher o distrito de destino!");
    int qt = 0;
    if (!inteiro(quantidade, &qt) || qt <= 0)
        return QStringLiteral("Digite a quantidade de cota para a transferência.");
    const int ano = anoReferencia();
    return db::save(m_db, "CotasColunas::remanejar", [&]() -> QString {
        // Only the origin column is read, since it alone can run short. Its name can be put into
        // the SQL text because colunaDoItem builds it from one digit and does not copy the user's
        // text.
        db::Query q(m_db, QStringLiteral("SELECT CodigoCota, %1 FROM qe701047 WHERE numinca = :i AND cotames = :m AND "
                                         "cotaAno = :a")
                                  .arg(co)
                              // The row stays as read until the transfer is written.
                              + db::forUpdate(m_db));
        const auto rows = q.bind({{"i", m_numinca}, {"m", QString::number(mes)}, {"a", ano}}).exec().rows();
        if (rows.isEmpty())
            return QStringLiteral("A Cota deste mês ainda não foi cadastrada!");
        // No column goes below zero: the simulation's refusal.
        if (rows.first().value(co.toLower()).toInt() - qt < 0)
            return QStringLiteral("O Distrito") + origem + QStringLiteral(", não tem cotas suficiente para a transferência.");
        // Each column's change is held to the column's own range.
        const auto mudar = [&](const QString &coluna, int quanto) {
            // The column name is formatted in while the change is bound. coalesce makes a null
            // quota count as 0; without it null + 20 would stay null and the transferred quota
            // would be lost.
            db::Query u(m_db, QStringLiteral("UPDATE qe701047 SET %1 = coalesce(%1, 0) + :q WHERE CodigoCota = :k AND "
                                             "numinca = :i")
                                  .arg(coluna));
            u.writes(QStringLiteral("qe701047"), {{QStringLiteral("q"), coluna}})
                .bind({{"q", quanto}, {"k", rows.first().value("codigocota")}, {"i", m_numinca}})
                .exec();
        };
        // Taking and giving are two updates in the same db::save, so a failure in the second also
        // undoes the first. With 100 and 50, moving 30 leaves 70 and 80; CotaTotal needs no update
        // because the sum is unchanged.
        mudar(co, -qt);
        mudar(cd, qt);
        return {};
    });
}

std::optional<std::array<int, 10>> CotasColunas::cotasDoMes(int mes) const
{
    QStringList cols;
    for (const char *c : kColunasCota)
        cols << QString::fromLatin1(c);
    db::Query q(m_db, QStringLiteral("SELECT %1 FROM qe701047 WHERE numinca = :i AND cotames = :m AND cotaAno = :a "
                                     "ORDER BY CodigoCota")
                          .arg(cols.join(QStringLiteral(", "))));
    // Should a month have several rows, the one with the lowest code is used. No row gives
    // nullopt, which lets callers tell an unregistered month from one whose quotas are all zero.
    q.bind({{"i", m_numinca}, {"m", QString::number(mes)}, {"a", anoReferencia()}}).exec();
    if (!q.next())
        return std::nullopt;
    // Values are read by position, so the SELECT list and this array must both follow
    // kColunasCota. A null column reads as 0.
    std::array<int, 10> cotas{};
    for (int c = 0; c < 10; ++c)
        cotas[c] = q.value(c).toInt();
    return cotas;
}

QString CotasColunas::simular(std::array<int, 10> &cotas, const QString &origem, const QString &destino, int quantidade)
{
    // Turns an item into its position in kColunasCota by way of the column name, so the simulation
    // and the real transfer share one reading of the item text. -1 means the item names no column.
    const auto indice = [](const QString &item) {
        const QString coluna = colunaDoItem(item);
        for (int c = 0; c < 10; ++c)
            if (coluna.compare(QLatin1String(kColunasCota[c]), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    const int o = indice(origem), d = indice(destino);
    if (o < 0 || d < 0)
        return QStringLiteral("Selecione a origem das cotas.");
    if (cotas[o] - quantidade < 0)
        return QStringLiteral("O Distrito") + origem + QStringLiteral(", não tem cotas suficiente para a transferência.");
    // Both indices and the balance have been checked by now, so the array is either changed on
    // both sides or left as it came. From 100 and 50, moving 30 gives 70 and 80.
    cotas[o] -= quantidade;
    cotas[d] += quantidade;
    return {};
}

} // namespace murva::canine
