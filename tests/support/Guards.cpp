/*
 * Saves a variable's value and whether it existed, because qgetenv gives an empty array for unset
 * and empty alike.
 */
#include "tests/support/Guards.h"

#include <QtGlobal>

namespace murva::test {

EnvVar::EnvVar(const char *name, const QByteArray &value)
    : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value);
}

EnvVar::~EnvVar()
{
    if (m_had)
        qputenv(m_name, m_old);
    else
        qunsetenv(m_name);
}

} // namespace murva::test
