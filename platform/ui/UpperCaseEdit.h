#pragma once
class QLineEdit;

namespace murva::ui {

// An edit whose typed letters turn to upper case as they are typed (the old
// controls' upper-case setting); the cursor stays where it was.
void makeUpperCase(QLineEdit *edit);

} // namespace murva::ui
