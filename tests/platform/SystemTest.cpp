/*
 * Checks how old Windows paths turn into paths under the data folder, and how typed dates are read
 * and refused. The path cases run against a temporary home, so the expected results are built from
 * its path. The date cases first check the reading of plain text, then a form whose fields go
 * through that kind of check, with fake dialogs recording what the user would have seen.
 */
#include "platform/system/DataFolder.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/DateCheck.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace murva;

TEST(DataFolder, MapsWindowsPathsCaseInsensitively)
{
    test::TempHome home;
    const QString h = home.path();
    struct Case { const char *windows; QString expected; };
    // Known folders take one fixed spelling whatever the case typed, as "bin" gives "Bin" and
    // "Temp" gives "TEMP"; file names keep the case they were given here.
    const Case cases[] = {
        {"C:\\murva\\bin\\versaoMurva.txt", h + "/Bin/versaoMurva.txt"},
        {"C:\\MURVA\\Bin", h + "/Bin"},
        {"c:\\Murva\\arquivo_exportado\\x.dbf", h + "/Arquivo_exportado/x.dbf"},
        {"C:\\murva\\contoleVer.txt", h + "/contoleVer.txt"},
        {"C:\\murva\\Temp\\a.txt", h + "/TEMP/a.txt"},
        {"C:\\murva\\Pelmorin.exe", h + "/Pelmorin.exe"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(sys::mapPath(QString::fromUtf8(c.windows)), c.expected);
    }
}

TEST(DataFolder, TakesTheSpellingOfAnExistingFile)
{
    test::TempHome home;
    // The file must exist before the mapping, since its spelling on disk is what the lower-case
    // path has to resolve to.
    home.write("Bin/VersaoMurva.TXT", "1");
    EXPECT_EQ(sys::mapPath("C:\\murva\\bin\\versaomurva.txt"), home.path() + "/Bin/VersaoMurva.TXT");
}

TEST(TypedDate, TellsEmptyFromImpossible)
{
    struct Case {
        QString text;
        sys::TypedDate::State state;
        QDate date;
    };
    // Separators, blanks and underscores alone count as empty, but letters or a half-typed
    // "12/03/" are invalid. A two-digit year lands in this century, 26 giving 2026, and
    // "12/13/2026" is not rescued by swapping day and month.
    const QList<Case> cases{
        {"", sys::TypedDate::Empty, {}},
        {"  /  /    ", sys::TypedDate::Empty, {}},
        {"//", sys::TypedDate::Empty, {}},
        {"__/__/__", sys::TypedDate::Empty, {}},
        {"28/02/2026", sys::TypedDate::Valid, QDate(2026, 2, 28)},
        {"29/02/2024", sys::TypedDate::Valid, QDate(2024, 2, 29)},
        {"05/03/26", sys::TypedDate::Valid, QDate(2026, 3, 5)},
        {"31/02/2026", sys::TypedDate::Invalid, {}},
        {"29/02/2025", sys::TypedDate::Invalid, {}},
        {"12/13/2026", sys::TypedDate::Invalid, {}},
        {"31/02/26", sys::TypedDate::Invalid, {}},
        {"12/03/", sys::TypedDate::Invalid, {}},
        {"ab/cd/efgh", sys::TypedDate::Invalid, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const sys::TypedDate d = sys::readTypedDate(c.text);
        EXPECT_EQ(d.state, c.state);
        EXPECT_EQ(d.date, c.date);
    }
}

TEST(TypedDate, AFormRefusesAnImpossibleDateOnItsField)
{
    test::FakeDialogs dialogs;
    QWidget form;
    auto *primeira = new QLineEdit(&form);
    auto *segunda = new QLineEdit(&form);
    auto *outra = new QLineEdit(&form);
    primeira->setInputMask("99/99/9999");
    segunda->setInputMask("99/99/9999");
    form.show();
    // Focus starts on an unrelated field, so finding it on the second date later shows that the
    // check moved it.
    outra->setFocus();
    primeira->setText("01/02/2026");
    EXPECT_TRUE(ui::checkDateFields(&form, {primeira, segunda})) << "an empty field is the form's own rule";
    EXPECT_TRUE(dialogs.texts().isEmpty());
    segunda->setText("31/02/2026");
    EXPECT_FALSE(ui::checkDateFields(&form, {primeira, segunda}));
    EXPECT_EQ(dialogs.texts(), QStringList({"Data invalida!"}));
    EXPECT_EQ(dialogs.shown().last().kind, ui::Kind::Information);
    // A test window may never become active, and then hasFocus() stays false; the form's own
    // focusWidget() still tells which child was chosen.
    EXPECT_TRUE(segunda->hasFocus() || QApplication::focusWidget() == segunda || form.focusWidget() == segunda);
}
