#include "platform/ui/EnterAsTab.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace murva::ui {

namespace {
void postTab(QWidget *w, bool back)
{
    QApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                                             back ? Qt::ShiftModifier : Qt::NoModifier));
}
} // namespace

EnterAsTab::EnterAsTab(QWidget *form, Option option) : QObject(form), m_form(form), m_option(option)
{
    qApp->installEventFilter(this);
}

void EnterAsTab::install(QWidget *form, Option option)
{
    new EnterAsTab(form, option);
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != m_form || !m_form->isActiveWindow())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Buttons keep Enter (it presses them); multi-line editors and grids keep
    // their own keys.
    if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QTextEdit *>(w)
        || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractItemView *>(w))
        return false;
    // A field whose Enter runs a search of its own (kKeepsEnter set on it).
    if (w->property(kKeepsEnter).toBool())
        return false;
    const int k = key->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        postTab(w, false);
        return true;
    }
    if (m_option == UpDownToo && !qobject_cast<QComboBox *>(w)) {
        if (k == Qt::Key_Down) {
            postTab(w, false);
            return true;
        }
        if (k == Qt::Key_Up) {
            postTab(w, true);
            return true;
        }
    }
    return false;
}

} // namespace murva::ui
