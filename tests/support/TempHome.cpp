#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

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
    // A fixture file that is not there would make the test check something else.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        ADD_FAILURE() << "could not write the test file " << path.toStdString() << ": "
                      << f.errorString().toStdString();
    return path;
}

} // namespace murva::test
