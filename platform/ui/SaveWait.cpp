#include "platform/ui/SaveWait.h"
#include "platform/db/Transaction.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QThread>

namespace murva::ui {

namespace {
// The status bar of the window the user works in, or of the main window.
QStatusBar *statusBarInView()
{
    QWidget *active = QApplication::activeWindow();
    for (QWidget *w = active; w; w = w->parentWidget())
        if (auto *main = qobject_cast<QMainWindow *>(w))
            if (auto *bar = main->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly))
                return bar;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<QMainWindow *>(top); main && main->isVisible())
            if (auto *bar = main->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly))
                return bar;
    return nullptr;
}
} // namespace

void installSaveWaitNotice()
{
    db::Transaction::setWaitNotice([bar = QPointer<QStatusBar>(), panels = QList<QPointer<QWidget>>()](
                                       bool waiting) mutable {
        // The saves of other threads (none in the program's windows) wait unseen.
        if (!qApp || QThread::currentThread() != qApp->thread())
            return;
        if (waiting) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            bar = statusBarInView();
            if (bar) {
                // A bar whose panels fill its width leaves a message no
                // room: they step aside while the save waits.
                for (QWidget *w : bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                    if (w->isVisible()) {
                        w->hide();
                        panels << w;
                    }
                bar->showMessage(kAguardandoBanco);
                bar->repaint(); // the event loop waits with the save
            }
        } else {
            QApplication::restoreOverrideCursor();
            if (bar && bar->currentMessage() == kAguardandoBanco)
                bar->clearMessage();
            for (const QPointer<QWidget> &w : std::as_const(panels))
                if (w)
                    w->show();
            panels.clear();
            bar = nullptr;
        }
    });
}

} // namespace murva::ui
