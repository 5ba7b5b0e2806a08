#pragma once
// The face every report and chart print is laid out in. The program carries
// it (Liberation Sans, as wide as the Arial the layouts were drawn for), so a
// page breaks and cuts its text the same on every machine, whatever fonts and
// font settings the machine has.
#include <QFont>
#include <QString>

namespace murva::report {

// The carried face's family name; registers the face with the application
// on first use (a QGuiApplication must exist by then).
QString fontFamily();

// The carried face at the given size, unhinted: its widths are then the
// face's own, never the ones a machine's hinting rounds them to.
QFont pageFont(double points = 9);

// `font` (its size, weight and slant) in the carried face, unhinted.
QFont pageFont(const QFont &font);

// Whether `font` is already the carried face, unhinted.
bool isPageFont(const QFont &font);

// Makes the carried face the screens' own, at the desktop's size: forms laid
// out at widths drawn for one face read the same on every machine. The
// program and the tests' main both call it.
void useOnScreens();

} // namespace murva::report
