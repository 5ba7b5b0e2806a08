#include "territory/PesquisaXY.h"
#include "platform/db/Query.h"

#include <cstdlib>
#include <optional>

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
    return QStringLiteral("%1").arg(numero, 5, 10, QLatin1Char('0'));
}

ResultadoPesquisaXY pesquisaXY(const QSqlDatabase &padrao, int numLogr, int numImovLogr,
                               const PesquisaXYOptions &options)
{
    ResultadoPesquisaXY out;
    if (numImovLogr < 0)
        return out;
    const int distance = qMax(0, options.maxDistance);
    const int low = qMax(0, numImovLogr - distance);
    const int high = numImovLogr + distance;

    // Only the stretch of the street inside the window is read: the
    // zero-padded text sorts as its number, so the key's index finds it.
    db::Query q(padrao, QStringLiteral("SELECT Num_Imov, Val_Cood_X, Val_Cood_Y FROM %1 "
                                       "WHERE Num_Logr = :logr AND Num_Imov >= :de AND Num_Imov < :ate "
                                       "AND Val_Cood_X IS NOT NULL AND Val_Cood_Y IS NOT NULL "
                                       "ORDER BY Num_Imov")
                            .arg(options.table));
    q.bind(QStringLiteral("logr"), numLogr)
        .bind(QStringLiteral("de"), numImovTexto(low))
        .bind(QStringLiteral("ate"), high >= 99999 ? QStringLiteral("A") : numImovTexto(high + 1))
        .exec();

    struct Candidate {
        int number;
        QVariant x, y;
        bool plain; // the text is the bare number, without a letter after it
    };
    std::optional<Candidate> exact;
    std::optional<Candidate> near;
    while (q.next()) {
        const QString text = q.value(0).toString().trimmed();
        bool ok = false;
        const int number = text.left(5).toInt(&ok);
        if (!ok)
            continue;
        const Candidate c{number, q.value(1), q.value(2), text.size() <= 5};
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

    if (exact) {
        out.valCoodX = exact->x.toDouble();
        out.valCoodY = exact->y.toDouble();
        out.valAprx = 0;
    } else if (near) {
        out.valCoodX = near->x.toDouble();
        out.valCoodY = near->y.toDouble();
        out.numImovLogrAprx = near->number;
        out.valAprx = std::abs(near->number - numImovLogr);
    }
    return out;
}

} // namespace murva::territory
