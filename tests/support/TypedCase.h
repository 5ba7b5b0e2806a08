#pragma once

#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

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

// Types the text key by key as a user does, accented letters too (QTest's
// own typing knows only the keys of plain ASCII).
inline void typeKeys(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A form that saves a field kept in upper case, as the table of those forms
// drives it: the field ready for typing, the form's own save with its
// questions answered, the saved column read back, and the field once the
// saved row is shown again.
struct UpperCaseForm {
    std::shared_ptr<QObject> open; // what must stay open while the row runs
    QLineEdit *field = nullptr;
    std::function<void()> save;
    std::function<QString()> stored;
    std::function<QString()> shownAgain;
};

// Lower case with accents typed key by key, as a user does, is shown, stored
// and shown again in upper case, as much of it as the field holds.
inline void typeLowerCaseSaveAndReadBack(const UpperCaseForm &f)
{
    ASSERT_TRUE(f.field);
    const QString upper = QString::fromUtf8("JOÃO DA SILVA").left(f.field->maxLength());
    f.field->setFocus();
    typeKeys(f.field, QString::fromUtf8("joão da silva"));
    EXPECT_EQ(f.field->text(), upper);
    f.save();
    EXPECT_EQ(f.stored().trimmed(), upper) << "stored";
    EXPECT_EQ(f.shownAgain().trimmed(), upper) << "shown again";
}

} // namespace murva::test
