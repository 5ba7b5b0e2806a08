/*
 * Checks how a database connection is configured from a dBase table of aliases, and how that table
 * is edited and saved. The fixture gives each test a temporary home; a test usually writes a table
 * there, then hands a named connection to ConfigurarBanco and checks the returned code, the
 * message and the state of the connection. Code 0 means connected, 1 alias absent, 2 table missing
 * or unreadable, 3 connection failed. The later tests go through AbrirArquivo, GravarLinha and
 * SalvarArquivo, then read the saved rows back.
 */
#include "platform/db/Query.h"
#include "platform/system/SystemInfo.h"
#include "shell/ConfigBDE.h"
#include "tests/shell/ConfigTable.h"
#include "platform/files/Dbf7Writer.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace murva;
using test::ConfigRow;
using Row = test::ConfigRow;

namespace {

// A row that reaches a fresh database of the engine under test.
Row reachableRow(const QString &alias, const QString &folder, QString *created)
{
    // Leaves the server empty for the file engine, since a row with a server is read as a Postgres
    // one. The database is created before the row is filled, and its name goes out through created
    // so that the fixture can drop it.
    Row r;
    r.alias = alias;
    *created = test::createEmptyDatabase(folder);
    if (test::onPostgres()) {
        const auto p = test::paramsFor(*created);
        r.database = *created;
        // The port is joined to the host only when set: host "db" with port 5433 gives "db:5433",
        // with port 0 just "db".
        r.server = p.host + (p.port > 0 ? QStringLiteral(":%1").arg(p.port) : QString());
    } else {
        r.database = QStringLiteral("conf_test.sqlite");
    }
    return r;
}

// GoogleTest builds a new fixture for each test, so no table or database name carries over from
// one to the next.
class ConfigBDE : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Runs before the members are destroyed, so the temporary home still exists while the
        // database is dropped. Tests that never call reachableRow leave the name empty and drop
        // nothing.
        if (!created.isEmpty())
            test::dropDatabase(created);
    }
    void writeTable(const QList<Row> &rows)
    {
        // A failed ASSERT returns only from this helper; the calling test is marked as failed but
        // goes on.
        ASSERT_TRUE(test::writeConfigTable(home.path() + "/Bin/MURva_ZPDR.dbf", rows));
    }
    shell::TNAVUConfigBDE component()
    {
        // The alias is not set here: ConfigurarBanco looks up the name of the connection it is
        // given. The C:\MURVA\Bin path has to resolve to Bin under the temporary home, where
        // writeTable puts the table.
        shell::TNAVUConfigBDE c;
        c.Path = "C:\\MURVA\\Bin";
        c.Table = "MURva_ZPDR.dbf";
        return c;
    }
    test::TempHome home;
    QString created;
};

} // namespace

TEST_F(ConfigBDE, FindsTheAliasWhateverItsCaseAndConnects)
{
    Row other{"OUTRO", "outro.sqlite", ""};
    Row mine = reachableRow("murva_zpdr", home.path(), &created);
    // The unrelated row goes first, so the search has to get past a row that doesn't match.
    writeTable({other, mine});
    db::Connection conn("MURva_ZPDR");
    // Starts non-empty to show that a successful call clears the message.
    QString message = "x";
    auto c = component();
    EXPECT_EQ(c.ConfigurarBanco(conn, message), 0);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(conn.params().engine, test::engineUnderTest());
    // The host sent to the server is the computer's name, not a value of the table.
    EXPECT_EQ(conn.params().clientHost, sys::computerName().left(15));
    EXPECT_TRUE(c.parametros().contains("HOST NAME=" + shell::TNAVUConfigBDE::NomeComputador() + "\r"));
    EXPECT_TRUE(c.parametros().startsWith("DATABASE NAME=" + mine.database + "\r"));
    // Every parameter ends in a bare carriage return, so counting them counts the entries.
    EXPECT_EQ(c.parametros().count('\r'), 24);
    EXPECT_FALSE(c.parametros().contains('\n'));
}

TEST_F(ConfigBDE, TheFirstOfTwoRowsForOneAliasIsUsed)
{
    Row first = reachableRow("MURva_ZPDR", home.path(), &created);
    // Port 1 on the local machine is expected to refuse, so using this row would give code 3
    // instead of 0.
    Row second{"MURva_ZPDR", "segundo.sqlite", "127.0.0.1:1"};
    writeTable({first, second});
    db::Connection conn("MURva_ZPDR");
    QString message;
    EXPECT_EQ(component().ConfigurarBanco(conn, message), 0) << message.toStdString();
}

