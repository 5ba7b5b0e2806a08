#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/system/CloseRequest.h"
#include "platform/system/Formats.h"
#include "platform/system/SystemInfo.h"
#include "shell/DataModule.h"
#include "shell/MainForm.h"
#include "shell/Installation.h"
#include "shell/Login.h"
#include "shell/Password.h"
#include "shell/Splash.h"
#include "shell/Startup.h"
#include "tests/support/Today.h"
#include "tests/shell/ConfigTable.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QHash>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

using namespace murva;

namespace {

struct StarterSpy {
    StarterSpy()
    {
        sys::setProcessStarter([this](const QString &p, const QStringList &) {
            started << p;
            return true;
        });
    }
    ~StarterSpy() { sys::setProcessStarter({}); }
    QStringList started;
};

// The central database on the engine under test: the data folder's embedded
// file, or a new server database that the configuration table names,
// dropped at the end. A connection not kept is named by the configuration
// table on either engine.
struct TestCentral {
    explicit TestCentral(const test::TempHome &home, bool keep = true)
    {
        const QString table = home.path() + "/Bin/MURva_ZPDR.dbf";
        if (!test::onPostgres()) {
            if (!keep)
                EXPECT_TRUE(test::writeConfigTable(table, {{"MURva_ZPDR", "MURva_ZPDR", "", false}}));
            return;
        }
        server = test::createEmptyDatabase(home.path());
        const auto p = test::paramsFor(server);
        EXPECT_TRUE(test::writeConfigTable(
            table, {{"MURva_ZPDR", server, p.host + QStringLiteral(":%1").arg(p.port), keep}}));
    }
    ~TestCentral()
    {
        if (!server.isEmpty())
            test::dropDatabase(server);
    }
    TestCentral(const TestCentral &) = delete;
    TestCentral &operator=(const TestCentral &) = delete;
    // A first start: the schemas and the installation's rows.
    static void install()
    {
        test::FakeDialogs dialogs;
        shell::TdmdZoo first;
        EXPECT_TRUE(first.DataModuleCreate());
    }
    QString server;
};

// The program's start as main() runs it, up to the main window shown: data
// module, splash with its version check, main form. The main form goes
// before the message loop turns, so its login never runs.
struct ProgramStart {
    ProgramStart()
    {
        dmdZoo = new shell::TdmdZoo;
        started = dmdZoo->DataModuleCreate();
        auto *splash = new shell::TfrmSplash;
        splash->show();
        check = splash->lastCheck;
        delete splash;
        frmMENU = new shell::TfrmMENU;
        frmMENU->show();
    }
    ~ProgramStart()
    {
        delete frmMENU;
        frmMENU = nullptr;
        delete dmdZoo;
        dmdZoo = nullptr;
    }
    ProgramStart(const ProgramStart &) = delete;
    ProgramStart &operator=(const ProgramStart &) = delete;
    bool started = false;
    shell::VersionCheck check;
};

} // namespace

