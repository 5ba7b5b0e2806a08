#include "shell/ShellHooks.h"
#include "shell/DataModule.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace murva::shell {

namespace {
db::Connection *g_connection = nullptr;
bool g_terminated = false;
Terminator &terminator()
{
    static Terminator t;
    return t;
}
DatabaseSelector &selector()
{
    static DatabaseSelector s;
    return s;
}
} // namespace

db::Connection *shellConnection()
{
    if (g_connection)
        return g_connection;
    return dmdZoo ? &dmdZoo->dtbZoo : nullptr;
}

void setShellConnection(db::Connection *connection)
{
    g_connection = connection;
}

QSqlDatabase shellDb()
{
    db::Connection *c = shellConnection();
    return c ? c->database() : QSqlDatabase();
}

void terminateApplication()
{
    g_terminated = true;
    if (terminator()) {
        terminator()();
        return;
    }
    // Queued, so that a modal form still on the stack unwinds first and the
    // main loop, once it runs, returns.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool applicationTerminated()
{
    return g_terminated;
}

void setTerminator(Terminator t)
{
    terminator() = std::move(t);
}

void clearTerminated()
{
    g_terminated = false;
}

void selectDatabase(int banco)
{
    if (selector()) {
        selector()(banco);
        return;
    }
    if (!dmdZoo)
        return;
    // The research database on request; otherwise the processing database,
    // configured again from its table when an earlier login left the
    // connection on the research one.
    const QString alias = banco == 1 ? QStringLiteral("SQLSRVVORK_Pesq") : QStringLiteral("MURva_ZPDR");
    if (banco == 1 || dmdZoo->bancoAtual().compare(alias, Qt::CaseInsensitive) != 0)
        dmdZoo->apontarBanco(alias);
}

namespace {
MainMenuHost *g_host = nullptr;
}

MainMenuHost *menuHost()
{
    return g_host;
}

void setMenuHost(MainMenuHost *host)
{
    g_host = host;
}

void setDatabaseSelector(DatabaseSelector s)
{
    selector() = std::move(s);
}

} // namespace murva::shell
