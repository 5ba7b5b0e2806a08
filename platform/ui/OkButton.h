#pragma once
class QBoxLayout;
class QDialog;
class QPushButton;

namespace murva::ui {

// The lone "OK" of an information form: named btnOK, the default button,
// accepting the dialog, at the right of a row added to the layout.
QPushButton *addOkButtonRow(QDialog *dialog, QBoxLayout *layout);

} // namespace murva::ui
