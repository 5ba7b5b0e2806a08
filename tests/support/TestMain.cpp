// The tests' main: a QApplication exists before any test runs (and at
// discovery), offscreen unless a display is set, with no user folder touched.
#include "platform/report/Font.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterAsTab.h"
#include "shell/Screens.h"
#include "tests/support/Escapes.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Screens a test registers (the program's whole catalogue, say) are gone
// before the next test, so a later test that expects none never opens a real
// modal screen, whatever the order the tests run in.
class EachTestKeepsItsScreens : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        m_catalogue = std::make_unique<murva::shell::ScopedCatalogue>();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        m_catalogue.reset();
        // A box a test left waiting for the event loop never reaches the next.
        murva::ui::dropWaitingBoxes();
    }
    std::unique_ptr<murva::shell::ScopedCatalogue> m_catalogue;
};
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // The program's application, with its last guard of the event loop.
    murva::ui::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("murva-tests"));
    // As the program does: the screens in the face it carries, and Enter on a
    // focused button presses it.
    murva::report::useOnScreens();
    murva::ui::installEnterPressesButtons();
    murva::ui::installDatePickerTyping();
    // So is an exception that escapes an event handler.
    murva::test::failTestsOnEscapes();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EachTestKeepsItsScreens);
    return RUN_ALL_TESTS();
}
