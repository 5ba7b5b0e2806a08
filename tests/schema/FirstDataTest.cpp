// The README's load of a city's first data, into a new installation's
// embedded databases or its server database, run as written: a load checks
// every row of its files, as an office saves them, and loads all of them or
// none, naming each row it refuses; and the README's live copy of an embedded
// database and its check of the copy.
#include "shell/DataModule.h"
#include "tests/shell/ConfigTable.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace murva;

namespace {

QString readme()
{
    QFile f(QStringLiteral(MURVA_SOURCE_DIR "/README.md"));
    return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
}

// The worked example's files ("==> name <==" and the lines under it).
QMap<QString, QByteArray> exampleFiles(const QString &text)
{
    QMap<QString, QByteArray> files;
    const qsizetype at = text.indexOf(QStringLiteral("A worked example"));
    if (at < 0)
        return files;
    QString current;
    const QStringList lines = text.mid(at).split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.trimmed().isEmpty() && !current.isEmpty())
            break;
        static const QRegularExpression header(QStringLiteral("^    ==> (\\S+) <==$"));
        const QRegularExpressionMatch m = header.match(line);
        if (m.hasMatch())
            current = m.captured(1);
        else if (!current.isEmpty() && line.startsWith(QLatin1String("    ")))
            files[current] += line.mid(4).toUtf8() + '\n';
    }
    return files;
}

int rows(const QString &file, const QString &table)
{
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("first_data_count"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT count(*) FROM ") + table) && q.next())
                n = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("first_data_count"));
    return n;
}

QString scalarText(const QString &file, const QString &sql)
{
    QString v;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("first_data_value"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                v = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("first_data_value"));
    return v;
}


// The README's command that loads into `database` (an embedded file, or the
// server's address), without its indent.
QString loadCommand(const QString &text, const QString &database)
{
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("    sh \"$MURVA_SRC/scripts/first-data.sh\" ") + database))
            return line.mid(4);
    return {};
}

// A command of the README run in `folder`, its words added to `said`; its
// exit status, or -1.
int runCommand(const QString &command, const QString &folder, const QString &home, QString &said)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MURVA_SRC"), QStringLiteral(MURVA_SOURCE_DIR));
    env.insert(QStringLiteral("MURVA_HOME"), home);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    if (!p.waitForFinished(60000))
        return -1;
    said += QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A new real installation on the engine under test, made by its first start
// (on a server, the database its configuration table names), and the README's
// loads into it: on a server one run for all five files, on the embedded
// databases one for the central database's files and one for the address
// database's.
class Installation {
public:
    Installation()
    {
        if (test::onPostgres()) {
            m_server = test::createEmptyDatabase(m_home.path());
            const db::ConnectionParams p = test::paramsFor(m_server);
            if (!test::writeConfigTable(m_home.path() + "/Bin/MURva_ZPDR.dbf",
                                        {{"MURva_ZPDR", m_server, p.host + QStringLiteral(":%1").arg(p.port)}}))
                return;
        }
        test::FakeDialogs dialogs;
        shell::TdmdZoo first;
        m_created = first.DataModuleCreate();
        if (!m_server.isEmpty()) {
            m_connection = std::make_unique<db::Connection>(QStringLiteral("first_data_server"));
            m_connection->setParams(test::paramsFor(m_server));
            m_created = m_created && m_connection->open();
        }
    }
    ~Installation()
    {
        m_connection.reset();
        if (!m_server.isEmpty())
            test::dropDatabase(m_server);
    }
    Installation(const Installation &) = delete;
    Installation &operator=(const Installation &) = delete;
    bool created() const { return m_created; }

    // The README's commands that load into this installation: the files each
    // one takes.
    QList<QPair<QString, QStringList>> commands(const QString &text) const
    {
        if (m_server.isEmpty())
            return {{loadCommand(text, "\"$MURVA_HOME/MURva_ZPDR.sqlite\""), {"areas.csv", "quadras.csv"}},
                    {loadCommand(text, "\"$MURVA_HOME/DadosPadrao.sqlite\""), {"bairros.csv", "logradouros.csv", "tipos.csv"}}};
        const db::ConnectionParams p = test::paramsFor(m_server);
        const QString address = QStringLiteral("'postgresql://%1@/%2?host=%3&port=%4'")
                                    .arg(p.user, p.database, p.host)
                                    .arg(p.port);
        QString command = loadCommand(text, "postgresql://murva@servidor/murva ");
        command.replace(QLatin1String("postgresql://murva@servidor/murva"), address);
        return {{command, {"areas.csv", "quadras.csv", "bairros.csv", "logradouros.csv", "tipos.csv"}}};
    }

