// A title click on the spraying search's grid over a whole operation (every
// district, the whole year: MURVA_BENCH_SCALE=1 gives 50,000 bulletins of five
// properties, 250,000 rows), each measure beside its bare work in the same
// run. The clicks: every title a click orders by (the operation's number
// refuses it), by the central user and by a district's user. Goals:
// - the first page after a click (the screen's own sort: the statement set
//   again, counted, its first page read) under 50 ms on SQLite and 80 ms on
//   PostgreSQL (BM_ClickFirstPage; its bare side: the page statement in that
//   order, prepared, run and read forward-only);
// - a page in the middle after a click, the seek index in, under 200 ms and
//   as fast at 0.1 as at 1 (BM_ClickMiddlePage);
// - the seek index after a click within 1.3 times a bare sorted read of the
//   same keys (BM_ClickSeekIndex, "ratio").
// MURVA_BENCH_REUSE keeps the generated year between runs.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "spraying/BirrifacaoPesquisa3.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace murva;

namespace {

const QDate kInicio(volume::kVolumeYear, 1, 1);
const QDate kFim(volume::kVolumeYear, 12, 31);

struct Year {
    bench::BenchDatabases dbs;
    Year()
    {
        bench::Volume v = bench::Volume::fromEnvironment();
        v.canineBulletins = 500;  // the search reads no canine table
        if (!dbs.hasYear())
            bench::fillYear(dbs.main(), dbs.padrao(), v);
        shell::setShellConnection(&dbs.mainConnection());
        gDsidedis = QStringLiteral("0000 - CCZ");
        gNumOper = QStringLiteral("1");
        ui::setModalHandler([](QDialog &) { return int(QDialog::Rejected); });
    }
};

Year &year()
{
    static Year y;
    return y;
}

// The clicked titles, their statement columns and the expression of each
// over the property (a) and its bulletin (b), for the seek index's bare side
// (none where only pages are measured). Every title a click orders by.
struct Clique {
    const char *titulo;
    const char *campo;
    const char *expressao;
    const char *nome;
};
const Clique kCliques[] = {
    {"Proprietário", "nomprop", "a.nomprop", "owner"},
    {"Data borrifação", "datborr", "b.datborr", "spraying day"},
    {"Qt. Carga ", "quacarg", "a.quacarg", "charge"},
    // A name from the staff table: the staff read in its order, each one's
    // bulletins and houses, the keys of one name's houses sorted.
    {"Agente", "nomeAgesani", "upper(i.nmauxsan)", "agent's name"},
    // Texts made of a code of the property.
    {"Unidade", "uniborr", nullptr, "sprayed unit's text"},
    {"Motivo da recusa", "motirec", nullptr, "refusal's text"},
    {"Sitiação boletim", "SitBol", nullptr, "bulletin situation's text"},
    // The other staff names, each the agent's way.
    {"Supervisor", "supervisor", nullptr, "supervisor's name"},
    {"Digitador", "digitador", nullptr, "typist's name"},
    // Every other title.
    {"Boletim", "numbole", nullptr, "bulletin"},
    {"Sequência", "seqbole", nullptr, "sequence"},
    {"Distrito", "nridedis", nullptr, "district"},
    {"Quadra", "numquat", nullptr, "block"},
    {"Cód. Logradouro", "codlogr", nullptr, "street code"},
    {"Tipo lograd.", "tiplogr", nullptr, "street type"},
    {"Logradouro", "deslogr", nullptr, "street"},
    {"Nº imovél", "numende", nullptr, "house number"},
    {"Complemento", "numapto", nullptr, "complement"},
    {"Produto utilizado", "proutil", nullptr, "product"},
    {"OBS", "obsborr", nullptr, "remark"},
    {"Setor CTM", "nrsetctm", nullptr, "CTM sector"},
    {"Área", "areabrg", nullptr, "area"},
    {"Cód. ACE", "agesani", nullptr, "agent's code"},
    {"Semana", "semepid", nullptr, "week"},
    {"Categoria", "catbole", nullptr, "category"},
    {"Cód. Supervisor", "numsupe", nullptr, "supervisor's code"},
    {"numdigi", "numdigi", nullptr, "typist's code"},
    {"Data digit.", "datdigi", nullptr, "typing day"},
    {"Operação inseticida", "DES_OPER", nullptr, "operation's name"},
};
constexpr int kTitulos = int(std::size(kCliques));

std::string rotulo(const Clique &c, bool distrito)
{
    return std::string("title click: ") + c.nome + (distrito ? ", a district's user" : "");
}

// Each click by the central user (every district) and by a district's user.
const std::vector<std::vector<int64_t>> kCentralEDistrito = {benchmark::CreateDenseRange(0, kTitulos - 1, 1), {0, 1}};

spraying::FiltroBorrifacao filtro()
{
    spraying::FiltroBorrifacao f;
    f.inicio = kInicio;
    f.fim = kFim;
    return f;
}

// The grid's whole order after a click on `campo`: the column, then the keys.
QString ordem(const QString &campo)
{
    QStringList o{campo};
    for (const QString &k : spraying::ConsultaBorrifacao::chaves())
        if (k.compare(campo, Qt::CaseInsensitive) != 0)
            o << k;
    return o.join(QStringLiteral(", "));
}

int coluna(const spraying::TfrmBirrifacaoPesquisa3 &f, const QString &titulo)
{
    for (int c = 0; c < f.qryPrincipal->columnCount(); ++c)
        if (f.qryPrincipal->headerData(c, Qt::Horizontal).toString() == titulo)
            return c;
    return -1;
}

// A search form over the whole operation, searched once (a click sorts the
// last search): the central user's, over every district, or (`distrito`) a
// district user's, whose district the form keeps.
std::unique_ptr<spraying::TfrmBirrifacaoPesquisa3> formulario(bool distrito = false)
{
    gNridedis = distrito ? QStringLiteral("3000") : QStringLiteral("0");
    auto f = std::make_unique<spraying::TfrmBirrifacaoPesquisa3>(nullptr, year().dbs.main());
    f->show();
    f->dttDataInicio->setDate(kInicio);
    f->dttDataFim->setDate(kFim);
    f->BitBtn1Click();
    return f;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// A statement prepared, run with the filter's values and read forward-only,
// every value of every row read (`every`: only each every-th row's values).
int readBare(const QString &sql, const QVariantMap &values, int every = 1)
{
    db::Query q(year().dbs.main());
    q.raw().setForwardOnly(true);
    q.prepare(sql);
    q.bind(values).exec();
    const int columns = q.record().count();
    int n = 0;
    while (q.next())
        if (++n % every == 0)
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
    return n;
}

// The bare side of a page: the statement the grid read it with, prepared,
// run with its values and read forward-only.
struct PageBare {
    QString sql;
    QVariantMap values;
    explicit PageBare(const db::PagedModel &m) : sql(m.lastPageStatement()), values(m.lastPageValues()) {}
    int run() const { return readBare(sql, values); }
};

// A typist's clicks are seconds apart: what one leaves running is over
// before the next. Both sides wait alike.
void settle()
{
    QCoreApplication::processEvents();
    QThread::msleep(20);
}

// One measure and its bare side in each iteration: `antes` out of the time,
// `medida` timed (the iteration's time), `entre` out of the time, then
// `bare` timed apart. The medians go to the counters "<nome>_ms" and
// "bare_ms", and "ratio" is the measure's over the bare's.
void besideBare(benchmark::State &state, const std::string &nome, const std::function<void()> &medida,
                const std::function<void()> &bare, const std::function<void()> &antes = {},
                const std::function<void()> &entre = {})
{
    std::vector<double> medidas, bares;
    for (auto _ : state) {
        if (antes)
            antes();
        QElapsedTimer t;
        t.start();
        medida();
        medidas.push_back(msSince(t));
        state.SetIterationTime(medidas.back() / 1e3);
        if (entre)
            entre();
        t.restart();
        bare();
        bares.push_back(msSince(t));
    }
    state.counters[nome + "_ms"] = median(medidas);
    state.counters["bare_ms"] = median(bares);
    state.counters["ratio"] = median(bares) > 0 ? median(medidas) / median(bares) : 0;
}

// The click on a title as the user makes it: the screen's own sort, up to
// its first page read (the count follows off the window's thread, awaited
// out of the time). Beside it, in the same iteration, the same page statement
// run bare.
void BM_ClickFirstPage(benchmark::State &state)
{
    const Clique &c = kCliques[state.range(0)];
    auto f = formulario(state.range(1) == 1);
    const int col = coluna(*f, QString::fromUtf8(c.titulo));
    if (col < 0) {
        state.SkipWithError("no such title");
        return;
    }
    f->qryPrincipal->setSeekIndexFrom(0); // its seek index runs off the window's thread, measured apart
    f->ordenarPor(col);
    f->aguardaContagem();
    const PageBare bare(*f->qryPrincipal);
    besideBare(
        state, "click",
        [&] {
            f->ordenarPor(col);
            benchmark::DoNotOptimize(f->qryPrincipal->rowValues(0));
        },
        [&] { benchmark::DoNotOptimize(bare.run()); }, settle,
        [&] {
            f->aguardaContagem();
            settle();
        });
    state.counters["rows"] = f->qryPrincipal->totalRows();
    state.SetLabel(rotulo(c, state.range(1) == 1));
}
BENCHMARK(BM_ClickFirstPage)->ArgsProduct(kCentralEDistrito)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The count that follows a click off the window's thread, beside the same
// statement run bare: until it is in, the grid grows a page at a time.
void BM_ClickCount(benchmark::State &state)
{
    auto f = formulario();
    const int col = coluna(*f, QString::fromUtf8(kCliques[0].titulo));
    f->qryPrincipal->setSeekIndexFrom(0);
    QVariantMap values;
    const QString where = filtro().where(spraying::ConsultaBorrifacao::aliases(), &values);
    const QString bare = QStringLiteral("SELECT count(*) AS registros, sum(a.quacarg) AS totalCarga")
        + spraying::ConsultaBorrifacao::fonte() + where;
    besideBare(
        state, "count", [&] { f->aguardaContagem(); }, [&] { benchmark::DoNotOptimize(readBare(bare, values)); },
        [&] { f->ordenarPor(col); });
    state.counters["rows"] = f->qryPrincipal->totalRows();
}
BENCHMARK(BM_ClickCount)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// A page in the middle after a click, the seek index in (a scroll bar
// dragged there): a different page each run, never one already read.
// Beside it, in the same iteration, the statement that read that very page
// with its values, run bare.
void BM_ClickMiddlePage(benchmark::State &state)
{
    const Clique &c = kCliques[state.range(0)];
    auto f = formulario(state.range(1) == 1);
    const int col = coluna(*f, QString::fromUtf8(c.titulo));
    f->qryPrincipal->setSeekIndexFrom(0);
    f->ordenarPor(col);
    f->aguardaContagem();
    f->qryPrincipal->buildSeekIndex();
    const int rows = f->qryPrincipal->rowCount();
    int page = 0;
    besideBare(
        state, "page",
        [&] { benchmark::DoNotOptimize(f->qryPrincipal->rowValues(rows / 2 + 37 + qMax(rows / 40, 211) * page++)); },
        [&] { benchmark::DoNotOptimize(PageBare(*f->qryPrincipal).run()); });
    if (f->qryPrincipal->offsetReads() != 0)
        state.SkipWithError("a page skipped rows");
    state.counters["rows"] = rows;
    state.SetLabel(rotulo(c, state.range(1) == 1));
}
BENCHMARK(BM_ClickMiddlePage)->ArgsProduct(kCentralEDistrito)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The seek index after a click, as the grid reads it off the window's thread;
// beside it, in the same iteration, a bare sorted read of the same keys over
// the property and its bulletin, a row in every page's worth kept.
void BM_ClickSeekIndex(benchmark::State &state)
{
    const Clique &c = kCliques[state.range(0)];
    auto f = formulario();
    const int col = coluna(*f, QString::fromUtf8(c.titulo));
    f->qryPrincipal->setSeekIndexFrom(0);
    f->ordenarPor(col);
    f->aguardaContagem();
    QVariantMap values;
    const QString where = filtro().where(spraying::ConsultaBorrifacao::aliases(), &values);
    const QString campo = QString::fromLatin1(c.campo);
    QString bare = QStringLiteral("SELECT ") + QString::fromLatin1(c.expressao) + QStringLiteral(" AS ") + campo;
    for (const QString &k : spraying::ConsultaBorrifacao::chaves())
        bare += QStringLiteral(", a.") + k + QStringLiteral(" AS ") + k;
    bare += spraying::ConsultaBorrifacao::fonte() + where + QStringLiteral(" ORDER BY ") + ordem(campo);
    besideBare(
        state, "index", [&] { f->qryPrincipal->buildSeekIndex(); },
        [&] { benchmark::DoNotOptimize(readBare(bare, values, 200)); });
    state.counters["pages"] = f->qryPrincipal->seekIndexSize();
    state.SetLabel(rotulo(c, false));
}
BENCHMARK(BM_ClickSeekIndex)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
