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

// The same rows read bare: the district's samples of its coded protocols,
// walked forward only.
void BM_ReleaseWorkbookBareSql(benchmark::State &state)
{
    Fixture &f = fixture();
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery q(f.dbs.main());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "SELECT b.codlab, a.codamostra, a.resultamostra, a.dtresultamostra, a.dtdiglaudo, a.confamostra, c.nmauxsan,"
            " a.resultrifi, a.resultelisa, b.numproto FROM qe701042 a JOIN qe701041 b ON b.numinca = a.numinca"
            " AND b.numdistrito = a.numdistrito AND b.numboletim = a.numboletim"
            " LEFT JOIN qe701006 c ON c.nridedis = 0 AND c.cdauxsan = a.respconfamostra"
            " WHERE a.numinca = 1 AND a.numdistrito = :dis AND b.codlab IS NOT NULL AND b.numproto IS NOT NULL"
            " ORDER BY b.numproto, a.numboletim, a.codamostra"));
        q.bindValue(QStringLiteral(":dis"), kDistrict);
        q.exec();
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