TEST_F(ConfigBDE, MissingRowGivesCodeOne)
{
    writeTable({Row{"OUTRO", "outro.sqlite", ""}});
    db::Connection conn("MURva_ZPDR");
    QString message;
    EXPECT_EQ(component().ConfigurarBanco(conn, message), 1);
    EXPECT_EQ(message, "Alias MURva_ZPDR não cadastrado na tabela de configurações");
    EXPECT_FALSE(conn.isOpen());
}

TEST_F(ConfigBDE, MissingTableGivesCodeTwoAndKeepsTheParameters)
{
    db::Connection conn("MURva_ZPDR");
    db::ConnectionParams before;
    before.database = home.path() + "/antes.sqlite";
    conn.setParams(before);
    // Opened beforehand to show that a missing table still closes the connection, though its
    // parameters stay as they were.
    ASSERT_TRUE(conn.open());
    QString message;
    EXPECT_EQ(component().ConfigurarBanco(conn, message), 2);
    EXPECT_EQ(message, "A tabela de configuração MURva_ZPDR.dbf não foi encontrada no diretório C:\\MURVA\\Bin");
    EXPECT_EQ(conn.params().database, before.database);
    EXPECT_FALSE(conn.isOpen());
}

TEST_F(ConfigBDE, FailedConnectGivesCodeThree)
{
    // The server makes this a Postgres row even when the tests run on the file engine.
    writeTable({Row{"MURva_ZPDR", "naoexiste", "127.0.0.1:1"}});
    db::Connection conn("MURva_ZPDR");
    QString message;
    EXPECT_EQ(component().ConfigurarBanco(conn, message), 3);
    EXPECT_TRUE(message.startsWith("MURva_ZPDR - Erro ao testar conexão.")) << message.toStdString();
    // Longer than the fixed prefix, so some detail of the failure must follow it.
    EXPECT_GT(message.size(), QString("MURva_ZPDR - Erro ao testar conexão.").size());
    EXPECT_FALSE(conn.isOpen());
}

TEST_F(ConfigBDE, WithoutKeepConnectionItIsConnectedOnlyForTheTest)
{
    Row r = reachableRow("MURva_ZPDR", home.path(), &created);
    r.keep = false;
    writeTable({r});
    db::Connection conn("MURva_ZPDR");
    QString message;
    EXPECT_EQ(component().ConfigurarBanco(conn, message), 0) << message.toStdString();
    EXPECT_FALSE(conn.isOpen());
    // The next query connects again.
    EXPECT_EQ(db::scalar(conn.database(), "SELECT 1").toInt(), 1);
}

TEST_F(ConfigBDE, AnUnreadableTableGivesCodeTwoWithTheReadersOwnMessage)
{
    const QString path = home.path() + "/Bin/MURva_ZPDR.dbf";
    struct Case {
        const char *name;
        std::function<void()> write;
        QString expected;
    };
    const Case cases[] = {
        {"a column missing",
         [&] {
             ASSERT_TRUE(files::writeDbf7(path, {{"str_alias", 'C', 30}, {"str_dtb_name", 'C', 30}},
                                         {{"MURva_ZPDR", "x"}}));
         },
         "Campo 'str_serv_name' não encontrado"},
        {"no alias column in an empty table",
         [&] { ASSERT_TRUE(files::writeDbf7(path, {{"str_dtb_name", 'C', 30}}, {})); },
         "Campo 'str_alias' não encontrado"},
        {"garbage",
         [&] {
             // The file closes as the lambda returns, which flushes the bytes before the table is
             // read.
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(300, '\x7f'));
         },
         "Arquivo dBase inválido " + path + ": cabeçalho incompleto"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's table so that each case is judged on its own file.
        QFile::remove(path);
        QDir().mkpath(home.path() + "/Bin");
        c.write();
        db::Connection conn("MURva_ZPDR");
        QString message;
        EXPECT_EQ(component().ConfigurarBanco(conn, message), 2);
        EXPECT_EQ(message, c.expected) << message.toStdString();
        EXPECT_FALSE(message.contains("não foi encontrada")) << message.toStdString();
        EXPECT_FALSE(conn.isOpen());
    }
}

