#pragma once

#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace murva::test {

// The named line edits of a form that turn letters typed into them into upper case, in the order
// asked; a name the form lacks comes back as "?name". Each edit gets its text back afterwards.
inline QStringList upperCaseEdits(const QWidget &form, const QStringList &names)
{
    QStringList upper;
    for (const QString &name : names) {
        auto *e = form.findChild<QLineEdit *>(name);
        if (!e) {
            upper << QLatin1Char('?') + name;
            continue;
        }
        const QString before = e->text();
        const bool readOnly = e->isReadOnly();
        e->setReadOnly(false);
        e->clear();
        e->insert(QStringLiteral("fu"));
        if (e->text() == QLatin1String("FU"))
            upper << name;
        e->setText(before);
        e->setReadOnly(readOnly);
    }
    return upper;
}

} // namespace murva::test