    // The first column of the first row of `sql`, on the central database or
    // the address database (on a server its schema "padrao"), or an empty text.
    QString value(const QString &sql, bool address)
    {
        if (m_connection) {
            QSqlQuery q(m_connection->database());
            QString onServer = sql;
            if (address)
                onServer.replace(QRegularExpression(QStringLiteral("\\b(Bairro|pesquisalograd|TipoLogradouro)\\b")),
                                 QStringLiteral("padrao.\\1"));
            return q.exec(onServer) && q.next() ? q.value(0).toString() : QString();
        }
        return scalarText(m_home.path() + (address ? "/DadosPadrao.sqlite" : "/MURva_ZPDR.sqlite"), sql);
    }
    int rows(const QString &table, bool address = false)
    {
        bool ok = false;
        const int n = value(QStringLiteral("SELECT count(*) FROM ") + table, address).toInt(&ok);
        return ok ? n : -1;
    }
    QString home() const { return m_home.path(); }

    // Back to the installation as its first start left it: the loaded tables
    // start empty.
    void clear()
    {
        for (const char *table : {"qe701030", "qe701008"})
            value(QStringLiteral("DELETE FROM ") + table, false);
        for (const char *table : {"Bairro", "pesquisalograd", "TipoLogradouro"})
            value(QStringLiteral("DELETE FROM ") + table, true);
    }

private:
    test::TempHome m_home;
    QString m_server;
    std::unique_ptr<db::Connection> m_connection;
    bool m_created = false;
};

QByteArray latin1(const QByteArray &utf8) { return QString::fromUtf8(utf8).toLatin1(); }

QByteArray withHeader(const QByteArray &file, const QByteArray &row)
{
    QByteArray bytes = file;
    return bytes.insert(bytes.indexOf('\n') + 1, row);
}

} // namespace

