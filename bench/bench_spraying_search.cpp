// The spraying search and its BCMRI figures on the generated year (50,000
// bulletins of five properties, about 470 bulletins a month in a district),
// with the three BCMRI weights. Goals:
// - a district-month search with its status bar (count, charges, days and
//   weeks, the first page read) under 150 ms on SQLite and 300 ms on
//   PostgreSQL, its first page within 1.5x of the same select run bare
//   (BM_PesquisaPrimeiraPagina against BM_PesquisaBorrifacaoBareSql);
// - the district-month BCMRI computation of the search under 200 ms on
//   SQLite and 400 ms on PostgreSQL (BM_BcmriPesquisa).
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "spraying/Bcmri.h"
#include "spraying/BirrifacaoPesquisa3.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace murva;

namespace {

const QDate kInicio(2026, 5, 1);
const QDate kFim(2026, 5, 31);

struct Year {
    bench::BenchDatabases dbs;
    Year()
    {
        bench::Volume v;
        v.canineBulletins = 500;
        bench::fillYear(dbs.main(), dbs.padrao(), v);
        db::execute(dbs.main(), QStringLiteral("DELETE FROM parametro WHERE nome_parametro IN ('intra', 'peri', 'periIntra')"));
        db::execute(dbs.main(), QStringLiteral("INSERT INTO parametro (nome_parametro, valor_parametro) VALUES "
                                               "('intra', '0.5'), ('peri', '0.5'), ('periIntra', '1')"));
        shell::setShellConnection(&dbs.mainConnection());
        gNridedis = QStringLiteral("3000");
        gDsidedis = QStringLiteral("3000 - D. S. LESTE");
        gNumOper = QStringLiteral("1");
        ui::setModalHandler([](QDialog &) { return int(QDialog::Rejected); });
    }
};

Year &year()
{
    static Year y;
    return y;
}

void BM_PesquisaBorrifacao(benchmark::State &state)
{
    spraying::TfrmBirrifacaoPesquisa3 f(nullptr, year().dbs.main());
    f.show();
    f.dttDataInicio->setDate(kInicio);
    f.dttDataFim->setDate(kFim);
    for (auto _ : state) {
        f.BitBtn1Click();
        state.counters["rows"] = f.resumo().registros;
        state.counters["days"] = f.resumo().dias;
    }
}
BENCHMARK(BM_PesquisaBorrifacao)->Unit(benchmark::kMillisecond);

// The grid's first page alone, read again through the paged model.
void BM_PesquisaPrimeiraPagina(benchmark::State &state)
{
    spraying::TfrmBirrifacaoPesquisa3 f(nullptr, year().dbs.main());
    f.show();
    f.dttDataInicio->setDate(kInicio);
    f.dttDataFim->setDate(kFim);
    f.BitBtn1Click();
    for (auto _ : state) {
        f.qryPrincipal->orderBy(QStringLiteral("seqbole")); // forgets the fetched pages
        benchmark::DoNotOptimize(f.qryPrincipal->rowValues(0));
    }
}
BENCHMARK(BM_PesquisaPrimeiraPagina)->Unit(benchmark::kMillisecond);

// The first page of the same select, bare: the statement, its values and a
// page of rows, without the count or the summary figures.
void BM_PesquisaBorrifacaoBareSql(benchmark::State &state)
{
    const QSqlDatabase db = year().dbs.main();
    spraying::FiltroBorrifacao f;
    f.distrito = QStringLiteral("3000 - D.S.Leste");
    f.inicio = kInicio;
    f.fim = kFim;
    QVariantMap valores;
    const QString sql = spraying::ConsultaBorrifacao::select(db) + f.where(spraying::ConsultaBorrifacao::aliases(), &valores)
        + QStringLiteral(" ORDER BY seqbole, numbole, num_idto_oper, nridedis LIMIT 200 OFFSET 0");
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(sql);
        for (auto it = valores.constBegin(); it != valores.constEnd(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        q.exec();
        int n = 0;
        while (q.next())
            ++n;
        state.counters["rows"] = n;
    }
}
BENCHMARK(BM_PesquisaBorrifacaoBareSql)->Unit(benchmark::kMillisecond);

void BM_BcmriPesquisa(benchmark::State &state)
{
    spraying::FiltroBorrifacao f;
    f.distrito = QStringLiteral("3000 - D.S.Leste");
    spraying::ParametrosBcmri p;
    p.variante = spraying::VarianteBcmri::Pesquisa;
    p.distrito = 3000;
    p.inicio = kInicio;
    p.fim = kFim;
    p.filtro = &f;
    for (auto _ : state) {
        const QList<spraying::LinhaBcmri> linhas = spraying::calcularBcmri(year().dbs.main(), p);
        state.counters["agents"] = linhas.size();
    }
}
BENCHMARK(BM_BcmriPesquisa)->Unit(benchmark::kMillisecond);

void BM_BcmriDialogo(benchmark::State &state)
{
    spraying::ParametrosBcmri p;
    p.variante = spraying::VarianteBcmri::Dialogo;
    p.distrito = 3000;
    p.inicio = kInicio;
    p.fim = kFim;
    for (auto _ : state) {
        const QList<spraying::LinhaBcmri> linhas = spraying::calcularBcmri(year().dbs.main(), p);
        state.counters["agents"] = linhas.size();
    }
}
BENCHMARK(BM_BcmriDialogo)->Unit(benchmark::kMillisecond);

} // namespace
