// The general canine search on a large city's year (MURVA_BENCH_SCALE=1: 200,000
// bulletins, 1,000,000 samples), each goal beside the bare SQL of the same work.
// Goals: for every typical filter the first page with its calculated columns
// shows in under 50 ms on SQLite and 80 ms on PostgreSQL, within 1.3 times
// the same two statements read bare forward-only (the click's "ratio"), the
// status figures following off the window's thread; any page of a 1M-row
// result, first or last, in under 200 ms; the export of the 1M rows streams
// in under 30 s on SQLite and 45 s on PostgreSQL, within 3 times the bare
// forward-only walk of the same rows and columns, its memory under 200 MB
// whatever the size; the seek index after a title click within 1.3 times the
// same rows read by hand, and after a click on a sample's column within
// twice that column's index read alone on SQLite; the first page after a
// click on any clickable title of the form's grid, by the central user
// (every district) and by a district's user, under 50 ms on SQLite and 80 ms
// on PostgreSQL (BM_ClickEveryTitle). MURVA_BENCH_REUSE keeps the generated
// year between runs.
#include "bench/BenchDatabase.h"
#include "bench/PageKinds.h"
#include "volume/VolumeGenerator.h"
#include "canine/PesquisaGeral.h"
#include "canine/PesquisaGeral4.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/db/Reader.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>
#include <unistd.h>

using namespace murva;

namespace {

std::unique_ptr<bench::BenchDatabases> g_dbs;
canine::FiltrosPesquisa g_periodo;

// The generated year, with the collar deliveries, losses and returns of the
// field teams that the generator does not write, and some certificates printed.
QSqlDatabase database()
{
    if (!g_dbs) {
        g_dbs = std::make_unique<bench::BenchDatabases>();
        const QSqlDatabase db = g_dbs->main();
        const bool fill = !g_dbs->hasYear();
        if (fill)
            bench::fillYear(g_dbs->main(), g_dbs->padrao(), bench::Volume::fromEnvironment());
        db::Query q(db, QStringLiteral("select min(dtcoleta), max(dtcoleta) from qe701041 where numinca = 1"));
        q.exec();
        q.next();
        g_periodo.inicio = db::toDate(q.value(0));
        g_periodo.fim = db::toDate(q.value(1));
        if (fill) {
            const qint64 base =
                db::scalar(db, QStringLiteral("select coalesce(max(id_coleira_transacoes), 0) from coleira_transacoes"))
                    .toLongLong();
            bench::BatchInsert moves(db, QStringLiteral("coleira_transacoes"),
                                     {"id_coleira_transacoes", "nridedis", "cdauxsan", "qt_coleira_pequena_pronta",
                                      "qt_coleira_media_pronta", "qt_coleira_grande_pronta", "operacao",
                                      "status_registro", "dataOperacao"});
            const char *ops[] = {"LiberaParaEquipe", "Perda", "Devolucao", "Ajuste"};
            for (int i = 0; i < 20000; ++i)
                moves.add({base + i + 1, (i % 9 + 1) * 1000, i % 60 + 1, i % 5, i % 3, i % 2, ops[i % 4],
                           i % 10 ? "ATIVO" : "INATIVO", QDateTime(g_periodo.inicio.addDays(i % 350), QTime(10, 0))});
            moves.finish();
            bench::BatchInsert audit(db, QStringLiteral("monitoracao"),
                                     {"CodMonitoracao", "CodTipoOcorMonit", "cdauxsan", "nridedis", "dataOcorencia",
                                      "codAmostra", "numinca"});
            for (int i = 1; i <= 5000; ++i)
                audit.add({i, 2, 1, 3000, QDateTime(g_periodo.inicio.addDays(40), QTime(9, 0)),
                           QStringLiteral("3A%1").arg(i), 1});
            audit.finish();
            // What the server's autovacuum (or a maintenance run) does after a
            // load this size: plans are weighed on the year's figures, not on
            // those of the empty tables.
            db::executeDirect(db, QStringLiteral("ANALYZE"));
        }
    }
    return g_dbs->main();
}

canine::Visao visao()
{
    canine::Visao v;
    v.central = false;
    v.dataServidor = QDateTime(g_periodo.fim.addDays(30), QTime(12, 0));
    return v;
}

// The typical filters, by the benchmark's argument.
const char *const kFiltros[] = {"district", "district + owner MARIA SI", "dog TOTO in every district",
                                "district + result PO", "whole survey"};

canine::FiltrosPesquisa filtro(int i)
{
    canine::FiltrosPesquisa f = g_periodo;
    f.distrito = QStringLiteral("3000 - D.S.Leste");
    if (i == 1)
        f.proprietario = QStringLiteral("MARIA SI");
    if (i == 2) {
        f.distrito.clear();
        f.cao = QStringLiteral("TOTO");  // the year's dogs are "TOTÓ": accents fold
    }
    if (i == 3)
        f.resultado = QStringLiteral("PO - LMV");
    if (i == 4)
        f.distrito.clear();
    return f;
}

// The search form's grid: one model and one statement object for the
// calculated columns, kept from search to search.
void setUpForm(db::PagedModel &m, const QSqlDatabase &db, const canine::Visao &v)
{
    m.setPageSize(100);
    m.setPageHook([v, c = std::make_shared<canine::ColunasCalculadas>(db)](QList<db::Row> &r) {
        c->preenche(v, r);
    }, int(canine::ColunasCalculadas::nomes().size()));
}

// A search set on the form's grid, as its button does.
void setSearch(db::PagedModel &m, const QSqlDatabase &db, const canine::PesquisaMontada &p)
{
    m.setQuery(db, p.select, p.values, canine::chavesGrade());
    m.setCountQuery(p.contagem);
    m.setSeekQuery(p.fonteChaves, p.colunasChaves);
    m.setDefaultOrder(canine::ordemPadrao());
}

void setUp(db::PagedModel &m, const QSqlDatabase &db, const canine::PesquisaMontada &p, const canine::Visao &v)
{
    setUpForm(m, db, v);
    setSearch(m, db, p);
}

// The bare side of the click: the same first page as bare SQL, what the
// grid must show of it, that is the page statement with its order and limit
// and the statement of the page's calculated columns (history, exams,
// certificate printing), each prepared, run with its values and read
// FORWARD-ONLY, every value of every row read.
//
// `order`: the grid's order ("numdistrito, numboletim, codamostra, numinca"
// before any click). `reuse`: the two statements are prepared once and run
// again, as an open form's grid and hook keep theirs from search to search;
// otherwise each run prepares them anew, as a form just opened does.
class FirstPageBare {
public:
    FirstPageBare(const QSqlDatabase &db, const canine::FiltrosPesquisa &f, bool reuse = false,
                  const QString &order = QStringLiteral("numdistrito, numboletim, codamostra, numinca"))
        : m_db(db), m_pesquisa(canine::ordenada(canine::montaPesquisa(db, f, 1), order.section(QLatin1Char(' '), 0, 0)
                                                                                     .section(QLatin1Char(','), 0, 0))),
          m_reuse(reuse)
    {
        m_page = m_pesquisa.select + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT 100");
        db::Query q(db, m_page);
        q.bind(m_pesquisa.values).exec();
        m_calc = canine::consultaColunasCalculadas(db::Dialect::of(db), q.rows(), m_calcValues);
    }

