#include "platform/ui/DateField.h"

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

// Watches every widget, as the pickers are made by many screens.
class DatePickerTyping : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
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
    const bool two = twoDigitYear(edit);
    if (!m.hasMatch() || m.captured(3).size() != (two ? 2 : 4))
        return {};
    const int year = m.captured(3).toInt() + (two ? 2000 : 0);
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

} // namespace murva::ui