TEST(VersionCheck, ComparesTrimmedTextsAndStartsTheRightUpdater)
{
    struct Case {
        const char *name;
        QVariant ver;         // null: no version row
        const char *file;     // nullptr: no local version file
        bool pelmorin2;       // Bin/Pelmorin2 present
        bool pelmorin;        // Pelmorin present
        const char *expected; // updater started: "", "Bin/Pelmorin2", "Pelmorin"
    };
    const Case cases[] = {
        {"equal after trimming", 12, " 12 \r\n13\n", true, true, ""},
        {"different", 12, "11\n", true, true, "Bin/Pelmorin2"},
        {"only the older place", 12, "11", false, true, "Pelmorin"},
        {"updater missing in both places", 12, "11", false, false, ""},
        {"local file missing", 12, nullptr, true, true, ""},
        {"no version row, empty first line", QVariant(), "", true, true, ""},
        {"no version row, a number in the file", QVariant(), "12", true, true, "Bin/Pelmorin2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempHome home;
        test::TestDatabase tdb;
        tdb.createSchema();
        if (!c.ver.isNull())
            db::execute(tdb.db(), "INSERT INTO ControleVer (CodControleVer, Ver, script) VALUES (1, :v, 'x')",
                        {{"v", c.ver}});
        if (c.file)
            home.write("contoleVer.txt", c.file);
        if (c.pelmorin2)
            home.write("Bin/Pelmorin2", "#!/bin/sh\n");
        if (c.pelmorin)
            home.write("Pelmorin", "#!/bin/sh\n");
        StarterSpy spy;
        const shell::VersionCheck r = shell::verificarVersao(tdb.db());
        const QString expected = QString::fromLatin1(c.expected);
        if (expected.isEmpty())
            EXPECT_TRUE(spy.started.isEmpty()) << spy.started.join(",").toStdString();
        else
            EXPECT_EQ(spy.started, QStringList{home.path() + "/" + expected});
        for (const char *f : {"versaoMurva.txt", "PelmorinL.bat", "PelmorinD.bat", "Pelmorin.bat"})
            EXPECT_TRUE(QFile::exists(home.path() + "/Bin/" + f)) << f;
        EXPECT_EQ(QFile(home.path() + "/Bin/versaoMurva.txt").size(), 0);
    }
}

TEST(VersionCheck, NoVersionTableEndsSilently)
{
    test::TempHome home;
    test::TestDatabase tdb; // no tables at all
    home.write("contoleVer.txt", "1");
    home.write("Bin/Pelmorin2", "x");
    StarterSpy spy;
    test::FakeDialogs dialogs;
    const auto r = shell::verificarVersao(tdb.db());
    EXPECT_FALSE(r.compared);
    EXPECT_TRUE(spy.started.isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(Formats, DatesAndDecimalsWhateverTheSystemLocale)
{
    for (const QLocale &system : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(system);
        sys::applyFormats();
        const QDate d(2023, 3, 1);
        EXPECT_EQ(QLocale().toString(d, QLocale::ShortFormat), "01/03/2023");
        EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), "1234,50");
        EXPECT_EQ(QLocale().toDouble("1234,5"), 1234.5);
        EXPECT_EQ(sys::formatDate(d), "01/03/2023");
        EXPECT_EQ(sys::parseDate("01/03/2023"), d);
        EXPECT_EQ(sys::parseDate("01/03/23"), d);
        EXPECT_FALSE(sys::parseDate("2023-03-01").isValid());
        EXPECT_EQ(sys::formatDecimal(1234.5), "1234,50");
        EXPECT_DOUBLE_EQ(sys::parseDecimal("1.234,56"), 1234.56);
    }
}

TEST(Password, ComparedTrimmedWithLettersAtoZUpperCased)
{
    const QString hash = shell::hashPassword("abc1é");
    EXPECT_TRUE(shell::isPasswordHash(hash));
    struct Case { const char *typed; bool ok; };
    const Case cases[] = {{"abc1é", true}, {"ABC1é", true}, {"  AbC1é ", true}, {"ABC1É", false}, {"abc1e", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(shell::checkPassword(QString::fromUtf8(c.typed), hash), c.ok);
        bool rehash = true;
        EXPECT_EQ(shell::checkPassword(QString::fromUtf8(c.typed), "ABC1é", &rehash), c.ok);
        EXPECT_EQ(rehash, c.ok);
    }
}

TEST(Startup, FirstStartCreatesTheEmbeddedDatabaseAndItsInstallation)
{
    test::TempHome home;
    test::FakeDialogs dialogs;
    const test::TodayWindow today;
    shell::TdmdZoo dm;
    ASSERT_TRUE(dm.DataModuleCreate());
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(dm.dtbZoo.params().database, home.path() + "/MURva_ZPDR.sqlite");
    EXPECT_TRUE(QFile::exists(home.path() + "/DadosPadrao.sqlite"));
    EXPECT_TRUE(dm.qryDataServerdataServer.isValid());

    QSqlDatabase db = dm.dtbZoo.database();
    db::Query q(db, "SELECT cdauxsan, nridedis, cdatisan, cdsensan, Bloqueado, Controle, CodUsuarioGrupo FROM qe701006");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("cdauxsan").toInt(), 1);
    EXPECT_NE(q.value("cdauxsan").toInt(), 6258);
    EXPECT_EQ(q.value("cdatisan").toString(), "SUP");
    EXPECT_TRUE(shell::checkPassword("MURVA", q.value("cdsensan").toString()));
    EXPECT_EQ(q.value("Bloqueado").toString(), "0");
    EXPECT_EQ(q.value("Controle").toString(), "A");
    EXPECT_FALSE(q.next());
    // The first survey is of the year the database was created in.
    const int year = db::scalar(db, "SELECT AnoReferencia FROM qe701040").toInt();
    EXPECT_TRUE(year == today.first().year() || year == QDate::currentDate().year()) << year;
    EXPECT_EQ(db::scalar(db, "SELECT count(*) FROM distrito").toInt(), 12);

    // A second start adds nothing and runs no schema statement.
    const qint64 statements = db::schemaStatementsRun();
    shell::TdmdZoo again;
    dm.dtbZoo.close();
    ASSERT_TRUE(again.DataModuleCreate());
    EXPECT_EQ(db::scalar(again.dtbZoo.database(), "SELECT count(*) FROM qe701006").toInt(), 1);
    EXPECT_EQ(db::schemaStatementsRun(), statements);
}

TEST(Startup, AnEmptyServerDatabaseGetsTheSchemaOnFirstConnect)
{
    if (!test::onPostgres())
        GTEST_SKIP() << "a server database only on PostgreSQL";
    test::TempHome home;
    const QString name = test::createEmptyDatabase(home.path());
    const auto p = test::paramsFor(name);
    // Point MURva_ZPDR at the empty server database.
    ASSERT_TRUE(test::writeConfigTable(home.path() + "/Bin/MURva_ZPDR.dbf",
                                       {{"MURva_ZPDR", name, p.host + QStringLiteral(":%1").arg(p.port)}}));
    {
        test::FakeDialogs dialogs;
        shell::TdmdZoo dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        EXPECT_EQ(dm.resultZPDR, 0);
        EXPECT_EQ(dm.dtbZoo.params().engine, db::Engine::Postgres);
        EXPECT_TRUE(db::tableExists(dm.dtbZoo.database(), "qe701006"));
        EXPECT_EQ(db::scalar(dm.dtbZoo.database(), "SELECT count(*) FROM qe701006").toInt(), 1);
    }
    {
        // The next start finds the schema there by its version.
        const qint64 statements = db::schemaStatementsRun();
        test::FakeDialogs dialogs;
        shell::TdmdZoo dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        EXPECT_EQ(dm.dtbZoo.params().engine, db::Engine::Postgres);
        EXPECT_EQ(db::schemaStatementsRun(), statements);
    }
    test::dropDatabase(name);
}

// An ordinary start checks the three databases in one statement on the
// central connection and opens the other two only when first used; a table
// dropped by hand in any of them is made again at the next start. On the
// embedded files, or on a server named by the configuration table.
TEST(Startup, ATableDroppedByHandIsMadeAgainAtTheNextStart)
{
    test::TempHome home;
    const TestCentral central(home);
    const char *const dropped[] = {"conselho", "zsci01..zsci0090", "padrao..TipoLogradouro"};
    {
        test::FakeDialogs dialogs;
        shell::TdmdZoo dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        const db::Dialect d = dm.dtbZoo.dialect();
        for (const char *t : dropped)
            db::executeDirect(dm.dtbZoo.database(), "DROP TABLE " + d.otherTable(t));
    }
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const qint64 statements = db::schemaStatementsRun();
        test::FakeDialogs dialogs;
        shell::TdmdZoo dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join("|").toStdString();
        const db::Dialect d = dm.dtbZoo.dialect();
        for (const char *t : dropped) {
            SCOPED_TRACE(t);
            EXPECT_EQ(db::scalar(dm.dtbZoo.database(), "SELECT count(*) FROM " + d.otherTable(t)).toInt(), 0);
        }
        if (start == 1) {
            // The start after: nothing to run, and only the central connection.
            EXPECT_EQ(db::schemaStatementsRun(), statements);
            EXPECT_FALSE(dm.dbZsci______.isOpen());
            EXPECT_FALSE(dm.DatabasePadrao.isOpen());
        }
    }
}

