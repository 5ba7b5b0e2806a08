#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldEvents.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace murva::ui {

namespace {
// A date or number box takes Tab for its own sections (day, month, year):
// from there the focus goes straight to the next control of the form.
void focusBeyond(QWidget *w, bool back)
{
    QWidget *window = w->window();
    QWidget *next = w;
    do {
        next = back ? next->previousInFocusChain() : next->nextInFocusChain();
        if (next != w && !w->isAncestorOf(next) && next->window() == window && next->isEnabled()
            && next->isVisibleTo(window) && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    } while (next && next != w);
}

void postTab(QWidget *w, bool back)
{
    if (qobject_cast<QAbstractSpinBox *>(w)) {
        focusBeyond(w, back);
        return;
    }
    QApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                                             back ? Qt::ShiftModifier : Qt::NoModifier));
}

// A tool button never takes the focus by Tab on the screens this program
// follows (a tool bar's button, a speed button): Qt's would, so Enter passes
// over it as the posted Tab did there.
bool takesTab(QWidget *w)
{
    QWidget *target = w;
    while (target->focusProxy())
        target = target->focusProxy();
    return !qobject_cast<QToolButton *>(target);
}

// The next place (or the one before) of `w` in the tab order of its window,
// where a posted Tab lands: a field, a button ("...", "&Ok"), an option, a
// page's tabs. Null when there is none.
QWidget *nextField(QWidget *w, bool back)
{
    QWidget *window = w->window();
    QWidget *next = w;
    for (;;) {
        next = back ? next->previousInFocusChain() : next->nextInFocusChain();
        if (!next || next == w)
            return nullptr;
        if (w->isAncestorOf(next) || next->window() != window || !next->isEnabled() || !next->isVisibleTo(window)
            || !(next->focusPolicy() & Qt::TabFocus))
            continue;
        // A date box's inner edit is reached through the box.
        if (next->parentWidget() && qobject_cast<QAbstractSpinBox *>(next->parentWidget()))
            continue;
        if (takesTab(next))
            return next;
    }
}

void moveToField(QWidget *w, bool back)
{
    // The widget that holds the focus may be the inner edit of a box.
    QWidget *from = w;
    if (from->parentWidget() && (qobject_cast<QAbstractSpinBox *>(from->parentWidget())
                                 || qobject_cast<QComboBox *>(from->parentWidget())))
        from = from->parentWidget();
    if (QWidget *next = nextField(from, back)) {
        next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return;
    }
    postTab(w, back);
}

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

bool pressesOnEnter(const QObject *o)
{
    return qobject_cast<const QPushButton *>(o) || qobject_cast<const QToolButton *>(o);
}

// A button without autoDefault (every button outside a dialog) would pass its
// Enter on to its parent, where a form's Enter-as-Tab took it for a field's:
// the focus then left the button instead of pressing it.
class EnterPressesButtons : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            keepEnterInFields(watched);
            return false;
        }
        if (event->type() == QEvent::Show) {
            focusFirstFieldOfOwnDialog(watched);
            return false;
        }
        if (event->type() == QEvent::KeyPress && closesOnEscape(watched, static_cast<QKeyEvent *>(event))) {
            static_cast<QWidget *>(watched)->close();
            return true;
        }
        if (event->type() != QEvent::KeyPress || !pressesOnEnter(watched))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isEnter(key) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = static_cast<QAbstractButton *>(watched);
        if (!button->isEnabled() || !button->isVisible() || movesOnFromButtons(button))
            return false;
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }

