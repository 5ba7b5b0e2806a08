#pragma once
// "Today" as a test may assert it: a screen reads the date at some moment
// while the test runs, so a value taken from it is the date when the window
// opened or the date now, even when the test runs across midnight.
#include <QDate>
#include <QString>
#include <gtest/gtest.h>

namespace murva::test {

class TodayWindow {
public:
    TodayWindow() : m_first(QDate::currentDate()) {}
    QDate first() const { return m_first; }

    ::testing::AssertionResult holds(const QDate &date) const
    {
        if (date.isValid() && (date == m_first || date == QDate::currentDate()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << date.toString(QStringLiteral("dd/MM/yyyy")).toStdString()
                                             << " is not today (" << m_first.toString(QStringLiteral("dd/MM/yyyy")).toStdString()
                                             << ")";
    }
    // A date typed or shown as "dd/mm/yyyy".
    ::testing::AssertionResult holdsText(const QString &text) const
    {
        return holds(QDate::fromString(text, QStringLiteral("dd/MM/yyyy")));
    }

private:
    QDate m_first;
};

} // namespace murva::test
