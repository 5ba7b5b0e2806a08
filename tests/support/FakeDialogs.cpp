#include "tests/support/FakeDialogs.h"

namespace murva::test {

FakeDialogs::FakeDialogs() { ui::setDialogService(this); }

FakeDialogs::~FakeDialogs() { ui::setDialogService(nullptr); }

ui::Button FakeDialogs::show(ui::Kind kind, const QString &text, const QString &caption, ui::Buttons buttons,
                             ui::Button defaultButton, QWidget *)
{
    m_shown.append({kind, text, caption, buttons});
    if (onShow)
        onShow(m_shown.last());
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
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
