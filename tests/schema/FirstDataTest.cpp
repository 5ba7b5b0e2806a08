// The README's load of a city's first data into the embedded databases, run
// as written with sqlite3 on a new installation's files: a block loads all of
// its files or, at the first file that fails, none of them, and says so with
// its exit status.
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

// The README's sqlite3 block that loads into `database`, without its indent.
QString block(const QString &text, const QString &database)
{
    const QString start = QStringLiteral("    sqlite3 \"$MURVA_HOME/%1\" <<'SQL'\n").arg(database);
    const qsizetype begin = text.indexOf(start);
    const qsizetype end = text.indexOf(QStringLiteral("\n    SQL\n"), begin);
    if (begin < 0 || end < 0)
        return {};
    QStringList lines = text.mid(begin, end + 9 - begin).split(QLatin1Char('\n'));
    for (QString &l : lines)
        l = l.mid(4);
    return lines.join(QLatin1Char('\n'));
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

} // namespace

TEST(FirstData, EachEmbeddedBlockOfTheReadmeLoadsAllItsFilesOrNone)
{
    const QString text = readme();
    const QMap<QString, QByteArray> example = exampleFiles(text);
    ASSERT_EQ(example.keys(), QStringList({"areas.csv", "bairros.csv", "logradouros.csv", "quadras.csv", "tipos.csv"}));
    const QString central = block(text, "MURva_ZPDR.sqlite");
    const QString address = block(text, "DadosPadrao.sqlite");
    ASSERT_FALSE(central.isEmpty());
    ASSERT_FALSE(address.isEmpty());

    struct Case {
        const char *name;
        const char *file;   // the file that gets one more row, first; none: the example as it is
        QByteArray row;     // that row
        bool centralLoads;  // the block's exit status is 0 and its rows are there
        bool addressLoads;
    };
    const QByteArray longName(51, 'X');
    const Case cases[] = {
        {"the worked example", nullptr, {}, true, true},
        {"a street's name over its width, before two good ones", "logradouros.csv",
         "4503,1,R," + longName + ",17,BAIRRO,VILA NOVA,S\n", true, false},
        {"a block's number over its width, after a good area, before a good block", "quadras.csv", "1000,1,0001234,3,,,1\n", false, true},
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
        const auto run = [&](const QString &script) {
            QProcess p;
            p.setWorkingDirectory(work.path());
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
            if (!p.waitForFinished(60000))
                return -1;
            const QString out = QString::fromUtf8(p.readAll());
            if (!out.isEmpty())
                std::fprintf(stderr, "%s\n", qPrintable(out));
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        const QString zpdr = home.path() + "/MURva_ZPDR.sqlite";
        const QString padrao = home.path() + "/DadosPadrao.sqlite";
        const int centralExit = run(central);
        const int addressExit = run(address);
        EXPECT_EQ(centralExit == 0, c.centralLoads) << centralExit;
        EXPECT_EQ(addressExit == 0, c.addressLoads) << addressExit;
        EXPECT_EQ(rows(zpdr, "qe701030"), c.centralLoads ? 1 : 0);
        EXPECT_EQ(rows(zpdr, "qe701008"), c.centralLoads ? 1 : 0);
        // The loaded block is active: the older sample screen takes it.
        EXPECT_EQ(rows(zpdr, "qe701008 a JOIN qe701008_Status s ON s.id_qe701008_Status = a.id_qe701008_Status "
                             "WHERE s.nome = 'ATIVO'"),
                  c.centralLoads ? 1 : 0);
        EXPECT_EQ(rows(padrao, "Bairro"), c.addressLoads ? 1 : 0);
        EXPECT_EQ(rows(padrao, "pesquisalograd"), c.addressLoads ? 2 : 0);
        EXPECT_EQ(rows(padrao, "TipoLogradouro"), c.addressLoads ? 2 : 0);
    }
}
