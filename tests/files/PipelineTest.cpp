// The export pipeline on a database of either engine: rows in order across
// batches and builders, and each way it can fail leaving no file behind.
#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/files/DbfReader.h"
#include "platform/files/DbfWriter.h"
#include "platform/files/ExportPipeline.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

using namespace murva;
using files::DbfField;

namespace {

constexpr int kRows = 2500;

// Each row's name in upper case, and from the builder's own connection the
// number of rows up to it.
class Upper : public files::BatchBuilder {
public:
    explicit Upper(const QSqlDatabase &db, int failAt) : m_db(db), m_failAt(failAt) {}
    void build(const QStringList &columns, files::ExportBatch &batch) override
    {
        const int n = int(columns.indexOf("n"));
        const int nome = int(columns.indexOf("nome"));
        for (const QVariantList &r : std::as_const(batch.rows)) {
            if (r.at(n).toInt() == m_failAt)
                throw files::FileError("falhou");
            const QVariant ate = db::scalar(m_db, "SELECT count(*) FROM linhas WHERE n <= :n", {{"n", r.at(n)}});
            batch.values.append({r.at(n), r.at(nome).toString().toUpper(), ate});
        }
    }

private:
    QSqlDatabase m_db;
    int m_failAt;
};

class Pipeline : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::runSchema(t.db(), "CREATE TABLE linhas (n INTEGER NOT NULL PRIMARY KEY, nome VARCHAR(20));");
        db::execute(t.db(), "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 2500) "
                            "INSERT INTO linhas (n, nome) SELECT n, 'linha ' || n FROM k");
    }
    void TearDown() override { files::setThreadStarter({}); }

    files::StreamedExport como(int failAt = -1) const
    {
        files::StreamedExport how;
        how.fields = [](const QSqlRecord &) {
            return QList<DbfField>{{"n", 'N', 6, 0}, {"nome", 'C', 20, 0}, {"ate", 'N', 6, 0}};
        };
        how.builders = [failAt](const QSqlDatabase &c) { return std::make_unique<Upper>(c, failAt); };
        how.batchRows = 300;
        how.labelColumn = "nome";
        return how;
    }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    test::TestDatabase t;
    QTemporaryDir dir;
};

} // namespace

TEST_F(Pipeline, RowsComeOutInTheStatementsOrderAcrossBatchesAndBuilders)
{
    files::StreamedRows rows(t.db(), "SELECT nome, n FROM linhas ORDER BY n DESC", {}, como(), kRows);
    EXPECT_EQ(files::writeDbf(dir.filePath("saida.dbf"), rows), kRows);
    const files::DbfTable table = files::readDbf(dir.filePath("saida.dbf"));
    ASSERT_EQ(table.rows.size(), kRows);
    for (int i = 0; i < kRows; ++i) {
        const int n = kRows - i;
        ASSERT_EQ(table.value(i, "n").toInt(), n) << i;
        ASSERT_EQ(table.value(i, "nome").toString(), QStringLiteral("LINHA %1").arg(n)) << i;
        ASSERT_EQ(table.value(i, "ate").toInt(), n) << i;
    }
    EXPECT_EQ(entries(), QStringList{"saida.dbf"});
}

