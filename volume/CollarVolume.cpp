/*
 * Writes synthetic collar balances and a ledger of team movements in bulk, both through one write
 * window. Everything derives from loop counters, not random numbers, so the same volume on the
 * same starting tables gives the same rows.
 */
#include "volume/CollarVolume.h"

#include "platform/db/Query.h"

#include <QDateTime>

namespace murva::volume {

namespace {
// The generator's staff codes: district / 10 + position + 1.
int staffCode(int district, int i) { return district / 10 + i + 1; }
} // namespace

Filled fillCollars(const QSqlDatabase &main, const CollarVolume &v)
{
    Filled out;
    WriteWindow window(main);
    BatchInsert saldos(main, QStringLiteral("coleira_saldo"),
                       {"id_coleira_saldo", "nridedis", "cdauxsan", "qt_coleira_pequena_pronta", "qt_coleira_media_pronta",
                        "qt_coleira_grande_pronta", "status_registro", "inseridoPor", "inseridoEm"},
                       &window);
    BatchInsert ledger(main, QStringLiteral("coleira_transacoes"),
                       {"id_coleira_transacoes", "nridedis", "cdauxsan", "qt_coleira_pequena", "qt_coleira_media",
                        "qt_coleira_grande", "qt_coleira_pequena_pronta", "qt_coleira_media_pronta",
                        "qt_coleira_grande_pronta", "operacao", "status_registro", "nridedis_anterior", "inseridoPor",
                        "InseridoEm", "dataOperacao", "observacao"},
                       &window);
    // Keys continue after the highest stored one; an empty table gives 0, so the first new key is
    // 1.
    qint64 saldo = db::scalar(main, QStringLiteral("SELECT coalesce(max(id_coleira_saldo), 0) FROM coleira_saldo")).toLongLong();
    qint64 id = db::scalar(main, QStringLiteral("SELECT coalesce(max(id_coleira_transacoes), 0) FROM coleira_transacoes"))
                    .toLongLong();
    const QDateTime inicio(QDate(2026, 1, 2), QTime(8, 0));
    for (int d = 1; d <= 9; ++d) {
        const int district = d * 1000;
        // The district's own stock row has a null cdauxsan, which tells it from the team rows.
        saldos.add({++saldo, district, QVariant(), 2000, 1500, 4000, "ATIVO", QVariant(), QVariant()});
        for (int t = 0; t < v.teamsPerDistrict; ++t)
            saldos.add({++saldo, district, staffCode(district, t), 40 + t, 30 + t, 20 + t, "ATIVO", staffCode(district, 0),
                        inicio});
    }
    static const char *const kinds[] = {"LiberaParaEquipe", "LiberaParaEquipe", "LiberaParaEquipe", "LiberaParaEquipe",
                                        "Perda", "Perda", "Devolucao", "Devolucao", "Ajuste", "LiberaParaEquipe"};
    // The district changes with each movement and the team after every nine: with 30 teams, i =
    // 275 gives district 6000 and team 601. The modulo needs at least one team per district.
    for (int i = 0; i < v.movements; ++i) {
        const int district = (i % 9 + 1) * 1000;
        const int team = staffCode(district, (i / 9) % v.teamsPerDistrict);
        const QString kind = QString::fromLatin1(kinds[i % 10]);
        const int sign = (kind == QLatin1String("Perda") || kind == QLatin1String("Devolucao")) ? -1 : 1;
        // The sizes cycle through 0-4, 0-3 and 0-2. For i = 4, a "Perda", 3, 0 and 2 are stored as
        // -3, 0 and -2.
        const int p = (i * 7) % 5, m = (i * 3) % 4, g = (i * 5) % 3;
        // Whole seconds per step: 100000 movements are 306 s apart, so the last falls on 22
        // December, still within the year.
        const QDateTime em = inicio.addSecs(qint64(i) * (355LL * 86400 / v.movements));
        ledger.add({++id, district, team, 0, 0, 0, sign * p, sign * m, sign * g, kind,
                    i % 10 == 9 ? "INATIVO" : "ATIVO", district, staffCode(district, 0), em,
                    QDateTime(em.date(), QTime(0, 0)), kind == QLatin1String("Ajuste") ? QVariant("*") : QVariant()});
    }
    // Both batches finish before the window they share, and ANALYZE then refreshes the planner's
    // statistics with the new rows in place.
    out.tables.append({QStringLiteral("coleira_saldo"), saldos.finish()});
    out.tables.append({QStringLiteral("coleira_transacoes"), ledger.finish()});
    window.finish();
    db::executeDirect(main, QStringLiteral("ANALYZE"));
    return out;
}

} // namespace murva::volume
