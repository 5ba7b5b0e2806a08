#include "platform/ui/Application.h"
#include "platform/db/PagedModel.h"
#include "platform/system/ErrorLog.h"
#include "platform/ui/ConversionError.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/FailureScope.h"

#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <exception>
#include <functional>
#include <QProxyStyle>
#include <QTimer>

namespace murva::ui {

namespace {
// A box already waiting to be shown: the events that meet the same failure
// before it comes up (a grid painted again, a timer) add to the log only.
std::atomic<bool> g_boxPending = false;
std::atomic<quint64> g_boxGeneration = 0;

void showOnceBack(std::function<void()> show)
{
    if (g_boxPending.exchange(true))
        return;
    // Never inside the handler that failed (a paint, a nested loop): once the
    // program is back to its events, on the window's thread.
    const quint64 generation = g_boxGeneration;
    QTimer::singleShot(0, qApp, [show = std::move(show), generation] {
        if (generation != g_boxGeneration)
            return;
        g_boxPending = false;
        show();
    });
}

void reportGridRead(const db::DbError &e)
{
    showDbError(e, nullptr, kLinhasNaoLidas);
}

// Every password field of the program masks each character with "*", as the
// users have always seen it, whatever the platform's own mask.
class ProgramStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    db::DbError::setWordsSource(&plainWords);
    db::PagedModel::setReadFailureReporter(&reportGridRead);
    setStyle(new ProgramStyle);
}

void showDbErrorLater(const db::DbError &e, const QString &lead)
{
    // Logged now, and its words taken now, while the action that met it runs.
    const QString text = dbErrorText(e, lead);
    const QString details = boxDetails(e, lead);
    showOnceBack([text, details] { dialogs().showDetailed(Kind::Error, text, details, nullptr); });
}

void dropWaitingBoxes()
{
    ++g_boxGeneration;
    g_boxPending = false;
}

namespace {
EscapeWitness g_witness = nullptr;

QString typeName(const char *mangled)
{
    int status = 0;
    char *name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString out = QString::fromLatin1(status == 0 && name ? name : mangled);
    std::free(name);
    return out;
}

// The escaped exception as the log keeps it: its type and where it escaped.
QString escapedLine(const QString &type, const QObject *receiver)
{
    return QStringLiteral("[excecao] tipo=%1 receptor=%2")
        .arg(type, receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QStringLiteral("?"));
}

void tellUnexpected(const QString &line)
{
    sys::appendErrorLog(line);
    showOnceBack([line] { dialogs().showDetailed(Kind::Error, kErroInesperado, line, nullptr); });
}
} // namespace

void setEscapeWitness(EscapeWitness witness)
{
    g_witness = witness;
}

void tellEscaped(const std::exception_ptr &error, const QObject *receiver)
{
    if (g_witness)
        g_witness(error, receiver);
    try {
        std::rethrow_exception(error);
    } catch (const db::DbError &e) {
        sys::appendErrorLog(escapedLine(typeName(typeid(e).name()), receiver));
        showDbErrorLater(e);
    } catch (const ConversionError &e) {
        // Typed text that does not convert is no failure of the program: its
        // message alone, in the default error box, as the users know it.
        const QString message = e.message();
        showOnceBack([message] { dialogs().error(message); });
    } catch (const sys::FixedTextError &e) {
        tellUnexpected(escapedLine(typeName(typeid(e).name()), receiver) + QStringLiteral(": ")
                       + QString::fromUtf8(e.what()).left(300));
    } catch (const std::exception &e) {
        tellUnexpected(escapedLine(typeName(typeid(e).name()), receiver));
    } catch (...) {
        const std::type_info *type = abi::__cxa_current_exception_type();
        tellUnexpected(escapedLine(type ? typeName(type->name()) : QStringLiteral("desconhecido"), receiver));
    }
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        tellEscaped(std::current_exception(), receiver);
    }
    return false;
}

} // namespace murva::ui
