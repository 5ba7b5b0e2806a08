#include "platform/ui/Application.h"
#include "platform/db/PagedModel.h"
#include "platform/system/ErrorLog.h"
#include "platform/ui/ShowDbError.h"

#include <atomic>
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
    db::logDbError(e);
    showOnceBack([e, lead] {
        dialogs().showDetailed(Kind::Error, lead.isEmpty() ? plainWords(e) : lead + QLatin1Char('\n') + plainWords(e),
                               db::logLine(e), nullptr);
    });
}

void dropWaitingBoxes()
{
    ++g_boxGeneration;
    g_boxPending = false;
}

void tellEscaped(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::DbError &e) {
        showDbErrorLater(e);
    } catch (const std::exception &e) {
        const QString line = QStringLiteral("[excecao] ") + QString::fromLocal8Bit(e.what()).left(300);
        sys::appendErrorLog(line);
        showOnceBack([line] { dialogs().showDetailed(Kind::Error, kErroInesperado, line, nullptr); });
    } catch (...) {
        const QString line = QStringLiteral("[excecao] desconhecida");
        sys::appendErrorLog(line);
        showOnceBack([line] { dialogs().showDetailed(Kind::Error, kErroInesperado, line, nullptr); });
    }
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        tellEscaped(std::current_exception());
    }
    return false;
}

} // namespace murva::ui
