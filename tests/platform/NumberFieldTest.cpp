// One rule per kind of field and one reader of a typed number: what a field
// shows is what is stored, and text the reader cannot read is refused in the
// conversion's words, never read as another number.
#include "platform/system/Formats.h"
#include "platform/ui/ConversionError.h"
#include "platform/ui/DateField.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/NumberField.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace murva;

namespace {

TEST(NumberReader, ReadsTheProgramsWritingAndRefusesTheRest)
{
    struct Case {
        const char *typed;
        std::optional<double> decimal;
        std::optional<qint64> whole;
    };
    const Case cases[] = {
        {"1,5", 1.5, {}},
        {"1.234,5", 1234.5, {}},
        {"1.234", 1234.0, {}}, // a whole group, read as the locale reads it
        {"1234", 1234.0, 1234},
        {" 42 ", 42.0, 42},
        {"0,25", 0.25, {}},
        {",5", 0.5, {}},
        {"10,", 10.0, {}},
        {"1.234.567,89", 1234567.89, {}},
        {"-3,5", -3.5, {}},
        {"2.5", {}, {}}, // neither a group nor the comma: refused, never 25 or 2.5
        {"1.23,4", {}, {}},
        {"12.34", {}, {}},
        {"1.2345", {}, {}},
        {".234", {}, {}},
        {"1,2,3", {}, {}},
        {"1,5.0", {}, {}},
        {"12a", {}, {}},
        {"1e3", {}, {}},
        {"", {}, {}},
        {",", {}, {}},
        {"-", {}, {}},
        {"99999999999999999999", 1e20, {}}, // too many digits for a whole number
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString t = QString::fromUtf8(c.typed);
        const std::optional<double> d = sys::readDecimal(t);
        ASSERT_EQ(d.has_value(), c.decimal.has_value());
        if (d) {
            EXPECT_DOUBLE_EQ(*d, *c.decimal);
        }
        EXPECT_EQ(sys::readWholeNumber(t), c.whole);
        bool ok = true;
        sys::parseDecimal(t, &ok);
        EXPECT_EQ(ok, c.decimal.has_value());
    }
    // A sign only where the field takes one.
    EXPECT_EQ(sys::readWholeNumber("-12"), std::nullopt);
    EXPECT_EQ(sys::readWholeNumber("-12", true), -12);
    EXPECT_EQ(sys::readWholeNumber("+12", true), std::nullopt);

    // The screens' conversion words.
    const auto words = [](const std::function<void()> &read) {
        try {
            read();
        } catch (const ui::ConversionError &e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(words([] { ui::decimalOf("2.5"); }), QString::fromUtf8("'2.5' não é um valor numérico válido."));
    EXPECT_EQ(words([] { ui::wholeNumberOf("1,5"); }), QString::fromUtf8("'1,5' não é um valor inteiro válido."));
    EXPECT_EQ(ui::optionalDecimalOf("  "), std::nullopt);
    EXPECT_EQ(ui::optionalWholeNumberOf("007"), 7);
}

TEST(NumberWriter, ShowsTheCommaAndNoExponent)
{
    EXPECT_EQ(sys::formatDecimal(1234.5), "1234,50");
    EXPECT_EQ(sys::formatDecimal(1.5, sys::kEveryDigit), "1,5");
    EXPECT_EQ(sys::formatDecimal(10.0, sys::kEveryDigit), "10");
    EXPECT_EQ(sys::formatDecimal(7800998.25, sys::kEveryDigit), "7800998,25");
    EXPECT_EQ(sys::formatDecimal(-0.0, sys::kEveryDigit), "0");
    // What the writer shows, the reader reads back.
    for (double v : {0.1, 2.5, 1234.5, 99.99})
        EXPECT_DOUBLE_EQ(*sys::readDecimal(sys::formatDecimal(v, sys::kEveryDigit)), v);
}

TEST(NumberFieldRule, AFieldShowsOnlyWhatItStores)
{
    struct Case {
        const char *typed;
        const char *digitsShows;  // typed key by key into a digits field
        const char *decimalShows; // and into a decimal field
    };
    const Case cases[] = {
        {"1.234", "1234", "1.234"}, {"2.5", "25", "2.5"}, {"1,5", "15", "1,5"},
        {"010326", "010326", "010326"}, {"12a-b 3", "123", "123"}, {"-4", "4", "4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit digits, decimal;
        ui::digitsOnly(&digits);
        ui::decimalField(&decimal);
        QTest::keyClicks(&digits, QString::fromLatin1(c.typed));
        QTest::keyClicks(&decimal, QString::fromLatin1(c.typed));
        EXPECT_EQ(digits.text(), QString::fromLatin1(c.digitsShows));
        EXPECT_EQ(decimal.text(), QString::fromLatin1(c.decimalShows));
        EXPECT_TRUE(ui::isDigitsField(&digits));
        EXPECT_TRUE(ui::isDecimalField(&decimal));
    }
    QLineEdit signedDecimal;
    ui::decimalField(&signedDecimal, true);
    QTest::keyClicks(&signedDecimal, "-4,5");
    EXPECT_EQ(signedDecimal.text(), "-4,5");

    // Pasted text: the dots of whole groups go, anything else is refused
    // whole, and so is a number longer than the field.
    struct Paste {
        const char *pasted;
        const char *shows;
    };
    const Paste pastes[] = {{"1.234", "1234"}, {" 1.234.567 ", "1234567"}, {"2.5", ""}, {"1,5", ""}, {"12345678901", ""}, {"123456789", "123456789"}};
    for (const Paste &p : pastes) {
        SCOPED_TRACE(p.pasted);
        QLineEdit field;
        ui::digitsOnly(&field, 9);
        QApplication::clipboard()->setText(QString::fromLatin1(p.pasted));
        field.paste();
        EXPECT_EQ(field.text(), QString::fromLatin1(p.shows));
    }
    // A rule turned off and on again is the same rule.
    QLineEdit field;
    ui::digitsOnly(&field);
    const QValidator *rule = field.validator();
    field.setValidator(nullptr);
    ui::digitsOnly(&field);
    EXPECT_EQ(field.validator(), rule);
}

// A screen's exit check reads a date field's text after the field has
// written out the year typed short, whichever was hung on the field first.
TEST(DateRule, AnExitCheckReadsTheYearWrittenOut)
{
    QWidget window;
    auto *l = new QVBoxLayout(&window);
    auto *date = new QLineEdit(&window);
    auto *next = new QLineEdit(&window);
    l->addWidget(date);
    l->addWidget(next);
    ui::makeDateField(date, QStringLiteral("99/99/9999;_"));
    QStringList seen;
    ui::onExit(date, [&] { seen << date->text(); });
    ui::onEnterKey(date, [&] { seen << date->text(); }, false);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, "010326");
    QTest::keyClick(date, Qt::Key_Return);
    date->clear();
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, "010326");
    next->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(seen, (QStringList{"01/03/2026", "01/03/2026"}));
}

} // namespace
