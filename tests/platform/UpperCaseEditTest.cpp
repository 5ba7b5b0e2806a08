// The upper-case field: every way text gets into it, and what a handler
// listening to it hears.
#include "platform/ui/UpperCaseEdit.h"
#include "tests/support/TypedCase.h"

#include <QApplication>
#include <QClipboard>
#include <QIntValidator>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace murva;

namespace {

// An upper-case edit and every text its two signals carried.
struct Field {
    QLineEdit edit;
    QStringList edited;
    QStringList changed;
    // The validator goes in before makeUpperCase, so the call meets a field that already has one.
    // The two listeners are connected after it, as a form's own handlers would be, and record the
    // text as it stands when each signal arrives.
    explicit Field(QValidator *had = nullptr)
    {
        if (had) {
            // The edit does not own a validator by itself; making it the parent frees the
            // validator together with the field.
            had->setParent(&edit);
            edit.setValidator(had);
        }
        ui::makeUpperCase(&edit);
        QObject::connect(&edit, &QLineEdit::textEdited, [this](const QString &t) { edited << t; });
        QObject::connect(&edit, &QLineEdit::textChanged, [this](const QString &t) { changed << t; });
    }
    // Everything a signal carried was already upper case.
    bool heardOnlyUpperCase() const
    {
        // Both lists are checked, because a lower-case text that is corrected a moment later would
        // leave the final text right and still have reached a handler.
        for (const QString &t : edited + changed)
            if (t != t.toUpper())
                return false;
        return true;
    }
};

} // namespace

TEST(UpperCaseEdit, EveryWayInIsUpperCaseBeforeAnyHandlerHearsIt)
{
    const struct Case {
        const char *what;
        std::function<void(QLineEdit &)> put;
        const char *shown;
        // The cursor is checked as well, since rewriting the whole text with setText would send it
        // to the end.
        int cursor;
    } cases[] = {
        {"typed, accents too", [](QLineEdit &e) { test::typeKeys(&e, QString::fromUtf8("joão da silva")); },
         "JOÃO DA SILVA", 13},
        {"typed between two letters",
         [](QLineEdit &e) {
             QTest::keyClicks(&e, QStringLiteral("ac"));
             // The cursor goes between the two letters, so the new one lands in the middle and the
             // cursor must stay at 2, not jump to 3.
             e.setCursorPosition(1);
             QTest::keyClicks(&e, QStringLiteral("b"));
         },
         "ABC", 2},
        {"pasted in the middle",
         [](QLineEdit &e) {
             QTest::keyClicks(&e, QStringLiteral("casa"));
             e.setCursorPosition(2);
             // Five characters are pasted at position 2, spaces included, so the cursor must end
             // at 7.
             QApplication::clipboard()->setText(QString::fromUtf8(" ção "));
             e.paste();
         },
         "CA ÇÃO SA", 7},
        {"a letter that grows", [](QLineEdit &e) { test::typeKeys(&e, QString::fromUtf8("rußo")); }, "RUSSO", 5},
        {"set by the program", [](QLineEdit &e) { e.setText(QString::fromUtf8("maria")); }, "MARIA", 5},
        {"inserted by the program", [](QLineEdit &e) { e.insert(QStringLiteral("casa b")); }, "CASA B", 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh field for each case keeps the recorded signals of one from counting in the next.
        Field f;
        f.edit.show();
        c.put(f.edit);
        EXPECT_EQ(f.edit.text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(f.edit.cursorPosition(), c.cursor);
        EXPECT_TRUE(f.heardOnlyUpperCase()) << "edited: " << f.edited.join('|').toStdString()
                                            << " changed: " << f.changed.join('|').toStdString();
    }
}

// A field with a pattern or a length keeps it: the pattern judges the
// upper-case text, and what it refuses never gets in.
TEST(UpperCaseEdit, AValidatorTheFieldHadStillJudges)
{
    Field pattern(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Z]{0,3}"))));
    // The "1" is refused, "c" becomes the third letter, and "d" would be a fourth, which the
    // pattern's {0,3} does not allow.
    QTest::keyClicks(&pattern.edit, QStringLiteral("ab1cd"));
    EXPECT_EQ(pattern.edit.text(), QStringLiteral("ABC")) << "lower case passes an upper-case pattern; a digit does not";

    Field digits(new QIntValidator(0, 999));
    QTest::keyClicks(&digits.edit, QStringLiteral("1x2"));
    EXPECT_EQ(digits.edit.text(), QStringLiteral("12"));

    QLineEdit twice;
    // The limit is set before the two calls and must survive both; the second call on the same
    // field must change nothing.
    twice.setMaxLength(4);
    ui::makeUpperCase(&twice);
    ui::makeUpperCase(&twice);
    QTest::keyClicks(&twice, QStringLiteral("abcdef"));
    EXPECT_EQ(twice.text(), QStringLiteral("ABCD"));
}
