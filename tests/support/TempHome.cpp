#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace murva::test {

TempHome::TempHome()
    : m_dir(QDir::tempPath() + QStringLiteral("/murva-XXXXXX")), m_home("MURVA_HOME", m_dir.path().toLocal8Bit())
{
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