// What the start needs of the central database (the schemas' versions, the
// installation, the central version that the splash compares, the server's
// date) takes one statement up to the main window: on a server it rides on
// the session's own check as the connection opens. A connection that the
// configuration does not keep opens once, to be tested, and not again
// before the login needs it.
TEST(Startup, UpToTheMainWindowTheStartSendsOneStatement)
{
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "connection kept" : "connection not kept");
        test::TempHome home;
        const TestCentral central(home, keep);
        TestCentral::install();
        home.write("contoleVer.txt", "1");
        test::FakeDialogs dialogs;
        const qint64 before = db::statementsRun();
        {
            const ProgramStart start;
            ASSERT_TRUE(start.started);
            EXPECT_TRUE(start.check.compared);
            EXPECT_EQ(db::statementsRun() - before, 1);
            EXPECT_TRUE(dmdZoo->qryDataServerdataServer.isValid());
            EXPECT_EQ(dmdZoo->dtbZoo.params().engine, test::onPostgres() ? db::Engine::Postgres : db::Engine::Sqlite);
            EXPECT_EQ(dmdZoo->dtbZoo.params().keepConnection, keep);
            EXPECT_EQ(dmdZoo->dtbZoo.isOpen(), keep);
            // A connection opened besides the central one would be another
            // round trip.
            EXPECT_FALSE(dmdZoo->dbZsci______.isOpen());
            EXPECT_FALSE(dmdZoo->DatabasePadrao.isOpen());
        }
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join("|").toStdString();
    }
}

