/*
 * Computes the BCMRI figures per spraying agent. calcularBcmri builds one SQL statement for either
 * variant, adds up its rows per agent, reads the weights through PesosBcmri::ler, then sets the
 * weighted count and mean and sorts the list. agentesEscolhidos and mediaEquipe work on that list
 * afterwards without the database. Amounts stay whole hundredths, so that sums are exact and
 * rounding is left to centesimosDeTexto and divideCentesimos.
 */
#include "spraying/Bcmri.h"

#include "platform/db/Query.h"

#include <QMap>
#include <algorithm>
#include <stdexcept>

namespace murva::spraying {

std::optional<Centesimos> centesimosDeTexto(const QString &texto)
{
    // A weight is written with a decimal point, as the database reads a
    // number; a decimal comma makes it unreadable like any other text.
    QString t = texto.trimmed();
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negativo = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    const QStringList partes = t.split(QLatin1Char('.'));
    if (t.isEmpty() || partes.size() > 2)
        return std::nullopt;
    const QString inteira = partes.at(0);
    const QString fracao = partes.size() > 1 ? partes.at(1) : QString();
    if (inteira.isEmpty() && fracao.isEmpty())
        return std::nullopt;
    for (const QString &p : partes)
        for (QChar c : p)
            if (!c.isDigit())
                return std::nullopt;
    qint64 valor = inteira.isEmpty() ? 0 : inteira.toLongLong();
    // Padding makes the fraction two digits: "0.5" gives "500", cut to "50", so 50. The third
    // digit alone decides the rounding: "0.755" gives 75, then 76. The sign is put back last, so
    // halves move away from zero on both sides.
    valor = valor * 100 + (fracao + QStringLiteral("00")).left(2).toLongLong();
    if (fracao.size() > 2 && fracao.at(2) >= QLatin1Char('5'))
        ++valor;
    return negativo ? -valor : valor;
}

// Integer division truncates toward zero, so a remainder of at least half of b moves the quotient
// one step further out. 650 / 4 is 162 remainder 2, and 2 * 2 >= 4 gives 163; -650 / 4 gives -163.
// b must not be 0.
Centesimos divideCentesimos(Centesimos a, qint64 b)
{
    const qint64 q = a / b;
    const qint64 r = a % b;
    if (2 * std::llabs(r) >= std::llabs(b))
        return q + ((a < 0) != (b < 0) ? -1 : 1);
    return q;
}

// The fraction is padded to two digits first, so that 5 becomes "0,05"; then one trailing zero is
// dropped, so 250 gives "2,5". The sign is taken off beforehand because -50 / 100 is 0 and would
// lose it.
QString textoCentesimos(Centesimos valor)
{
    const bool negativo = valor < 0;
    const qint64 v = std::llabs(valor);
    QString t = QString::number(v / 100);
    const qint64 c = v % 100;
    if (c != 0) {
        QString f = QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
        if (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        t += QLatin1Char(',') + f;
    }
    return negativo ? QLatin1Char('-') + t : t;
}

// A parameter without a row stays nullopt, which calcularBcmri takes as no weighted figures,
// whereas a row with unreadable text throws.
PesosBcmri PesosBcmri::ler(const QSqlDatabase &db)
{
    PesosBcmri p;
    db::Query q(db, QStringLiteral("SELECT nome_parametro, valor_parametro FROM parametro "
                                   "WHERE nome_parametro IN ('intra', 'peri', 'periIntra')"));
    q.exec();
    while (q.next()) {
        const QString nome = q.value(0).toString().trimmed();
        const auto valor = centesimosDeTexto(q.value(1).toString());
        if (!valor)
            throw std::runtime_error(QStringLiteral("O parâmetro %1 não é um número: %2")
                                         .arg(nome, q.value(1).toString())
                                         .toStdString());
        if (nome == QLatin1String("intra"))
            p.intra = valor;
        else if (nome == QLatin1String("peri"))
            p.peri = valor;
        else if (nome == QLatin1String("periIntra"))
            p.periIntra = valor;
    }
    return p;
}

QString LinhaBcmri::item() const
{
    return (codigo.isNull() ? QString() : codigo.toString()) + QStringLiteral(" - ") + nome;
}

std::optional<int> distritoBcmri(const QString &texto)
{
    bool ok = false;
    const int codigo = texto.trimmed().left(4).trimmed().toInt(&ok);
    return ok ? std::optional<int>(codigo) : std::nullopt;
}

QList<LinhaBcmri> calcularBcmri(const QSqlDatabase &db, const ParametrosBcmri &p)
{
    const bool pesquisa = p.variante == VarianteBcmri::Pesquisa;
    const QString dias = pesquisa
        ? QStringLiteral("count(DISTINCT bol.datborr)")
        : QStringLiteral("count(DISTINCT CASE WHEN imov.uniborr IN (0, 1, 2) AND imov.motirec NOT IN (0, 1) "
                         "THEN bol.datborr END)");
    // Incident 1 is singled out in opposite ways by the two variants.
    const QString incidente = pesquisa
        ? QStringLiteral("(bol.id_intercorrencia = 1 OR bol.id_intercorrencia IS NULL)")
        : QStringLiteral("(bol.id_intercorrencia <> 1 OR bol.id_intercorrencia IS NULL)");
    QVariantMap valores{{QStringLiteral("pDistrito"), p.distrito}};
    QString filtros;
    FiltroBorrifacao periodo;
    // Filters given with the dialog variant are ignored. The copy lets the period of p replace the
    // filter's own without touching the caller's object.
    const FiltroBorrifacao *f = p.filtro && pesquisa ? p.filtro : &periodo;
    FiltroBorrifacao comPeriodo = *f;
    comPeriodo.inicio = p.inicio;
    comPeriodo.fim = p.fim;
    QString erro;
    filtros = comPeriodo.where({QStringLiteral("imov"), QStringLiteral("bol")}, &valores, {}, &erro);
    if (!erro.isEmpty())
        throw std::runtime_error(erro.toStdString());

    const QString sql = QStringLiteral(
        "SELECT usu.BM AS bm, bol.agesani AS agesani, upper(usu.nmauxsan) AS nome, %1 AS dias, count(*) AS total, "
        "sum(CASE WHEN imov.uniborr = 0 THEN 1 ELSE 0 END) AS intra, "
        "sum(CASE WHEN imov.uniborr = 1 THEN 1 ELSE 0 END) AS peri, "
        "sum(CASE WHEN imov.uniborr = 2 THEN 1 ELSE 0 END) AS periintra, "
        "sum(CASE WHEN imov.motirec = 0 THEN 1 ELSE 0 END) AS fechada, "
        "sum(CASE WHEN imov.motirec = 1 THEN 1 ELSE 0 END) AS recusada, "
        "sum(CASE WHEN imov.motirec IS NULL AND imov.uniborr IN (0, 1, 2) THEN 1 ELSE 0 END) AS nenhuma "
        "FROM qe701052 imov "
        "JOIN qe701051 bol ON bol.num_idto_oper = imov.num_idto_oper AND bol.nridedis = imov.nridedis "
        "AND bol.numbole = imov.numbole "
        "LEFT JOIN qe701006 usu ON usu.cdauxsan = bol.agesani AND usu.nridedis = bol.nridedis "
        "WHERE imov.nridedis = :pDistrito AND %2%3 "
        "GROUP BY imov.num_idto_oper, usu.BM, bol.agesani, usu.nmauxsan")
                            .arg(dias, incidente, filtros);
    db::Query q(db, sql);
    q.bind(valores).exec();

    // Days are counted within each operation and then added up.
    QMap<QString, LinhaBcmri> porAgente;
    QStringList ordem;
    while (q.next()) {
        const QVariant codigo = q.value(1);
        const QString bm = pesquisa ? db::trimmed(q.value(0)) : QString();
        const QString nome = db::trimmed(q.value(2));
        // The separator character keeps the parts apart, so that different agents do not run
        // together into one key, and a null code gets "-". In the dialog variant bm is empty, so
        // an agent's rows under different registration numbers merge.
        const QString chave = bm + QLatin1Char('\x1f') + (codigo.isNull() ? QStringLiteral("-") : codigo.toString())
            + QLatin1Char('\x1f') + nome;
        auto it = porAgente.find(chave);
        if (it == porAgente.end()) {
            LinhaBcmri l;
            l.bm = bm;
            l.codigo = codigo.isNull() ? QVariant() : QVariant(codigo.toLongLong());
            l.nome = nome;
            it = porAgente.insert(chave, l);
        }
        it->dias += q.value(3).toInt();
        it->visitados += q.value(4).toInt();
        it->intra += q.value(5).toInt();
        it->peri += q.value(6).toInt();
        it->periIntra += q.value(7).toInt();
        it->fechada += q.value(8).toInt();
        it->recusada += q.value(9).toInt();
        it->trabalhado += q.value(10).toInt();
    }

    const PesosBcmri pesos = PesosBcmri::ler(db);
    QList<LinhaBcmri> linhas = porAgente.values();
    for (LinhaBcmri &l : linhas) {
        // All three weights are needed. With 50, 50 and 100 hundredths and 3 houses inside, 2
        // outside and 4 both, the sum is 650; over 4 days the mean is 163, that is 1,63. An agent
        // without days gets a mean of 0, which avoids a division by zero.
        if (pesos.intra && pesos.peri && pesos.periIntra) {
            l.ponderado = *pesos.intra * l.intra + *pesos.peri * l.peri + *pesos.periIntra * l.periIntra;
            l.media = l.dias > 0 ? divideCentesimos(*l.ponderado, l.dias) : 0;
        }
    }
    std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaBcmri &a, const LinhaBcmri &b) {
        // A null code compares as 0. Rows equal in name and code keep the map's key order, which
        // starts with bm.
        if (a.nome != b.nome)
            return a.nome < b.nome;
        return a.codigo.toLongLong() < b.codigo.toLongLong();
    });
    return linhas;
}

QList<LinhaBcmri> agentesEscolhidos(const QList<LinhaBcmri> &linhas, const QList<QVariant> &codigos)
{
    QList<LinhaBcmri> out;
    for (const LinhaBcmri &l : linhas) {
        bool escolhido = false;
        // Null is matched apart, since it converts to 0 and would otherwise equal a code 0.
        for (const QVariant &c : codigos)
            escolhido = escolhido || (c.isNull() ? l.codigo.isNull() : (!l.codigo.isNull() && c.toLongLong() == l.codigo.toLongLong()));
        if (escolhido)
            out.append(l);
    }
    return out;
}

// Divides total by total, so agents count by their days: 1000 hundredths over 2 days and 200 over
// 4 give 1200 / 6 = 200, not the 275 that averaging 500 and 50 would give.
std::optional<Centesimos> mediaEquipe(const QList<LinhaBcmri> &linhas)
{
    Centesimos ponderado = 0;
    qint64 dias = 0;
    for (const LinhaBcmri &l : linhas) {
        ponderado += l.ponderado.value_or(0);
        dias += l.dias;
    }
    if (dias == 0)
        return std::nullopt;
    return divideCentesimos(ponderado, dias);
}

} // namespace murva::spraying
