/*
 * Finds coordinates for a house by its street code and number, from the properties registered in
 * that street. localiza() checks its inputs, gets the street's list from imoveis() and looks for
 * the exact number before trying neighbours. imoveis() reads a street on first use and keeps it
 * sorted in m_ruas, and the neighbour search depends on that order.
 */
#include "spraying/GeocodificacaoBorrifacao.h"
#include "platform/ui/Application.h"

#include "platform/db/Dialect.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace murva::spraying {

GeocodificacaoBorrifacao::GeocodificacaoBorrifacao(const QSqlDatabase &db)
    : m_db(db)
    , m_tabela(db::Dialect::of(db).otherTable(db::Dialect::padraoDatabase(), QStringLiteral("LogradouroImovel")))
{
}

// The reference points into m_ruas, and reading another street may move its contents, so use it
// before the next call.
const QList<GeocodificacaoBorrifacao::Imovel> &GeocodificacaoBorrifacao::imoveis(qlonglong logradouro)
{
    auto it = m_ruas.constFind(logradouro);
    if (it != m_ruas.constEnd())
        return *it;
    db::Query q(m_db, QStringLiteral("SELECT Num_Imov, Val_Cood_X, Val_Cood_Y FROM ") + m_tabela
                          + QStringLiteral(" WHERE Num_Logr = :l"));
    q.bind(QStringLiteral("l"), logradouro).exec();
    QList<Imovel> lista;
    while (q.next()) {
        bool ok = false;
        // "00120A" is cut to "00120" and gives 120; "120 A" does not parse, and that property is
        // left out.
        const int numero = q.value(0).toString().left(5).trimmed().toInt(&ok);
        if (ok)
            lista.append({numero, q.value(1), q.value(2)});
    }
    // The walk needs the numbers' own order: "00120A" and "120" sort apart as text.
    std::stable_sort(lista.begin(), lista.end(), [](const Imovel &a, const Imovel &b) { return a.numero < b.numero; });
    // Reached only after a complete read, so a street whose read threw is tried again at the next
    // house.
    return *m_ruas.insert(logradouro, lista);
}

ResultadoGeocodificacao GeocodificacaoBorrifacao::localiza(const QVariant &codlogr, const QVariant &numende,
                                                           const QString &aproximacao)
{
    static const QString naoEncontrado = QStringLiteral("NÃO ENCONTRADO");
    bool okH = false, okS = false, okA = false;
    const int h = numende.toString().trimmed().toInt(&okH);
    const qlonglong s = codlogr.toString().trimmed().toLongLong(&okS);
    const int a = aproximacao.trimmed().toInt(&okA);
    if (!okH || !okS || !okA)
        return {{}, {}, naoEncontrado};

    const QList<Imovel> *rua = nullptr;
    try {
        rua = &imoveis(s);
    } catch (const db::DbError &e) {
        // Not found because it could not be read: the user is told, once.
        ui::showDbErrorLater(e);
        return {{}, {}, naoEncontrado};
    }
    for (const Imovel &i : *rua)
        if (i.numero == h)
            return {i.x, i.y, QStringLiteral("EXATO")};

    const int lower = h - a, upper = h + a;
    auto vizinhos = [&](bool mesmaParidade) {
        std::optional<Imovel> baixo, cima;
        for (const Imovel &i : *rua) {
            if (i.numero < lower || i.numero > upper)
                continue;
            // The remainder of a negative number is negative in C++, hence the absolute values.
            if (mesmaParidade && std::abs(i.numero % 2) != std::abs(h % 2))
                continue;
            // `baixo` is overwritten until the walk passes the house, so it ends as the closest
            // one below; the first one above ends the walk.
            if (i.numero <= h)
                baixo = i;
            else {
                cima = i;
                break;
            }
        }
        return std::pair{baixo, cima};
    };
    auto [baixo, cima] = vizinhos(true);
    if (!baixo && !cima)
        std::tie(baixo, cima) = vizinhos(false);
    if (!baixo && !cima)
        return {{}, {}, QStringLiteral("DISTANCIA EXCESSIVA")};
    // For house 120 with window 10 and numbers 113, 116, 125 and 126, the even side gives 116 and
    // 126, and 116 wins with distance 4 against 6. With 116 and 124 the distances are equal and
    // 124 is taken.
    const bool escolheBaixo = baixo && (!cima || std::abs(h - baixo->numero) < std::abs(cima->numero - h));
    const Imovel &escolhido = escolheBaixo ? *baixo : *cima;
    return {escolhido.x, escolhido.y, QStringLiteral("APROXIMADO")};
}

} // namespace murva::spraying
