#pragma once
class QLineEdit;

namespace murva::ui {

// An edit whose letters are upper case from the moment they are in it: typed,
// pasted or set, accents too ("joão" is "JOÃO"), before any handler hears of the
// change, so what the field shows is what a form stores. The cursor stays where
// it was. A validator the edit already has still judges the upper-case text; one
// set afterwards replaces the rule, so the rule is made last.
void makeUpperCase(QLineEdit *edit);

} // namespace murva::ui
