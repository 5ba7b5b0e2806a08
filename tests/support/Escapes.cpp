/*
 * Turns exceptions that escape event handlers into test failures. The guard calls witness, which
 * counts each escape and fails the running test unless an ExpectEscapes object is alive; both
 * counters are shared by the whole process.
 */
#include "tests/support/Escapes.h"
#include "platform/ui/Application.h"

#include <QObject>
#include <cstdlib>
#include <cxxabi.h>
#include <gtest/gtest.h>
#include <string>
#include <typeinfo>

namespace murva::test {

namespace {
int g_expecting = 0;
int g_escaped = 0;

std::string describe(const std::exception_ptr &error, const QObject *receiver)
{
    std::string type = "?";
    std::string text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        type = typeid(e).name();
        text = e.what();
    } catch (...) {
        // A thrown value that isn't a std::exception has no what(), and its type can be read only
        // while it is being handled.
        if (const std::type_info *t = abi::__cxa_current_exception_type())
            type = t->name();
    }
    int status = 0;
    // The demangled name is allocated with malloc, hence free. On failure the result is null and
    // the raw name stays.
    if (char *name = abi::__cxa_demangle(type.c_str(), nullptr, nullptr, &status)) {
        type = name;
        std::free(name);
    }
    return type + " (\"" + text + "\") escaped an event of "
           + (receiver ? receiver->metaObject()->className() : "no object");
}

void witness(const std::exception_ptr &error, const QObject *receiver)
{
    ++g_escaped;
    if (g_expecting == 0)
        ADD_FAILURE() << "an exception escaped an event handler: " << describe(error, receiver);
}
} // namespace

ExpectEscapes::ExpectEscapes() : m_before(g_escaped)
{
    ++g_expecting;
}

ExpectEscapes::~ExpectEscapes()
{
    --g_expecting;
}

int ExpectEscapes::count() const
{
    // g_escaped is never reset, so the count is a difference: 3 at construction and 5 now gives 2.
    return g_escaped - m_before;
}

void failTestsOnEscapes()
{
    ui::setEscapeWitness(&witness);
}

} // namespace murva::test
