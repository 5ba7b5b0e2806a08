// The release screen's scratch workbook of one district's whole year (every
// coded protocol of district 1000, about 1,100 protocols and 111,000 samples
// at scale 1): the program's code into a sink that only counts the cells,
// the same written to an .xlsx file, and beside them the bare statement that
// reads the same rows.
// Goals: read under 0.7 s on SQLite and 1 s on PostgreSQL; written (rows in
// order, the workbook library holding one row at a time) under 1.5 s and 2 s.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "laboratory/Liberacao.h"
#include "platform/db/Query.h"
#include "platform/files/Workbook.h"
#include "shell/ShellHooks.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace murva;

namespace {

constexpr int kDistrict = 1000;

struct Fixture {
    bench::BenchDatabases dbs;
    QList<laboratory::ProtocoloLiberacao> protocolos;

    Fixture()
    {
        // A kept year (MURVA_BENCH_REUSE) is read as it is.
        if (!dbs.hasYear())
            bench::fillYear(dbs.main(), dbs.padrao(), bench::Volume::fromEnvironment());
        shell::setShellConnection(&dbs.mainConnection());
        protocolos = laboratory::Liberacao(dbs.main(), 1).protocolos(kDistrict, QString(), QString());
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Counts the cells and keeps nothing: what the database side costs.
class CountingSink : public files::WorkbookSink {
public:
    qint64 cells = 0;
    void addSheet(const QString &) override {}
    void write(int, int, const QVariant &, const files::CellFormat &) override { ++cells; }
    void merge(int, int, int, int, const QVariant &, const files::CellFormat &) override {}
    void columnWidth(int, double) override {}
    void rowHeight(int, double) override {}
    bool close(QString *) override { return true; }
};

void BM_ReleaseWorkbook(benchmark::State &state)
{
    Fixture &f = fixture();
    const laboratory::Liberacao l(f.dbs.main(), 1);
    qint64 cells = 0;
    for (auto _ : state) {
        CountingSink sink;
        files::Workbook book(sink);
        l.planilha(f.protocolos, kDistrict, book, QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
        cells = sink.cells;
    }
    state.counters["protocols"] = double(f.protocolos.size());
    state.counters["cells"] = double(cells);
}
BENCHMARK(BM_ReleaseWorkbook)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReleaseWorkbookWritten(benchmark::State &state)
{
    Fixture &f = fixture();
    const laboratory::Liberacao l(f.dbs.main(), 1);
    QTemporaryDir dir;
    for (auto _ : state) {
        files::XlsxSink sink(dir.filePath(QStringLiteral("rascunho.xlsx")), files::CellOrder::RowsInOrder);
        files::Workbook book(sink);
        l.planilha(f.protocolos, kDistrict, book, QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
        if (!book.save())
            state.SkipWithError("not written");
    }
}
BENCHMARK(BM_ReleaseWorkbookWritten)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same rows read bare: the program's own statement for the search's
// protocols, walked forward only, every value read.
void BM_ReleaseWorkbookBareSql(benchmark::State &state)
{
    Fixture &f = fixture();
    const laboratory::Liberacao l(f.dbs.main(), 1);
    QList<qlonglong> ordem;
    for (const auto &p : f.protocolos)
        if (!p.numproto.isNull() && (ordem.isEmpty() || ordem.last() != p.numproto.toLongLong()))
            ordem.append(p.numproto.toLongLong());
    QVariantMap values;
    const QString sql = l.sqlPlanilha(ordem, kDistrict, values);
    qint64 rows = 0;
    for (auto _ : state) {
        db::Query q(f.dbs.main());
        q.raw().setForwardOnly(true);
        q.prepare(sql);
        q.bind(values).exec();
        rows = 0;
        while (q.next()) {
            for (int c = 0; c < 10; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ReleaseWorkbookBareSql)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
