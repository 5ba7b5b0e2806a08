/*
 * Registers collar batches, hands parts of them out to districts and takes those parts back,
 * keeping on the batch row a running count of what has gone out. Writes run inside db::save, and a
 * broken rule is thrown as a Recusa with the text to show. Distributing raises the batch's count,
 * then inserts the distribution and a link row tying it to its batch; undoing follows that link to
 * lower the count. Batches and distributions are retired by status rather than deleted, so their
 * lists ask for the active status.
 */
#include "collars/RegistroLotes.h"

#include "platform/system/Formats.h"
#include "platform/db/Dialect.h"
#include "platform/db/Insert.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"

namespace murva::collars {

namespace {

const QString kNaoSuficiente = QStringLiteral(
    "A quantidade de coleiras disponível neste lote não é suficiente.\rVocê pode transferir coleiras de mais de um "
    "lote, até atingir a quantidade desejado.");

// Names the district by its description from the seventh character on (at most
// seventeen of them), past the "D. S. " that every district's description carries.
QString utilizadoPelaRegional(const QString &prefixo, const QString &distrito)
{
    // For "D. S. QUINELO" this takes "QUINELO". When the LEFT JOIN found no district the name is
    // empty and the result is the bare prefix, which is still non-empty and so still counts as a
    // refusal for the callers.
    return prefixo + distrito.mid(6, 17).trimmed();
}

} // namespace

// 70 collars left in batch A7 with key 3 give "Qt disponível.: [70] - Lote:A7 - Cód.:3".
QString LoteDisponivel::texto() const
{
    return QStringLiteral("Qt disponível.: [%1] - Lote:%2 - Cód.:%3").arg(disponivel).arg(numero.trimmed()).arg(id);
}

RegistroLotes::RegistroLotes(const QSqlDatabase &db) : m_db(db) {}

// Asks the database for its time through the dialect's own expression, so the expiry check and the
// distribution stamp do not depend on how a desktop's clock is set.
QDateTime RegistroLotes::agora() const
{
    return db::toDateTime(db::scalar(m_db, QStringLiteral("SELECT ") + db::Dialect::of(m_db).now()));
}

// Reads by position, so the column order in kColunasLote and the indexes here must change
// together. The received count stays text, the form in which gravarLote takes it back.
static QList<Lote> lerLotes(db::Query &q)
{
    QList<Lote> r;
    while (q.next()) {
        Lote l;
        l.id = q.value(0).toLongLong();
        l.numero = q.value(1).toString().trimmed();
        l.fabricante = q.value(2).toString().trimmed();
        l.validade = db::toDateTime(q.value(3));
        l.recebimento = db::toDateTime(q.value(4));
        l.quantidade = q.value(5).toString();
        l.dispencada = q.value(6).toInt();
        r.append(l);
    }
    return r;
}

// Ends inside the WHERE clause with a trailing space, so a caller can append an AND condition and
// the ORDER BY directly. Each user must bind :ativo.
static const char *const kColunasLote =
    "SELECT Id_Coleira_Lote, Numero_Lote, Fabricante, Data_Validade, Data_Recebimento, Qt_Coleira_recebida, "
    "Qt_Coleira_dispencada FROM coleira_lote WHERE Status_Registro = :ativo ";

QList<Lote> RegistroLotes::lotes(qint64 id) const
{
    // The :id placeholder is in the text only when a key is given, and the bind below follows the
    // same test; the two must stay in step. An unknown or retired key gives an empty list.
    db::Query q(m_db, QString::fromLatin1(kColunasLote) + (id ? QStringLiteral("AND Id_Coleira_Lote = :id ") : QString())
                          + QStringLiteral("ORDER BY Id_Coleira_Lote"));
    q.bind(QStringLiteral("ativo"), kAtivo);
    if (id)
        q.bind(QStringLiteral("id"), id);
    q.exec();
    return lerLotes(q);
}

QList<Lote> RegistroLotes::pesquisar(int campo, const QString &parametro) const
{
    const db::Dialect d = db::Dialect::of(m_db);
    // Any campo other than 0 searches the maker. The column name comes from two constants; the
    // typed text is bound.
    const QString coluna = campo == 0 ? QStringLiteral("Numero_Lote") : QStringLiteral("Fabricante");
    db::Query q(m_db, QString::fromLatin1(kColunasLote) + QStringLiteral("AND ") + d.fold(coluna) + QStringLiteral(" LIKE ")
                          + d.fold(QStringLiteral(":p")) + QStringLiteral(" ORDER BY Id_Coleira_Lote"));
    // The percent signs make it a contains-search: "12" finds "A123". An empty parametro becomes
    // "%%", which matches every live batch whose searched column is not NULL.
    q.bind(QStringLiteral("ativo"), kAtivo).bind(QStringLiteral("p"), QLatin1Char('%') + parametro + QLatin1Char('%')).exec();
    return lerLotes(q);
}

// These checks run before any transaction is opened, and the first that fails is thrown with the
// field to point at. Key 0 then inserts, any other key updates that row.
qint64 RegistroLotes::gravarLote(const Lote &lote)
{
    if (lote.numero.trimmed().isEmpty())
        throw Recusa(QStringLiteral("Falta informar o lote!"), CampoNumero);
    if (lote.fabricante.trimmed().isEmpty())
        throw Recusa(QStringLiteral("Falta informar o fabricante."), CampoFabricante);
    if (agora() > lote.validade)
        throw Recusa(QStringLiteral("A data de validade não pode ser menor ou igual que a data atual."), CampoValidade);
    if (lote.validade < lote.recebimento)
        throw Recusa(QStringLiteral("A data de validade não pode ser menor que a data de recebimento da coleira."),
                     CampoValidade);
    bool ok = false;
    const int recebida = sys::parseInt(lote.quantidade, &ok);
    // Zero passes, since only negative numbers are refused; blank text and text that parseInt
    // rejects get the same message.
    if (lote.quantidade.trimmed().isEmpty() || !ok || recebida < 0)
        throw Recusa(QStringLiteral("Falta informar a quantidade de coleira."), CampoQuantidade);

    const QVariantMap valores{{QStringLiteral("numero"), lote.numero.trimmed()},
                              {QStringLiteral("fabricante"), lote.fabricante.trimmed().toUpper()},
                              {QStringLiteral("validade"), QDateTime(lote.validade.date(), QTime(0, 0))},
                              {QStringLiteral("recebimento"), QDateTime(lote.recebimento.date(), QTime(0, 0))},
                              {QStringLiteral("recebida"), recebida},
                              {QStringLiteral("ativo"), kAtivo}};
    return db::save(m_db, "RegistroLotes::gravarLote", [&] {
        qint64 id = lote.id;
        if (id == 0) {
            id = db::insertRowUnderNextKey(m_db, QStringLiteral("coleira_lote"), QStringLiteral("Id_Coleira_Lote"),
                                           {{QStringLiteral("Numero_Lote"), valores.value(QStringLiteral("numero"))},
                                            {QStringLiteral("Fabricante"), valores.value(QStringLiteral("fabricante"))},
                                            {QStringLiteral("Data_Recebimento"), valores.value(QStringLiteral("recebimento"))},
                                            {QStringLiteral("Data_Validade"), valores.value(QStringLiteral("validade"))},
                                            {QStringLiteral("Qt_Coleira_recebida"), recebida},
                                            {QStringLiteral("Qt_Coleira_dispencada"), 0},
                                            {QStringLiteral("Status_Registro"), kAtivo}});
        } else {
            QVariantMap v = valores;
            v.insert(QStringLiteral("id"), id);
            // The UPDATE has no :ativo placeholder, so that value is dropped from the map before
            // it is bound; the batch's status is left as it is.
            v.remove(QStringLiteral("ativo"));
            // The received count may not fall below what was distributed, as it
            // stands when the statement runs.
            db::Query u(m_db, QStringLiteral("UPDATE coleira_lote SET Numero_Lote = :numero, Fabricante = :fabricante, "
                                             "Data_Recebimento = :recebimento, Data_Validade = :validade, "
                                             "Qt_Coleira_recebida = :recebida WHERE Id_Coleira_Lote = :id "
                                             "AND coalesce(Qt_Coleira_dispencada, 0) <= :recebida"));
            u.bind(v).exec();
            // With 100 received and 30 distributed, lowering the received count to 20 fails the
            // test 30 <= 20, no row changes and the message quotes 30. Lowering it to exactly 30
            // is accepted and leaves none available.
            if (u.numRowsAffected() <= 0) {
                const int usada = db::scalar(m_db, QStringLiteral("SELECT coalesce(Qt_Coleira_dispencada, 0) FROM coleira_lote "
                                                                  "WHERE Id_Coleira_Lote = :id"),
                                             {{QStringLiteral("id"), id}})
                                      .toInt();
                throw Recusa(QStringLiteral("Você tem %1 coleiras sendo utilizada.\r A quantidade utilizada não pode ser "
                                            "maior que a recebida.")
                                 .arg(usada),
                             CampoQuantidade);
            }
        }
        return id;
    });
}

// One active distribution is enough to block the delete, so only one district is named even if
// several hold the batch. Undone distributions are inactive and do not block. The LEFT JOIN keeps
// the row when no district matches, so a missing name cannot hide the obstacle.
QString RegistroLotes::impedimentoExclusao(qint64 id) const
{
    db::Query q(m_db, QStringLiteral("SELECT d.Descricao FROM Coleira_Lote_Coleira_Distrito l "
                                     "JOIN Coleira_Distrito cd ON cd.Id_Coleira_Distrito = l.Id_Coleira_Distrito "
                                     "LEFT JOIN distrito d ON CAST(d.codLMV AS INTEGER) = cd.CodDistrito "
                                     "WHERE l.id_coleira_lote = :id AND cd.Status_Registro = :ativo LIMIT 1"));
    q.bind(QStringLiteral("id"), id).bind(QStringLiteral("ativo"), kAtivo).exec();
    if (!q.next())
        return {};
    return utilizadoPelaRegional(QStringLiteral("Este lote não pode ser excluído porque está sendo utilizado pela regional "),
                                 q.value(0).toString());
}

void RegistroLotes::excluirLote(qint64 id)
{
    db::save(m_db, "RegistroLotes::excluirLote", [&] {
        // The check runs in the same transaction as the update, so the delete does not rely on an
        // answer obtained earlier.
        const QString impedimento = impedimentoExclusao(id);
        if (!impedimento.isEmpty())
            throw Recusa(impedimento);
        db::execute(m_db, QStringLiteral("UPDATE coleira_lote SET Status_Registro = :inativo WHERE Id_Coleira_Lote = :id"),
                    {{QStringLiteral("inativo"), kInativo}, {QStringLiteral("id"), id}});
    });
}

QList<LoteDisponivel> RegistroLotes::lotesDisponiveis() const
{
    // Available is received minus distributed, NULL counting as 0: 100 and 30 give 70. A batch
    // that reaches 0 drops out of the list, and undoing one of its distributions brings it back.
    db::Query q(m_db, QStringLiteral("SELECT Id_Coleira_Lote, Numero_Lote, coalesce(Qt_Coleira_recebida, 0) - "
                                     "coalesce(Qt_Coleira_dispencada, 0) FROM coleira_lote WHERE Status_Registro = :ativo "
                                     "AND coalesce(Qt_Coleira_recebida, 0) - coalesce(Qt_Coleira_dispencada, 0) > 0 "
                                     "ORDER BY Id_Coleira_Lote"));
    q.bind(QStringLiteral("ativo"), kAtivo).exec();
    QList<LoteDisponivel> r;
    while (q.next())
        r.append({q.value(0).toLongLong(), q.value(1).toString().trimmed(), q.value(2).toInt()});
    return r;
}

QList<Distribuicao> RegistroLotes::distribuicoes(int codDistrito) const
{
    // The inner joins go through the link table, so a distribution without a link to a batch is
    // not listed, while one whose district code has no match still is, with an empty name. The
    // newest key comes first.
    db::Query q(m_db, QStringLiteral("SELECT cd.Id_Coleira_Distrito, l.Numero_Lote, l.Fabricante, cd.Data_Disponivel, "
                                     "cd.Quantidade_Coleira, cd.CodDistrito, d.Descricao FROM Coleira_Distrito cd "
                                     "JOIN Coleira_Lote_Coleira_Distrito x ON x.Id_Coleira_Distrito = cd.Id_Coleira_Distrito "
                                     "JOIN coleira_lote l ON l.Id_Coleira_Lote = x.id_coleira_lote "
                                     "LEFT JOIN distrito d ON CAST(d.codLMV AS INTEGER) = cd.CodDistrito "
                                     "WHERE cd.Status_Registro = :ativo ")
                          + (codDistrito ? QStringLiteral("AND cd.CodDistrito = :d ") : QString())
                          + QStringLiteral("ORDER BY cd.Id_Coleira_Distrito DESC"));
    q.bind(QStringLiteral("ativo"), kAtivo);
    if (codDistrito)
        q.bind(QStringLiteral("d"), codDistrito);
    q.exec();
    QList<Distribuicao> r;
    while (q.next()) {
        Distribuicao d;
        d.id = q.value(0).toLongLong();
        d.numeroLote = q.value(1).toString().trimmed();
        d.fabricante = q.value(2).toString().trimmed();
        d.dataDisponivel = q.value(3).toString().trimmed();
        d.quantidade = q.value(4).toInt();
        d.codDistrito = q.value(5).toInt();
        d.distrito = q.value(6).toString().trimmed();
        r.append(d);
    }
    return r;
}

// Refusals carry the position of the field at fault: 0 batch, 1 district, 2 quantity. The guarded
// count update comes before the inserts, so a quantity the batch cannot cover is refused before
// any distribution row exists.
qint64 RegistroLotes::distribuir(qint64 idLote, int codDistrito, const QString &quantidade)
{
    if (idLote <= 0)
        throw Recusa(QStringLiteral("Informe o lote!"), 0);
    if (codDistrito <= 0)
        throw Recusa(QStringLiteral("Informe o distrito!"), 1);
    bool ok = false;
    const int n = sys::parseInt(quantidade, &ok);
    // Nothing, or less than nothing, is no distribution: it would raise the
    // batch's available count.
    if (!ok || n <= 0)
        throw Recusa(QStringLiteral("Informe a quantidade!"), 2);

    return db::save(m_db, "RegistroLotes::distribuir", [&] {
        // Test and increment are one statement, so no other desktop can take the collars between
        // them. With 100 received and 70 distributed, 30 passes because 100 >= 100, while 31
        // changes no row.
        db::Query u(m_db, QStringLiteral("UPDATE coleira_lote SET Qt_Coleira_dispencada = coalesce(Qt_Coleira_dispencada, 0) + :q "
                                         "WHERE Id_Coleira_Lote = :id AND Status_Registro = :ativo "
                                         "AND coalesce(Qt_Coleira_recebida, 0) >= coalesce(Qt_Coleira_dispencada, 0) + :q"));
        // The quantity added is held to the column's own range.
        u.writes(QStringLiteral("coleira_lote"), {{QStringLiteral("q"), QStringLiteral("Qt_Coleira_dispencada")}})
            .bind(QStringLiteral("q"), n)
            .bind(QStringLiteral("id"), idLote)
            .bind(QStringLiteral("ativo"), kAtivo)
            .exec();
        if (u.numRowsAffected() <= 0)
            throw Recusa(kNaoSuficiente, 2);
        const QString quando = agora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const qint64 id = db::insertWithNextKey(
            m_db, QStringLiteral("Coleira_Distrito"), QStringLiteral("Id_Coleira_Distrito"), {}, {}, [&](qint64 key) {
                // confirma_recebimento_distrito is left out of the column list:
                // distribuicoesAReceber treats a distribution as waiting while that column is
                // NULL, and the UPDATE in desfazerDistribuicao requires NULL too.
                db::execute(m_db,
                            QStringLiteral("INSERT INTO Coleira_Distrito (Id_Coleira_Distrito, CodDistrito, Quantidade_Coleira, "
                                           "Data_Disponivel, Status_Registro, Qt_Coleira_despencada_equipe) VALUES "
                                           "(:id, :d, :q, :quando, :ativo, 0)"),
                            {{QStringLiteral("id"), key},
                             {QStringLiteral("d"), codDistrito},
                             {QStringLiteral("q"), n},
                             {QStringLiteral("quando"), quando},
                             {QStringLiteral("ativo"), kAtivo}});
            });
        // The distribution row itself does not name its batch. Without this link the distribution
        // would be missing from the lists, and an undo would find no batch to give the collars
        // back to.
        db::execute(m_db, QStringLiteral("INSERT INTO Coleira_Lote_Coleira_Distrito (Id_Coleira_Distrito, id_coleira_lote) "
                                         "VALUES (:id, :lote)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("lote"), idLote}});
        return id;
    });
}

// Returns the reason as text, empty when nothing stands in the way. The query does not filter on
// the distribution's status, so one already undone is caught by the UPDATE in desfazerDistribuicao
// instead.
QString RegistroLotes::impedimentoDesfazer(qint64 idDistribuicao) const
{
    if (idDistribuicao <= 0)
        return QStringLiteral("Não há registro para excluir.");
    // In use by the older per-batch plan, or already booked into the
    // district's stock (undoing it then would let its collars go out twice).
    db::Query q(m_db, QStringLiteral("SELECT d.Descricao, cd.confirma_recebimento_distrito, "
                                     "(SELECT count(*) FROM coleira_planejamento_equipe p WHERE p.Id_Coleira_Distrito = "
                                     "cd.Id_Coleira_Distrito AND p.Status_Registro = :ativo) FROM Coleira_Distrito cd "
                                     "LEFT JOIN distrito d ON CAST(d.codLMV AS INTEGER) = cd.CodDistrito "
                                     "WHERE cd.Id_Coleira_Distrito = :id"));
    q.bind(QStringLiteral("ativo"), kAtivo).bind(QStringLiteral("id"), idDistribuicao).exec();
    if (!q.next())
        return mensagem::RegistroNaoEncontrado;
    if (q.value(2).toInt() > 0 || !q.value(1).toString().trimmed().isEmpty())
        return utilizadoPelaRegional(
            QStringLiteral("Este registro não pode ser excluído porque está sendo utilizado pela regional "),
            q.value(0).toString());
    return {};
}

void RegistroLotes::desfazerDistribuicao(qint64 idDistribuicao)
{
    db::save(m_db, "RegistroLotes::desfazerDistribuicao", [&] {
        const QString impedimento = impedimentoDesfazer(idDistribuicao);
        if (!impedimento.isEmpty())
            throw Recusa(impedimento);
        // Applies once: only a live, unconfirmed distribution is undone.
        db::Query u(m_db, QStringLiteral("UPDATE Coleira_Distrito SET Status_Registro = :inativo WHERE Id_Coleira_Distrito = :id "
                                         "AND Status_Registro = :ativo AND confirma_recebimento_distrito IS NULL"));
        u.bind(QStringLiteral("inativo"), kInativo)
            .bind(QStringLiteral("ativo"), kAtivo)
            .bind(QStringLiteral("id"), idDistribuicao)
            .exec();
        // The status change comes first and acts as the guard: a second undo, or one that runs
        // after the district confirmed, matches no row and is refused before the batch count is
        // touched.
        if (u.numRowsAffected() <= 0)
            throw Recusa(mensagem::RegistroNaoEncontrado);
        // What it writes comes from a row already stored: the key it is
        // given is no value of a column.
        db::Query d(m_db, QStringLiteral("UPDATE coleira_lote SET Qt_Coleira_dispencada = coalesce(Qt_Coleira_dispencada, 0) - "
                                         "(SELECT Quantidade_Coleira FROM Coleira_Distrito WHERE Id_Coleira_Distrito = :id) "
                                         "WHERE Id_Coleira_Lote IN (SELECT id_coleira_lote FROM Coleira_Lote_Coleira_Distrito "
                                         "WHERE Id_Coleira_Distrito = :id)"));
        // The quantity is read from the distribution row, which still exists although inactive,
        // and the batch is found through the link row. With 70 distributed, undoing 30 leaves 40
        // and makes those 30 available again.
        d.writes(QStringLiteral("coleira_lote"), {}).bind(QStringLiteral("id"), idDistribuicao).exec();
    });
}

// The number before the dash is codLMV, the code that Coleira_Distrito.CodDistrito is matched
// against elsewhere; distrito.CodDistrito is a different column and here only selects and orders
// the rows.
QStringList itensDistritos(const QSqlDatabase &db)
{
    // The nine districts alone: the central level, the laboratory and the
    // central management unit hold no collar stock.
    db::Query q(db, QStringLiteral("SELECT codLMV, Descricao FROM distrito WHERE CodDistrito BETWEEN 1 AND 9 "
                                   "ORDER BY CodDistrito"));
    q.exec();
    QStringList r;
    while (q.next())
        r.append(q.value(0).toString().trimmed() + QStringLiteral(" - ") + q.value(1).toString().trimmed());
    return r;
}

// nridedis is compared with Coleira_Distrito.CodDistrito. Both the distribution and its batch must
// be active, and the lowest distribution key comes first.
QList<AReceber> distribuicoesAReceber(const QSqlDatabase &db, int nridedis)
{
    db::Query q(db, QStringLiteral("SELECT cd.Id_Coleira_Distrito, l.Id_Coleira_Lote, cd.Quantidade_Coleira, l.Numero_Lote, "
                                   "l.Fabricante, l.Data_Validade, coalesce(cd.Quantidade_Coleira, 0) - "
                                   "coalesce(cd.Qt_Coleira_despencada_equipe, 0) FROM Coleira_Lote_Coleira_Distrito x "
                                   "JOIN coleira_lote l ON l.Id_Coleira_Lote = x.id_coleira_lote "
                                   "JOIN Coleira_Distrito cd ON cd.Id_Coleira_Distrito = x.Id_Coleira_Distrito "
                                   "WHERE cd.CodDistrito = :d AND cd.Status_Registro = :ativo AND l.Status_Registro = :ativo "
                                   "AND cd.confirma_recebimento_distrito IS NULL ORDER BY cd.Id_Coleira_Distrito"));
    q.bind(QStringLiteral("d"), nridedis).bind(QStringLiteral("ativo"), kAtivo).exec();
    QList<AReceber> r;
    while (q.next()) {
        AReceber a;
        a.idDistribuicao = q.value(0).toLongLong();
        a.idLote = q.value(1).toLongLong();
        a.quantidade = q.value(2).toInt();
        a.numeroLote = q.value(3).toString().trimmed();
        a.fabricante = q.value(4).toString().trimmed();
        a.validade = db::toDateTime(q.value(5));
        // quantidade holds the full distributed amount, while QT. shows it less what teams were
        // already given, cut to five characters. A distribution of 50 with 20 given reads "QT.:30,
        // LOTE:A7, FABRIC.:X".
        a.detalhes = QStringLiteral("QT.:") + q.value(6).toString().left(5) + QStringLiteral(", LOTE:") + a.numeroLote
            + QStringLiteral(", FABRIC.:") + a.fabricante;
        r.append(a);
    }
    return r;
}

// Donations are rows of coleira_transacoes whose operation is the transfer between districts:
// nridedis_destino selects the receiver, and nridedis_anterior leads to the donor's name, which
// stays empty when no district matches.
QList<DoacaoAReceber> doacoesAReceber(const QSqlDatabase &db, int nridedis)
{
    db::Query q(db, QStringLiteral("SELECT t.id_coleira_transacoes, t.dataOperacao, t.qt_coleira_pequena_pronta, "
                                   "t.qt_coleira_media_pronta, t.qt_coleira_grande_pronta, d.Descricao "
                                   "FROM coleira_transacoes t LEFT JOIN distrito d ON CAST(d.codLMV AS INTEGER) = "
                                   "t.nridedis_anterior WHERE t.operacao = :op AND t.status_registro = :ativo "
                                   "AND t.nridedis_destino = :d ORDER BY t.id_coleira_transacoes"));
    q.bind(QStringLiteral("op"), operacao::TranferenciaDistrito)
        .bind(QStringLiteral("ativo"), kAtivo)
        .bind(QStringLiteral("d"), nridedis)
        .exec();
    QList<DoacaoAReceber> r;
    while (q.next()) {
        DoacaoAReceber a;
        a.id = q.value(0).toLongLong();
        a.dataEnvio = db::toDateTime(q.value(1));
        a.q = Coleiras{q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()}.absoluto();
        a.doador = q.value(5).toString().trimmed();
        r.append(a);
    }
    return r;
}

} // namespace murva::collars