    int run() const { return read(m_pageQuery, m_page, m_pesquisa.values) + read(m_calcQuery, m_calc, m_calcValues); }

private:
    int read(std::unique_ptr<db::Query> &kept, const QString &sql, const QVariantMap &values) const
    {
        if (!kept || !m_reuse) {
            kept = std::make_unique<db::Query>(m_db);
            kept->raw().setForwardOnly(true);
            kept->prepare(sql);
        }
        kept->bind(values).exec();
        const int n = bench::readEveryValue(kept->raw());
        kept->raw().finish();
        return n;
    }

    QSqlDatabase m_db;
    canine::PesquisaMontada m_pesquisa;
    QString m_page, m_calc;
    QVariantMap m_calcValues;
    bool m_reuse = false;
    mutable std::unique_ptr<db::Query> m_pageQuery, m_calcQuery;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A typist's clicks are seconds apart: what one click leaves running (its
// seek index, on a reader session of its own that the server then closes)
// is over before the next. Both sides wait alike before each run.
void settle()
{
    QThread::msleep(20);
}

// One click and its bare side each iteration: `click` sets the search on the
// form's grid and reads its first page (the time the user waits); the bare
// side runs after it, once the window is back to its events (the last
// search's pages are freed there). "click_ms" and "bare_ms" are their
// medians, "ratio" the click's over the bare's.
// `before`, when given, runs ahead of each click, out of its time.
void clickBesideBare(benchmark::State &state, const std::function<void()> &click, const FirstPageBare &bare,
                     const std::function<void()> &before = {})
{
    std::vector<double> clicks, bares;
    for (auto _ : state) {
        if (before)
            before();
        settle();
        QElapsedTimer t;
        t.start();
        click();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        clicks.push_back(ms);
        QCoreApplication::processEvents();
        settle();
        t.restart();
        benchmark::DoNotOptimize(bare.run());
        bares.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["click_ms"] = median(clicks);
    state.counters["bare_ms"] = median(bares);
    state.counters["ratio"] = median(bares) > 0 ? median(clicks) / median(bares) : 0;
}

// The click on "Pesquisar": the statement built and set on the form's grid,
// the first page read with its calculated columns. Second argument 0: a
// search again on an open form, whose grid keeps its statements from search
// to search (a new value in a filter keeps the text); 1: the first search of
// a form just opened, every statement prepared anew (the form's grid is made
// as the form opens, before the click). The counts and the collar panels follow
// off the window's thread (BM_StatusFigures), and the seek index of a long
// result starts once the window is back to its events, the page drawn
// (BM_SeekIndexWholeSurvey), so it is left out here. The bare side
// (FirstPageBare) runs in the same iteration, after the click: "bare_ms" is
// its median, "ratio" the click's median over it.
void BM_ClickToFirstPage(benchmark::State &state)
{
    const QSqlDatabase db = database();
    const canine::Visao v = visao();
    const canine::FiltrosPesquisa f = filtro(int(state.range(0)));
    const bool formaNova = state.range(1) == 1;
    const FirstPageBare bare(db, f, !formaNova);
    std::unique_ptr<db::PagedModel> form;
    clickBesideBare(
        state,
        [&] {
            const canine::PesquisaMontada p = canine::montaPesquisa(db, f, 1);
            setSearch(*form, db, p);
            form->refreshFirstPage();
            benchmark::DoNotOptimize(form->rowValues(0));
        },
        bare,
        [&] {
            if (formaNova || !form) {
                form = std::make_unique<db::PagedModel>();
                setUpForm(*form, db, v);
                form->setSeekIndexFrom(0);
            }
        });
    state.SetLabel(std::string(kFiltros[state.range(0)]) + (formaNova ? ", form just opened" : ""));
}
BENCHMARK(BM_ClickToFirstPage)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1);

// What follows the page on its own connection: the row count, days and weeks
// and the six collar panels; the counts' statement bare beside it.
void BM_StatusFigures(benchmark::State &state)
{
    const QSqlDatabase db = database();
    const canine::FiltrosPesquisa f = filtro(int(state.range(0)));
    const canine::PesquisaMontada p = canine::montaPesquisa(db, f, 1);
    db::ReaderConnection reader(db);
    qint64 rows = 0;
    for (auto _ : state) {
        rows = canine::pesquisaInqueritoCanino(reader.database(), p).linhas;
        benchmark::DoNotOptimize(canine::paineisColeira(reader.database(), p, f));
    }
    state.counters["rows"] = double(rows);
    state.SetLabel(kFiltros[state.range(0)]);
}
BENCHMARK(BM_StatusFigures)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CountBareSql(benchmark::State &state)
{
    const QSqlDatabase db = database();
    const canine::PesquisaMontada p = canine::montaPesquisa(db, filtro(int(state.range(0))), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(db::scalar(db, p.contagem, p.values));
    state.SetLabel(kFiltros[state.range(0)]);
}
BENCHMARK(BM_CountBareSql)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Pages of the whole survey (1M rows) once counted: 0 the last page,
// 1 the page before it (next to one read), 2 a page in the middle (a
// scrollbar drag) as the program reaches it: the count arrives, the seek
// index is read off the window's thread, and the grid spans the result only
// once that index is in, so the drag can only land where the index places
// every page (the time is the page read then),
// 3 the tenth page reached by scrolling from the first, 4 a page in the
// middle once the seek index is in, 5 a page a third of the way in, also
// with the index.
void BM_PageOfWholeSurvey(benchmark::State &state)
{
    const QSqlDatabase db = database();
    const canine::Visao v = visao();
    const canine::PesquisaMontada p = canine::montaPesquisa(db, filtro(4), 1);
    db::PagedModel counted;
    setUp(counted, db, p, v);
    counted.setSeekIndexFrom(0);
    counted.refresh();
    const int rows = counted.rowCount();
    for (auto _ : state) {
        state.PauseTiming();
        db::PagedModel m;
        setUp(m, db, p, v);
        if (state.range(0) != 2)
            m.setSeekIndexFrom(0);  // built below where the case wants it, not in the background
        m.refreshFirstPage();
        m.setCounted(rows);
        if (state.range(0) == 2) {
            // Before its index the grid still holds its first page only.
            if (m.rowCount() >= rows)
                state.SkipWithError("the grid spanned the result before its seek index");
            m.waitSeekIndex();
        }
        if (state.range(0) >= 4)
            m.buildSeekIndex();
        if (state.range(0) == 1)
            m.rowValues(rows - 1);
        if (state.range(0) == 3)
            for (int i = 0; i < 9; ++i)
                m.rowValues(i * 100);
        state.ResumeTiming();
        static const int at[] = {-1, -101, 0, 900, 0, 0};
        const int row = state.range(0) == 2 || state.range(0) == 4 ? rows / 2 + 37
                        : state.range(0) == 5                      ? rows / 3 + 11
                        : at[state.range(0)] < 0                   ? rows + int(at[state.range(0)])
                                                                   : at[state.range(0)];
        benchmark::DoNotOptimize(m.rowValues(row));
        if ((state.range(0) == 2 || state.range(0) >= 4) && m.offsetReads() != 0)
            state.SkipWithError("the page skipped rows");
    }
    static const char *const labels[] = {"last page",           "page before the last",       "middle page, drag as soon as the grid spans it",
                                         "tenth page scrolled", "middle page with seek index", "third of the way, seek index"};
    state.SetLabel(labels[state.range(0)]);
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PageOfWholeSurvey)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The seek index of the whole survey (1M rows): read off the window's
// thread once the count is in; how long after the count the grid spans the
// whole result. 0 over the keys' lean statement (what the
// search gives the grid), 1 over the whole select (a title click's order).
void BM_SeekIndexWholeSurvey(benchmark::State &state)
{
    const QSqlDatabase db = database();
    static const char *const clicked[] = {nullptr, nullptr, "nompropri", "dtcoleta DESC", "nomecao"};
    const QString coluna = QString::fromLatin1(clicked[state.range(0)]).section(QLatin1Char(' '), 0, 0);
    const canine::PesquisaMontada p = canine::ordenada(canine::montaPesquisa(db, filtro(4), 1), coluna);
    db::PagedModel m;
    setUp(m, db, p, visao());
    if (state.range(0) == 1)
        m.setSeekQuery({}, {});
    if (clicked[state.range(0)])
        m.setDefaultOrder({QString::fromLatin1(clicked[state.range(0)])});
    m.setSeekIndexFrom(0);
    for (auto _ : state)
        m.buildSeekIndex();
    state.counters["pages"] = double(m.seekIndexSize());
    static const char *const labels[] = {"keys' statement", "whole select", "title click: owner",
                                         "title click: collection day, descending", "title click: dog"};
    state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_SeekIndexWholeSurvey)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What the search's grid pays for each cell it paints: the first page of a
// district's search with its calculated columns, the form's columns (the
// statement's, then the calculated ones read by name), and every role the
// view asks of a cell as it paints (text, colour, font, background), for
// every cell of the page (argument 0), or its text alone (1: what the grid
// itself looks up, without the screen's colours). "ns_per_cell": the time
// over the cells asked.
const char *const kCalculadas[] = {
    "calresultfinal", "calimplaudo", "caldtresult_hist1", "calnome_ultimo_hist1", "caldtresult_hist2",
    "calnome_ultimo_hist2", "caldtresult_hist3", "calnome_ultimo_hist3", "calnome_tipo_amostra1",
    "calnome_tipo_metodo_exame1", "callote_exame1", "caldt_validade_lote1", "calnome_tipo_resultado1",
    "calnome_tipo_amostra2", "calnome_tipo_metodo_exame2", "callote_exame2", "caldt_validade_lote2",
    "calnome_tipo_resultado2"};

void BM_GridCellsOfAPage(benchmark::State &state)
{
    const QSqlDatabase db = database();
    const canine::Visao v = visao();
    const canine::PesquisaMontada p = canine::montaPesquisa(db, filtro(0), 1);
    db::PagedModel m;
    setUp(m, db, p, v);
    m.setSeekIndexFrom(0);
    QList<db::PagedModel::Column> cols;
    for (const QString &f : m.fieldNames())
        cols << db::PagedModel::Column{f, f};
    for (const char *c : kCalculadas) {
        const QString key = QString::fromLatin1(c);
        cols << db::PagedModel::Column{QString(), key, {}, key};
    }
    m.setColumns(cols);
    m.setRoleProvider([v](const db::Row &row, int, int role) { return canine::papelLinha(row, role, v); });
    m.refreshFirstPage();
    const int rows = qMin(m.rowCount(), 100);
    const int columns = m.columnCount();
    static const QList<int> every = {Qt::DisplayRole, Qt::ForegroundRole, Qt::FontRole, Qt::BackgroundRole};
    const QList<int> roles = state.range(0) == 0 ? every : QList<int>{Qt::DisplayRole};
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                for (int role : roles)
                    benchmark::DoNotOptimize(m.data(m.index(r, c), role));
    const double cells = double(rows) * columns * double(roles.size());
    state.counters["ns_per_cell"] = double(t.nsecsElapsed()) / (cells * double(state.iterations()));
    state.counters["cells"] = cells;
}
BENCHMARK(BM_GridCellsOfAPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

// A title click on the whole survey's grid (1M rows): the orders the click
// gives, by owner, by collection day (descending) and by dog.
const char *const kCliques[] = {"nompropri", "dtcoleta DESC", "nomecao"};
const char *const kCliquesNomes[] = {"owner", "collection day, descending", "dog"};

// The grid's whole order after that click: the keys follow the way of the
// clicked column.
QString ordemClicada(int i)
{
    const QString clique = QString::fromLatin1(kCliques[i]);
    QStringList ordem{clique};
    for (const QString &k : canine::chavesGrade())
        ordem << k + (clique.endsWith(QLatin1String(" DESC")) ? QStringLiteral(" DESC") : QString());
    return ordem.join(QStringLiteral(", "));
}

// From a title click to its first page: the search set again on the form's
// grid in the clicked order, its first page read with its calculated columns
// (the seek index follows off the window's thread, once the page is drawn).
// Beside it, in the same iteration, the same page bare: the page statement in
// that order and its calculated columns' statement, prepared once and run
// again as the open form's are.
void BM_TitleClickFirstPage(benchmark::State &state)
{
    const QSqlDatabase db = database();
    const canine::Visao v = visao();
    const canine::FiltrosPesquisa f = filtro(4);
    const int clique = int(state.range(0));
    const FirstPageBare bare(db, f, true, ordemClicada(clique));
    db::PagedModel form;
    setUpForm(form, db, v);
    form.setSeekIndexFrom(0);
    const QString coluna = QString::fromLatin1(kCliques[clique]);
    clickBesideBare(
        state,
        [&] {
            const canine::PesquisaMontada p =
                canine::ordenada(canine::montaPesquisa(db, f, 1), coluna.section(QLatin1Char(' '), 0, 0));
            setSearch(form, db, p);
            form.setDefaultOrder({coluna});
            form.refreshFirstPage();
            benchmark::DoNotOptimize(form.rowValues(0));
        },
        bare);
    state.SetLabel(std::string("title click: ") + kCliquesNomes[clique]);
}
BENCHMARK(BM_TitleClickFirstPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// A page in the middle of the whole survey after a title click, its seek
// index in (a scroll bar dragged there): the page read with its calculated
// columns, a different page each run (a page kept would cost nothing).
// Beside it, in the same iteration, that very page bare: the statement the
// grid read it with and its calculated columns' statement, with their
// values, prepared, run and read forward-only.
void BM_TitleClickMiddlePage(benchmark::State &state)
{
    const QSqlDatabase db = database();
    const canine::Visao v = visao();
    const canine::FiltrosPesquisa f = filtro(4);
    const int clique = int(state.range(0));
    db::PagedModel m;
    const QString coluna = QString::fromLatin1(kCliques[clique]);
    setUp(m, db, canine::ordenada(canine::montaPesquisa(db, f, 1), coluna.section(QLatin1Char(' '), 0, 0)), v);
    m.setDefaultOrder({coluna});
    m.setSeekIndexFrom(0);
    m.refresh();
    m.buildSeekIndex();
    const int rows = m.rowCount();
    const auto readBare = [&db](const QString &sql, const QVariantMap &values) {
        db::Query q(db);
        q.raw().setForwardOnly(true);
        q.prepare(sql);
        q.bind(values).exec();
        return bench::readEveryValue(q.raw());
    };
    int page = 0;
    std::vector<double> pages, bares;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(m.rowValues(rows / 2 + 37 + 1000 * page++));
        pages.push_back(double(t.nsecsElapsed()) / 1e6);
        state.SetIterationTime(pages.back() / 1e3);
        // The page's statement as the grid ran it, and its rows' calculated
        // columns as the page hook reads them (found out of the time).
        const QString sql = m.lastPageStatement();
        const QVariantMap values = m.lastPageValues();
        db::Query q(db, sql);
        q.bind(values).exec();
        QVariantMap calcValues;
        const QString calc = canine::consultaColunasCalculadas(db::Dialect::of(db), q.rows(), calcValues);
        t.restart();
        benchmark::DoNotOptimize(readBare(sql, values) + readBare(calc, calcValues));
        bares.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    if (m.offsetReads() != 0)
        state.SkipWithError("a page skipped rows");
    state.counters["page_ms"] = median(pages);
    state.counters["bare_ms"] = median(bares);
    state.counters["ratio"] = median(bares) > 0 ? median(pages) / median(bares) : 0;
    state.counters["rows"] = double(rows);
    state.SetLabel(std::string("title click: ") + kCliquesNomes[clique]);
}
BENCHMARK(BM_TitleClickMiddlePage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The seek index after a title click on the whole survey (1M rows), as the
// grid reads it once its first page is shown (on a reader connection of its
// own, off the window's thread; the time waited for it), beside two bare
// reads in the same iteration: the same rows in the same order read by a
// plain statement written by hand (the samples joined to their bulletins
// under the period), sending what the grid keeps of them (SQLite steps
// through every row and a row in every page's worth is read; a server sends
// only those rows); and, for a sample's column, its index read alone (the
// survey's samples in that order, no bulletin looked at), the floor of any
// seek index in that order.
// "index_ms", "bare_ms", "floor_ms": medians; "ratio": the index over the
// bare, "over_floor": the index over the floor.
void BM_SeekIndexAfterTitleClick(benchmark::State &state)
{
    const QSqlDatabase db = database();
    const int clique = int(state.range(0));
    const QString coluna = QString::fromLatin1(kCliques[clique]).section(QLatin1Char(' '), 0, 0);
    const canine::FiltrosPesquisa f = filtro(4);
    const canine::PesquisaMontada p = canine::ordenada(canine::montaPesquisa(db, f, 1), coluna);
    db::PagedModel m;
    setUp(m, db, p, visao());
    m.setDefaultOrder({QString::fromLatin1(kCliques[clique])});
    m.setSeekIndexFrom(1);  // any result longer than its first page

    const bool servidor = db::Dialect::of(db).isPostgres();
    const bool daAmostra = coluna != QLatin1String("dtcoleta");
    const QString desc = clique == 1 ? QStringLiteral(" DESC") : QString();
    const QString ordem = QStringLiteral("%1%2, a.numdistrito%2, a.numboletim%2, a.codamostra%2, a.numinca%2")
                              .arg((daAmostra ? QStringLiteral("a.") : QStringLiteral("b.")) + coluna, desc);
    const QString colunas = (daAmostra ? QStringLiteral("a.") : QStringLiteral("b.")) + coluna
                            + QStringLiteral(", a.numdistrito, a.numboletim, a.codamostra, a.numinca");
    const QString mesmasLinhas =
        QStringLiteral(" FROM qe701042 a JOIN qe701041 b ON (b.numinca = a.numinca AND b.numdistrito = a.numdistrito"
                       " AND b.numboletim = a.numboletim) WHERE a.numinca = :numinca AND b.dtcoleta >= :inicio"
                       " AND b.dtcoleta < :fimMaisUm");
    const QString soIndice = QStringLiteral(" FROM qe701042 a WHERE a.numinca = :numinca");
    const auto leitura = [&](const QString &fonte) {
        if (!servidor)
            return QStringLiteral("SELECT ") + colunas + fonte + QStringLiteral(" ORDER BY ") + ordem;
        return QStringLiteral("SELECT * FROM (SELECT ") + colunas + QStringLiteral(", row_number() OVER (ORDER BY ")
               + ordem + QStringLiteral(") AS n") + fonte + QStringLiteral(") t WHERE n % 100 = 0 ORDER BY n");
    };
    const QVariantMap valores{{QStringLiteral("numinca"), 1},
                              {QStringLiteral("inicio"), f.inicio.startOfDay()},
                              {QStringLiteral("fimMaisUm"), f.fim.addDays(1).startOfDay()}};
    const auto le = [&](const QString &sql) {
        QElapsedTimer t;
        t.start();
        db::Query q(db);
        q.raw().setForwardOnly(true);
        q.prepare(sql);
        QVariantMap v = valores;
        if (!sql.contains(QLatin1String(":inicio"))) {
            v.remove(QStringLiteral("inicio"));
            v.remove(QStringLiteral("fimMaisUm"));
        }
        q.bind(v).exec();
        int kept = 0;
        for (int n = 1; q.next(); ++n)
            if (servidor || n % 100 == 0) {
                for (int c = 0; c < 5; ++c)
                    benchmark::DoNotOptimize(q.value(c));
                ++kept;
            }
        benchmark::DoNotOptimize(kept);
        return double(t.nsecsElapsed()) / 1e6;
    };
    std::vector<double> indices, bares, pisos;
    for (auto _ : state) {
        m.refreshFirstPage();
        QElapsedTimer t;
        t.start();
        m.waitSeekIndex();
        indices.push_back(double(t.nsecsElapsed()) / 1e6);
        state.SetIterationTime(indices.back() / 1e3);
        bares.push_back(le(leitura(mesmasLinhas)));
        if (daAmostra)
            pisos.push_back(le(leitura(soIndice)));
    }
    state.counters["pages"] = double(m.seekIndexSize());
    state.counters["index_ms"] = median(indices);
    state.counters["bare_ms"] = median(bares);
    state.counters["ratio"] = median(indices) / median(bares);
    if (daAmostra) {
        state.counters["floor_ms"] = median(pisos);
        state.counters["over_floor"] = median(indices) / median(pisos);
    }
    state.SetLabel(std::string("title click: ") + kCliquesNomes[clique]);
}
BENCHMARK(BM_SeekIndexAfterTitleClick)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// How many titles of the form's grid a click orders by (a calculated
// column's title refuses the order and reads nothing; the laboratory's
// result is hidden): one case each.
constexpr int kTitulosClicaveis = 29;

// The form's clickable titles: shown, and ordering by a statement column.
QList<int> colunasClicaveis(canine::TfrmPesquisaGeral_4 &f)
{
    QList<int> c;
    for (int i = 0; i < f.qryPesquisa()->columnCount(); ++i)
        if (!f.dbgGeral->isColumnHidden(i) && !f.qryPesquisa()->fieldOf(i).isEmpty())
            c << i;
    return c;
}

// The search form as its user opens it, searched once over the year (a
// click sorts the last search): the central user clears the district and
// searches every district; a district's user searches his own (the form
// fixes it). The seek index a long result reads off the window's thread is
// left out (measured apart, BM_SeekIndexAfterTitleClick).
std::unique_ptr<canine::TfrmPesquisaGeral_4> formPesquisa(int distrito)
{
    const QSqlDatabase db = database();
    shell::setShellConnection(&g_dbs->mainConnection());
    gNuminca = QStringLiteral("1");
    gNridedis = QString::number(distrito);
    gCdauxsan = QStringLiteral("1");
    gNmauxsan = QStringLiteral("SUPERVISOR");
    ui::setModalHandler([](QDialog &) { return int(QDialog::Rejected); });
    auto f = std::make_unique<canine::TfrmPesquisaGeral_4>(nullptr, db);
    f->show();
    if (!distrito)
        f->cbbDistrito->setEditText(QString());
    f->dttDataInicio->setDate(g_periodo.inicio);
    f->dttDataFim->setDate(g_periodo.fim);
    f->qryPesquisa()->setSeekIndexFrom(0);
    f->bmpPesquisaClick();
    f->esperaPaineis();
    return f;
}

// What a search's statement orders by for a click on the column `campo`:
// the sample's or bulletin's own column, an agent's code or name, or the
// result type's text.
QString expressao(const QSqlDatabase &db, const QString &campo)
{
    const QString c = campo.toLower();
    if (c == QLatin1String("r_voren"))
        return QStringLiteral("t_result.nome || '-' || t_result.descricao");
    if (c.startsWith(QLatin1String("cdauxsan")) || c.startsWith(QLatin1String("nmauxsan")))
        return QStringLiteral("ace") + c.right(1) + QLatin1Char('.') + c.chopped(1);
    canine::FiltrosPesquisa f = g_periodo;
    return canine::montaPesquisa(db, f, 1).colunasChaves.value(c);
}

// The search's statement written by hand in the order of a click on
// `campo`: the samples joined to their bulletins (the period reads the
// bulletin's day, a condition the engine checks on the way rather than one
// it reads an index of and sorts: most of the year passes it), their agents
// and result type, in the clicked column's order then the keys; the page's
// calculated columns by their one statement. In a bulletin's column's order
// (an agent's too) each part of a page seeks along the bulletins' index on
// that column, as the grid's own statement reads them.
bench::HandStatement pesquisaAMao(const QSqlDatabase &db, const QString &campo, int distrito)
{
    const db::Dialect d = db::Dialect::of(db);
    bench::HandStatement s;
    s.columns = QStringLiteral(
        "t_result.nome || '-' || t_result.descricao AS R_voren, a.numinca, a.numdistrito,"
        " b.numproto, a.numboletim, a.codamostra, a.nomecao, b.nrideaab, a.numquart, a.nompropri,"
        " a.codlograd, a.descLograd, a.numendprop, a.aptocomprop, b.dtcoleta, b.dtentrega, b.codlab,"
        " b.catboletim, b.RaioCensitario, a.LabAmostraDevolvida, b.numsuperv, a.dtconfamostra,"
        " ace1.cdauxsan AS cdauxsan1, ace1.nmauxsan AS nmauxsan1, ace2.cdauxsan AS cdauxsan2,"
        " ace2.nmauxsan AS nmauxsan2, ace3.cdauxsan AS cdauxsan3, ace3.nmauxsan AS nmauxsan3,"
        " a.resultamostra, a.confamostra, a.VOREN_resultado_final, a.tamanhoColeira");
    const QString e = expressao(db, campo);
    // In a bulletin's column's order (an agent's is reached by the
    // bulletin's code) the keys the bulletin shares with its samples are
    // the bulletin's, as the grid's own statement orders them: its index on
    // that column holds them after it, so each part of a page seeks along
    // it, the survey and district compared there; only the samples' code
    // is the sample's.
    const bool doBoletim = e.startsWith(QLatin1String("b.")) || e.startsWith(QLatin1String("ace"));
    const QString t = doBoletim ? QStringLiteral("b") : QStringLiteral("a");
    const auto agente = [&t](int n) {
        return QStringLiteral(" LEFT JOIN qe701006 ace%1 ON (ace%1.cdauxsan = b.cdauxsan%1 AND ace%1.nridedis = %2.numdistrito)")
            .arg(n)
            .arg(t);
    };
    const QString doBoletimDaAmostra =
        QStringLiteral("b.numinca = a.numinca AND b.numdistrito = a.numdistrito AND b.numboletim = a.numboletim");
    const QString resultado = QStringLiteral(" LEFT JOIN Tipo_Resultado t_result ON (a.VOREN_resultado_final = ")
        + d.toText(QStringLiteral("t_result.Id_Tipo_resultado")) + QLatin1Char(')');
    // A district's user's district, in a bulletin's column's order, is
    // compared where no index serves it, as the grid's own statement does:
    // the column's index is walked past other districts' bulletins rather
    // than the whole district sorted.
    const QString doDistrito = QStringLiteral("%1.numdistrito").arg(t);
    const QString onde = QStringLiteral(" %1.numinca = :numinca").arg(t)
        + (distrito ? QStringLiteral(" AND %1 = :distrito").arg(doBoletim ? d.unindexed(doDistrito) : doDistrito)
                    : QString())
        + QStringLiteral(" AND %1 >= :inicio AND %1 < :fimMaisUm").arg(d.unindexed(QStringLiteral("b.dtcoleta")));
    s.fromWhere = QStringLiteral("FROM qe701042 a JOIN qe701041 b ON (") + doBoletimDaAmostra + QLatin1Char(')')
        + agente(1) + agente(2) + agente(3) + resultado + QStringLiteral(" WHERE") + onde;
    s.values = {{QStringLiteral("numinca"), 1},
                {QStringLiteral("inicio"), g_periodo.inicio.startOfDay()},
                {QStringLiteral("fimMaisUm"), g_periodo.fim.addDays(1).startOfDay()}};
    if (distrito)
        s.values.insert(QStringLiteral("distrito"), distrito);
    s.order << e;
    s.names << campo;
    for (const char *k : {"numdistrito", "numboletim", "codamostra", "numinca"}) {
        const QString key = QStringLiteral("a.") + QLatin1String(k);
        s.keys << key;
        s.keyNames << QLatin1String(k);
        if (key != e) {
            s.order << (doBoletim && qstrcmp(k, "codamostra") != 0 ? QStringLiteral("b.") + QLatin1String(k) : key);
            s.names << QLatin1String(k);
        }
    }
    if (doBoletim)
        s.indexedKeys = 2;
    // An agent's code or name is looked up by the bulletin's code, a code
    // of the bulletin's district: the code found is that code.
    if (e.startsWith(QLatin1String("ace"))) {
        const QString n = e.mid(3, 1);
        s.lookedUpBy = QStringLiteral("b.cdauxsan") + n;
        s.found = QStringLiteral("ace%1.cdauxsan = b.cdauxsan%1").arg(n);
        // The codes nobody holds, among the pairs of code and district the
        // survey's bulletins hold, each pair met by one seek of their index
        // on the code: a hand would not look up every bulletin's agent to
        // find there are none.
        const QString seguinte =
            QStringLiteral("FROM qe701041 y WHERE y.numinca = :numinca AND (y.cdauxsan%1, y.numdistrito) > (k.c, k.d)"
                           " ORDER BY y.cdauxsan%1, y.numdistrito LIMIT 1)")
                .arg(n);
        s.nobody = QStringLiteral("(b.cdauxsan%1, b.numdistrito) IN (WITH RECURSIVE codigos (c, d) AS ("
                                  "SELECT x.cdauxsan%1, x.numdistrito FROM (SELECT y.cdauxsan%1, y.numdistrito"
                                  " FROM qe701041 y WHERE y.numinca = :numinca AND y.cdauxsan%1 IS NOT NULL"
                                  " ORDER BY y.cdauxsan%1, y.numdistrito LIMIT 1) x"
                                  " UNION ALL SELECT (SELECT y.cdauxsan%1 ")
                       .arg(n)
            + seguinte + QStringLiteral(", (SELECT y.numdistrito ") + seguinte
            + QStringLiteral(" FROM codigos k WHERE k.c IS NOT NULL) SELECT c, d FROM codigos WHERE c IS NOT NULL"
                             " AND NOT EXISTS (SELECT 1 FROM qe701006 sem WHERE sem.cdauxsan = codigos.c"
                             " AND sem.nridedis = codigos.d))");
        s.lookedUpSame = e.endsWith(QLatin1String(".cdauxsan"));
        // The rows the lookup finds: by code, the bulletins along their
        // index on it, each one's agent looked up, then its samples; by
        // name, the staff in name order, each one's bulletins along that
        // index. CROSS JOIN: SQLite keeps the order written.
        QString outros;
        for (int i = 1; i <= 3; ++i)
            if (QString::number(i) != n)
                outros += agente(i);
        s.foundFromWhere = (s.lookedUpSame
                                ? QStringLiteral("FROM qe701041 b CROSS JOIN qe701006 ace%1 CROSS JOIN qe701042 a")
                                : QStringLiteral("FROM qe701006 ace%1 CROSS JOIN qe701041 b CROSS JOIN qe701042 a"))
                               .arg(n)
            + outros + resultado
            + QStringLiteral(" WHERE ace%1.cdauxsan = b.cdauxsan%1 AND ace%1.nridedis = b.numdistrito AND ").arg(n)
            + doBoletimDaAmostra + QStringLiteral(" AND") + onde;
    }
    s.calculated = [d](const QList<QVariantMap> &rows, QVariantMap &values) {
        return canine::consultaColunasCalculadas(d, rows, values);
    };
    return s;
}

// The clicked column's index read alone, the floor of any read in its
// order, over the rows the seek index places (the survey's samples, the
// district's): for a sample's column or the result type's code, the
// samples along the column's index and no other table looked at; for a
// bulletin's column or the agent's code an agent's name is looked up by,
// the bulletins along the column's index and each one's samples reached by
// their keys, in the column's order then the samples' keys. A floor over
// the bulletins alone would place a fifth of the rows.
void indiceSo(bench::ClickedGrid &g, const QString &expr, int distrito)
{
    QString e = expr;
    if (e.startsWith(QLatin1String("ace")))
        e = QStringLiteral("b.cdauxsan") + e.mid(3, 1);
    else if (e.startsWith(QLatin1String("t_result")))
        e = QStringLiteral("a.VOREN_resultado_final");
    const bool amostra = e.startsWith(QLatin1String("a."));
    // The bulletin's keys from the bulletin, whose index gives them in
    // order; the sample's own from the sample.
    const auto chave = [amostra](const char *k) {
        const bool doBoletim = !amostra && qstrcmp(k, "codamostra") != 0;
        return (doBoletim ? QStringLiteral("b.") : QStringLiteral("a.")) + QLatin1String(k);
    };
    QStringList ordem{e};
    for (const char *k : {"numdistrito", "numboletim", "codamostra", "numinca"})
        if (chave(k) != e)
            ordem << chave(k);
    g.floorColumns = ordem.join(QStringLiteral(", "));
    g.floorOrder = g.floorColumns;
    const QString t = amostra ? QStringLiteral("a") : QStringLiteral("b");
    g.floorFromWhere = (amostra ? QStringLiteral("FROM qe701042 a")
                                : QStringLiteral("FROM qe701041 b JOIN qe701042 a ON (a.numinca = b.numinca"
                                                 " AND a.numdistrito = b.numdistrito AND a.numboletim = b.numboletim)"))
        + QStringLiteral(" WHERE %1.numinca = :numinca").arg(t)
        + (distrito ? QStringLiteral(" AND %1.numdistrito = :distrito").arg(t) : QString());
    g.floorValues = {{QStringLiteral("numinca"), 1}};
    if (distrito)
        g.floorValues.insert(QStringLiteral("distrito"), distrito);
}

// The pages a user reads after a click on each clickable title of the
// form's grid over the whole period (1M rows at scale 1 for the central
// user), as the user makes them: the form's own click (the search built
// again in that order, set on the grid, its first page read with its
// calculated columns, up to the page's first row: the iteration's time),
// the next page scrolled to, the seek index (read here on the window's
// thread), the last page (the End key, once the index is in), the one before
// it scrolled up to and a page in the middle (the scroll bar dragged there). Each page
// beside the same page read by hand (pesquisaAMao) from the same row, the
// seek index beside the same rows in the same order read by hand and the
// clicked column's index read alone (bench::measurePageKinds). First
// argument: the clickable title, counted from the grid's left; second
// argument: the user (bench::districtOfCase): 0 the central user, every
// district; 1, 2, 3 the user of district 3000, of the last, of the first. Fails
// where the form's clickable titles are more or fewer than the cases, or
// where the click did not order the grid.
void BM_ClickEveryTitle(benchmark::State &state)
{
    const QSqlDatabase db = database();
    const int distrito = bench::districtOfCase(state.range(1));
    auto f = formPesquisa(distrito);
    const QList<int> clicaveis = colunasClicaveis(*f);
    if (clicaveis.size() != kTitulosClicaveis) {
        state.SkipWithError("the form's clickable titles are not those measured");
        return;
    }
    const int col = clicaveis.at(int(state.range(0)));
    const QString campo = f->qryPesquisa()->fieldOf(col);
    const std::string titulo = f->qryPesquisa()->headerData(col, Qt::Horizontal).toString().toStdString();
    if (expressao(db, campo).isEmpty()) {
        state.SkipWithError(("no bare statement orders by " + campo).toStdString().c_str());
        return;
    }
    if (f->pesquisa()->values.contains(QStringLiteral("distrito")) != (distrito != 0)) {
        state.SkipWithError("the search is not the user's");
        return;
    }
    bench::ClickedGrid g;
    g.db = db;
    g.grid = f->qryPesquisa();
    g.pageSize = 100;
    g.click = [&] {
        f->dbgGeralTitleClick(col);
        benchmark::DoNotOptimize(f->qryPesquisa()->rowValues(0));
    };
    g.counted = [&] {
        f->esperaPaineis();
        QCoreApplication::processEvents();
    };
    g.hand = pesquisaAMao(db, campo, distrito);
    indiceSo(g, expressao(db, campo), distrito);
    bench::measurePageKinds(state, g);
    if (f->OrdemPesquisa.compare(campo, Qt::CaseInsensitive) != 0) {
        state.SkipWithError("the click did not order the grid");
        return;
    }
    state.SetLabel("title click: " + titulo + bench::userLabel(distrito));
}
BENCHMARK(BM_ClickEveryTitle)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kTitulosClicaveis - 1, 1), bench::kUserCases})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The process's resident memory now, in MB.
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

// The whole survey (1M rows) exported with its calculated columns and
// geocoding, streamed: the peak of resident memory while it runs, above what
// the process held before.
void BM_ExportWholeSurvey(benchmark::State &state)
{
    const QSqlDatabase db = database();
    const canine::Visao v = visao();
    QTemporaryDir dir;
    const canine::PesquisaMontada p = canine::montaPesquisa(db, filtro(4), 1);
    db::PagedModel m;
    setUp(m, db, p, v);
    const double before = residentMb();
    double peak = before;
    qint64 written = 0;
    for (auto _ : state) {
        written = canine::exportaPesquisa(db, m.orderedStatement(), m.values(), -1,
                                          dir.filePath(QStringLiteral("pesquisa.dbf")), v,
                                          [&peak](qint64, qint64) { peak = qMax(peak, residentMb()); });
    }
    state.counters["rows"] = double(written);
    state.counters["peak_MB_above_start"] = peak - before;
}
BENCHMARK(BM_ExportWholeSurvey)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The bare side of the export: the plain walk of the same rows and
// columns, the search written by hand over the whole survey in the grid's
// usual order, read forward-only on a connection of its own, every value of
// every row read; and for each thousand rows read, the calculated columns'
// statement run for their keys, as the export runs it.
void BM_ExportWholeSurveyBareSql(benchmark::State &state)
{
    const QSqlDatabase db = database();
    bench::HandStatement s = pesquisaAMao(db, QStringLiteral("numdistrito"), 0);
    const QString sql = QStringLiteral("SELECT ") + s.columns + QLatin1Char(' ') + s.fromWhere
        + QStringLiteral(" ORDER BY ") + s.order.join(QStringLiteral(", "));
    qint64 n = 0;
    for (auto _ : state) {
        db::ReaderConnection leitor(db);
        db::Query lida(leitor.database());
        lida.raw().setForwardOnly(true);
        lida.prepare(sql);
        lida.bind(s.values).exec();
        QSqlQuery &q = lida.raw();
        const QSqlRecord r = q.record();
        const int colunas = r.count();
        QList<int> chaves;
        for (const QString &k : std::as_const(s.keyNames))
            chaves << r.indexOf(k);
        QList<QVariantMap> lote;
        const auto calcula = [&] {
            QVariantMap values;
            db::Query c(db, s.calculated(lote, values));
            c.bind(values).exec();
            while (c.next())
                benchmark::DoNotOptimize(c.value(0));
            lote.clear();
        };
        while (q.next()) {
            QVariantMap k;
            for (int c = 0; c < colunas; ++c)
                benchmark::DoNotOptimize(q.value(c));
            for (int i = 0; i < chaves.size(); ++i)
                k.insert(s.keyNames.at(i), q.value(chaves.at(i)));
            lote.append(k);
            ++n;
            if (lote.size() == 1000)
                calcula();
        }
        if (!lote.isEmpty())
            calcula();
    }
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_ExportWholeSurveyBareSql)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
