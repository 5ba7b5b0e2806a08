#pragma once
// The conversion errors of typed text, in the words the users have always
// read in the program's default error box, and the box itself.
#include <QString>
#include <QWidget>

class QLineEdit;
#include <optional>

namespace murva::ui {

// A typed value that does not convert, raised where the conversion runs and
// met by the handler the user's action started, which stops there and shows
// it (showConversionError); what() is the message, in UTF-8. One the screen
// does not catch is shown by the program's safety net all the same.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The program's default error box for it.
void showConversionError(const ConversionError &e, QWidget *parent = nullptr);

// "'abc' não é um valor inteiro válido."
QString notAWholeNumber(const QString &text);
// "'abc' não é um valor numérico válido." (a decimal)
QString notANumber(const QString &text);

// The typed text as a whole number (blanks around it ignored); where it is
// none (empty included), the conversion error of the text is shown in an
// error box and nothing is returned.
std::optional<int> wholeNumberOrTell(const QString &text, QWidget *parent = nullptr);

// A whole number typed in a field. Where the field is empty and the screen
// has words for that (`whenEmpty`), they are shown in an information box and
// the focus goes to the field; any other text that is no whole number shows
// the conversion error.
std::optional<int> typedWholeNumber(const QLineEdit *field, const QString &whenEmpty, QWidget *parent);

} // namespace murva::ui
