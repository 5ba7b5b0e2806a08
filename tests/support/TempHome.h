#pragma once
#include "tests/support/Guards.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace murva::test {

// A data folder of the test's own: MURVA_HOME points at a new empty folder
// while the object lives.
class TempHome {
public:
    TempHome();
    QString path() const { return m_dir.path(); }
    // Writes a file under the data folder (creating folders) and returns its
    // path; a write that fails fails the test.
    QString write(const QString &relative, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
    EnvVar m_home;
};

} // namespace murva::test
