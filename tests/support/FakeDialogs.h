#pragma once
#include "platform/ui/DialogService.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace murva::test {

// The dialog service of the tests: records every box and answers from a
// script (the default answer when the script is empty). Installed while it
// lives.
class FakeDialogs : public ui::DialogService {
public:
    struct Shown {
        ui::Kind kind;
        QString text;
        QString caption;
        ui::Buttons buttons;
        QString details; // what the box offers under its details button
    };

    FakeDialogs();
    ~FakeDialogs() override;

    ui::Button show(ui::Kind kind, const QString &text, const QString &caption, ui::Buttons buttons,
                    ui::Button defaultButton, QWidget *parent) override;
    ui::Button showDetailed(ui::Kind kind, const QString &text, const QString &details, QWidget *parent) override;

    // Answers for the next boxes, in order.
    void answer(ui::Button b) { m_answers.append(b); }
    // Called at each box (after it is recorded), for a test that must act
    // while a box is up.
    std::function<void(const Shown &)> onShow;

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    QString last() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); }

private:
    ui::Button record(const Shown &box, ui::Button defaultButton);

    QList<Shown> m_shown;
    QList<ui::Button> m_answers;
};

} // namespace murva::test