// A central connection that is not kept stays closed after the start; the
// login that opens it first gets the session the program sets up (the other
// databases reachable, the accent-insensitive comparison), as every later
// screen needs.
TEST(Startup, TheLoginOpensAConnectionNotKeptWithItsSession)
{
    test::TempHome home;
    const TestCentral central(home, false);
    TestCentral::install();
    test::FakeDialogs dialogs;
    const ProgramStart start;
    ASSERT_TRUE(start.started);
    ASSERT_FALSE(dmdZoo->dtbZoo.isOpen());
    {
        shell::TfrmIdentUsu login;
        login.show(); // reads its users and its lookup's columns
        login.hide();
    }
    const QSqlDatabase db = QSqlDatabase::database(dmdZoo->dtbZoo.name(), false);
    ASSERT_TRUE(db.isOpen());
    const db::Dialect d = dmdZoo->dtbZoo.dialect();
    EXPECT_NO_THROW(db::scalar(db, "SELECT count(*) FROM " + d.otherTable("padrao..TipoLogradouro")));
    EXPECT_NO_THROW(db::scalar(db, "SELECT " + d.fold("'Ação'")));
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join("|").toStdString();
}

// The splash compares the central version that the start read with its
// questions; a start that could not answer it (a schema ran) leaves the
// splash to read it, as ever.
TEST(Startup, TheSplashComparesTheCentralVersionWhicheverReadIt)
{
    test::TempHome home;
    const TestCentral central(home);
    TestCentral::install();
    home.write("Bin/Pelmorin2", "#!/bin/sh\n");
    struct Case {
        const char *name;
        QVariant ver;         // null: no version row
        const char *file;     // the local version file
        bool dropTable;       // a table dropped by hand: the start runs the schema
        bool expectedUpdater; // Bin/Pelmorin2 started
    };
    const Case cases[] = {
        {"equal after trimming", 12, " 12 \r\n13\n", false, false},
        {"different", 12, "11\n", false, true},
        {"no version row, empty first line", QVariant(), "", false, false},
        {"no version row, a number in the file", QVariant(), "12", false, true},
        {"different, after a schema run", 12, "11", true, true},
        {"equal, after a schema run", 12, "12", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            test::FakeDialogs dialogs;
            shell::TdmdZoo dm;
            ASSERT_TRUE(dm.DataModuleCreate());
            db::executeDirect(dm.dtbZoo.database(), "DELETE FROM ControleVer");
            if (!c.ver.isNull())
                db::execute(dm.dtbZoo.database(),
                            "INSERT INTO ControleVer (CodControleVer, Ver, script) VALUES (1, :v, 'x')", {{"v", c.ver}});
            if (c.dropTable)
                db::executeDirect(dm.dtbZoo.database(), "DROP TABLE conselho");
        }
        home.write("contoleVer.txt", c.file);
        const qint64 schemaStatements = db::schemaStatementsRun();
        test::FakeDialogs dialogs;
        StarterSpy spy;
        const ProgramStart start;
        ASSERT_TRUE(start.started);
        EXPECT_EQ(db::schemaStatementsRun() != schemaStatements, c.dropTable);
        EXPECT_TRUE(start.check.compared);
        EXPECT_EQ(start.check.differ, c.expectedUpdater);
        EXPECT_EQ(spy.started, c.expectedUpdater ? QStringList{home.path() + "/Bin/Pelmorin2"} : QStringList());
    }
}