// The administrator's new, edit and save: a row added to a table that is not
// there yet, a second alias added, then the first one changed; the program's
// own reader finds each row as it was written last and connects with it.
TEST_F(ConfigBDE, RowsWrittenByTheProgramAreReadBackByItsConfiguration)
{
    auto c = component();
    QList<shell::ConfigRow> rows;
    QString message;
    // A table that doesn't exist opens as an empty list here, whereas ConfigurarBanco answers code
    // 2 for it.
    ASSERT_TRUE(c.AbrirArquivo(rows, message)) << message.toStdString();
    EXPECT_TRUE(rows.isEmpty());

    const Row wanted = reachableRow("MURva_ZPDR", home.path(), &created);
    shell::ConfigRow first;
    first.alias = "MURva_ZPDR";
    first.database = "antigo.sqlite";
    first.password = "Senha çom acento";
    // Changes only the list in memory; nothing reaches the disk until SalvarArquivo.
    shell::TNAVUConfigBDE::GravarLinha(rows, first);
    ASSERT_TRUE(c.SalvarArquivo(rows, message)) << message.toStdString();

    shell::ConfigRow other;
    other.alias = "DadosPadrao";
    other.database = "padrao";
    other.server = "127.0.0.1:1";
    other.login = "murva";
    other.isolation = 2;
    other.keepConnection = false;
    ASSERT_TRUE(c.AbrirArquivo(rows, message));
    shell::TNAVUConfigBDE::GravarLinha(rows, other);
    // The edit: the same alias in another case replaces its row.
    shell::ConfigRow edited;
    edited.alias = "murva_zpdr";
    edited.database = wanted.database;
    edited.server = wanted.server;
    edited.login = test::onPostgres() ? test::paramsFor("x").user : QString();
    edited.password = first.password;
    shell::TNAVUConfigBDE::GravarLinha(rows, edited);
    ASSERT_TRUE(c.SalvarArquivo(rows, message)) << message.toStdString();

    QList<shell::ConfigRow> back;
    ASSERT_TRUE(c.AbrirArquivo(back, message));
    // Two rows, not three: the edited alias took the place of the first row and kept its position.
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].alias, "murva_zpdr");
    EXPECT_EQ(back[0].database, wanted.database);
    EXPECT_EQ(back[0].password, first.password);
    EXPECT_EQ(back[1].server, "127.0.0.1:1");
    EXPECT_EQ(back[1].login, "murva");
    EXPECT_EQ(back[1].isolation, 2);
    EXPECT_FALSE(back[1].keepConnection);
    // A finished save leaves no temporary file beside the table.
    EXPECT_FALSE(QFile::exists(c.tableFile() + ".tmp"));

    db::Connection conn("MURva_ZPDR");
    EXPECT_EQ(c.ConfigurarBanco(conn, message), 0) << message.toStdString();
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(conn.params().engine, test::engineUnderTest());
    // The edited row never set an isolation, so this is the default, unlike the 2 stored for the
    // other alias.
    EXPECT_EQ(conn.params().isolation, 1);
    EXPECT_TRUE(c.parametros().contains("PASSWORD=" + first.password + "\r"));
    EXPECT_TRUE(c.parametros().contains("MAX QUERY TIME=300\r"));
    EXPECT_TRUE(c.parametros().contains("SQLPASSTHRU MODE=SHARED AUTOCOMMIT\r"));

    // The other alias is read as a server row.
    shell::TNAVUConfigBDE padrao;
    padrao.Path = c.Path;
    padrao.Table = c.Table;
    db::Connection server("DadosPadrao");
    // The result is ignored because no server is expected at this address; only the parameters
    // taken from the row matter.
    padrao.ConfigurarBanco(server, message);
    EXPECT_EQ(server.params().engine, db::Engine::Postgres);
    EXPECT_EQ(server.params().host, "127.0.0.1");
    EXPECT_EQ(server.params().port, 1);
    EXPECT_EQ(server.params().user, "murva");
    EXPECT_FALSE(server.isOpen());
}

TEST_F(ConfigBDE, AnUnreadableTableIsReportedBeforeAnythingIsWritten)
{
    QDir().mkpath(home.path() + "/Bin");
    QFile f(home.path() + "/Bin/MURva_ZPDR.dbf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("não é uma tabela");
    // Closed explicitly because f lives until the end of the test, and unflushed text could be
    // missed by the reader.
    f.close();
    auto c = component();
    QList<shell::ConfigRow> rows;
    QString message;
    // False sets a damaged table apart from an absent one, which opens as an empty list and could
    // then be saved over.
    EXPECT_FALSE(c.AbrirArquivo(rows, message));
    EXPECT_EQ(message, "Arquivo dBase inválido " + f.fileName() + ": cabeçalho incompleto") << message.toStdString();
}
