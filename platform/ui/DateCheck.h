#pragma once
#include <QString>
#include <initializer_list>

class QLineEdit;
class QWidget;

namespace murva::ui {

// A save's check of its date fields: a field whose text names no day
// ("31/02/2026", half typed) is refused as a failed check, with sys::invalidDateMessage()
// and the focus on it, instead of being stored as empty. An empty field
// passes: whether it may be empty is the form's own rule. True when every
// field passes.
bool checkDateFields(QWidget *parent, std::initializer_list<QLineEdit *> fields);

} // namespace murva::ui
