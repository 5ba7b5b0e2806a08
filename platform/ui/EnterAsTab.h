#pragma once
#include <QObject>

class QWidget;

namespace murva::ui {

// A widget with this property true keeps its Enter (a field whose Enter
// runs a lookup of its own).
inline constexpr char kKeepsEnter[] = "murvaKeepsEnter";

// Data-entry forms swallow Enter and move to the next field as Tab would;
// the older screens also move forward with Down and back with Up.
class EnterAsTab : public QObject {
    Q_OBJECT
public:
    enum Option { EnterOnly = 0, UpDownToo = 1 };
    explicit EnterAsTab(QWidget *form, Option option = EnterOnly);

    static void install(QWidget *form, Option option = EnterOnly);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_form;
    Option m_option;
};

} // namespace murva::ui
