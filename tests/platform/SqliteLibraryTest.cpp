// The program and Qt's SQLite driver on one SQLite library: the start's
// check, its words for each way the two can differ, and this build passing it.
#include "platform/db/SqliteLibrary.h"

#include <gtest/gtest.h>

using namespace murva;

TEST(SqliteLibrary, TheStartRefusesTwoLibrariesAndSaysWhy)
{
    // The messages quote only the leading date and time of the source id, so "2022-12-28 14:03:47"
    // is the part of this text that shows up in the expected words.
    const db::SqliteLibrary program{"/usr/lib/libsqlite3.so.0.8.6", 0x7f00, "2022-12-28 14:03:47 df5c253c0b3dd24916e4ec7cf77d3db5294cc9fd45ae7b9c5e82ad8197f3alt1"};
    const QString lead = "O MURVA não pode ser executado: ";
    const QString tail = " Reinstale o programa ou contate o administrador.";
    struct Case {
        const char *name;
        db::SqliteLibrary driver;
        // An empty string means the pair is accepted.
        QString expected;
    };
    // The rows differ from the program in one respect at a time. A driver with no file but the
    // same source id passes, while one with no source id either counts as missing. Equal file and
    // source id are not enough: with 0x9900 against 0x7f00 the pair is still refused, and the
    // message then names the same path twice.
    const Case cases[] = {
        {"the same loaded library", program, {}},
        {"a driver built into Qt, of the same version", {{}, 0, program.sourceId}, {}},
        {"another version",
         {"/usr/lib/libsqlite3.so.0.8.6", 0x7f00, "2023-05-16 12:36:15 831d0fb2836b71c9bc51067c49fee4b8f18047814f2ff22d817d25195cf350b0"},
         lead + "o programa usa o SQLite 2022-12-28 14:03:47 e o driver SQLite do Qt usa o SQLite 2023-05-16 12:36:15." + tail},
        {"a copy of the same version inside the driver",
         {"/usr/lib/qt6/plugins/sqldrivers/libqsqlite.so", 0x7e00, program.sourceId},
         lead + "o programa e o driver SQLite do Qt usam cópias diferentes da biblioteca SQLite "
                "(/usr/lib/libsqlite3.so.0.8.6 e /usr/lib/qt6/plugins/sqldrivers/libqsqlite.so)." + tail},
        {"the same file loaded twice", {program.file, 0x9900, program.sourceId},
         lead + "o programa e o driver SQLite do Qt usam cópias diferentes da biblioteca SQLite "
                "(/usr/lib/libsqlite3.so.0.8.6 e /usr/lib/libsqlite3.so.0.8.6)." + tail},
        {"no driver", {}, lead + "o driver SQLite do Qt não está instalado ou não abre um banco." + tail},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(db::sqliteMismatch(program, c.driver), c.expected);
    }
}

TEST(SqliteLibrary, ThisBuildRunsOnOneLibrary)
{
    // Both sides are read from the running process, so the result depends on how this build was
    // linked and which Qt driver it finds.
    const db::SqliteLibrary program = db::programSqlite();
    const db::SqliteLibrary driver = db::driverSqlite();
    EXPECT_FALSE(program.file.isEmpty());
    EXPECT_EQ(driver.sourceId, program.sourceId);
    // On failure the two paths are printed, which shows at once which copy each side picked up.
    EXPECT_EQ(db::sqliteLibraryProblem(), QString()) << driver.file.toStdString() << " / " << program.file.toStdString();
}
