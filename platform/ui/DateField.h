#pragma once
// The typed date field of every screen: an edit with the date mask its
// screen gives ("99/99/9999", "99/99/99;_", "!99/99/00;1;_" and the like).
//
// A click into an empty date field puts the cursor at its start, so that
// what is typed fills it from the day on; a click a few pixels in would
// leave the cursor inside the mask and "010326" would come out as
// "0/10/32". A screen that puts its mask back later calls makeDateField
// again. A year typed with two digits in a field of four is written out
// by the one rule of every date field (sys::fullYear).
#include <QDate>
#include <QString>

class QLineEdit;

namespace murva::ui {

// Makes `edit` a date field with `mask`, written as in the old controls: a
// leading "!" and the middle save flag ("!99/99/00;1;_") are accepted and
// mean nothing here; the blank character stays. Returns `edit`.
QLineEdit *makeDateField(QLineEdit *edit, const QString &mask = QStringLiteral("99/99/9999;_"));

// Whether `edit` was made a date field.
bool isDateField(const QLineEdit *edit);

// Nothing typed but the mask's separators.
bool isEmptyDate(const QLineEdit *edit);
// The typed date when day, month and year are all typed and the day exists,
// else a null date. A two-digit year, in a field of two or of four year
// digits, is read by the one rule of sys::fullYear().
QDate typedDate(const QLineEdit *edit);
// A field of four year digits holding a valid date typed with two
// ("12/12/26") is written out ("12/12/2026"); true when it was. Every date
// field does it when it is left or Enter is pressed in it.
bool completeYear(QLineEdit *edit);
inline bool isValidDate(const QLineEdit *edit) { return typedDate(edit).isValid(); }

// Once, for the whole program, in every date picker (a QDateEdit):
// - a click selects the day, month or year it fell on, so digits typed next
//   replace it and move on, as after a Tab into the picker (without it a
//   click's typing was an insertion into a full date and every digit was
//   dropped);
// - Shift+Tab and Ctrl+A select the day the same way;
// - a two-digit year is read by the one rule of every date field when the
//   picker is left or Enter is pressed in it.
void installDatePickerTyping();

} // namespace murva::ui
