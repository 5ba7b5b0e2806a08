/*
 * Both kinds of box end in record(), which stores the box, runs the test's callback and then picks
 * the button to return.
 */
#include "tests/support/FakeDialogs.h"

namespace murva::test {

FakeDialogs::FakeDialogs() { ui::setDialogService(this); }

FakeDialogs::~FakeDialogs() { ui::setDialogService(nullptr); }

ui::Button FakeDialogs::showDetailed(ui::Kind kind, const QString &text, const QString &details, QWidget *)
{
    return record({kind, text, {}, ui::Ok, details}, ui::Ok);
}

ui::Button FakeDialogs::show(ui::Kind kind, const QString &text, const QString &caption, ui::Buttons buttons,
                             ui::Button defaultButton, QWidget *)
{
    return record({kind, text, caption, buttons, {}}, defaultButton);
}

ui::Button FakeDialogs::record(const Shown &box, ui::Button defaultButton)
{
    m_shown.append(box);
    // The callback runs before an answer is taken, so answer() called inside it can still serve
    // this same box.
    if (onShow)
        onShow(m_shown.last());
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    // A box whose default is NoButton returns Ok.
    return defaultButton != ui::NoButton ? defaultButton : ui::Ok;
}

QStringList FakeDialogs::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out << s.text;
    return out;
}

} // namespace murva::test