private:
    // A form (or a part of one) that moves on from its buttons at Enter.
    static bool movesOnFromButtons(const QWidget *button)
    {
        for (const QWidget *w = button->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
            if (w->property(kEnterMovesFromButtons).toBool())
                return true;
        return false;
    }

    static bool ownForm(const QWidget *window)
    {
        return QLatin1String(window->metaObject()->className()).startsWith(QLatin1String("murva::"));
    }

    // A screen that gives the focus to none of its controls opened with it on
    // its page tab or on nothing, so that what was typed went nowhere. One
    // that chose its control (before it is shown, or in its own show) keeps it.
    static void focusFirstFieldOfOwnDialog(QObject *watched)
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isWindow() && !dialog->focusWidget() && ownForm(dialog))
            focusFirstField(dialog);
    }

    // A dialog takes Esc, once no control of it has, for a reject that hides
    // it without a close event: a screen's question before losing its
    // unsaved record was never asked. Its close runs that question and then
    // the same reject.
    static bool closesOnEscape(QObject *watched, const QKeyEvent *key)
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        return dialog && dialog->isWindow() && dialog->isVisible() && key->key() == Qt::Key_Escape
            && key->modifiers() == Qt::NoModifier && ownForm(dialog) && !dialog->property(kKeepsEscape).toBool();
    }

    // A dialog presses its first auto-default button when Enter reaches it
    // from a field, so Enter in a search field opened a picker or ran an
    // export. On the program's own forms only a button the form made the
    // default takes a field's Enter; a focused button still takes its own.
    static void keepEnterInFields(QObject *watched)
    {
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || button->isDefault() || !button->autoDefault())
            return;
        const QWidget *window = button->window();
        if (window && window != button && ownForm(window))
            button->setAutoDefault(false);
    }
};
} // namespace

EnterAsTab::EnterAsTab(QWidget *form, Option option) : QObject(form), m_form(form), m_option(option)
{
    if (m_option & ButtonsToo)
        enterMovesFromButtons(form);
    qApp->installEventFilter(this);
}

EnterAsTab::EnterAsTab(QWidget *form, const QList<QWidget *> &fields, Option option)
    : EnterAsTab(form, option)
{
    m_onlyFields = true;
    for (QWidget *f : fields)
        m_fields.append(f);
}

void EnterAsTab::install(QWidget *form, Option option)
{
    new EnterAsTab(form, option);
}

void EnterAsTab::install(QWidget *form, const QList<QWidget *> &fields, Option option)
{
    new EnterAsTab(form, fields, option);
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    // The form may be a part of its window (a screen's filter group): only
    // the fields inside it move on.
    if (!w || (w != m_form && !m_form->isAncestorOf(w)) || !m_form->isActiveWindow())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (m_onlyFields && !m_fields.contains(w))
        return false;
    // Push and tool buttons keep Enter (it presses them) unless the form
    // moves on from its buttons too; a check box or an option moves on like
    // a field. Multi-line editors and grids keep their own keys.
    const bool button = pressesOnEnter(w);
    if ((button && !(m_option & ButtonsToo)) || qobject_cast<QTextEdit *>(w)
        || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractItemView *>(w))
        return false;
    // A field whose Enter runs a search of its own (kKeepsEnter set on it).
    if (w->property(kKeepsEnter).toBool())
        return false;
    const int k = key->key();
    if (isEnter(key)) {
        moveToField(w, false);
        return true;
    }
    if ((m_option & UpDownToo) && !button && !qobject_cast<QComboBox *>(w)) {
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

void focusFirstField(QWidget *form)
{
    // A form whose fields are all closed until "Novo" (a register in
    // browse) opens on its first grid, not on its page tab. Options are
    // passed over as Enter passes them (the number typed first belongs in
    // the field beside "Boletim"); a form of options alone opens on the one
    // chosen.
    QWidget *grid = nullptr;
    QRadioButton *option = nullptr;
    for (QWidget *w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (!form->isAncestorOf(w) || !w->isEnabled() || !w->isVisibleTo(form) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // A page control hands its focus to its tab bar.
        QWidget *target = w;
        while (target->focusProxy())
            target = target->focusProxy();
        if (!grid && qobject_cast<QAbstractItemView *>(target))
            grid = target;
        if (auto *r = qobject_cast<QRadioButton *>(target)) {
            if (!option || (r->isChecked() && !option->isChecked()))
                option = r;
            continue;
        }
        if (pressesOnEnter(target) || qobject_cast<QTabBar *>(target) || qobject_cast<QAbstractItemView *>(target))
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(w); e && e->isReadOnly())
            continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
    if (option)
        option->setFocus(Qt::TabFocusReason);
    else if (grid)
        grid->setFocus(Qt::TabFocusReason);
}

void enterMovesFromButtons(QWidget *form)
{
    form->setProperty(kEnterMovesFromButtons, true);
}

void moveToNextField(QWidget *field)
{
    moveToField(field, false);
}

void installEnterPressesButtons()
{
    static QPointer<QObject> filter;
    if (filter || !qApp)
        return;
    filter = new EnterPressesButtons(qApp);
    qApp->installEventFilter(filter);
}

} // namespace murva::ui