// A schema step that fails at start reaches the user in plain words, with
// the database named, and the start goes on.
TEST(Startup, ASchemaStepThatFailsIsShownAndTheStartGoesOn)
{
    test::TempHome home;
    {
        test::FakeDialogs dialogs;
        shell::TdmdZoo dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        // An older schema whose samples table lacks the columns the new
        // one indexes: the schema step cannot finish.
        db::execute(dm.dtbZoo.database(), "UPDATE murva_schema SET hash = 'antigo'");
        db::executeDirect(dm.dtbZoo.database(), "DROP TABLE qe701042");
        db::executeDirect(dm.dtbZoo.database(), "CREATE TABLE qe701042 (x INTEGER)");
    }
    test::FakeDialogs dialogs;
    shell::TdmdZoo dm;
    ASSERT_TRUE(dm.DataModuleCreate());
    ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(dialogs.shown().at(0).kind, ui::Kind::Error);
    EXPECT_TRUE(dialogs.shown().at(0).text.startsWith("Não foi possível preparar o banco de dados MURva_ZPDR."))
        << dialogs.shown().at(0).text.toStdString();
    EXPECT_TRUE(dm.qryDataServerdataServer.isValid());
}

TEST(Startup, ACloseRequestEndsTheProgramAsItsExitCommand)
{
    test::TempHome home;
    frmMENU = new shell::TfrmMENU;
    shell::setApplicationTitle("MURVA teste de fechamento");
    bool delivered = false;
    std::thread updater([&] { delivered = sys::requestClose("MURVA teste de fechamento", 5000); });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (frmMENU->isExiting())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    updater.join();
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(frmMENU->isExiting());
    delete frmMENU;
    EXPECT_FALSE(sys::requestClose("ninguém escuta aqui", 200));
}

