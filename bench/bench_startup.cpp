// Start-up to the main window on the embedded database: data module
// (configuration, schema check, server date), splash with its version check,
// title, main form shown. Goal: under 300 ms.
//
// BM_StartupWithYear: the same start on the databases of a large city's year
// (MURVA_BENCH_ENGINE, MURVA_BENCH_SCALE, MURVA_BENCH_REUSE; see
// BenchDatabase.h).
// - With the engine "postgres" the central one is on a PostgreSQL server.
// - The schema is there already: a start runs its version check and no
//   table's statements.
// - On a server the data module asks what it needs (the schemas' versions,
//   whether the installation is complete, the central version that the
//   splash compares, the server's date) with the connection's own session
//   check: one statement after the driver's own five (its version,
//   backslash, encoding, date style and bytea queries), and none more up to
//   the main window. On the embedded database the same questions take one
//   statement after the session's set-up.
// - "statements" counts ours per start (db::statementsRun). The login,
//   which opens once the main window is shown, runs at the first start
//   only: leaving it marks the program as ending, and the later starts'
//   main forms then skip it. The measure is the start to the main window.
// - BM_StartupDatabaseWork is its database part alone (the data module), and
//   BM_StartupBareConnection that part's bare: a connection and the same
//   questions asked by hand.
#include "bench/BenchDatabase.h"
#include "platform/db/Query.h"
#include "platform/ui/ModalRunner.h"
#include "shell/ConfigBDE.h"
#include "shell/DataModule.h"
#include "shell/FormRegister.h"
#include "shell/Login.h"
#include "shell/ShellHooks.h"
#include "shell/MainForm.h"
#include "shell/Splash.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The login that the main form opens once shown is left at once: the
// measure ends at the main window, and leaving ends nothing here.
void leaveLoginAtOnce()
{
    murva::shell::setTerminator([] {});
    murva::ui::setModalHandler([](QDialog &d) {
        if (auto *login = qobject_cast<murva::shell::TfrmIdentUsu *>(&d))
            login->bitSairClick();
        return int(QDialog::Accepted);
    });
}

void restoreHandlers()
{
    murva::ui::setModalHandler({});
    murva::shell::setTerminator({});
}

// One start, as main() runs it, up to the main window shown.
void startOnce()
{
    dmdZoo = new murva::shell::TdmdZoo;
    dmdZoo->DataModuleCreate();
    auto *splash = new murva::shell::TfrmSplash;
    murva::ui::execModal(*splash);
    delete splash;
    murva::shell::setApplicationTitle(murva::shell::kApplicationTitle);
    frmMENU = new murva::shell::TfrmMENU;
    frmMENU->show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(frmMENU);
    delete frmMENU;
    delete dmdZoo;
    dmdZoo = nullptr;
}

// The data folder of the starts: on a server a folder of its own whose
// configuration table names the server, as "--configurar-banco" writes it
// (the other two databases are schemas of the central one there); on SQLite
// the benchmark's folder, whose embedded files are the data folder's own.
bool useCentral(const murva::db::ConnectionParams &central, murva::bench::BenchDatabases &dbs, const QTemporaryDir &home)
{
    using namespace murva;
    if (central.engine != db::Engine::Postgres) {
        qputenv("MURVA_HOME", dbs.place().toLocal8Bit());
        return true;
    }
    qputenv("MURVA_HOME", home.path().toLocal8Bit());
    shell::ConfigRow row;
    row.alias = QStringLiteral("MURva_ZPDR");
    row.database = central.database;
    row.server = central.port > 0 ? central.host + QLatin1Char(':') + QString::number(central.port) : central.host;
    row.login = central.user;
    row.password = central.password;
    shell::TNAVUConfigBDE config;
    config.Path = QStringLiteral("C:\\MURVA\\Bin");
    config.Table = row.alias + QStringLiteral(".dbf");
    QList<shell::ConfigRow> rows;
    QString message;
    config.AbrirArquivo(rows, message);
    shell::TNAVUConfigBDE::GravarLinha(rows, row);
    return config.SalvarArquivo(rows, message);
}