// Each file's shape in turn, on the example's files: a spoiled row under the
// header, before the good rows, and the shapes an office saves. A file
// refused leaves every table of its load as it was and is named by its file,
// line, column and value (or both lines of a repeated key); every other run
// loads whole.
TEST(FirstData, EachLoadOfTheReadmeChecksEveryRowAndLoadsAllItsFilesOrNone)
{
    const QString text = readme();
    const QMap<QString, QByteArray> example = exampleFiles(text);
    ASSERT_EQ(example.keys(), QStringList({"areas.csv", "bairros.csv", "logradouros.csv", "quadras.csv", "tipos.csv"}));

    using Edit = QByteArray (*)(const QByteArray &);
    struct Case {
        const char *name;
        const char *file;   // the file edited; none: the example as it is
        Edit edit;          // that file's new bytes
        QString said;       // what the failing load says of it; empty: it loads
        const char *stored = "BRASIL"; // the name of street 4502 once loaded
    };
    static const Case cases[] = {
        {"the worked example", nullptr, nullptr, {}},
        {"a letter in an area's district", "areas.csv", [](const QByteArray &f) { return withHeader(f, "1O00,2,VILA VELHA,,\n"); },
         "areas.csv, linha 2, coluna nridedis: \"1O00\" (não é um número inteiro)"},
        {"a word for an area's size", "areas.csv", [](const QByteArray &f) { return withHeader(f, "1000,2,VILA VELHA,,grande\n"); },
         "areas.csv, linha 2, coluna tmideaab: \"grande\""},
        {"a district past its type", "areas.csv", [](const QByteArray &f) { return withHeader(f, "100000,2,VILA VELHA,,\n"); },
         "areas.csv, linha 2, coluna nridedis: \"100000\" (número maior que 32767)"},
        {"a block's number over its width", "quadras.csv", [](const QByteArray &f) { return withHeader(f, "1000,1,0001234,3,,,1\n"); },
         "quadras.csv, linha 2, coluna cdquactm: \"0001234\" (mais de 6 caracteres)"},
        {"a block without its area", "quadras.csv", [](const QByteArray &f) { return withHeader(f, "1000,,00013,3,,,1\n"); },
         "quadras.csv, linha 2, coluna nrideaab: \"\" (valor vazio em coluna obrigatória)"},
        {"a neighbourhood without its code", "bairros.csv", [](const QByteArray &f) { return withHeader(f, ",VILA VELHA,A,O\n"); },
         "bairros.csv, linha 2, coluna NUM_BAIR: \"\""},
        {"a street's name over its width", "logradouros.csv",
         [](const QByteArray &f) { return withHeader(f, "4503,1,R," + QByteArray(51, 'X') + ",17,BAIRRO,VILA NOVA,S\n"); },
         "logradouros.csv, linha 2, coluna NOM_LOGR: \"" + QString(51, 'X') + "\" (mais de 50 caracteres)"},
        {"a short street row", "logradouros.csv", [](const QByteArray &f) { return withHeader(f, "4503,1,R\n"); },
         "logradouros.csv, linha 2: 3 valores, o arquivo tem 8 colunas"},
        {"a long type row", "tipos.csv", [](const QByteArray &f) { return withHeader(f, "TV,TRAVESSA,A,X\n"); },
         "tipos.csv, linha 2: 4 valores, o arquivo tem 3 colunas"},
        {"a quote never closed", "tipos.csv", [](const QByteArray &f) { return withHeader(f, "\"TV,TRAVESSA,A\n"); },
         "tipos.csv, linha 2: aspas abertas e não fechadas"},
        // As an office saves them.
        {"a street file saved in Latin-1", "logradouros.csv", [](const QByteArray &f) { return latin1(f); }, {}},
        {"a street file saved in Windows-1252, its sign past Latin-1", "logradouros.csv",
         [](const QByteArray &f) { return latin1(QByteArray(f).replace("BRASIL", "D@AJUDA")).replace('@', '\x92'); }, {},
         "D’AJUDA"},
        {"a file in Latin-1 with a line in UTF-8 added", "logradouros.csv",
         [](const QByteArray &f) { return latin1(f) + "4503,1,R,DAS AÇUCENAS,17,BAIRRO,VILA NOVA,S\n"; },
         "logradouros.csv, linha 2: texto fora de UTF-8"},
        {"an area file without its header line", "areas.csv", [](const QByteArray &f) { return f.mid(f.indexOf('\n') + 1); },
         "areas.csv, linha 1: o cabeçalho deve ser \"nridedis,nrideaab,dsideaab,nrantaab,tmideaab\", o arquivo tem "
         "\"1000,1,VILA NOVA,,\""},
        {"a street stretch twice", "logradouros.csv",
         [](const QByteArray &f) { return f + "4501,1,R,DAS FLORES,17,BAIRRO,VILA NOVA,S\n"; },
         "logradouros.csv: a chave NUM_LOGR=4501, NUM_SEQU_LOGR=1, NUM_BAIR=17 se repete nas linhas 2 e 4"},
        {"a block twice, its number written apart", "quadras.csv",
         [](const QByteArray &f) { return f + "01000,01,00012,4,,,1\n"; },
         "quadras.csv: a chave nridedis=01000, nrideaab=01, cdquactm=00012 se repete nas linhas 2 e 3"},
        {"a blank line at the end of a file", "tipos.csv", [](const QByteArray &f) { return f + "\n"; }, {}},
        {"a blank line and a row of empty cells amid an area file", "areas.csv",
         [](const QByteArray &f) { return withHeader(f, "\n,,,,\n"); }, {}},
        {"CRLF line ends, a byte-order mark and blank lines at the end", "quadras.csv",
         [](const QByteArray &f) { return "\xEF\xBB\xBF" + QByteArray(f).replace("\n", "\r\n") + "\r\n\r\n"; }, {}},
    };
    Installation installation;
    ASSERT_TRUE(installation.created());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        installation.clear();
        ASSERT_EQ(installation.rows("qe701030") + installation.rows("TipoLogradouro", true), 0);
        QTemporaryDir work;
        for (auto it = example.cbegin(); it != example.cend(); ++it) {
            QFile f(work.filePath(it.key()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file && it.key() == QLatin1String(c.file) ? c.edit(it.value()) : it.value());
        }
        const bool refused = !c.said.isEmpty();
        bool centralLoads = true;
        bool addressLoads = true;
        QString said;
        for (const auto &[command, files] : installation.commands(text)) {
            ASSERT_FALSE(command.isEmpty());
            const bool loads = !refused || !files.contains(QLatin1String(c.file));
            EXPECT_EQ(runCommand(command, work.path(), installation.home(), said), loads ? 0 : 1) << command.toStdString();
            if (files.contains(QLatin1String("areas.csv")))
                centralLoads = loads;
            if (files.contains(QLatin1String("tipos.csv")))
                addressLoads = loads;
        }
        EXPECT_EQ(said.isEmpty(), !refused) << said.toStdString();
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        if (refused) {
            EXPECT_TRUE(said.contains("Nada foi carregado em")) << said.toStdString();
        }
        EXPECT_EQ(installation.rows("qe701030"), centralLoads ? 1 : 0);
        EXPECT_EQ(installation.rows("qe701008"), centralLoads ? 1 : 0);
        // The loaded block is active: the older sample screen takes it.
        EXPECT_EQ(installation.rows("qe701008 a JOIN qe701008_Status s ON s.id_qe701008_Status = a.id_qe701008_Status "
                                    "WHERE s.nome = 'ATIVO'"),
                  centralLoads ? 1 : 0);
        EXPECT_EQ(installation.rows("Bairro", true), addressLoads ? 1 : 0);
        EXPECT_EQ(installation.rows("pesquisalograd", true), addressLoads ? 2 : 0);
        EXPECT_EQ(installation.rows("TipoLogradouro", true), addressLoads ? 2 : 0);
        if (addressLoads) {
            // A name is stored as it reads, whatever the file's encoding.
            EXPECT_EQ(installation.value("SELECT NOM_LOGR FROM pesquisalograd WHERE NUM_LOGR = 4501", true),
                      QString::fromUtf8("DAS ACÁCIAS"));
            EXPECT_EQ(installation.value("SELECT NOM_LOGR FROM pesquisalograd WHERE NUM_LOGR = 4502", true),
                      QString::fromUtf8(c.stored));
        }
        if (!c.file) {
            // Run again as written: the rows already there are kept, once.
            for (const auto &[command, files] : installation.commands(text))
                EXPECT_EQ(runCommand(command, work.path(), installation.home(), said), 0) << said.toStdString();
            EXPECT_EQ(installation.rows("qe701030"), 1);
            EXPECT_EQ(installation.rows("pesquisalograd", true), 2);
            EXPECT_EQ(installation.value("SELECT nrsetcen FROM qe701008", false), "310620005000012");
        }
    }
}

