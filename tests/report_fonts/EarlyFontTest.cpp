// The report face asked for before the application exists (a static
// object, a library's set-up): the answer then is only the face's name, and
// the face is still registered once the application exists, on a machine
// that has no font of its own.
#include "platform/report/Font.h"
#include "tests/report_fonts/NoSystemFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace murva::report;

namespace {

const NoSystemFonts kNoSystemFonts;

// Asked before main, and so before the tests' main creates the application.
struct AskedEarly {
    bool hadApplication = QGuiApplication::instance() != nullptr;
    QString family = fontFamily();
} const kAskedEarly;

} // namespace

TEST(ReportFontEarly, AFaceAskedForBeforeTheApplicationIsRegisteredWithIt)
{
    ASSERT_FALSE(kAskedEarly.hadApplication);
    EXPECT_EQ(kAskedEarly.family, QStringLiteral("Liberation Sans"));
    ASSERT_NE(QGuiApplication::instance(), nullptr);
    const QString family = fontFamily();
    EXPECT_EQ(family, QStringLiteral("Liberation Sans"));
    // The machine offers no face: the family is there because the program
    // registered its own.
    EXPECT_TRUE(QFontDatabase::families().contains(family)) << QFontDatabase::families().join(", ").toStdString();
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        QFont f = pageFont(9);
        f.setBold(bold);
        const QFontInfo info(f);
        EXPECT_EQ(info.family(), family);
        EXPECT_EQ(info.bold(), bold);
    }
}