// Each way the export stops: the earlier file stays whole, no part of the new
// one is left, and what the user reads names the cause in plain words.
TEST_F(Pipeline, AFailureLeavesTheEarlierFileAndNoPartOfTheNewOne)
{
    {
        files::StreamedRows first(t.db(), "SELECT n, nome FROM linhas ORDER BY n", {}, como());
        ASSERT_EQ(files::writeDbf(dir.filePath("saida.dbf"), first), kRows);
    }
    // A fetch that fails half-way, in the second batch, as a server that
    // goes away does: an integer overflow on SQLite, a division by zero on
    // PostgreSQL, at row 1500 only.
    const QString falha = test::onPostgres() ? "1 / (n - 1500)" : "abs(-9223372036854775807 - 1)";
    const QString leitura =
        "SELECT CASE WHEN n = 1500 THEN " + falha + " ELSE n END AS n, nome FROM linhas ORDER BY linhas.n";

    struct Case {
        const char *name;
        QString select;
        int failAt;        // the builder fails at this row
        int threadFails;   // the thread start that fails (1: the reader), 0 none
        const char *label; // the row a failure names; none: the last written, whichever it was
    };
    const Case cases[] = {
        {"fetch fails half-way", leitura, -1, 0, nullptr},
        {"a builder fails", "SELECT n, nome FROM linhas ORDER BY n", 1234, 0, "linha 1201"},
        {"the reader cannot start", "SELECT n, nome FROM linhas ORDER BY n", -1, 1, ""},
        {"the first builder cannot start", "SELECT n, nome FROM linhas ORDER BY n", -1, 2, ""},
        {"the last builder cannot start", "SELECT n, nome FROM linhas ORDER BY n", -1, 4, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> started{0};
        files::setThreadStarter([&](std::function<void()> body) {
            if (++started == c.threadFails)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            return std::thread(std::move(body));
        });
        QString label;
        try {
            files::StreamedRows rows(t.db(), c.select, {}, como(c.failAt));
            try {
                files::writeDbf(dir.filePath("saida.dbf"), rows);
            } catch (...) {
                label = rows.currentLabel();
                throw;
            }
            ADD_FAILURE() << "no failure";
        } catch (const db::DbError &e) {
            EXPECT_EQ(c.select, leitura);
            // The user's words, not the driver's.
            const QString driver = db::databaseMessage(e);
            EXPECT_FALSE(driver.isEmpty());
            EXPECT_FALSE(e.message().contains(driver)) << e.message().toStdString();
        } catch (const files::FileError &e) {
            EXPECT_NE(c.select, leitura) << e.message().toStdString();
            if (c.threadFails)
                EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Não foi possível iniciar a exportação")))
                    << e.message().toStdString();
        }
        if (c.label)
            EXPECT_EQ(label, QString::fromLatin1(c.label));
        files::setThreadStarter({});
        EXPECT_EQ(entries(), QStringList{"saida.dbf"});
        EXPECT_EQ(files::readDbf(dir.filePath("saida.dbf")).rows.size(), kRows);
    }
}

namespace {

// Builds no values for the rows from `from` to `to`, the others as Upper does.
class Skipping : public files::BatchBuilder {
public:
    Skipping(int from, int to) : m_from(from), m_to(to) {}
    void build(const QStringList &columns, files::ExportBatch &batch) override
    {
        const int n = int(columns.indexOf("n"));
        for (const QVariantList &r : std::as_const(batch.rows))
            if (r.at(n).toInt() < m_from || r.at(n).toInt() > m_to)
                batch.values.append({r.at(n), r.at(columns.indexOf("nome")), r.at(n)});
    }

private:
    int m_from, m_to;
};

// Ends the test program when a test hangs: what a stop that never comes
// looks like, reported rather than waited for. It counts real time in short
// sleeps asked of the kernel itself: a clock faked for the program under test
// (a library that replaces the C library's clock and sleep calls, which the
// program's own waits use) must not stop the watchdog too.
class Watchdog {
public:
    explicit Watchdog(const char *what)
        : m_thread([this, what] {
              constexpr long kStepNs = 20'000'000;
              for (long waited = 0; waited < 60'000'000'000L; waited += kStepNs) {
                  if (m_released.load())
                      return;
                  const timespec step{0, kStepNs};
                  ::syscall(SYS_nanosleep, &step, nullptr);
              }
              std::fprintf(stderr, "FAILED: %s\n", what);
              std::abort();
          })
    {
    }
    ~Watchdog()
    {
        m_released = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_released{false};
    std::thread m_thread;
};

} // namespace

TEST_F(Pipeline, ABatchBuiltIntoNoValuesDoesNotEndTheExport)
{
    files::StreamedExport how = como();
    how.builders = [](const QSqlDatabase &) { return std::make_unique<Skipping>(301, 600); };
    files::StreamedRows rows(t.db(), "SELECT n, nome FROM linhas ORDER BY n", {}, how, kRows);
    EXPECT_EQ(files::writeDbf(dir.filePath("saida.dbf"), rows), kRows - 300);
    const files::DbfTable table = files::readDbf(dir.filePath("saida.dbf"));
    ASSERT_EQ(table.rows.size(), kRows - 300);
    EXPECT_EQ(table.value(299, "n").toInt(), 300);
    EXPECT_EQ(table.value(300, "n").toInt(), 601);
    EXPECT_EQ(table.value(kRows - 301, "n").toInt(), kRows);
}

// A cancel stops the export wherever it waits: while the statement has not
// yet given a row (the window turns its events meanwhile and the statement
// is interrupted), and between rows. The earlier file stays, no reading
// connection is left, and no statement goes on running on a server.
TEST_F(Pipeline, ACancelStopsTheExportWhereverItWaits)
{
    {
        files::StreamedRows first(t.db(), "SELECT n, nome FROM linhas ORDER BY n", {}, como());
        ASSERT_EQ(files::writeDbf(dir.filePath("saida.dbf"), first), kRows);
    }
    // A statement that never gives a row until it is stopped.
    const QString endless = "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k) "
                            "SELECT max(n) AS n, 'sem fim' AS nome FROM k";
    struct Case {
        const char *name;
        QString select;
        qint64 cancelAfterRows;  // -1: at the second turn of the wait for the statement
    };
    const Case cases[] = {
        {"while the statement runs", endless, -1},
        {"between rows", "SELECT n, nome FROM linhas ORDER BY n", 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Watchdog watchdog("the cancelled export did not stop");
        const QStringList connectionsBefore = QSqlDatabase::connectionNames();
        int turnsBeforeARow = 0;
        bool cancel = false;
        {
            files::StreamedRows rows(t.db(), c.select, {}, como(), kRows);
            rows.setCancel([&] { return cancel; });
            const auto progress = [&](qint64 done, qint64) {
                if (done == 0 && ++turnsBeforeARow >= 3 && c.cancelAfterRows < 0)
                    cancel = true;
                if (c.cancelAfterRows >= 0 && done >= c.cancelAfterRows)
                    cancel = true;
            };
            EXPECT_THROW(files::writeDbf(dir.filePath("saida.dbf"), rows, progress), files::ExportCancelled);
        }
        if (c.cancelAfterRows < 0) {
            EXPECT_GE(turnsBeforeARow, 3) << "the caller waited without a turn of its own";
        }
        EXPECT_EQ(QSqlDatabase::connectionNames(), connectionsBefore);
        EXPECT_EQ(entries(), QStringList{"saida.dbf"});
        EXPECT_EQ(files::readDbf(dir.filePath("saida.dbf")).rows.size(), kRows);
        if (test::onPostgres()) {
            EXPECT_EQ(db::scalar(t.db(), "SELECT count(*) FROM pg_stat_activity WHERE state = 'active'"
                                         " AND pid <> pg_backend_pid() AND query LIKE '%sem fim%'")
                          .toInt(),
                      0);
        }
    }
}

// A cancel reaches the statement on the export's own reading session, even
// when the session of the window that started it has ended (a server's
// administrator ended it, a restart did): the statement stops there, and the
// caller does not wait for it to run its course.
TEST_F(Pipeline, ACancelStopsTheStatementOnTheReadersOwnSessionWhenTheWindowsSessionHasEnded)
{
    if (!test::onPostgres())
        GTEST_SKIP() << "an embedded session never ends under its window; the reader's own handle is interrupted there";
    // A statement that marks its end: stopped while it sleeps, it never marks.
    db::executeDirect(t.db(), "CREATE SEQUENCE fim_da_leitura");
    db::executeDirect(t.db(), "CREATE FUNCTION leitura_lenta() RETURNS integer LANGUAGE sql VOLATILE AS "
                              "$$ SELECT pg_sleep(3); SELECT nextval('fim_da_leitura')::integer $$");
    // Another desktop sees when the statement runs.
    db::Connection watch(QStringLiteral("vigia_") + t.connectionName());
    watch.setParams(t.params());
    ASSERT_TRUE(watch.open());
    const Watchdog watchdog("the cancelled export did not stop");
    int turns = 0;
    bool cancel = false;
    {
        files::StreamedRows rows(t.db(), "SELECT leitura_lenta() AS n, 'lenta' AS nome", {}, como(), 1);
        rows.setCancel([&] { return cancel; });
        const auto progress = [&](qint64, qint64) {
            if (++turns == 1) {
                // The window's session ends under it.
                QSqlQuery end(t.db());
                end.exec("SELECT pg_terminate_backend(pg_backend_pid())");
            }
            cancel = cancel
                || db::scalar(watch.database(), "SELECT count(*) FROM pg_stat_activity WHERE state = 'active'"
                                                " AND wait_event = 'PgSleep' AND datname = current_database()")
                           .toInt()
                       > 0;
        };
        EXPECT_THROW(files::writeDbf(dir.filePath("saida.dbf"), rows, progress), files::ExportCancelled);
    }
    EXPECT_TRUE(cancel);
    EXPECT_FALSE(db::scalar(t.db(), "SELECT is_called FROM fim_da_leitura").toBool())
        << "the reading statement ran its course";
    EXPECT_TRUE(entries().isEmpty());
}

namespace {

// Upper's values, counting the batches built.
class Counting : public files::BatchBuilder {
public:
    explicit Counting(std::atomic<int> &built) : m_built(built) {}
    void build(const QStringList &columns, files::ExportBatch &batch) override
    {
        const int n = int(columns.indexOf("n"));
        for (const QVariantList &r : std::as_const(batch.rows))
            batch.values.append({r.at(n), r.at(columns.indexOf("nome")), r.at(n)});
        ++m_built;
    }

private:
    std::atomic<int> &m_built;
};

// The batches built once the count has stood still for a while: the
// pipeline waits for its writer then.
int settled(const std::atomic<int> &built)
{
    int last = -1;
    for (int i = 0; i < 200 && built.load() != last; ++i) {
        last = built.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return built.load();
}

} // namespace

// A writer that stops taking rows (a slow disk, a window that does not turn)
// holds the pipeline: the reader stops a few batches ahead of the batch
// being written, and what it holds is bounded whatever the size of the
// result. The rows then come out whole and in order; and an export
// cancelled while the reader waits for room stops at once.
TEST_F(Pipeline, AWriterThatStopsStopsTheReaderAFewBatchesAhead)
{
    constexpr int kBatch = 50;  // 50 batches in all
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled while the reader waits" : "the writer goes on");
        const Watchdog watchdog("the export held by its writer did not end");
        const QStringList connectionsBefore = QSqlDatabase::connectionNames();
        std::atomic<int> built{0};
        files::StreamedExport how = como();
        how.batchRows = kBatch;
        how.builders = [&built](const QSqlDatabase &) { return std::make_unique<Counting>(built); };
        {
            files::StreamedRows rows(t.db(), "SELECT n, nome FROM linhas ORDER BY n", {}, how, kRows);
            ASSERT_EQ(rows.fields().size(), 3);
            ASSERT_TRUE(rows.next());
            // The batch being written, one waiting for each builder and two
            // read ahead of them.
            EXPECT_LE(settled(built), 1 + how.builderThreads + 2);
            EXPECT_GE(built.load(), 2);
            if (cancel) {
                // The rows' end then stops the reader where it waits.
                rows.setCancel([] { return true; });
                EXPECT_THROW(rows.next(), files::ExportCancelled);
            } else {
                int n = 1;
                EXPECT_EQ(rows.value(0).toInt(), n);
                while (rows.next())
                    ASSERT_EQ(rows.value(0).toInt(), ++n);
                EXPECT_EQ(n, kRows);
                EXPECT_EQ(built.load(), kRows / kBatch);
            }
        }
        EXPECT_EQ(QSqlDatabase::connectionNames(), connectionsBefore);
    }
}
