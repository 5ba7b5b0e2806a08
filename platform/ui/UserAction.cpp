#include "platform/ui/UserAction.h"
#include "platform/db/Failure.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

namespace murva::ui {

namespace {
bool g_told = false;
// The depth of event loops at which the told action runs: its message box
// runs a loop of its own, deeper, whose waits do not end the action.
int g_level = 0;
QMetaObject::Connection g_watch;
} // namespace

void endUserAction()
{
    g_told = false;
}

bool toldInThisAction(const db::DbError &e)
{
    // Only the user-interface thread shows messages.
    if (!qApp || QThread::currentThread() != qApp->thread())
        return false;
    if (db::errorKind(e) != db::ErrorKind::Unavailable)
        return false;
    if (g_told)
        return true;
    g_told = true;
    g_level = QThread::currentThread()->loopLevel();
    if (!g_watch) {
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(qApp->thread()))
            g_watch = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, qApp, [] {
                // Before the program's own loop runs (the start), the first
                // loop to wait ends the action.
                if (g_told && QThread::currentThread()->loopLevel() <= qMax(g_level, 1))
                    g_told = false;
            });
    }
    return false;
}

} // namespace murva::ui
