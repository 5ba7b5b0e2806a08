#include "canine/Cota.h"

#include "canine/Protocolo.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/Format.h"

#include <QRegularExpression>

namespace murva::canine {

namespace {

// A description without its leading "code - ".
QString semCodigo(const QString &descricao)
{
    static const QRegularExpression prefixo(QStringLiteral("^\\s*\\d+\\s*-\\s*"));
    return descricao.trimmed().remove(prefixo);
}

void inserirLinha(const QSqlDatabase &db, int unidade, int numinca, int mes, int qt, int usuario, int transacao,
                  const QString &operacao, const QVariant &unidadeOperacao)
{
    const db::Dialect d = db::Dialect::of(db);
    db::insertWithNextKey(db, QStringLiteral("laboratorio_cota"), QStringLiteral("id_laboratorio_cota"), {}, {},
                          [&](qint64 key) {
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
    bloquearTabela(db, QStringLiteral("laboratorio_cota"));
    return int(db::nextKey(db, QStringLiteral("laboratorio_cota"), QStringLiteral("transacao")));
}

} // namespace

QStringList itensUnidades(const QSqlDatabase &db)
{
    db::Query q(db, QStringLiteral("select codLMV, Descricao from distrito order by CodDistrito"));
    q.exec();
    QStringList out;
    while (q.next())
        out << db::trimmed(q.value(0)) + QStringLiteral(" - ") + semCodigo(q.value(1).toString());
    return out;
}

int unidadeDoItem(const QString &item)
{
    return item.trimmed().section(QLatin1Char(' '), 0, 0).toInt();
}

QMap<int, QString> nomesUnidades(const QSqlDatabase &db)
{
    db::Query q(db, QStringLiteral("select codLMV, Descricao from distrito"));
    q.exec();
    QMap<int, QString> out;
    while (q.next()) {
        QString nome = semCodigo(q.value(1).toString());
        if (nome.startsWith(QStringLiteral("D. S. ")))
            nome = nome.mid(6);
        out.insert(db::trimmed(q.value(0)).toInt(), nome);
    }
    return out;
}

Movimento distribuirCota(const QSqlDatabase &db, int numinca, int mes, int quantidade, int usuario)
{
    Movimento m;
    db::Transaction t(db);
    m.transacao = proximaTransacao(db);
    m.saldo = saldoCota(db, kUnidadeLaboratorio, numinca, mes);
    if (m.saldo + quantidade < 0)
        return m;
    inserirLinha(db, kUnidadeLaboratorio, numinca, mes, quantidade, usuario, m.transacao,
                 quantidade < 1 ? QStringLiteral("DEBITO") : QStringLiteral("CREDITO"), QVariant());
    inserirLinha(db, kUnidadeGestao, numinca, mes, quantidade, usuario, m.transacao, QStringLiteral("DEBITO"), QVariant());
    t.commit();
    m.gravado = true;
    return m;
}

Movimento transferirCota(const QSqlDatabase &db, int numinca, int mes, int doador, int beneficiado, int quantidade,
                         int usuario)
{
    Movimento m;
    db::Transaction t(db);
    m.transacao = proximaTransacao(db);
    m.saldo = saldoCota(db, doador, numinca, mes);
    if (m.saldo < quantidade)
        return m;
    inserirLinha(db, beneficiado, numinca, mes, quantidade, usuario, m.transacao, QStringLiteral("CREDITO"), beneficiado);
    inserirLinha(db, doador, numinca, mes, -quantidade, usuario, m.transacao, QStringLiteral("DEBITO"), QVariant());
    t.commit();
    m.gravado = true;
    return m;
}

QStringList linhasMovimento(const QSqlDatabase &db, int unidade, int mes, int numinca, bool resumo, int *total)
{
    const QMap<int, QString> nomes = nomesUnidades(db);
    const auto nome = [&nomes](int u) { return nomes.value(u, QString::number(u)); };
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
    if (total)
        *total = soma;
    return out;
}

} // namespace murva::canine
