#include "platform/system/SystemInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace murva;

TEST(RunAndWait, WaitsForTheProgramAndTellsAMissingOne)
{
    EXPECT_EQ(sys::runAndWait("/nonexistent/terraView.exe"), -1);
    // The file appears only after the pause: it is there when the call returns.
    QTemporaryDir dir;
    const QString marca = dir.filePath("fim");
    EXPECT_EQ(sys::runAndWait("sh", {"-c", "sleep 0.3; touch \"$0\"; exit 3", marca}), 3);
    EXPECT_TRUE(QFile::exists(marca));
}