// The README's live copy of a real installation's central database, run as
// written under the usual umask: the copy holds people's data and password
// hashes, so it is its owner's alone; and the README's check of a copy says
// "ok" of it, with the index on folded names the program's function computes,
// and names the fault of a copy cut short.
TEST(Backup, TheReadmesLiveCopyOfTheEmbeddedDatabaseIsTheOwnersAloneAndItsCheckRunsWithoutTheProgram)
{
    const QString text = readme();
    static const QRegularExpression backup(QStringLiteral("`([^`]*\\.backup copia\\.sqlite[^`]*)`"));
    static const QRegularExpression check(QStringLiteral("`(sqlite3 copia\\.sqlite [^`]*)`"));
    const QRegularExpressionMatch copy = backup.match(text);
    const QRegularExpressionMatch verify = check.match(text);
    ASSERT_TRUE(copy.hasMatch());
    ASSERT_TRUE(verify.hasMatch());
    test::TempHome home;
    {
        test::FakeDialogs dialogs;
        shell::TdmdZoo first;
        ASSERT_TRUE(first.DataModuleCreate());
    }
    ASSERT_FALSE(scalarText(home.path() + "/MURva_ZPDR.sqlite",
                            "SELECT name FROM sqlite_master WHERE sql LIKE '%murva_fold%' AND type = 'index'")
                     .isEmpty());
    QString said;
    EXPECT_EQ(runCommand(QStringLiteral("umask 022; ") + copy.captured(1), home.path(), home.path(), said), 0)
        << said.toStdString();
    const QString copia = home.path() + QStringLiteral("/copia.sqlite");
    EXPECT_EQ(rows(copia, QStringLiteral("qe701006")), rows(home.path() + "/MURva_ZPDR.sqlite", "qe701006"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(copia).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << std::oct << (st.st_mode & 0777);

    said.clear();
    EXPECT_EQ(runCommand(verify.captured(1), home.path(), home.path(), said), 0) << said.toStdString();
    EXPECT_EQ(said, "ok\n");
    // Cut short, as a copy onto a full disk would be.
    ASSERT_TRUE(QFile::resize(copia, QFileInfo(copia).size() / 2));
    said.clear();
    runCommand(verify.captured(1), home.path(), home.path(), said);
    EXPECT_NE(said, "ok\n");
    EXPECT_FALSE(said.isEmpty());
}