TEST(Startup, ABoxWithoutACaptionOfItsKindIsTitledWithTheProgramsTitle)
{
    // The program's file name ("qe701") is no title for a message.
    shell::setApplicationTitle("MURVA - Sistema Murva (teste de título)");
    EXPECT_EQ(ui::DialogService::defaultCaption(ui::Kind::Plain), "MURVA - Sistema Murva (teste de título)");
    EXPECT_NE(ui::DialogService::defaultCaption(ui::Kind::Plain), QCoreApplication::applicationName());
    // The boxes of a kind keep the kind's caption.
    EXPECT_EQ(ui::DialogService::defaultCaption(ui::Kind::Information), "Informação");
    EXPECT_EQ(ui::DialogService::defaultCaption(ui::Kind::Error), "Erro");
}

TEST(Startup, TheSplashClosesItselfAfterItsCheck)
{
    test::TempHome home;
    QPointer<shell::TfrmSplash> splash = new shell::TfrmSplash;
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        if (splash)
            splash->done(QDialog::Rejected);
    });
    guard.start(5000);
    splash->exec();
    EXPECT_FALSE(timedOut);
    // The check ran on showing: the installation's files exist.
    EXPECT_TRUE(QFile::exists(home.path() + "/Bin/versaoMurva.txt"));
}

TEST(Startup, TheMainConnectionGoesToTheResearchDatabaseAndBack)
{
    test::TempHome home;
    test::FakeDialogs dialogs;
    shell::TdmdZoo dm;
    ASSERT_TRUE(dm.DataModuleCreate());
    db::execute(dm.dtbZoo.database(), "INSERT INTO conselho (Id_conselho, Nome) VALUES (1, 'PROCESSAMENTO')");

    ASSERT_TRUE(dm.apontarBanco("SQLSRVVORK_Pesq"));
    EXPECT_EQ(dm.bancoAtual(), "SQLSRVVORK_Pesq");
    EXPECT_EQ(dm.dtbZoo.params().database, home.path() + "/SQLSRVVORK_Pesq.sqlite");
    EXPECT_EQ(db::scalar(dm.dtbZoo.database(), "SELECT count(*) FROM conselho").toInt(), 0);

    // Back to the processing database, configured again as at start.
    ASSERT_TRUE(dm.apontarBanco("MURva_ZPDR"));
    EXPECT_EQ(db::scalar(dm.dtbZoo.database(), "SELECT Nome FROM conselho").toString(), "PROCESSAMENTO");
}

TEST(Startup, ABrokenConfigurationTableIsReportedAndTheStartGoesOn)
{
    test::TempHome home;
    QDir().mkpath(home.path() + "/Bin");
    // Garbage for the main connection; a sound table that lacks the other
    // connection's row; no table for the third (the ordinary embedded case).
    {
        QFile f(home.path() + "/Bin/MURva_ZPDR.dbf");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x03garbage, not a table at all", 27));
    }
    ASSERT_TRUE(test::writeConfigTable(home.path() + "/Bin/MURva_ZSCI.dbf", {test::ConfigRow{"OUTRO", "x.sqlite", ""}}));
    test::FakeDialogs dialogs;
    shell::TdmdZoo dm;
    ASSERT_TRUE(dm.DataModuleCreate());
    EXPECT_EQ(dm.resultZPDR, 2);
    EXPECT_EQ(dm.resultZSCI, 1);
    ASSERT_EQ(dialogs.shown().size(), 2) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(dialogs.shown().at(0).kind, ui::Kind::Warning);
    EXPECT_FALSE(dialogs.shown().at(0).text.trimmed().isEmpty());
    EXPECT_EQ(dialogs.shown().at(1).kind, ui::Kind::Warning);
    EXPECT_EQ(dialogs.shown().at(1).text, "Alias MURva_ZSCI não cadastrado na tabela de configurações");
    // The embedded database stands in and works.
    EXPECT_EQ(dm.dtbZoo.params().database, home.path() + "/MURva_ZPDR.sqlite");
    EXPECT_TRUE(dm.qryDataServerdataServer.isValid());
}