// The year's databases, closed so that the program opens them under the
// same connection names, the data folder of the starts, and a first start
// that writes what an installation lacks (its supervisor). The benchmark is
// skipped when the folder cannot be made.
struct InstalledStarts {
    murva::bench::BenchDatabases dbs;
    QTemporaryDir home;
    murva::db::ConnectionParams central;
    bool ready = false;

    explicit InstalledStarts(benchmark::State &state)
    {
        using namespace murva;
        if (!dbs.hasYear())
            bench::fillYear(dbs.main(), dbs.padrao(), bench::Volume::fromEnvironment());
        central = dbs.centralParams();
        dbs.closeConnections();
        if (!useCentral(central, dbs, home)) {
            state.SkipWithError("the configuration table was not written");
            return;
        }
        shell::TdmdZoo first;
        first.DataModuleCreate();
        ready = true;
    }
    const char *label() const { return central.engine == murva::db::Engine::Postgres ? "PostgreSQL" : "SQLite"; }
};

} // namespace

static void BM_StartupToMainWindow(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("MURVA_HOME", home.path().toLocal8Bit());
    {
        // The first start creates the databases; the benchmark measures the
        // ordinary start of an installed program.
        murva::shell::TdmdZoo first;
        first.DataModuleCreate();
    }
    leaveLoginAtOnce();
    for (auto _ : state)
        startOnce();
    restoreHandlers();
}
BENCHMARK(BM_StartupToMainWindow)->Unit(benchmark::kMillisecond);

static void BM_StartupWithYear(benchmark::State &state)
{
    using namespace murva;
    const InstalledStarts starts(state);
    if (!starts.ready)
        return;
    leaveLoginAtOnce();
    const qint64 before = db::statementsRun();
    for (auto _ : state)
        startOnce();
    restoreHandlers();
    state.counters["statements"] =
        benchmark::Counter(double(db::statementsRun() - before), benchmark::Counter::kAvgIterations);
    state.SetLabel(starts.label());
}
BENCHMARK(BM_StartupWithYear)->Unit(benchmark::kMillisecond);

// The database part of BM_StartupWithYear alone, to set beside its bare:
// the data module opening the central database and asking the start's
// questions.
static void BM_StartupDatabaseWork(benchmark::State &state)
{
    using namespace murva;
    const InstalledStarts starts(state);
    if (!starts.ready)
        return;
    for (auto _ : state) {
        shell::TdmdZoo dm;
        if (!dm.DataModuleCreate()) {
            state.SkipWithError("the data module did not start");
            break;
        }
    }
    state.SetLabel(starts.label());
}
BENCHMARK(BM_StartupDatabaseWork)->Unit(benchmark::kMillisecond);

