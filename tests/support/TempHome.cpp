#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace murva::test {

TempHome::TempHome() : m_dir(QDir::tempPath() + QStringLiteral("/murva-XXXXXX"))
{
    m_had = qEnvironmentVariableIsSet("MURVA_HOME");
    m_old = qgetenv("MURVA_HOME");
    qputenv("MURVA_HOME", m_dir.path().toLocal8Bit());
}

TempHome::~TempHome()
{
    if (m_had)
        qputenv("MURVA_HOME", m_old);
    else
        qunsetenv("MURVA_HOME");
}

QString TempHome::write(const QString &relative, const QByteArray &bytes) const
{
    const QString path = m_dir.path() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

} // namespace murva::test
