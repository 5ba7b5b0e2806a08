#include "platform/system/DataFolder.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace murva;

TEST(DataFolder, MapsWindowsPathsCaseInsensitively)
{
    test::TempHome home;
    const QString h = home.path();
    struct Case { const char *windows; QString expected; };
    const Case cases[] = {
        {"C:\\murva\\bin\\versaoMurva.txt", h + "/Bin/versaoMurva.txt"},
        {"C:\\MURVA\\Bin", h + "/Bin"},
        {"c:\\Murva\\arquivo_exportado\\x.dbf", h + "/Arquivo_exportado/x.dbf"},
        {"C:\\murva\\contoleVer.txt", h + "/contoleVer.txt"},
        {"C:\\murva\\Temp\\a.txt", h + "/TEMP/a.txt"},
        {"C:\\murva\\Pelmorin.exe", h + "/Pelmorin.exe"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sys::mapPath(QString::fromUtf8(c.windows)), c.expected) << c.windows;
}

TEST(DataFolder, TakesTheSpellingOfAnExistingFile)
{
    test::TempHome home;
    home.write("Bin/VersaoMurva.TXT", "1");
    EXPECT_EQ(sys::mapPath("C:\\murva\\bin\\versaomurva.txt"), home.path() + "/Bin/VersaoMurva.TXT");
}
