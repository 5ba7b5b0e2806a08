/*
 * Turns typed text into an int, or tells the user why it cannot and returns nothing.
 * typedWholeNumber settles the empty field first and hands other text to wholeNumberOrTell. The
 * boxes go through dialogs() with the caller's parent.
 */
#include "platform/ui/ConversionError.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"

#include <limits>

#include <QLineEdit>

namespace murva::ui {

QString notAWholeNumber(const QString &text)
{
    return QStringLiteral("'") + text + QStringLiteral("' não é um valor inteiro válido.");
}

QString notANumber(const QString &text)
{
    return QStringLiteral("'") + text + QStringLiteral("' não é um valor numérico válido.");
}

void showConversionError(const ConversionError &e, QWidget *parent)
{
    dialogs().error(e.message(), {}, parent);
}

std::optional<int> wholeNumberOrTell(const QString &text, QWidget *parent)
{
    const std::optional<qint64> n = sys::readWholeNumber(text);
    // A value past int's maximum, such as 2147483648, is refused like text instead of being cut by
    // the cast.
    if (n && *n <= std::numeric_limits<int>::max())
        return static_cast<int>(*n);
    dialogs().error(notAWholeNumber(text), {}, parent);
    return std::nullopt;
}

std::optional<int> typedWholeNumber(const QLineEdit *field, const QString &whenEmpty, QWidget *parent)
{
    // Blanks count as empty; without words for that case, the conversion error answers.
    if (!whenEmpty.isEmpty() && field->text().trimmed().isEmpty()) {
        dialogs().information(whenEmpty, {}, parent);
        const_cast<QLineEdit *>(field)->setFocus();
        return std::nullopt;
    }
    return wholeNumberOrTell(field->text(), parent);
}

} // namespace murva::ui
