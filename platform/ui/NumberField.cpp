#include "platform/ui/NumberField.h"
#include "platform/system/Formats.h"
#include "platform/ui/ConversionError.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

namespace murva::ui {

namespace {

constexpr char kDigitsRule[] = "murvaDigitsOnly";
constexpr char kDecimalRule[] = "murvaDecimalField";
constexpr int kNoLength = 32767; // QLineEdit's own maximum

class DigitsValidator : public QValidator {
public:
    explicit DigitsValidator(QObject *parent) : QValidator(parent) { setObjectName(QString::fromLatin1(kDigitsRule)); }
    void setMaxDigits(int n) { m_maxDigits = n; }

    State validate(QString &input, int &pos) const override
    {
        // Blanks go; so do the dots of whole groups of three (a pasted
        // "1.234" is 1234, as the user meant it). Any other dot ("2.5", or
        // one typed alone) is refused with the rest of the change, never
        // dropped to give another number.
        static const QRegularExpression grouped(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{3})+$"));
        QString digits;
        int cursor = pos;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c.isSpace()) {
                if (i < pos)
                    --cursor;
                continue;
            }
            digits.append(c);
        }
        int removed = 0;
        if (digits.contains(QLatin1Char('.'))) {
            if (!grouped.match(digits).hasMatch())
                return Invalid;
            removed = int(digits.left(cursor).count(QLatin1Char('.')));
            digits.remove(QLatin1Char('.'));
        }
        for (const QChar c : digits)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        // A number too long for the field is refused, not cut to another.
        if (m_maxDigits > 0 && digits.size() > m_maxDigits)
            return Invalid;
        input = digits;
        pos = cursor - removed;
        return Acceptable;
    }

private:
    int m_maxDigits = 0;
};

class DecimalValidator : public QValidator {
public:
    DecimalValidator(bool signAllowed, QObject *parent) : QValidator(parent), m_signAllowed(signAllowed)
    {
        setObjectName(QString::fromLatin1(kDecimalRule));
    }

    State validate(QString &input, int &) const override
    {
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
            const bool separator = c == QLatin1Char(',') || c == QLatin1Char('.');
            const bool sign = m_signAllowed && i == 0 && c == QLatin1Char('-');
            if (!digit && !separator && !sign)
                return Invalid;
        }
        if (input.count(QLatin1Char(',')) > 1)
            return Invalid;
        return Acceptable;
    }

private:
    bool m_signAllowed;
};

bool hasRule(const QLineEdit *edit, const char *rule)
{
    return edit && edit->validator() && edit->validator()->objectName() == QLatin1String(rule);
}

} // namespace

QLineEdit *digitsOnly(QLineEdit *edit, int maxLength)
{
    // A screen that turns the rule off and on again (a field whose kind
    // follows a list) gets the same one back.
    auto *rule = static_cast<DigitsValidator *>(
        edit->findChild<QValidator *>(QString::fromLatin1(kDigitsRule), Qt::FindDirectChildrenOnly));
    if (!rule)
        rule = new DigitsValidator(edit);
    // The cap counts digits: the field itself leaves room for the dots and
    // blanks of a pasted number, which the rule takes out (a length of the
    // field's own would cut "1.234.567" to "1.234.5" first).
    const int digits = maxLength > 0 ? maxLength : (edit->maxLength() < kNoLength ? edit->maxLength() : 0);
    rule->setMaxDigits(digits);
    if (digits > 0)
        edit->setMaxLength(digits + digits / 3 + 2);
    edit->setValidator(rule);
    return edit;
}

bool isDigitsField(const QLineEdit *edit)
{
    return hasRule(edit, kDigitsRule);
}

QLineEdit *decimalField(QLineEdit *edit, bool signAllowed)
{
    edit->setValidator(new DecimalValidator(signAllowed, edit));
    return edit;
}

bool isDecimalField(const QLineEdit *edit)
{
    return hasRule(edit, kDecimalRule);
}

qint64 wholeNumberOf(const QString &text, bool signAllowed)
{
    const std::optional<qint64> n = sys::readWholeNumber(text, signAllowed);
    if (!n)
        throw ConversionError(notAWholeNumber(text));
    return *n;
}

double decimalOf(const QString &text)
{
    const std::optional<double> d = sys::readDecimal(text);
    if (!d)
        throw ConversionError(notANumber(text));
    return *d;
}

std::optional<qint64> optionalWholeNumberOf(const QString &text, bool signAllowed)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return wholeNumberOf(text, signAllowed);
}

std::optional<double> optionalDecimalOf(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return decimalOf(text);
}

} // namespace murva::ui
