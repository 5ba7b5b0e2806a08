// The tests' main: a QApplication exists before any test runs (and at
// discovery), offscreen unless a display is set, with no user folder touched.
#include "platform/ui/EnterAsTab.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("murva-tests"));
    // As the program does: Enter on a focused button presses it.
    murva::ui::installEnterPressesButtons();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
