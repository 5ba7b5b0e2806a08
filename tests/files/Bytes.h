#pragma once
// A file's bytes, read and written whole, for the tests of this folder.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace murva::test {

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace murva::test
