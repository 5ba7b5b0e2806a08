#pragma once
// A file system of a few kilobytes of the test's own, as a full disk is to
// the program: a write there fails with the system's "no space left". It
// needs the right to mount one (root, as the tests run in CI); where that is
// refused, mounted() is false and says why.
#include <QString>
#include <QTemporaryDir>

namespace murva::test {

class SmallDisk {
public:
    // `owner`: the user (a server's) whose folder it is, instead of the test's.
    explicit SmallDisk(int kilobytes = 64, int owner = -1);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    // Why it could not be mounted.
    const QString &refusal() const { return m_refusal; }
    const QString &path() const { return m_path; }
    // Fills what room is left with a file of its own, so that the next write
    // there fails; free() takes it away again.
    void fill();
    void free();

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
    QString m_refusal;
};

} // namespace murva::test
