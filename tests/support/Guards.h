#pragma once
// Guards that put back what a test replaced (a hook, an environment variable)
// when the test ends, also when a failed assertion leaves the test body early.
#include <QByteArray>
#include <functional>
#include <utility>

namespace murva::test {

// Runs the given undo when it goes out of scope:
//   test::Restore r([] { ui::setModalHandler({}); });
class Restore {
public:
    explicit Restore(std::function<void()> undo) : m_undo(std::move(undo)) {}
    ~Restore()
    {
        if (m_undo)
            m_undo();
    }
    Restore(const Restore &) = delete;
    Restore &operator=(const Restore &) = delete;

private:
    std::function<void()> m_undo;
};

// Sets an environment variable while it lives; then restores the earlier
// value, or removes the variable when it was not set.
class EnvVar {
public:
    EnvVar(const char *name, const QByteArray &value);
    ~EnvVar();
    EnvVar(const EnvVar &) = delete;
    EnvVar &operator=(const EnvVar &) = delete;

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace murva::test