// The bare work of a start beside BM_StartupWithYear: one connection to the
// same central database, opened by the driver alone, and the questions the
// start asks of it, written here by hand in one statement: the three
// schemas' versions and tables, whether the installation is complete (the
// reference tables hold rows, the staff, groups and forms are there), the
// central version and the server's time. On SQLite the other two databases
// are attached first, as the program attaches them. The ratio of the two is
// the figure to trust on a loaded machine.
static void BM_StartupBareConnection(benchmark::State &state)
{
    using namespace murva;
    // The databases live as long as the measure: a place not kept between
    // runs is dropped with them.
    bench::BenchDatabases dbs;
    if (!dbs.hasYear())
        bench::fillYear(dbs.main(), dbs.padrao(), bench::Volume::fromEnvironment());
    const db::ConnectionParams central = dbs.centralParams();
    const QString zsciFile = dbs.zsci().databaseName();
    const QString padraoFile = dbs.padrao().databaseName();
    dbs.closeConnections();
    const bool pg = central.engine == db::Engine::Postgres;
    // Each place's version, and how many tables it has.
    const QString versions = pg ? QStringLiteral(
                                      "(SELECT hash FROM murva_schema WHERE alvo = 'schema.sql'),"
                                      " (SELECT hash FROM zsci01.murva_schema WHERE alvo = 'schema_zsci.sql'),"
                                      " (SELECT hash FROM padrao.murva_schema WHERE alvo = 'schema_padrao.sql'),"
                                      " (SELECT count(*) FROM pg_class WHERE relkind = 'r' AND relnamespace = current_schema()::regnamespace),"
                                      " (SELECT count(*) FROM pg_class WHERE relkind = 'r' AND relnamespace = 'zsci01'::regnamespace),"
                                      " (SELECT count(*) FROM pg_class WHERE relkind = 'r' AND relnamespace = 'padrao'::regnamespace),"
                                      " EXISTS (SELECT 1 FROM pg_proc WHERE proname = 'murva_fold'), ")
                                : QStringLiteral(
                                      "(SELECT hash FROM murva_schema WHERE alvo = 'schema.sql'),"
                                      " (SELECT hash FROM zsci01.murva_schema WHERE alvo = 'schema_zsci.sql'),"
                                      " (SELECT hash FROM padrao.murva_schema WHERE alvo = 'schema_padrao.sql'),"
                                      " (SELECT count(*) FROM sqlite_master WHERE type = 'table'),"
                                      " (SELECT count(*) FROM zsci01.sqlite_master WHERE type = 'table'),"
                                      " (SELECT count(*) FROM padrao.sqlite_master WHERE type = 'table'), ");
    const QString questions =
        QStringLiteral("SELECT ") + versions
        + QStringLiteral("EXISTS (SELECT 1 FROM tipo_resultado) AND EXISTS (SELECT 1 FROM tipo_amostra)"
                         " AND EXISTS (SELECT 1 FROM parametro) AND EXISTS (SELECT 1 FROM qe701040)"
                         " AND EXISTS (SELECT 1 FROM usuariogrupo) AND EXISTS (SELECT 1 FROM qe701006)"
                         " AND (SELECT count(*) FROM formulario) >= ")
        + QString::number(shell::formsInRegister())
        + QStringLiteral(
                         " AND (NOT EXISTS (SELECT 1 FROM usuariogrupo WHERE codusuariogrupo = 1)"
                         " OR EXISTS (SELECT 1 FROM usuariogrupofrm WHERE codusuariogrupo = 1)),"
                         " (SELECT ver FROM controlever LIMIT 1), ")
        + (pg ? QStringLiteral("LOCALTIMESTAMP(0)") : QStringLiteral("datetime('now', 'localtime')"));
    const QString name = QStringLiteral("bench_bare_connection");
    for (auto _ : state) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(central.database);
            if (pg) {
                db.setHostName(central.host);
                if (central.port > 0)
                    db.setPort(central.port);
                db.setUserName(central.user);
                db.setPassword(central.password);
            }
            if (!db.open()) {
                state.SkipWithError(qPrintable(db.lastError().text()));
                break;
            }
            QSqlQuery q(db);
            if (!pg) {
                q.exec(QStringLiteral("ATTACH DATABASE '%1' AS zsci01").arg(zsciFile));
                q.exec(QStringLiteral("ATTACH DATABASE '%1' AS padrao").arg(padraoFile));
            }
            if (!q.exec(questions) || !q.next()) {
                state.SkipWithError(qPrintable(q.lastError().text()));
                break;
            }
            for (int c = 0; c < q.record().count(); ++c)
                benchmark::DoNotOptimize(q.value(c));
        }
        QSqlDatabase::removeDatabase(name);
    }
    state.SetLabel(pg ? "PostgreSQL" : "SQLite");
}
BENCHMARK(BM_StartupBareConnection)->Unit(benchmark::kMillisecond);
