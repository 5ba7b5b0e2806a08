#include "platform/ui/UpperCaseEdit.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace murva::ui {

namespace {

// The line edit runs its validator on every change before it tells anyone, and
// takes the text the validator leaves: the one moment where upper-casing is seen
// by no handler as lower case.
class UpperCaseValidator : public QValidator {
public:
    UpperCaseValidator(const QValidator *inner, QObject *parent) : QValidator(parent), m_inner(inner) {}

    State validate(QString &input, int &pos) const override
    {
        const QString upper = input.toUpper();
        if (upper != input) {
            // A letter may grow ("ß" is "SS"): the cursor keeps its place after it.
            pos = int(input.left(pos).toUpper().size());
            input = upper;
        }
        return m_inner ? m_inner->validate(input, pos) : Acceptable;
    }

    void fixup(QString &input) const override
    {
        input = input.toUpper();
        if (m_inner)
            m_inner->fixup(input);
    }

private:
    QPointer<const QValidator> m_inner;
};

} // namespace

void makeUpperCase(QLineEdit *edit)
{
    const QValidator *had = edit->validator();
    if (dynamic_cast<const UpperCaseValidator *>(had))
        return;
    edit->setValidator(new UpperCaseValidator(had, edit));
    // What the edit held before the rule follows it too.
    if (const QString upper = edit->text().toUpper(); upper != edit->text())
        edit->setText(upper);
}

} // namespace murva::ui
