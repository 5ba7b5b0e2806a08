// What differs between the engines is asked of the dialect (platform/db)
// alone: no subsystem asks which engine it runs on and picks its own SQL or
// its own error codes.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

TEST(EngineSeam, NoSubsystemAsksWhichEngineItRunsOn)
{
    static const QRegularExpression asks(QStringLiteral("\\b(isPostgres|isSqlite)\\s*\\(|\\.engine\\(\\)\\s*[=!]="));
    QStringList found;
    for (const char *folder : {"shell", "territory", "canine", "laboratory", "collars", "spraying", "statistics",
                               "entomology", "updater", "app"}) {
        QDirIterator it(QStringLiteral(MURVA_SOURCE_DIR "/") + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << f.fileName().toStdString();
            int n = 0;
            while (!f.atEnd()) {
                ++n;
                const QString line = QString::fromUtf8(f.readLine());
                if (asks.match(line).hasMatch())
                    found << QStringLiteral("%1:%2: %3").arg(f.fileName()).arg(n).arg(line.trimmed());
            }
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}
