// The README's load of a city's first data into the embedded databases, run
// as written on a new installation's files: a load checks every row of its
// files and loads all of them or none, naming each row it refuses; and the
// README's live copy of an embedded database.
#include "shell/DataModule.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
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

// The README's command that loads into `database`, without its indent.
QString loadCommand(const QString &text, const QString &database)
{
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("    sh \"$MURVA_SRC/scripts/first-data.sh\" \"$MURVA_HOME/") + database
                            + QLatin1Char('"')))
            return line.mid(4);
    return {};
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

} // namespace

// A spoiled row in each file in turn, under the header, before its good
// rows: the load of its database writes nothing and names the file, line,
// column and value; the other database loads whole.
TEST(FirstData, EachEmbeddedLoadOfTheReadmeChecksEveryRowAndLoadsAllItsFilesOrNone)
{
    const QString text = readme();
    const QMap<QString, QByteArray> example = exampleFiles(text);
    ASSERT_EQ(example.keys(), QStringList({"areas.csv", "bairros.csv", "logradouros.csv", "quadras.csv", "tipos.csv"}));
    const QString central = loadCommand(text, "MURva_ZPDR.sqlite");
    const QString address = loadCommand(text, "DadosPadrao.sqlite");
    ASSERT_FALSE(central.isEmpty());
    ASSERT_FALSE(address.isEmpty());

    struct Case {
        const char *name;
        const char *file;   // the file that gets one more row, first; none: the example as it is
        QByteArray row;     // that row
        QString said;       // what the failing load says of it
    };
    const QByteArray longName(51, 'X');
    const Case cases[] = {
        {"the worked example", nullptr, {}, {}},
        {"a letter in an area's district", "areas.csv", "1O00,2,VILA VELHA,,\n",
         "areas.csv, linha 2, coluna nridedis: \"1O00\" (não é um número inteiro)"},
        {"a word for an area's size", "areas.csv", "1000,2,VILA VELHA,,grande\n",
         "areas.csv, linha 2, coluna tmideaab: \"grande\""},
        {"a district past its type", "areas.csv", "100000,2,VILA VELHA,,\n",
         "areas.csv, linha 2, coluna nridedis: \"100000\" (número maior que 32767)"},
        {"a block's number over its width", "quadras.csv", "1000,1,0001234,3,,,1\n",
         "quadras.csv, linha 2, coluna cdquactm: \"0001234\" (mais de 6 caracteres)"},
        {"a block without its area", "quadras.csv", "1000,,00013,3,,,1\n",
         "quadras.csv, linha 2, coluna nrideaab: \"\" (valor vazio em coluna obrigatória)"},
        {"a neighbourhood without its code", "bairros.csv", ",VILA VELHA,A,O\n",
         "bairros.csv, linha 2, coluna NUM_BAIR: \"\""},
        {"a street's name over its width", "logradouros.csv", "4503,1,R," + longName + ",17,BAIRRO,VILA NOVA,S\n",
         "logradouros.csv, linha 2, coluna NOM_LOGR: \"" + QString(longName) + "\" (mais de 50 caracteres)"},
        {"a short street row", "logradouros.csv", "4503,1,R\n", "logradouros.csv, linha 2: 3 valores, o arquivo tem 8 colunas"},
        {"a long type row", "tipos.csv", "TV,TRAVESSA,A,X\n", "tipos.csv, linha 2: 4 valores, o arquivo tem 3 colunas"},
        {"a quote never closed", "tipos.csv", "\"TV,TRAVESSA,A\n", "tipos.csv, linha 2: aspas abertas e não fechadas"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempHome home;
        {
            // A new real installation's embedded databases.
            test::FakeDialogs dialogs;
            shell::TdmdZoo first;
            ASSERT_TRUE(first.DataModuleCreate());
        }
        QTemporaryDir work;
        for (auto it = example.cbegin(); it != example.cend(); ++it) {
            QFile f(work.filePath(it.key()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            QByteArray bytes = it.value();
            // Right under the header: the good rows come after it.
            if (c.file && it.key() == QLatin1String(c.file))
                bytes.insert(bytes.indexOf('\n') + 1, c.row);
            f.write(bytes);
        }
        QString said;
        const auto run = [&](const QString &command) {
            QProcess p;
            p.setWorkingDirectory(work.path());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MURVA_SRC"), QStringLiteral(MURVA_SOURCE_DIR));
            env.insert(QStringLiteral("MURVA_HOME"), home.path());
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
            if (!p.waitForFinished(60000))
                return -1;
            said += QString::fromUtf8(p.readAll());
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        const bool centralLoads = !c.file || !QByteArray("areas.csv quadras.csv").contains(c.file);
        const bool addressLoads = !c.file || !centralLoads;
        const QString zpdr = home.path() + "/MURva_ZPDR.sqlite";
        const QString padrao = home.path() + "/DadosPadrao.sqlite";
        EXPECT_EQ(run(central), centralLoads ? 0 : 1);
        EXPECT_EQ(run(address), addressLoads ? 0 : 1);
        EXPECT_EQ(said.isEmpty(), !c.file) << said.toStdString();
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        if (c.file)
            EXPECT_TRUE(said.contains("Nada foi carregado em")) << said.toStdString();
        EXPECT_EQ(rows(zpdr, "qe701030"), centralLoads ? 1 : 0);
        EXPECT_EQ(rows(zpdr, "qe701008"), centralLoads ? 1 : 0);
        // The loaded block is active: the older sample screen takes it.
        EXPECT_EQ(rows(zpdr, "qe701008 a JOIN qe701008_Status s ON s.id_qe701008_Status = a.id_qe701008_Status "
                             "WHERE s.nome = 'ATIVO'"),
                  centralLoads ? 1 : 0);
        EXPECT_EQ(rows(padrao, "Bairro"), addressLoads ? 1 : 0);
        EXPECT_EQ(rows(padrao, "pesquisalograd"), addressLoads ? 2 : 0);
        EXPECT_EQ(rows(padrao, "TipoLogradouro"), addressLoads ? 2 : 0);
        if (!c.file) {
            // Run again as written: the rows already there are kept, once.
            EXPECT_EQ(run(central), 0);
            EXPECT_EQ(run(address), 0);
            EXPECT_EQ(rows(zpdr, "qe701030"), 1);
            EXPECT_EQ(rows(padrao, "pesquisalograd"), 2);
            EXPECT_EQ(scalarText(zpdr, "SELECT nrsetcen FROM qe701008"), "310620005000012");
        }
    }
}

// The README's live copy of the embedded database, run as written under the
// usual umask: the copy holds people's data and password hashes, so it is its
// owner's alone.
TEST(Backup, TheReadmesLiveCopyOfTheEmbeddedDatabaseIsTheOwnersAlone)
{
    static const QRegularExpression command(QStringLiteral("`([^`]*\\.backup copia\\.sqlite[^`]*)`"));
    const QRegularExpressionMatch m = command.match(readme());
    ASSERT_TRUE(m.hasMatch());
    QTemporaryDir work;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("backup_source"));
        db.setDatabaseName(work.filePath(QStringLiteral("MURva_ZPDR.sqlite")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (k INTEGER)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO t VALUES (7)")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("backup_source"));
    QProcess p;
    p.setWorkingDirectory(work.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("umask 022; ") + m.captured(1)});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    const QString copia = work.filePath(QStringLiteral("copia.sqlite"));
    EXPECT_EQ(rows(copia, QStringLiteral("t")), 1);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(copia).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << std::oct << (st.st_mode & 0777);
}
