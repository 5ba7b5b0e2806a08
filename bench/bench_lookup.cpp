// The lookup edit over a large staff table: the search runs and its first
// page of rows is ready for the search window, beside the bare statements of
// the same work (the first page of names in order, and of the names that
// begin with the typed text without regard to case or accents).
// Goal: under 10 ms on either engine with 100,000 staff rows.
#include "bench/BenchDatabase.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "shell/LookupEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int kStaff = 100000;

void fillStaff(const QSqlDatabase &db)
{
    static const char *first[] = {"JOAO", "MARIA", "JOSE", "ANA", "PEDRO", "LUCIA", "CARLOS", "RITA", "PAULO", "TERESA"};
    static const char *last[] = {"SILVA", "SOUZA", "COSTA", "SANTOS", "OLIVEIRA", "PEREIRA", "LIMA", "ALVES"};
    murva::db::Transaction t(db);
    murva::db::Query q(db, QStringLiteral("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, cdatisan, Bloqueado, "
                                          "Controle) VALUES (:c, :d, :n, 'OPE', '0', 'A')"));
    for (int i = 1; i <= kStaff; ++i) {
        const QString name = QString::fromLatin1(first[i % 10]) + QLatin1Char(' ')
            + QString::fromLatin1(last[(i / 10) % 8]) + QLatin1Char(' ') + QString::number(i);
        q.bind(QStringLiteral("c"), i).bind(QStringLiteral("d"), (i % 10) * 1000).bind(QStringLiteral("n"), name);
        q.exec();
    }
    t.commit();
}

struct Fixture {
    murva::bench::BenchDatabases dbs;
    QWidget form;
    QLineEdit *code;
    murva::shell::TDBLookUpEdit *edit;

    Fixture()
    {
        fillStaff(dbs.main());
        code = new QLineEdit(&form);
        code->setObjectName(QStringLiteral("edtCdauxsan"));
        edit = new murva::shell::TDBLookUpEdit(&form);
        edit->setDataBaseName(dbs.main().connectionName());
        edit->setTableName(QStringLiteral("dbo.qe701006"));
        edit->setLookUpField(QStringLiteral("nmauxsan"));
        edit->setListFields({QStringLiteral("nmauxsan"), QStringLiteral("cdauxsan")});
        edit->setReturnField(QStringLiteral("cdauxsan"));
        edit->setSortField(QStringLiteral("nmauxsan"));
        edit->EditName = QStringLiteral("edtCdauxsan");
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void lookup(benchmark::State &state, const QString &typed)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        f.edit->DoLookUp(typed);
        benchmark::DoNotOptimize(f.edit->lookUpQuery().rowCount());
        if (f.edit->lookUpQuery().rowCount() == 0)
            state.SkipWithError("no rows");
        f.edit->lookUpQuery().close();
    }
}

} // namespace

// Every row matches (an empty edit): the whole table sorted by name.
static void BM_LookupFirstPageAllStaff(benchmark::State &state) { lookup(state, QString()); }
BENCHMARK(BM_LookupFirstPageAllStaff)->Unit(benchmark::kMillisecond);

// The beginning of a name, as a user types it.
static void BM_LookupFirstPageByName(benchmark::State &state) { lookup(state, QStringLiteral("MARIA")); }
BENCHMARK(BM_LookupFirstPageByName)->Unit(benchmark::kMillisecond);

// The same first pages as bare statements, read forward only.
static void bare(benchmark::State &state, const QString &sql, const QVariantMap &binds)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        QSqlQuery q(f.dbs.main());
        q.setForwardOnly(true);
        q.prepare(sql);
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            q.bindValue(it.key(), it.value());
        q.exec();
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(0));
            benchmark::DoNotOptimize(q.value(1));
            ++n;
        }
        if (n == 0)
            state.SkipWithError("no rows");
    }
}

static void BM_LookupBareFirstPageAllStaff(benchmark::State &state)
{
    bare(state, QStringLiteral("SELECT nmauxsan, cdauxsan FROM qe701006 WHERE nmauxsan IS NOT NULL"
                               " ORDER BY nmauxsan LIMIT 100"), QVariantMap());
}
BENCHMARK(BM_LookupBareFirstPageAllStaff)->Unit(benchmark::kMillisecond);

static void BM_LookupBareFirstPageByName(benchmark::State &state)
{
    const murva::db::Dialect d = murva::db::Dialect::of(fixture().dbs.main());
    const QString folded = d.isPostgres() ? QStringLiteral("murva_fold(nmauxsan) COLLATE \"C\"")
                              : QStringLiteral("murva_fold(nmauxsan) COLLATE BINARY");
    // The rows are gathered apart from their order, as the program does, so
    // that the server's planner takes the folded name's index; only the page
    // is sorted out of them.
    const QString select = QStringLiteral("SELECT nmauxsan, cdauxsan FROM qe701006 WHERE ") + folded
        + QStringLiteral(" >= murva_fold(:de) AND ") + folded + QStringLiteral(" < murva_fold(:de2) || :topo");
    bare(state,
         d.walksOrderForRange()
             ? QStringLiteral("SELECT * FROM ") + d.apart(select, QStringLiteral("m")) + QStringLiteral(" ORDER BY nmauxsan LIMIT 100")
             : select + QStringLiteral(" ORDER BY nmauxsan LIMIT 100"),
         QVariantMap{{QStringLiteral(":de"), QStringLiteral("MARIA")}, {QStringLiteral(":de2"), QStringLiteral("MARIA")},
                     {QStringLiteral(":topo"), QString::fromUcs4(U"\U0010FFFF", 1)}});
}
BENCHMARK(BM_LookupBareFirstPageByName)->Unit(benchmark::kMillisecond);
