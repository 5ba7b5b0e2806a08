#pragma once
#include <functional>

class QWidget;

namespace murva::ui {

// The moments a screen hangs its checks and lookups on, the same on every
// form. A line edit's editingFinished is none of them: it comes with Enter
// (which the forms take for a Tab) and, on leaving, only when the text was
// changed, so a check hung on it skipped a field left as it was.
//
// The focus going for a while to a message box, another window or a list's
// drop-down is neither leaving nor entering: the field still holds the focus
// of its window.

// Runs `handler` each time the focus leaves `field` for another control,
// whether or not anything was typed. By then the focus is on that control
// (QApplication::focusWidget()), so a handler can skip the leave towards
// "Sair"; it may put the focus back into the field.
void onExit(QWidget *field, std::function<void()> handler);

// Runs `handler` each time the focus comes into `field`.
void onEntry(QWidget *field, std::function<void()> handler);

// Runs `handler` at each Enter in `field`, in place of the form's
// Enter-as-Tab; the focus then moves on to the next field, unless the handler
// moved it or `moveOn` is false.
void onEnterKey(QWidget *field, std::function<void()> handler, bool moveOn = true);

// Runs `handler` at each key pressed in `field` before the field takes it,
// or at each key released after the field took it; Tab, which only moves
// the focus, is no key of the field's.
void onKeyPress(QWidget *field, std::function<void()> handler);
void onKeyRelease(QWidget *field, std::function<void()> handler);

// Moves the focus from `field` to the next control as Enter on a form does
// (the form's Enter-as-Tab).
void moveToNextField(QWidget *field);

} // namespace murva::ui
