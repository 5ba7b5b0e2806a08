// A title click on the spraying search's grid over a whole operation (every
// district, the whole year: MURVA_BENCH_SCALE=1 gives 50,000 bulletins of five
// properties, 250,000 rows), each measure beside its bare work in the same
// run. The clicks: every title a click orders by (the operation's number
// refuses it), by the central user and by a district's user. Goals: every
// page a user reads after a click (the first, the next, a middle one, the
// one before the last, the last) under 50 ms on SQLite and 80 ms on
// PostgreSQL, as fast at 0.1 as at 1, each beside the same page read by a
// statement written by hand; the seek index within twice the clicked
// column's index read alone (BM_ClickPages).
// MURVA_BENCH_REUSE keeps the generated year between runs.
#include "bench/BenchDatabase.h"
#include "bench/PageKinds.h"
#include "volume/VolumeGenerator.h"
#include "platform/db/Dialect.h"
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

// The clicked titles and their statement columns: every title a click
// orders by.
struct Clique {
    const char *titulo;
    const char *campo;
    const char *nome;
};
const Clique kCliques[] = {
    {"Proprietário", "nomprop", "owner"},
    {"Data borrifação", "datborr", "spraying day"},
    {"Qt. Carga ", "quacarg", "charge"},
    // A name from the staff table: the staff read in its order, each one's
    // bulletins and houses, the keys of one name's houses sorted.
    {"Agente", "nomeAgesani", "agent's name"},
    // Texts made of a code of the property.
    {"Unidade", "uniborr", "sprayed unit's text"},
    {"Motivo da recusa", "motirec", "refusal's text"},
    {"Sitiação boletim", "SitBol", "bulletin situation's text"},
    // The other staff names, each the agent's way.
    {"Supervisor", "supervisor", "supervisor's name"},
    {"Digitador", "digitador", "typist's name"},
    // Every other title.
    {"Boletim", "numbole", "bulletin"},
    {"Sequência", "seqbole", "sequence"},
    {"Distrito", "nridedis", "district"},
    {"Quadra", "numquat", "block"},
    {"Cód. Logradouro", "codlogr", "street code"},
    {"Tipo lograd.", "tiplogr", "street type"},
    {"Logradouro", "deslogr", "street"},
    {"Nº imovél", "numende", "house number"},
    {"Complemento", "numapto", "complement"},
    {"Produto utilizado", "proutil", "product"},
    {"OBS", "obsborr", "remark"},
    {"Setor CTM", "nrsetctm", "CTM sector"},
    {"Área", "areabrg", "area"},
    {"Cód. ACE", "agesani", "agent's code"},
    {"Semana", "semepid", "week"},
    {"Categoria", "catbole", "category"},
    {"Cód. Supervisor", "numsupe", "supervisor's code"},
    {"numdigi", "numdigi", "typist's code"},
    {"Data digit.", "datdigi", "typing day"},
    {"Operação inseticida", "DES_OPER", "operation's name"},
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

// The search's statement written by hand in the order of a click on the
// column `campo`: the grid's columns over the house joined to its bulletin,
// its operation and the staff it names, under the form's filter (the
// district and the period checked on the way, not read by their indexes
// and sorted: they keep most houses), in the clicked column's order then
// the keys.
bench::HandStatement pesquisaAMao(const spraying::TfrmBirrifacaoPesquisa3 &f, const QString &campo)
{
    const QHash<QString, QString> &fonte = spraying::ConsultaBorrifacao::colunasDaFonte();
    const db::Dialect d = db::Dialect::of(year().dbs.main());
    static const QHash<QString, QString> nomes{{QStringLiteral("nomeagesani"), QStringLiteral("upper(i.nmauxsan)")},
                                               {QStringLiteral("supervisor"), QStringLiteral("upper(f.nmauxsan)")},
                                               {QStringLiteral("digitador"), QStringLiteral("upper(g.nmauxsan)")},
                                               {QStringLiteral("des_oper"), QStringLiteral("c.DES_OPER")}};
    bench::HandStatement s;
    s.columns = QStringLiteral(
                    "a.seqbole, a.numbole, a.num_idto_oper, a.nridedis, a.numquat, a.nomprop, a.codlogr, a.tiplogr,"
                    " a.deslogr, a.numende, a.numapto, a.quacarg, a.proutil, %1 AS uniborr, %2 AS motirec, a.obsborr,"
                    " %3 AS SitBol, a.nrsetctm, b.areabrg, b.datborr, b.agesani, upper(i.nmauxsan) AS nomeAgesani,"
                    " b.semepid, b.catbole, b.numsupe, upper(f.nmauxsan) AS supervisor, b.numdigi,"
                    " upper(g.nmauxsan) AS digitador, b.datdigi, c.DES_OPER AS DES_OPER")
                    .arg(fonte.value(QStringLiteral("uniborr")), fonte.value(QStringLiteral("motirec")),
                         fonte.value(QStringLiteral("sitbol")));
    s.fromWhere = QStringLiteral("FROM qe701052 a JOIN qe701051 b ON ") + spraying::ConsultaBorrifacao::casasDoBoletim()
        + QStringLiteral(" LEFT JOIN qe701050 c ON c.NUM_IDTO_OPER = b.num_idto_oper"
                         " LEFT JOIN qe701006 f ON f.nridedis = a.nridedis AND f.cdauxsan = b.numsupe"
                         " LEFT JOIN qe701006 g ON g.nridedis = a.nridedis AND g.cdauxsan = b.numdigi"
                         " LEFT JOIN qe701006 i ON i.nridedis = a.nridedis AND i.cdauxsan = b.agesani WHERE 1 = 1")
        + f.filtro().where(spraying::ConsultaBorrifacao::aliases(), &s.values, {}, nullptr, &d);
    const QString c = campo.toLower();
    s.order << nomes.value(c, fonte.value(c));
    s.names << campo;
    for (const QString &k : spraying::ConsultaBorrifacao::chaves()) {
        s.keys << QStringLiteral("a.") + k;
        s.keyNames << k;
        if (k != c) {
            s.order << QStringLiteral("a.") + k;
            s.names << k;
        }
    }
    return s;
}

// The clicked column's index read alone, the floor of any read in its
// order: the houses (the district's) in the order of a house's column, or
// the bulletins in the order of a bulletin's column or of the code a name
// is looked up by; no other table looked at.
void indiceSo(bench::ClickedGrid &g, const QString &campo, bool distrito)
{
    static const QHash<QString, QString> codigos{{QStringLiteral("nomeagesani"), QStringLiteral("b.agesani")},
                                                 {QStringLiteral("supervisor"), QStringLiteral("b.numsupe")},
                                                 {QStringLiteral("digitador"), QStringLiteral("b.numdigi")},
                                                 {QStringLiteral("des_oper"), QStringLiteral("b.num_idto_oper")}};
    const QString c = campo.toLower();
    const QString e = codigos.value(c, spraying::ConsultaBorrifacao::colunasDaFonte().value(c));
    const bool casa = !e.startsWith(QLatin1String("b."));
    const QString t = casa ? QStringLiteral("a") : QStringLiteral("b");
    QStringList ordem{e};
    for (const QString &k : spraying::ConsultaBorrifacao::chaves())
        if ((casa || k != QLatin1String("seqbole")) && t + QLatin1Char('.') + k != e)
            ordem << t + QLatin1Char('.') + k;
    g.floorColumns = ordem.join(QStringLiteral(", "));
    g.floorOrder = g.floorColumns;
    g.floorFromWhere = (casa ? QStringLiteral("FROM qe701052 a") : QStringLiteral("FROM qe701051 b"))
        + QStringLiteral(" WHERE 1 = 1")
        + (distrito ? QStringLiteral(" AND %1.nridedis = :distrito").arg(t) : QString());
    g.floorValues.clear();
    if (distrito)
        g.floorValues.insert(QStringLiteral("distrito"), 3000);
}

// The pages a user reads after a click on a title, as the user makes them:
// the screen's own sort up to its first page's first row (the iteration's
// time), the next page scrolled to, the seek index (read here on the
// window's thread; the count follows off it, awaited out of the time), the
// last page (the End key, once the index is in), the one before it scrolled
// up to and a page in the middle (the scroll bar dragged there).
// Each page beside the same page read by hand (pesquisaAMao) from the same
// row, the seek index beside the same rows in the same order read by hand
// and the clicked column's index read alone (bench::measurePageKinds).
void BM_ClickPages(benchmark::State &state)
{
    const Clique &c = kCliques[state.range(0)];
    const bool distrito = state.range(1) == 1;
    auto f = formulario(distrito);
    const int col = coluna(*f, QString::fromUtf8(c.titulo));
    if (col < 0) {
        state.SkipWithError("no such title");
        return;
    }
    f->qryPrincipal->setSeekIndexFrom(0); // read below, where it is measured
    const QString campo = f->qryPrincipal->fieldOf(col);
    bench::ClickedGrid g;
    g.db = year().dbs.main();
    g.grid = f->qryPrincipal;
    g.pageSize = 200;
    g.click = [&] {
        f->ordenarPor(col);
        benchmark::DoNotOptimize(f->qryPrincipal->rowValues(0));
    };
    g.counted = [&] {
        f->aguardaContagem();
        QCoreApplication::processEvents();
    };
    g.hand = pesquisaAMao(*f, campo);
    indiceSo(g, campo, distrito);
    bench::measurePageKinds(state, g);
    if (f->qryPrincipal->offsetReads() != 0)
        state.SkipWithError("a page skipped rows");
    state.SetLabel(rotulo(c, distrito));
}
BENCHMARK(BM_ClickPages)->ArgsProduct(kCentralEDistrito)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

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

} // namespace
