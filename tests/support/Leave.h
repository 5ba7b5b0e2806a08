#pragma once
// A user moving the focus: a form shown and made the active window, a key
// pressed in a field once it has the focus, and, for a form driven without
// its window on the screen (a modal form run by the test double, where no
// real focus change can happen), the focus events a Tab gives a field.
#include <QCoreApplication>
#include <QFocusEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace murva::test {

inline ::testing::AssertionResult showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    if (QTest::qWaitForWindowActive(&window))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window never became active";
}

// The field takes the focus, then the key; what the key posts has its turn.
inline void pressIn(QWidget *field, Qt::Key key)
{
    field->setFocus();
    QTest::keyClick(field, key);
    QCoreApplication::processEvents();
}

// A message box or another window taking the focus from the field, and
// giving it back: neither is leaving or entering the field.
inline void focusTakenByAnotherWindow(QWidget *field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(field, &out);
}

inline void focusGivenBackByAnotherWindow(QWidget *field)
{
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(field, &in);
}

inline void leaveField(QWidget *field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field, &out);
}

inline void enterField(QWidget *field)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field, &in);
}

} // namespace murva::test
