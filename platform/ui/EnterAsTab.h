#pragma once
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace murva::ui {

// A widget with this property true keeps its Enter (a field whose Enter
// runs a lookup of its own).
inline constexpr char kKeepsEnter[] = "murvaKeepsEnter";

// A form with this property true moves the focus on from a push button at
// Enter, as from a field, instead of pressing the button.
inline constexpr char kEnterMovesFromButtons[] = "murvaEnterMovesFromButtons";

// A program dialog with this property true handles Esc itself (a form that
// Esc never closes, a login whose Esc ends the program).
inline constexpr char kKeepsEscape[] = "murvaKeepsEscape";

// Data-entry forms swallow Enter and move on as Tab would: to the next
// control in tab order, a button ("...", "&Ok") or an option included; only
// tool buttons are passed over, as Tab never reached them on the screens
// this program follows.
// - The older screens also move forward with Down and back with Up.
// - A push button keeps its own Enter: it presses the button it is on
//   (installEnterPressesButtons), unless the form moves on from its buttons
//   too (ButtonsToo).
class EnterAsTab : public QObject {
    Q_OBJECT
public:
    enum Option { EnterOnly = 0, UpDownToo = 1, ButtonsToo = 2 };
    explicit EnterAsTab(QWidget *form, Option option = EnterOnly);
    // Only the given fields move on with Enter; the form's other controls
    // keep their own keys.
    EnterAsTab(QWidget *form, const QList<QWidget *> &fields, Option option = EnterOnly);

    static void install(QWidget *form, Option option = EnterOnly);
    static void install(QWidget *form, const QList<QWidget *> &fields, Option option = EnterOnly);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_form;
    Option m_option;
    bool m_onlyFields = false;
    QList<QPointer<QWidget>> m_fields;
};

// Puts the focus in the form's first field in tab order: an enabled,
// visible, writable input control (a check box counts); push and tool
// buttons, tab bars, options and grids are passed over; a form with no such
// field open gets its chosen option, or else its first grid (a register in
// browse). For a screen that opens
// with the focus in its first field.
void focusFirstField(QWidget *form);

// A form whose own key handling moves the focus on at Enter anywhere on it:
// its push buttons pass their Enter on to it instead of being pressed.
void enterMovesFromButtons(QWidget *form);

// Installed once on the application (later calls do nothing), on every form
// of the program, dialog or not:
// - Enter (or the keypad's Enter) on a focused push or tool button presses it;
// - Esc in one of the program's dialogs closes it as its close box does, so
//   a screen asks before an unsaved record is lost;
// - a dialog shown without a control of its own choice in focus opens on
//   its first field.
void installEnterPressesButtons();

} // namespace murva::ui
