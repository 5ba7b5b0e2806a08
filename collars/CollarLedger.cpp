#include "collars/CollarLedger.h"

#include "platform/db/Failure.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/db/Transaction.h"
#include "platform/system/TypedDate.h"
#include "shell/Context.h"

#include <limits>
#include <type_traits>

// Every movement takes its locks in one order, so that two desktops moving
// collars at once wait for each other instead of meeting in a deadlock: the
// district's stock row first, then the team's balance row, then the ledger
// (the row an undo or a receipt closes, then the new row, whose key is read
// last so that the turn of the ledger's numbering is held only until the
// commit). Every balance is read under its row lock, so a movement reads the
// latest committed rows whatever isolation level the configuration sets; one
// that meets another desktop anyway (a deadlock, a busy database) runs again
// whole.

namespace murva::collars {

namespace mensagem {
const QString CodigoNaoEncontrado = QStringLiteral("Código da equipe ou agente não encontrado.");
const QString NumeroNegativo = QStringLiteral("Não é permitido número negativo.");
const QString DoacaoZerada = QStringLiteral("Falta informar a quantidade de coleira a ser transferida.");
const QString FracionamentoZerado = QStringLiteral(
    "Os valores para o fracionamento estão zerados ou negativos.\rInforme algum valor válido para continuar.");
// A quantity, or the balance it would make, beyond what the columns hold.
const QString AcimaDoLimite = QStringLiteral("Quantidade de coleiras acima do limite permitido.");
} // namespace mensagem

namespace {

const char *const kColunasProntas[] = {"qt_coleira_pequena_pronta", "qt_coleira_media_pronta", "qt_coleira_grande_pronta"};
const char *const kLetras[] = {"P", "M", "G"};

QString col(int t) { return QString::fromLatin1(kColunasProntas[t]); }

// "Quantidade de coleiras pequenas insuficiente para " + what.
QString insuficiente(int t, const QString &para)
{
    static const char *const nomes[] = {"pequenas", "média", "grande"};
    return QStringLiteral("Quantidade de coleiras ") + QString::fromUtf8(nomes[t]) + QStringLiteral(" insuficiente para ")
        + para;
}

QString perdaAcimaDoSaldo(int t, int)
{
    static const char *const nomes[] = {"pequena", "média", "grande"};
    return QStringLiteral("A quantidade de coleira ") + QString::fromUtf8(nomes[t])
        + QStringLiteral(" disponível é menor que a perda informada.\rOperação não pode ser concluída.");
}

QString devolucaoAcimaDoSaldo(int t, int disponivel)
{
    switch (t) {
    case Pequena:
        return QStringLiteral("A quantidade de coleira pequena disponível é maior que a devolução.\rVocê pode fazer a "
                              "devolução de ")
            + QString::number(disponivel) + QStringLiteral(" e depois fazer um ajusta do restante.");
    case Media:
        return QStringLiteral("A quantidade de coleira nédia disponível é maior que a devolução.\rVocê pode fazer a "
                              "devolução de ")
            + QString::number(disponivel) + QStringLiteral(" coleiras e depois fazer um ajusta do restante.");
    default:
        return QStringLiteral("A quantidade de coleira grande disponível é maior que a devolução.\rVocê pode fazer a "
                              "devolução de ")
            + QString::number(disponivel) + QStringLiteral(" coleiras e depois fazer um ajusta do restante.");
    }
}

QString doacaoAcimaDoEstoque(int t, int)
{
    static const char *const nomes[] = {"pequena", "média", "grande"};
    return QStringLiteral("A quantidade de coleiras ") + QString::fromUtf8(nomes[t])
        + QStringLiteral(" não pode ultrapassar a quantidade disponível.");
}

int primeiroPositivo(const Coleiras &q)
{
    for (int t = 0; t < 3; ++t)
        if (q[t] > 0)
            return t;
    return -1;
}

Coleiras lerColeiras(const db::Query &q, const QString &prefixo = {})
{
    Coleiras c;
    for (int t = 0; t < 3; ++t)
        c[t] = q.value(prefixo + col(t)).toInt();
    return c;
}

} // namespace

// --- Small types --------------------------------------------------------------

Coleiras Coleiras::umaDe(const QString &tamanho)
{
    Coleiras c;
    const int t = tamanhoDe(tamanho);
    if (t >= 0)
        c[t] = 1;
    return c;
}

int tamanhoDe(const QString &tamanhoColeira)
{
    const QString s = tamanhoColeira.trimmed().toUpper();
    for (int t = 0; t < 3; ++t)
        if (s == QLatin1String(kLetras[t]))
            return t;
    return -1;
}

QString mensagem::semColeiras(int tamanho, int disponivel)
{
    switch (tamanho) {
    case Pequena:
        return QStringLiteral("Não tem coleiras pequenas suficiente para realizar esta operação. ");
    case Media:
        return QStringLiteral("Não tem coleiras média suficiente.\rInforme um valor igual ou inferior à ")
            + QString::number(disponivel);
    default:
        return QStringLiteral("Não tem coleiras grande suficiente.\rInforme um valor igual ou inferior à ")
            + QString::number(disponivel);
    }
}

Recusa::Recusa(const QString &texto, int tamanho)
    : std::runtime_error(texto.toStdString()), m_texto(texto), m_tamanho(tamanho)
{
}

// --- The ledger ---------------------------------------------------------------

struct CollarLedger::Lancamento {
    QString operacao;
    QVariant cdauxsan;          // null for district movements
    Coleiras bruto;
    Coleiras pronto;
    QVariant idLote;
    QVariant idDistribuicao;
    QVariant observacao;
    QVariant destino;
    QVariant dataOperacao;      // a day (stored at 00:00), or null
    bool dataDoServidor = false; // dataOperacao from the server clock
};

CollarLedger::CollarLedger(const QSqlDatabase &db, int nridedis, int usuario)
    : m_db(db), m_nridedis(nridedis), m_usuario(usuario)
{
}

CollarLedger CollarLedger::doContexto(const QSqlDatabase &db)
{
    return CollarLedger(db, shell::ctx::nridedis(), shell::ctx::cdauxsan());
}

template <typename F> auto CollarLedger::emMovimento(F &&f) const
{
    if (db::Transaction::isOpenOn(m_db.connectionName())) {
        // Inside the caller's transaction: a refusal undoes this movement only.
        return db::Transaction::nested(m_db, std::forward<F>(f));
    }
    // A movement of its own runs again whole when it met another desktop.
    return db::save(m_db, "CollarLedger::doContexto", std::forward<F>(f), db::Reads::LockedCommitted);
}

namespace {
// Reads a balance row: the district's stock (no team, "ATIVO") or a team's
// (of any status). `travar`: locked until the transaction ends, so that what
// is read is what gets changed.
std::optional<Saldo> lerSaldo(const QSqlDatabase &banco, int nridedis, bool equipe, int codigo, bool travar = true)
{
    const QString onde = equipe ? QStringLiteral(" WHERE nridedis = :d AND cdauxsan = :e")
                                : QStringLiteral(" WHERE nridedis = :d AND cdauxsan IS NULL AND status_registro = :ativo");
    db::Query q(banco, QStringLiteral("SELECT id_coleira_saldo, qt_coleira_pequena_pronta, qt_coleira_media_pronta, "
                                     "qt_coleira_grande_pronta FROM coleira_saldo")
                          + onde + QStringLiteral(" ORDER BY id_coleira_saldo LIMIT 1")
                          + (travar ? db::forUpdate(banco) : QString()));
    q.bind(QStringLiteral("d"), nridedis);
    if (equipe)
        q.bind(QStringLiteral("e"), codigo);
    else
        q.bind(QStringLiteral("ativo"), kAtivo);
    q.exec();
    if (!q.next())
        return std::nullopt;
    return Saldo{q.value(0).toLongLong(), lerColeiras(q)};
}

} // namespace

std::optional<Saldo> CollarLedger::saldoDistrito() const
{
    return lerSaldo(m_db, m_nridedis, false, 0, false);
}

std::optional<Saldo> CollarLedger::saldoEquipe(int equipe) const
{
    return lerSaldo(m_db, m_nridedis, true, equipe, false);
}

qint64 CollarLedger::lancar(const Lancamento &l) const
{
    // A typed day that names no day is refused, never booked without a date.
    if (!l.dataDoServidor && !l.dataOperacao.isNull() && !l.dataOperacao.toDate().isValid())
        throw Recusa(sys::invalidDateMessage());
    const db::Dialect d = db::Dialect::of(m_db);
    const QString data = l.dataDoServidor ? d.now() : QStringLiteral(":dataOperacao");
    return db::insertWithNextKey(
        m_db, QStringLiteral("coleira_transacoes"), QStringLiteral("id_coleira_transacoes"), {}, {}, [&](qint64 key) {
            db::Query q(m_db, QStringLiteral(
                "INSERT INTO coleira_transacoes (id_coleira_transacoes, nridedis, cdauxsan, qt_coleira_pequena, "
                "qt_coleira_media, qt_coleira_grande, qt_coleira_pequena_pronta, qt_coleira_media_pronta, "
                "qt_coleira_grande_pronta, operacao, status_registro, id_coleira_lote, nridedis_anterior, inseridoPor, "
                "InseridoEm, id_coleira_saldo, Id_Coleira_Distrito, observacao, nridedis_destino, dataOperacao) VALUES "
                "(:id, :d, :equipe, :bp, :bm, :bg, :p, :m, :g, :operacao, :ativo, :lote, :d, :usuario, %1, NULL, "
                ":distribuicao, :observacao, :destino, %2)").arg(d.now(), data));
            q.bind(QStringLiteral("id"), key)
                .bind(QStringLiteral("d"), m_nridedis)
                .bind(QStringLiteral("equipe"), l.cdauxsan)
                .bind(QStringLiteral("bp"), l.bruto.p)
                .bind(QStringLiteral("bm"), l.bruto.m)
                .bind(QStringLiteral("bg"), l.bruto.g)
                .bind(QStringLiteral("p"), l.pronto.p)
                .bind(QStringLiteral("m"), l.pronto.m)
                .bind(QStringLiteral("g"), l.pronto.g)
                .bind(QStringLiteral("operacao"), l.operacao)
                .bind(QStringLiteral("ativo"), kAtivo)
                .bind(QStringLiteral("lote"), l.idLote)
                .bind(QStringLiteral("usuario"), m_usuario)
                .bind(QStringLiteral("distribuicao"), l.idDistribuicao)
                .bind(QStringLiteral("observacao"), l.observacao)
                .bind(QStringLiteral("destino"), l.destino);
            if (!l.dataDoServidor) {
                const QDate dia = l.dataOperacao.toDate();
                q.bind(QStringLiteral("dataOperacao"),
                       dia.isValid() ? QVariant(QDateTime(dia, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime)));
            }
            q.exec();
        });
}

namespace {

// Refuses a code that is no user of the district.
void checarEquipe(const QSqlDatabase &banco, int nridedis, int equipe)
{
    if (db::scalar(banco, QStringLiteral("SELECT count(*) FROM qe701006 WHERE nridedis = :d AND cdauxsan = :e"),
                   {{QStringLiteral("d"), nridedis}, {QStringLiteral("e"), equipe}})
            .toInt()
        == 0)
        throw Recusa(mensagem::CodigoNaoEncontrado);
}

// A new balance row of the district (no team) or of a team, holding q. Only
// a team row, made by a release, records who made it and when; the stock row
// made by a receipt carries no author.
void criarSaldo(const QSqlDatabase &banco, int nridedis, int usuario, const QVariant &equipe, const Coleiras &q)
{
    const bool daEquipe = !equipe.isNull();
    db::insertWithNextKey(banco, QStringLiteral("coleira_saldo"), QStringLiteral("id_coleira_saldo"), {}, {},
                          [&](qint64 key) {
                              db::execute(banco,
                                          QStringLiteral("INSERT INTO coleira_saldo (id_coleira_saldo, nridedis, cdauxsan, "
                                                         "qt_coleira_pequena_pronta, qt_coleira_media_pronta, "
                                                         "qt_coleira_grande_pronta, status_registro, inseridoPor, inseridoEm) "
                                                         "VALUES (:id, :d, :e, :p, :m, :g, :ativo, :u, %1)")
                                              .arg(daEquipe ? db::Dialect::of(banco).now() : QStringLiteral("NULL")),
                                          {{QStringLiteral("id"), key}, {QStringLiteral("d"), nridedis},
                                           {QStringLiteral("e"), equipe}, {QStringLiteral("p"), q.p},
                                           {QStringLiteral("m"), q.m}, {QStringLiteral("g"), q.g},
                                           {QStringLiteral("ativo"), kAtivo},
                                           {QStringLiteral("u"), daEquipe ? QVariant(usuario) : QVariant(QMetaType(QMetaType::Int))}});
                          });
}

} // namespace

bool CollarLedger::mover(bool equipe, int codigo, const Coleiras &delta,
                         const std::function<QString(int, int)> &falta) const
{
    // The row is locked before it is read: what is checked is what changes,
    // whatever another desktop did since the form read it.
    const std::optional<Saldo> s = lerSaldo(m_db, m_nridedis, equipe, codigo);
    if (!s)
        return false;
    for (int t = 0; t < 3; ++t) {
        const qint64 novo = qint64(s->q[t]) + delta[t];
        if (falta && delta[t] < 0 && novo < 0)
            throw Recusa(falta(t, s->q[t]), t);
        if (novo > std::numeric_limits<qint32>::max())
            throw Recusa(mensagem::AcimaDoLimite, t);
    }
    QString sql = QStringLiteral("UPDATE coleira_saldo SET ");
    QVariantMap v{{QStringLiteral("id"), s->id}};
    QHash<QString, QString> colunaDe;
    for (int t = 0; t < 3; ++t) {
        if (t)
            sql += QStringLiteral(", ");
        sql += QStringLiteral("%1 = coalesce(%1, 0) + :q%2").arg(col(t)).arg(t);
        v.insert(QStringLiteral("q%1").arg(t), delta[t]);
        // A change of the column is held to the column's own range.
        colunaDe.insert(QStringLiteral("q%1").arg(t), col(t));
    }
    db::Query q(m_db, sql + QStringLiteral(" WHERE id_coleira_saldo = :id"));
    q.writes(QStringLiteral("coleira_saldo"), colunaDe).bind(v).exec();
    return true;
}

void CollarLedger::inativar(qint64 id, const QString &operacao, const QString &observacao) const
{
    // Only a row still "ATIVO" turns "INATIVO": a second undo finds nothing.
    db::Query q(m_db, QStringLiteral("UPDATE coleira_transacoes SET status_registro = :inativo, modificadoPor = :usuario, "
                                     "modificadoEM = %1, observacao = :observacao WHERE id_coleira_transacoes = :id "
                                     "AND nridedis = :d AND operacao = :operacao AND status_registro = :ativo")
                          .arg(db::Dialect::of(m_db).now()));
    q.bind(QStringLiteral("inativo"), kInativo)
        .bind(QStringLiteral("usuario"), m_usuario)
        .bind(QStringLiteral("observacao"), observacao)
        .bind(QStringLiteral("id"), id)
        .bind(QStringLiteral("d"), m_nridedis)
        .bind(QStringLiteral("operacao"), operacao)
        .bind(QStringLiteral("ativo"), kAtivo)
        .exec();
    if (q.numRowsAffected() <= 0)
        throw Recusa(mensagem::RegistroNaoEncontrado);
}

namespace {
// The kind and ready quantities of a live ledger row of the district.
struct Linha {
    QString operacao;
    QVariant cdauxsan;
    Coleiras bruto;
    Coleiras pronto;
    QVariant destino;
};

std::optional<Linha> linhaAtiva(const QSqlDatabase &db, qint64 id, const QString &filtro, const QVariantMap &valores)
{
    db::Query q(db, QStringLiteral("SELECT operacao, cdauxsan, qt_coleira_pequena, qt_coleira_media, qt_coleira_grande, "
                                   "qt_coleira_pequena_pronta, qt_coleira_media_pronta, qt_coleira_grande_pronta, "
                                   "nridedis_destino FROM coleira_transacoes WHERE id_coleira_transacoes = :id "
                                   "AND status_registro = :ativo AND ")
                        + filtro);
    q.bind(valores).bind(QStringLiteral("id"), id).bind(QStringLiteral("ativo"), kAtivo).exec();
    if (!q.next())
        return std::nullopt;
    Linha l;
    l.operacao = q.value(0).toString().trimmed();
    l.cdauxsan = q.value(1);
    l.bruto = {q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()};
    l.pronto = {q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt()};
    l.destino = q.value(8);
    return l;
}
} // namespace

// --- District movements ---------------------------------------------------------

namespace {
// Quantities typed for a movement: none negative.
void checarQuantidades(const Coleiras &q)
{
    for (int t = 0; t < 3; ++t)
        if (q[t] < 0)
            throw Recusa(mensagem::NumeroNegativo, t);
}
} // namespace

qint64 CollarLedger::receberLote(qint64 idColeiraDistrito)
{
    return emMovimento([&] {
        db::Query r(m_db, QStringLiteral("SELECT cd.Quantidade_Coleira, l.id_coleira_lote FROM Coleira_Distrito cd "
                                         "JOIN Coleira_Lote_Coleira_Distrito l ON l.Id_Coleira_Distrito = cd.Id_Coleira_Distrito "
                                         "WHERE cd.Id_Coleira_Distrito = :id AND cd.CodDistrito = :d"));
        r.bind(QStringLiteral("id"), idColeiraDistrito).bind(QStringLiteral("d"), m_nridedis).exec();
        if (!r.next())
            throw Recusa(mensagem::RegistroNaoEncontrado);
        const int quantidade = r.value(0).toInt();
        const QVariant lote = r.value(1);
        if (quantidade < 0)
            throw Recusa(mensagem::NumeroNegativo, Grande);
        // The stock first (the district's first receipt creates its row),
        // then the distribution, then the ledger: the order of every movement.
        if (!mover(false, 0, {0, 0, quantidade}, mensagem::semColeiras))
            criarSaldo(m_db, m_nridedis, m_usuario, {}, {0, 0, quantidade});
        db::Query u(m_db, QStringLiteral("UPDATE Coleira_Distrito SET confirma_recebimento_distrito = 'SIM' "
                                         "WHERE Id_Coleira_Distrito = :id AND CodDistrito = :d AND Status_Registro = :ativo "
                                         "AND confirma_recebimento_distrito IS NULL"));
        u.bind(QStringLiteral("id"), idColeiraDistrito).bind(QStringLiteral("d"), m_nridedis).bind(QStringLiteral("ativo"), kAtivo).exec();
        if (u.numRowsAffected() <= 0)
            throw Recusa(mensagem::RegistroNaoEncontrado);
        Lancamento l;
        l.operacao = operacao::RecebimentoLote;
        l.bruto = {0, 0, quantidade};
        l.pronto = {0, 0, quantidade};
        l.idLote = lote;
        l.idDistribuicao = idColeiraDistrito;
        return lancar(l);
    });
}

qint64 CollarLedger::fracionar(const Coleiras &cortadas, const Coleiras &produzidas)
{
    const qint64 tomadasTotal = qint64(cortadas.p) + cortadas.m + cortadas.g;
    for (int t = 0; t < 3; ++t)
        if (cortadas[t] < 0 || produzidas[t] < 0)
            throw Recusa(mensagem::FracionamentoZerado, t);
    if (produzidas.zerado() || tomadasTotal <= 0)
        throw Recusa(mensagem::FracionamentoZerado, Grande);
    if (tomadasTotal > std::numeric_limits<qint32>::max())
        throw Recusa(mensagem::AcimaDoLimite, Grande);
    const int tomadas = int(tomadasTotal);
    return emMovimento([&] {
        const auto falta = [](int, int) { return QStringLiteral("Não tem coleiras grande suficiente."); };
        // Every large collar taken, the kept ones too, must be in the stock.
        const std::optional<Saldo> estoque = lerSaldo(m_db, m_nridedis, false, 0);
        if (!estoque || estoque->q.g < tomadas)
            throw Recusa(falta(Grande, 0), Grande);
        if (!mover(false, 0, {produzidas.p, produzidas.m, produzidas.g - tomadas}, falta))
            throw Recusa(falta(Grande, 0), Grande);
        Lancamento l;
        l.operacao = operacao::Fracionou;
        l.bruto = cortadas;
        l.pronto = produzidas;
        return lancar(l);
    });
}

void CollarLedger::desfazerFracionamento(qint64 id)
{
    emMovimento([&] {
        const auto linha = linhaAtiva(m_db, id, QStringLiteral("nridedis = :d AND operacao = :op"),
                                      {{QStringLiteral("d"), m_nridedis}, {QStringLiteral("op"), operacao::Fracionou}});
        if (!linha)
            throw Recusa(mensagem::RegistroNaoEncontrado);
        const Coleiras &pr = linha->pronto;
        const int tomadas = linha->bruto.p + linha->bruto.m + linha->bruto.g;
        const auto falta = [](int t, int) { return insuficiente(t, QStringLiteral("desfazer o fracionamento.")); };
        if (!mover(false, 0, {-pr.p, -pr.m, tomadas - pr.g}, falta))
            throw Recusa(mensagem::DistritoSemEstoque);
        inativar(id, operacao::Fracionou, QStringLiteral("Fracionamento excluído pelo usuário."));
    });
}

qint64 CollarLedger::doar(int distritoDestino, const Coleiras &q)
{
    if (distritoDestino == m_nridedis)
        throw Recusa(QStringLiteral("O distrito de origem não pode ser o mesmo de destino."));
    checarQuantidades(q);
    if (q.zerado())
        throw Recusa(mensagem::DoacaoZerada, Pequena);
    return emMovimento([&] {
        if (!mover(false, 0, q.negado(), doacaoAcimaDoEstoque)) {
            const int t = primeiroPositivo(q);
            throw Recusa(doacaoAcimaDoEstoque(t < 0 ? Pequena : t, 0), t);
        }
        Lancamento l;
        l.operacao = operacao::TranferenciaDistrito;
        l.pronto = q.negado();
        l.destino = distritoDestino;
        l.dataDoServidor = true;
        return lancar(l);
    });
}

qint64 CollarLedger::receberDoacao(qint64 idDoacao)
{
    return emMovimento([&] {
        const auto linha = linhaAtiva(m_db, idDoacao, QStringLiteral("operacao = :op AND nridedis_destino = :d"),
                                      {{QStringLiteral("d"), m_nridedis}, {QStringLiteral("op"), operacao::TranferenciaDistrito}});
        if (!linha)
            throw Recusa(mensagem::RegistroNaoEncontrado);
        const Coleiras q = linha->pronto.absoluto();
        // A district that never received collars gets its stock row here
        // rather than losing the donation.
        if (!mover(false, 0, q, mensagem::semColeiras))
            criarSaldo(m_db, m_nridedis, m_usuario, {}, q);
        db::Query u(m_db, QStringLiteral("UPDATE coleira_transacoes SET status_registro = :inativo, modificadoEM = %1, "
                                         "modificadoPor = :usuario, confirma_recebimento_distrito = 'SIM' "
                                         "WHERE id_coleira_transacoes = :id AND status_registro = :ativo")
                              .arg(db::Dialect::of(m_db).now()));
        u.bind(QStringLiteral("inativo"), kInativo)
            .bind(QStringLiteral("usuario"), m_usuario)
            .bind(QStringLiteral("id"), idDoacao)
            .bind(QStringLiteral("ativo"), kAtivo)
            .exec();
        // Another desktop of the district confirmed it first.
        if (u.numRowsAffected() <= 0)
            throw Recusa(mensagem::RegistroNaoEncontrado);
        Lancamento l;
        l.operacao = operacao::TranferenciaDistritoRecebimento;
        l.pronto = q;
        l.destino = m_nridedis;
        l.dataDoServidor = true;
        return lancar(l);
    });
}

// --- Team movements -----------------------------------------------------------------

qint64 CollarLedger::liberar(int equipe, const Coleiras &q, const QDate &data)
{
    if (q.zerado() || q.p < 0 || q.m < 0 || q.g < 0)
        throw Recusa(QStringLiteral("Quantidades de coleiras zeradas."), Pequena);
    return emMovimento([&] {
        // A balance row only for a team of the district.
        checarEquipe(m_db, m_nridedis, equipe);
        // The stock is checked again here: another desktop may have moved it
        // since the form read it.
        if (!mover(false, 0, q.negado(), mensagem::semColeiras)) {
            const int t = primeiroPositivo(q);
            throw Recusa(mensagem::semColeiras(t, 0), t);
        }
        if (!mover(true, equipe, q, mensagem::semColeiras))
            criarSaldo(m_db, m_nridedis, m_usuario, equipe, q);
        Lancamento l;
        l.operacao = operacao::LiberaParaEquipe;
        l.cdauxsan = equipe;
        l.pronto = q;
        l.dataOperacao = data;
        return lancar(l);
    });
}

QPair<qint64, qint64> CollarLedger::perdaDevolucao(int equipe, const Coleiras &perda, const QDate &dataPerda,
                                                   const Coleiras &devolucao, const QDate &dataDevolucao)
{
    for (int t = 0; t < 3; ++t)
        if (perda[t] < 0 || devolucao[t] < 0)
            throw Recusa(QStringLiteral("Não é permitido registrar perda ou devolução com valores negativos.\rA operação "
                                        "não pode ser realizada."),
                         Pequena);
    if (perda.zerado() && devolucao.zerado())
        throw Recusa(QStringLiteral("Pelo menos um valor maior que zero é preciso ser informado entre perda de devolução "
                                    "para proseguir.\rA operação não pode ser realizada."),
                     Pequena);
    return emMovimento([&] {
        // A code without a balance row holds 0, 0, 0: its loss or return is
        // refused by the checks of the balance below.
        // The locks in the order of every movement: the district's stock
        // (which a return raises), then the team's row.
        const bool temEstoque = devolucao.zerado() || lerSaldo(m_db, m_nridedis, false, 0).has_value();
        // A field bulletin may have left a size below zero: only a size that
        // this save lowers is checked, so such a size stops no movement of
        // the others.
        const Coleiras saldo = lerSaldo(m_db, m_nridedis, true, equipe).value_or(Saldo{}).q;
        for (int t = 0; t < 3; ++t)
            if (perda[t] > 0 && perda[t] > saldo[t])
                throw Recusa(perdaAcimaDoSaldo(t, saldo[t]), t);
        // A return can only give back what the loss of the same save leaves.
        const Coleiras resta = saldo - perda;
        for (int t = 0; t < 3; ++t)
            if (devolucao[t] > 0 && devolucao[t] > resta[t])
                throw Recusa(devolucaoAcimaDoSaldo(t, resta[t]), t);
        if (!temEstoque)
            throw Recusa(mensagem::DistritoSemEstoque);
        if (!devolucao.zerado())
            mover(false, 0, devolucao, mensagem::semColeiras);
        if (!mover(true, equipe, (perda + devolucao).negado(), perdaAcimaDoSaldo)) {
            const int t = primeiroPositivo(perda + devolucao);
            throw Recusa(perdaAcimaDoSaldo(t, 0), t);
        }
        QPair<qint64, qint64> ids{0, 0};
        if (!perda.zerado()) {
            Lancamento l;
            l.operacao = operacao::Perda;
            l.cdauxsan = equipe;
            l.pronto = perda.negado();
            l.dataOperacao = dataPerda;
            ids.first = lancar(l);
        }
        if (!devolucao.zerado()) {
            Lancamento l;
            l.operacao = operacao::Devolucao;
            l.cdauxsan = equipe;
            l.pronto = devolucao.negado();
            l.dataOperacao = dataDevolucao;
            ids.second = lancar(l);
        }
        return ids;
    });
}

void CollarLedger::checarAjuste(int equipe, const Coleiras &q) const
{
    if (!saldoDistrito())
        throw Recusa(mensagem::DistritoSemEstoque);
    // An adjustment of a team without a balance row would be booked with no
    // balance to change, and no undo could reverse it.
    const std::optional<Saldo> s = saldoEquipe(equipe);
    if (!s)
        throw Recusa(mensagem::EquipeSemSaldo);
    // Only a size the adjustment lowers must stay at or above zero: a size a
    // field bulletin left below zero may be raised, or left as it is.
    for (int t = 0; t < 3; ++t) {
        const qint64 novo = qint64(s->q[t]) + q[t];
        if (q[t] < 0 && novo < 0)
            throw Recusa(mensagem::semColeiras(t, s->q[t]), t);
        if (novo > std::numeric_limits<qint32>::max())
            throw Recusa(mensagem::AcimaDoLimite, t);
    }
}

qint64 CollarLedger::ajustar(int equipe, const Coleiras &q, const QString &justificativa, const QDate &data)
{
    return emMovimento([&] {
        checarAjuste(equipe, q);
        if (!mover(true, equipe, q, mensagem::semColeiras))
            throw Recusa(mensagem::EquipeSemSaldo);
        Lancamento l;
        l.operacao = operacao::Ajuste;
        l.cdauxsan = equipe;
        l.pronto = q;
        l.dataOperacao = data;
        l.observacao = justificativa.trimmed().isEmpty() ? QStringLiteral("*") : justificativa;
        return lancar(l);
    });
}

void CollarLedger::desfazerLiberacao(qint64 id)
{
    emMovimento([&] {
        const auto linha = linhaAtiva(m_db, id, QStringLiteral("nridedis = :d AND operacao = :op"),
                                      {{QStringLiteral("d"), m_nridedis}, {QStringLiteral("op"), operacao::LiberaParaEquipe}});
        if (!linha)
            throw Recusa(mensagem::RegistroNaoEncontrado);
        const Coleiras q = linha->pronto;
        if (!mover(false, 0, q, mensagem::semColeiras))
            throw Recusa(mensagem::DistritoSemEstoque);
        // The team must still hold what it was given.
        const auto falta = [](int t, int) { return insuficiente(t, QStringLiteral("desfazer a liberação.")); };
        if (!mover(true, linha->cdauxsan.toInt(), q.negado(), falta)) {
            const int t = primeiroPositivo(q);
            throw Recusa(falta(t, 0), t);
        }
        // Last, as in every movement; a second undo of the row finds it
        // closed here and rolls its balance changes back.
        inativar(id, operacao::LiberaParaEquipe, QStringLiteral("Desabilitando registro."));
    });
}

void CollarLedger::desfazerOperacao(qint64 id)
{
    emMovimento([&] {
        const auto linha = linhaAtiva(m_db, id, QStringLiteral("nridedis = :d AND operacao IN (:perda, :devolucao, :ajuste)"),
                                      {{QStringLiteral("d"), m_nridedis},
                                       {QStringLiteral("perda"), operacao::Perda},
                                       {QStringLiteral("devolucao"), operacao::Devolucao},
                                       {QStringLiteral("ajuste"), operacao::Ajuste}});
        if (!linha)
            throw Recusa(mensagem::RegistroNaoEncontrado);
        const int equipe = linha->cdauxsan.toInt();
        if (linha->operacao == operacao::Perda) {
            mover(true, equipe, linha->pronto.absoluto(), mensagem::semColeiras);
        } else if (linha->operacao == operacao::Devolucao) {
            const Coleiras q = linha->pronto.absoluto();
            const auto falta = [](int t, int) { return insuficiente(t, QStringLiteral("devolução.")); };
            if (!mover(false, 0, q.negado(), falta)) {
                const int t = primeiroPositivo(q);
                throw Recusa(falta(t, 0), t);
            }
            mover(true, equipe, q, mensagem::semColeiras);
        } else {
            // An adjustment is taken back with its sign: undoing a zeroing
            // gives the collars back.
            const Coleiras q = linha->pronto;
            const auto falta = [](int t, int) { return insuficiente(t, QStringLiteral("desfazer o ajuste.")); };
            if (!mover(true, equipe, q.negado(), falta)) {
                const int t = primeiroPositivo(q);
                throw Recusa(t < 0 ? mensagem::EquipeSemSaldo : falta(t, 0), t);
            }
        }
        inativar(id, linha->operacao, QStringLiteral("Desabilitando registro."));
    });
}

// --- Collars of the canine field activity --------------------------------------------

void CollarLedger::usoBoletim(int supervisor, int numboletim, const QString &numinca, const QString &tamanho)
{
    const int t = tamanhoDe(tamanho);
    if (t < 0)
        return;
    emMovimento([&] {
        // The collar is on the dog: the use is booked whatever the team's
        // balance says, which may then fall below zero until an adjustment
        // sets it right. A team without a balance row has nothing to lower;
        // the use is still recorded.
        mover(true, supervisor, Coleiras::umaDe(tamanho).negado(), {});
        Lancamento l;
        l.operacao = operacao::UsoBoletim + QString::number(numboletim);
        l.cdauxsan = supervisor;
        l.pronto = Coleiras::umaDe(tamanho);
        l.observacao = QStringLiteral("Inserção do boletim ") + QString::number(numboletim) + QStringLiteral(", inquérito ")
            + numinca + QStringLiteral(", uso de coleira ") + QString::fromLatin1(kLetras[t]);
        lancar(l);
    });
}

void CollarLedger::alteraBoletim(int supervisor, int numboletim, const QString &antigo, const QString &novo)
{
    const int ta = tamanhoDe(antigo);
    const int tn = tamanhoDe(novo);
    if (ta == tn)
        return; // the same collar, or none before and after
    emMovimento([&] {
        if (ta >= 0 && tn < 0) {
            if (!saldoEquipe(supervisor))
                throw Recusa(mensagem::EquipeSemSaldo);
        }
        // As for a use: the collar changed on the dog is booked as it is.
        mover(true, supervisor, Coleiras::umaDe(antigo) - Coleiras::umaDe(novo), {});
        Lancamento l;
        l.operacao = operacao::AlteraBoletim + QString::number(numboletim);
        l.cdauxsan = supervisor;
        l.pronto = Coleiras::umaDe(novo);
        l.observacao = QStringLiteral("Alteração de registro, mudou coleira para ") + novo.trimmed();
        lancar(l);
    });
}

bool CollarLedger::deletaAmostra(int supervisor, int numboletim, const QString &codamostra, const QString &tamanho)
{
    if (tamanhoDe(tamanho) < 0)
        return false;
    return emMovimento([&] {
        const Coleiras q = Coleiras::umaDe(tamanho);
        if (!mover(true, supervisor, q, mensagem::semColeiras))
            return false;
        Lancamento l;
        l.operacao = operacao::DeletaAmostra + QString::number(numboletim);
        l.cdauxsan = supervisor;
        l.pronto = q;
        l.observacao = QStringLiteral("Deletou uma amostra, boletim: %1,P:%2,M:%3,G:%4Amostra:%5")
                           .arg(numboletim)
                           .arg(q.p)
                           .arg(q.m)
                           .arg(q.g)
                           .arg(codamostra.trimmed());
        lancar(l);
        return true;
    });
}

void CollarLedger::deletaBoletim(int supervisor, int numboletim, const Coleiras &contagem)
{
    if (contagem.zerado())
        return;
    emMovimento([&] {
        mover(true, supervisor, contagem, mensagem::semColeiras);
        Lancamento l;
        l.operacao = operacao::DeletaBoletim + QString::number(numboletim);
        l.cdauxsan = supervisor;
        l.pronto = contagem;
        l.observacao = QStringLiteral("Deletou boletim: %1,P:%2,M:%3,G:%4")
                           .arg(numboletim)
                           .arg(contagem.p)
                           .arg(contagem.m)
                           .arg(contagem.g);
        lancar(l);
    });
}

} // namespace murva::collars