namespace {

const QString kNotOurs = QStringLiteral("não é um banco de dados do MURva ou está danificado");
const char *const kEmbeddedFiles[] = {"MURva_ZPDR.sqlite", "MURva_ZSCI.sqlite", "DadosPadrao.sqlite"};

// Another program's database: a table of its own with fifty rows, in the
// engine's ordinary rollback journal.
void fillOtherProgramsDatabase(QSqlDatabase d)
{
    ASSERT_TRUE(d.open()) << d.lastError().text().toStdString();
    QSqlQuery q(d);
    ASSERT_TRUE(q.exec("CREATE TABLE notas (id INTEGER PRIMARY KEY, texto VARCHAR(40))"));
    for (int i = 1; i <= 50; ++i)
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO notas VALUES (%1, 'nota %1')").arg(i)));
    d.close();
}

QByteArray otherProgramsFile(const QString &folder)
{
    const QString path = folder + "/outro.sqlite";
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "outro_programa");
        d.setDatabaseName(path);
        fillOtherProgramsDatabase(d);
    }
    QSqlDatabase::removeDatabase("outro_programa");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The three files of a first start, as it left them.
QHash<QString, QByteArray> firstStartFiles()
{
    test::TempHome home;
    {
        test::FakeDialogs dialogs;
        shell::TdmdZoo dm;
        EXPECT_TRUE(dm.DataModuleCreate());
    }
    QHash<QString, QByteArray> files;
    for (const char *name : kEmbeddedFiles) {
        QFile f(home.path() + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        files.insert(name, f.readAll());
    }
    return files;
}

// The mark of each of the three databases, dropped by hand.
void dropMarks(shell::TdmdZoo &dm)
{
    const db::Dialect d = dm.dtbZoo.dialect();
    for (const char *mark : {"murva_schema", "zsci01..murva_schema", "padrao..murva_schema"})
        db::executeDirect(dm.dtbZoo.database(), QStringLiteral("DROP TABLE ") + d.otherTable(mark));
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList({"*.sqlite*"}, QDir::Files, QDir::Name);
}

} // namespace

// A file the program did not make, in place of any of its embedded
// databases: another program's database, a copy of a real one cut short,
// text. The start stops with one box that names it and writes nothing,
// there or anywhere.
TEST(Startup, AFileTheProgramDidNotMakeStopsTheStartUntouched)
{
    const QHash<QString, QByteArray> real = firstStartFiles();
    QByteArray other;
    {
        QTemporaryDir dir;
        other = otherProgramsFile(dir.path());
    }
    ASSERT_FALSE(other.isEmpty());
    for (const char *name : kEmbeddedFiles) {
        const QByteArray realFile = real.value(name);
        ASSERT_GT(realFile.size(), 8192) << name;
        const struct {
            const char *kind;
            QByteArray bytes;
        } cases[] = {
            {"another program's database", other},
            {"a real one cut short", realFile.left(realFile.size() / 2)},
            {"text", "Relatório de notas\r\n1;2;3\r\n"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.kind);
            test::TempHome home;
            const QString path = home.write(name, c.bytes);
            test::FakeDialogs dialogs;
            shell::TdmdZoo dm;
            EXPECT_FALSE(dm.DataModuleCreate());
            ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join("|").toStdString();
            EXPECT_EQ(dialogs.shown().at(0).kind, ui::Kind::Error);
            EXPECT_TRUE(dialogs.last().contains("\"" + path + "\"")) << dialogs.last().toStdString();
            EXPECT_TRUE(dialogs.last().contains(kNotOurs)) << dialogs.last().toStdString();
            dm.dtbZoo.close();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(f.readAll() == c.bytes);
            // Not even a journal beside it, nor the other databases made.
            EXPECT_EQ(filesIn(home.path()), QStringList{name});
        }
    }
}

