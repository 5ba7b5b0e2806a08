#include "territory/PesquisaXY.h"

#include <QHash>
#include <QSet>
#include "platform/db/Query.h"

#include <cstdlib>
#include <iterator>
#include <optional>

#include <algorithm>

namespace murva::territory {

ResultadoPesquisaXY::Desfecho ResultadoPesquisaXY::desfecho() const
{
    if (valCoodX.isNull() || valCoodY.isNull())
        return Desfecho::DistanciaExcessiva;
    return numImovLogrAprx.isNull() ? Desfecho::Exato : Desfecho::Aproximado;
}

QString ResultadoPesquisaXY::rotulo() const
{
    switch (desfecho()) {
    case Desfecho::Exato: return QStringLiteral("EXATO");
    case Desfecho::Aproximado: return QStringLiteral("APROXIMADO");
    case Desfecho::DistanciaExcessiva: break;
    }
    return QStringLiteral("DISTANCIA EXCESSIVA");
}

QString numImovTexto(int numero)
{
    if (numero < 0 || numero > 99999)
        return QStringLiteral("%1").arg(numero, 5, 10, QLatin1Char('0'));
    // Called for every address an export geocodes.
    QString t(5, Qt::Uninitialized);
    for (int i = 4; i >= 0; --i, numero /= 10)
        t[i] = QLatin1Char(char('0' + numero % 10));
    return t;
}

namespace {

// A geocoded house number of the street, as the table holds it.
using Imovel = ImovelXY;
static_assert(sizeof(Imovel) == 32, "a street's numbers are kept for the whole export");

Imovel imovel(const QString &texto, const QVariant &x, const QVariant &y)
{
    Imovel i;
    i.tamanho = quint8(qMin<qsizetype>(texto.size(), std::size(i.inicio)));
    std::copy_n(texto.utf16(), i.tamanho, i.inicio);
    const QStringView text = QStringView(texto).trimmed();
    bool numerado = false;
    i.numero = text.left(5).toInt(&numerado);
    i.numerado = numerado;
    i.simples = text.size() <= 5;
    i.x = x.toDouble();
    i.y = y.toDouble();
    return i;
}

// Whether the house number's text sorts before a window's bound.
bool antes(const Imovel &i, const QString &bound)
{
    return QStringView(i.inicio, i.tamanho).compare(bound) < 0;
}

// The window of house numbers read for a number: its text bounds.
QPair<QString, QString> janela(int numImovLogr, int distance)
{
    const int low = qMax(0, numImovLogr - distance);
    const int high = numImovLogr + distance;
    return {numImovTexto(low), high >= 99999 ? QStringLiteral("A") : numImovTexto(high + 1)};
}

// The rule itself, over the street's numbers inside the window in rising order.
template <typename It>
ResultadoPesquisaXY escolhe(It begin, It end, int numImovLogr, int distance)
{
    struct Candidate {
        int number;
        double x, y;
        bool plain; // the text is the bare number, without a letter after it
    };
    std::optional<Candidate> exact;
    std::optional<Candidate> near;
    for (It it = begin; it != end; ++it) {
        const Imovel &i = *it;
        if (!i.numerado)
            continue;
        const int number = i.numero;
        const Candidate c{number, i.x, i.y, i.simples != 0};
        if (number == numImovLogr) {
            if (!exact || (c.plain && !exact->plain))
                exact = c;
            continue;
        }
        if ((number - numImovLogr) % 2 != 0 || std::abs(number - numImovLogr) > distance)
            continue;
        const int d = std::abs(number - numImovLogr);
        const int best = near ? std::abs(near->number - numImovLogr) : distance + 1;
        // Equally near: the higher number wins; the rows come in rising order.
        if (d < best || (d == best && number > near->number)
            || (d == best && number == near->number && c.plain && !near->plain))
            near = c;
    }

    ResultadoPesquisaXY out;
    if (exact) {
        out.valCoodX = exact->x;
        out.valCoodY = exact->y;
        out.valAprx = 0;
    } else if (near) {
        out.valCoodX = near->x;
        out.valCoodY = near->y;
        out.numImovLogrAprx = near->number;
        out.valAprx = std::abs(near->number - numImovLogr);
    }
    return out;
}

} // namespace

ResultadoPesquisaXY pesquisaXY(const QSqlDatabase &padrao, int numLogr, int numImovLogr,
                               const PesquisaXYOptions &options)
{
    if (numImovLogr < 0)
        return {};
    const int distance = qMax(0, options.maxDistance);
    const auto [de, ate] = janela(numImovLogr, distance);

    // Only the stretch of the street inside the window is read: the
    // zero-padded text sorts as its number, so the key's index finds it.
    db::Query q(padrao, QStringLiteral("SELECT Num_Imov, Val_Cood_X, Val_Cood_Y FROM %1 "
                                       "WHERE Num_Logr = :logr AND Num_Imov >= :de AND Num_Imov < :ate "
                                       "AND Val_Cood_X IS NOT NULL AND Val_Cood_Y IS NOT NULL "
                                       "ORDER BY Num_Imov")
                            .arg(options.table));
    q.bind(QStringLiteral("logr"), numLogr).bind(QStringLiteral("de"), de).bind(QStringLiteral("ate"), ate).exec();
    QList<Imovel> imoveis;
    while (q.next())
        imoveis.append(imovel(q.value(0).toString(), q.value(1), q.value(2)));
    return escolhe(imoveis.cbegin(), imoveis.cend(), numImovLogr, distance);
}

QList<ResultadoPesquisaXY> pesquisaXY(const QSqlDatabase &padrao, const QList<QPair<int, int>> &enderecos,
                                      const PesquisaXYOptions &options, RuasLidas *lidas)
{
    const int distance = qMax(0, options.maxDistance);
    RuasLidas proprias;
    RuasLidas &porRua = lidas ? *lidas : proprias;
    // The streets asked for and not read yet, read whole a few hundred at a time.
    QList<int> ruas;
    QSet<int> pedidas;
    for (const auto &e : enderecos)
        if (e.second >= 0 && !porRua.contains(e.first) && !pedidas.contains(e.first)) {
            pedidas.insert(e.first);
            ruas.append(e.first);
        }
    for (qsizetype from = 0; from < ruas.size(); from += 300) {
        QStringList nomes;
        QVariantMap values;
        for (qsizetype i = from; i < qMin(ruas.size(), from + 300); ++i) {
            const QString n = QStringLiteral("r%1").arg(i - from);
            nomes << QLatin1Char(':') + n;
            values.insert(n, ruas.at(i));
        }
        db::Query q(padrao, QStringLiteral("SELECT Num_Logr, Num_Imov, Val_Cood_X, Val_Cood_Y FROM %1 "
                                           "WHERE Num_Logr IN (%2) "
                                           "AND Val_Cood_X IS NOT NULL AND Val_Cood_Y IS NOT NULL "
                                           "ORDER BY Num_Logr, Num_Imov")
                                .arg(options.table, nomes.join(QStringLiteral(", "))));
        q.bind(values).exec();
        QHash<int, QList<std::pair<QString, Imovel>>> lidas;
        while (q.next()) {
            const QString texto = q.value(1).toString();
            lidas[q.value(0).toInt()].append({texto, imovel(texto, q.value(2), q.value(3))});
        }
        // A street without numbers is read once too. Each street's numbers
        // are kept in their whole text's order here, whatever the server's
        // collation, so that a number's window is found by halving and
        // numbers with a letter after them come in the order the rule
        // meets them.
        for (qsizetype i = from; i < qMin(ruas.size(), from + 300); ++i) {
            QList<std::pair<QString, Imovel>> &lida = lidas[ruas.at(i)];
            std::stable_sort(lida.begin(), lida.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            QList<Imovel> &rua = porRua[ruas.at(i)];
            rua.reserve(lida.size());
            for (const auto &l : std::as_const(lida))
                rua.append(l.second);
        }
    }
    QList<ResultadoPesquisaXY> out;
    out.reserve(enderecos.size());
    for (const auto &e : enderecos) {
        if (e.second < 0) {
            out.append(ResultadoPesquisaXY{});
            continue;
        }
        const auto [de, ate] = janela(e.second, distance);
        const auto achada = porRua.constFind(e.first);
        if (achada == porRua.constEnd()) {
            out.append(ResultadoPesquisaXY{});
            continue;
        }
        const QList<Imovel> &rua = *achada;
        const auto inicio = std::lower_bound(rua.cbegin(), rua.cend(), de, antes);
        const auto fim = std::lower_bound(inicio, rua.cend(), ate, antes);
        out.append(escolhe(inicio, fim, e.second, distance));
    }
    return out;
}

} // namespace murva::territory
