/*
 * Finds the data folder and turns old Windows paths into paths under it. The environment is read
 * again at each call and nothing is cached, so mapPath() and the folder helpers follow a changed
 * MURVA_HOME at once.
 */
#include "platform/system/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace murva::sys {

namespace {

const char *const kCanonical[] = {"Bin", "Arquivo_exportado", "TEMP"};

QString ensure(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

QString spellingIn(const QString &folder, const QString &component)
{
    // The canonical names win before the disk is looked at: "bin" gives "Bin" even where a folder
    // "bin" exists.
    for (const char *c : kCanonical)
        if (component.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return QLatin1String(c);
    QDir dir(folder);
    if (dir.exists()) {
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // An exact match goes first, since a case-sensitive disk can hold both "Dados" and
        // "dados".
        if (entries.contains(component))
            return component;
        for (const QString &e : entries)
            if (e.compare(component, Qt::CaseInsensitive) == 0)
                return e;
    }
    return component;
}

} // namespace

QString dataFolder()
{
    QString home = qEnvironmentVariable("MURVA_HOME");
    if (home.isEmpty())
        home = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.murva");
    return ensure(QDir::cleanPath(home));
}

QString mapPath(const QString &windowsPath)
{
    QString p = windowsPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().size() == 2 && parts.first().at(1) == QLatin1Char(':'))
        parts.removeFirst();
    if (!parts.isEmpty() && parts.first().compare(QLatin1String("murva"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();

    QString result = dataFolder();
    // Each component is looked up in the folder resolved so far, so the order matters:
    // "C:\murva\bin\versaoMurva.txt" is down to "bin" and "versaoMurva.txt" here, and the file is
    // sought inside "Bin". Only the data folder itself gets created.
    for (int i = 0; i < parts.size(); ++i)
        result += QLatin1Char('/') + spellingIn(result, parts.at(i));
    return result;
}

QString binFolder() { return ensure(dataFolder() + QStringLiteral("/Bin")); }
QString exportFolder() { return ensure(dataFolder() + QStringLiteral("/Arquivo_exportado")); }
QString tempFolder() { return ensure(dataFolder() + QStringLiteral("/TEMP")); }

} // namespace murva::sys
