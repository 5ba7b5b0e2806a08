#include "platform/ui/FieldEvents.h"

#include "platform/ui/DateField.h"
#include "platform/ui/EnterAsTab.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace murva::ui {

namespace {

// A focus change of the window's own: the field truly left or entered, not
// the window put behind a message or a drop-down opened over it.
bool ownFocusChange(const QEvent *event)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

bool tabKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
}

class FieldWatch : public QObject {
public:
    enum Moment { Exit, Entry, EnterKey, AnyKeyPress, AnyKeyRelease };
    FieldWatch(QWidget *field, Moment moment, std::function<void()> handler, bool moveOn = false)
        : QObject(field), m_field(field), m_moment(moment), m_handler(std::move(handler)), m_moveOn(moveOn)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field)
            return false;
        switch (m_moment) {
        case EnterKey:
            return event->type() == QEvent::KeyPress && enter(static_cast<QKeyEvent *>(event));
        case AnyKeyPress:
        case AnyKeyRelease:
            if (event->type() == (m_moment == AnyKeyPress ? QEvent::KeyPress : QEvent::KeyRelease)
                && !tabKey(static_cast<QKeyEvent *>(event)))
                m_handler();
            return false;
        case Entry:
            // A check that put the focus back into its field: the field was
            // never left.
            if (event->type() == QEvent::FocusIn && ownFocusChange(event) && s_leaving != m_field)
                m_handler();
            return false;
        case Exit:
            if (event->type() == QEvent::FocusOut && ownFocusChange(event))
                leave();
            return false;
        }
        return false;
    }

private:
    void leave()
    {
        // A check that sends the focus back to its field (or on to another)
        // must not set off the check of the field the focus was going to.
        if (s_leaving && s_leaving->window() == m_field->window())
            return;
        const QPointer<QWidget> before = s_leaving;
        s_leaving = m_field;
        completeDate();
        m_handler();
        s_leaving = before;
    }

    bool enter(const QKeyEvent *key)
    {
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const QPointer<QWidget> field = m_field;
        completeDate();
        m_handler();
        if (m_moveOn && field && field->hasFocus())
            moveToNextField(field);
        return true;
    }

    // A date field's year typed short is written out before the screen's
    // check reads the field, whichever of the two was hung on it first (the
    // last filter installed runs first).
    void completeDate()
    {
        if (auto *edit = qobject_cast<QLineEdit *>(m_field); edit && isDateField(edit))
            completeYear(edit);
    }

    // The field whose exit check is running.
    static inline QPointer<QWidget> s_leaving;

    QWidget *m_field;
    Moment m_moment;
    std::function<void()> m_handler;
    bool m_moveOn;
};

} // namespace

void onExit(QWidget *field, std::function<void()> handler)
{
    new FieldWatch(field, FieldWatch::Exit, std::move(handler));
}

void onEntry(QWidget *field, std::function<void()> handler)
{
    new FieldWatch(field, FieldWatch::Entry, std::move(handler));
}

void onEnterKey(QWidget *field, std::function<void()> handler, bool moveOn)
{
    // The form's Enter-as-Tab passes this field's Enter by.
    field->setProperty(kKeepsEnter, true);
    new FieldWatch(field, FieldWatch::EnterKey, std::move(handler), moveOn);
}

void onKeyPress(QWidget *field, std::function<void()> handler)
{
    new FieldWatch(field, FieldWatch::AnyKeyPress, std::move(handler));
}

void onKeyRelease(QWidget *field, std::function<void()> handler)
{
    new FieldWatch(field, FieldWatch::AnyKeyRelease, std::move(handler));
}

} // namespace murva::ui