// On a server: a database holding another program's table and no mark of
// this program's is refused before anything is created in it; one that lost
// its mark but holds this program's tables alone still starts.
TEST(Startup, AServerDatabaseWithoutTheMarkStopsTheStartUntouched)
{
    if (!test::onPostgres())
        GTEST_SKIP() << "a server database only on PostgreSQL";
    test::TempHome home;
    const TestCentral central(home);
    const auto p = test::paramsFor(central.server);
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QPSQL", "outro_programa");
        d.setDatabaseName(p.database);
        d.setHostName(p.host);
        d.setPort(p.port);
        d.setUserName(p.user);
        fillOtherProgramsDatabase(d);
    }
    QSqlDatabase::removeDatabase("outro_programa");
    {
        test::FakeDialogs dialogs;
        shell::TdmdZoo dm;
        EXPECT_FALSE(dm.DataModuleCreate());
        ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join("|").toStdString();
        EXPECT_EQ(dialogs.shown().at(0).kind, ui::Kind::Error);
        EXPECT_TRUE(dialogs.last().contains("\"" + central.server + "\"")) << dialogs.last().toStdString();
        EXPECT_TRUE(dialogs.last().contains(kNotOurs)) << dialogs.last().toStdString();
    }
    // What the database holds: the other program's table alone, no function
    // or schema of this program's.
    db::Connection look("olhar_outro");
    look.setParams(p);
    ASSERT_TRUE(look.open());
    EXPECT_EQ(db::scalar(look.database(),
                         "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE c.relkind = 'r' AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
                         "AND n.nspname NOT LIKE 'pg\\_%'")
                  .toInt(),
              1);
    EXPECT_EQ(db::scalar(look.database(), "SELECT count(*) FROM notas").toInt(), 50);
    EXPECT_EQ(db::scalar(look.database(),
                         "SELECT count(*) FROM pg_namespace WHERE nspname IN ('zsci01', 'padrao')")
                  .toInt(),
              0);
}

// An installation that lost its mark (the table dropped by hand) is still
// the program's while every table in it is: the start makes the mark again.
// Another program's table beside them, without the mark, stops the start.
TEST(Startup, AnInstallationIsKnownByItsMarkOrItsOwnTablesAlone)
{
    test::TempHome home;
    const TestCentral central(home);
    TestCentral::install();
    {
        test::FakeDialogs dialogs;
        shell::TdmdZoo dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        dropMarks(dm);
    }
    {
        test::FakeDialogs dialogs;
        shell::TdmdZoo dm;
        ASSERT_TRUE(dm.DataModuleCreate());
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join("|").toStdString();
        EXPECT_TRUE(db::tableExists(dm.dtbZoo.database(), "murva_schema"));
        EXPECT_EQ(db::scalar(dm.dtbZoo.database(), "SELECT count(*) FROM qe701006").toInt(), 1);
        dropMarks(dm);
        db::executeDirect(dm.dtbZoo.database(), "CREATE TABLE notas (id INTEGER)");
    }
    test::FakeDialogs dialogs;
    shell::TdmdZoo dm;
    EXPECT_FALSE(dm.DataModuleCreate());
    ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join("|").toStdString();
    EXPECT_TRUE(dialogs.last().contains(kNotOurs)) << dialogs.last().toStdString();
}

// The research database chosen at login is looked at as the others are.
TEST(Startup, AResearchDatabaseTheProgramDidNotMakeIsSaidAndLeftAlone)
{
    test::TempHome home;
    QByteArray other;
    {
        QTemporaryDir dir;
        other = otherProgramsFile(dir.path());
    }
    const QString path = home.write("SQLSRVVORK_Pesq.sqlite", other);
    test::FakeDialogs dialogs;
    shell::TdmdZoo dm;
    ASSERT_TRUE(dm.DataModuleCreate());
    EXPECT_FALSE(dm.apontarBanco("SQLSRVVORK_Pesq"));
    ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join("|").toStdString();
    EXPECT_TRUE(dialogs.last().contains("\"" + path + "\"")) << dialogs.last().toStdString();
    dm.dtbZoo.close();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == other);
}
