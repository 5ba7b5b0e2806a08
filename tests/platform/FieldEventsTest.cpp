// The moments a form's checks run: leaving a field whatever was typed,
// entering it, and Enter in a field that searches on Enter.
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldEvents.h"
#include "tests/support/Leave.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace murva;

namespace {

// A form with Enter-as-Tab and three fields in tab order; `first` runs its
// check on leaving and on entering, `second` searches on Enter.
struct Form {
    QWidget window;
    QLineEdit *first = new QLineEdit(&window);
    QLineEdit *second = new QLineEdit(&window);
    QComboBox *third = new QComboBox(&window);
    int exits = 0;
    int entries = 0;
    int searches = 0;
    Form()
    {
        auto *l = new QVBoxLayout(&window);
        l->addWidget(first);
        l->addWidget(second);
        l->addWidget(third);
        third->addItems({QStringLiteral("A"), QStringLiteral("B")});
        ui::EnterAsTab::install(&window);
        ui::onExit(first, [this] { ++exits; });
        ui::onEntry(first, [this] { ++entries; });
        ui::onEnterKey(second, [this] { ++searches; });
        window.show();
        window.activateWindow();
    }
    static void key(QWidget *w, Qt::Key k) { test::pressIn(w, k); }
};

TEST(FieldEvents, LeavingRunsTheCheckWhetherOrNotTheTextChanged)
{
    Form f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    struct Case {
        const char *what;
        std::function<void(Form &)> leave;
    } cases[] = {
        {"Tab, texto inalterado", [](Form &f) { f.key(f.first, Qt::Key_Tab); }},
        {"Enter, texto inalterado", [](Form &f) { f.key(f.first, Qt::Key_Return); }},
        {"Tab depois de digitar", [](Form &f) {
             QTest::keyClicks(f.first, QStringLiteral("12"));
             f.key(f.first, Qt::Key_Tab);
         }},
        {"clique em outro campo", [](Form &f) { f.third->setFocus(Qt::MouseFocusReason); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        f.first->setFocus(Qt::MouseFocusReason);
        f.exits = 0;
        c.leave(f);
        EXPECT_EQ(f.exits, 1);
        EXPECT_NE(QApplication::focusWidget(), f.first);
    }
}

TEST(FieldEvents, AMessageOrAnotherWindowIsNoLeaveNorEntry)
{
    Form f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.first->setFocus();
    QCoreApplication::processEvents();
    f.exits = f.entries = 0;
    QWidget box;
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.close();
    f.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    EXPECT_EQ(QApplication::focusWidget(), f.first);
    EXPECT_EQ(f.exits, 0);
    EXPECT_EQ(f.entries, 0);
    f.second->setFocus();
    f.first->setFocus();
    EXPECT_EQ(f.exits, 1);
    EXPECT_EQ(f.entries, 1);
}

TEST(FieldEvents, EnterSearchesAndMovesOnWhereTabOnlyMovesOn)
{
    Form f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.second->setFocus();
    QTest::keyClicks(f.second, QStringLiteral("SANTOS"));
    f.key(f.second, Qt::Key_Tab);
    EXPECT_EQ(f.searches, 0);
    EXPECT_EQ(QApplication::focusWidget(), f.third);

    f.second->setFocus();
    f.key(f.second, Qt::Key_Return);
    EXPECT_EQ(f.searches, 1);
    EXPECT_EQ(QApplication::focusWidget(), f.third);
}

TEST(FieldEvents, AnEnterWhoseSearchMovedTheFocusLeavesItThere)
{
    Form f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    QLineEdit extra(&f.window);
    ui::onEnterKey(&extra, [&f] { f.first->setFocus(); });
    extra.show();
    extra.setFocus();
    f.key(&extra, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), f.first);

    // A search that keeps the focus in its field when asked to.
    QLineEdit stays(&f.window);
    int n = 0;
    ui::onEnterKey(&stays, [&n] { ++n; }, false);
    stays.show();
    stays.setFocus();
    f.key(&stays, Qt::Key_Return);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(QApplication::focusWidget(), &stays);
}

} // namespace

namespace {

// A check that refuses the leave puts the focus back: the field the focus
// was going to is neither entered nor left, and the field is not entered
// again.
TEST(FieldEvents, ACheckThatKeepsTheFocusSetsOffNoOtherCheck)
{
    Form f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    int secondExits = 0;
    ui::onExit(f.second, [&secondExits] { ++secondExits; });
    ui::onExit(f.first, [&f] { f.first->setFocus(); });
    f.first->setFocus();
    QCoreApplication::processEvents();
    f.exits = f.entries = 0;
    f.key(f.first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.first);
    EXPECT_EQ(f.exits, 1);
    EXPECT_EQ(f.entries, 0);
    EXPECT_EQ(secondExits, 0);
}

} // namespace
