#include "platform/ui/DateField.h"
#include "platform/system/Formats.h"
#include "platform/system/TypedDate.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>

namespace murva::ui {

namespace {

constexpr char kBehaviour[] = "murvaDateField";

// Qt's mask has no leading "!" and no save flag.
QString qtMask(QString mask)
{
    if (mask.startsWith(QLatin1Char('!')))
        mask.remove(0, 1);
    QStringList parts = mask.split(QLatin1Char(';'));
    if (parts.size() == 3)
        parts.removeAt(1);
    return parts.join(QLatin1Char(';'));
}

bool isEnterKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

bool twoDigitYear(const QLineEdit *edit)
{
    const QString mask = edit->inputMask().section(QLatin1Char(';'), 0, 0);
    return mask.section(QLatin1Char('/'), -1).size() == 2;
}

// The click is taken after the edit has placed its cursor where it fell. A
// key is taken before the edit sees it: a field emptied by its screen keeps
// its cursor at the end of the mask, and a screen that then gives it the
// focus itself (not by Tab) would have the typed digits go nowhere.
class DateFieldBehaviour : public QObject {
public:
    explicit DateFieldBehaviour(QLineEdit *edit) : QObject(edit), m_edit(edit)
    {
        setObjectName(QString::fromLatin1(kBehaviour));
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A year typed short is written out before the screen reads the
        // field (its editingFinished comes after the focus has left).
        if (watched == m_edit
            && (event->type() == QEvent::FocusOut
                || (event->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent *>(event)))))
            completeYear(m_edit);
        if (watched == m_edit && event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !m_edit->hasSelectedText()
            && isEmptyDate(m_edit))
            m_edit->setCursorPosition(0);
        else if (watched == m_edit && event->type() == QEvent::KeyPress && startsTheDate(static_cast<QKeyEvent *>(event))
                 && isEmptyDate(m_edit))
            m_edit->setCursorPosition(0);
        return false;
    }

private:
    static bool startsTheDate(const QKeyEvent *key)
    {
        const QString t = key->text();
        return t.size() == 1 && t.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    }

    QLineEdit *m_edit;
};

// A picker showing a two-digit year ("31/12/27", typed short into a
// four-digit year) takes the date by the one rule, before the picker itself
// would put its last date back without a word.
void completePickerYear(QDateTimeEdit *picker)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2})$"));
    if (!picker->displayFormat().startsWith(QLatin1String("dd/MM/yyyy")))
        return;
    const auto m = re.match(picker->text().trimmed());
    if (!m.hasMatch())
        return;
    const QDate d = sys::dateOfParts(m.captured(1), m.captured(2), m.captured(3));
    if (d.isValid() && d >= picker->minimumDate() && d <= picker->maximumDate())
        picker->setDate(d);
}

void selectFirstSection(QDateTimeEdit *picker)
{
    picker->setSelectedSection(picker->sectionAt(0));
}

// Watches every widget, as the pickers are made by many screens.
class DatePickerTyping : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (auto *picker = qobject_cast<QDateTimeEdit *>(watched))
            return pickerEvent(picker, event);
        if (event->type() != QEvent::MouseButtonRelease
            || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        auto *edit = qobject_cast<QLineEdit *>(watched);
        auto *picker = edit ? qobject_cast<QDateTimeEdit *>(edit->parentWidget()) : nullptr;
        if (!picker || edit->hasSelectedText())
            return false;
        // After the edit has placed its cursor where the click fell.
        QMetaObject::invokeMethod(
            picker,
            [p = QPointer<QDateTimeEdit>(picker)] {
                if (p && p->hasFocus() && !p->findChild<QLineEdit *>()->hasSelectedText())
                    p->setSelectedSection(p->currentSection());
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    // Shift+Tab into a picker lands on its day, as Tab does, so that a whole
    // date can be typed; Ctrl+A does the same, where the picker would select
    // its text and then keep its old date for what was typed.
    static bool pickerEvent(QDateTimeEdit *picker, QEvent *event)
    {
        if (event->type() == QEvent::FocusOut) {
            completePickerYear(picker);
            return false;
        }
        if (event->type() == QEvent::FocusIn
            && static_cast<QFocusEvent *>(event)->reason() == Qt::BacktabFocusReason) {
            QMetaObject::invokeMethod(
                picker, [p = QPointer<QDateTimeEdit>(picker)] { if (p && p->hasFocus()) selectFirstSection(p); },
                Qt::QueuedConnection);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (isEnterKey(key)) {
            completePickerYear(picker);
            return false;
        }
        if (key->matches(QKeySequence::SelectAll)) {
            selectFirstSection(picker);
            return true;
        }
        return false;
    }
};

} // namespace

void installDatePickerTyping()
{
    static QPointer<QObject> filter;
    if (filter || !qApp)
        return;
    filter = new DatePickerTyping(qApp);
    qApp->installEventFilter(filter);
}

QLineEdit *makeDateField(QLineEdit *edit, const QString &mask)
{
    edit->setInputMask(qtMask(mask));
    if (!edit->findChild<QObject *>(QString::fromLatin1(kBehaviour), Qt::FindDirectChildrenOnly))
        new DateFieldBehaviour(edit);
    return edit;
}

bool isDateField(const QLineEdit *edit)
{
    return edit && edit->findChild<QObject *>(QString::fromLatin1(kBehaviour), Qt::FindDirectChildrenOnly);
}

bool isEmptyDate(const QLineEdit *edit)
{
    QString t = edit->text();
    t.remove(QLatin1Char('/'));
    return t.trimmed().isEmpty();
}

QDate typedDate(const QLineEdit *edit)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d+)$"));
    const auto m = re.match(edit->text().trimmed());
    if (!m.hasMatch() || (twoDigitYear(edit) && m.captured(3).size() != 2))
        return {};
    return sys::dateOfParts(m.captured(1), m.captured(2), m.captured(3));
}

bool completeYear(QLineEdit *edit)
{
    if (twoDigitYear(edit))
        return false;
    static const QRegularExpression re(QStringLiteral("^\\d{2}/\\d{2}/\\d{2}$"));
    if (!re.match(edit->text().trimmed()).hasMatch())
        return false;
    const QDate d = typedDate(edit);
    if (!d.isValid())
        return false;
    edit->setText(sys::formatDate(d));
    return true;
}

} // namespace murva::ui
