// The login form's own keys: with no control focused Esc ends the program,
// Alt and F4 do nothing; a focused control keeps its keys.
#include "tests/canine_older/Fixture.h"

#include "shell/Login.h"
#include "tests/support/Guards.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

using namespace murva;

namespace {

using LoginTeclasTest = test::OlderCanineFixture;

TEST_F(LoginTeclasTest, EscWithNothingFocusedEndsTheProgram)
{
    int terminou = 0;
    shell::setTerminator([&] { ++terminou; });
    const test::Restore terminador([] {
        shell::setTerminator({});
        shell::clearTerminated();
    });
    {
        shell::TfrmIdentUsu form;
        auto tecla = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QKeyEvent ev(QEvent::KeyPress, key, mods);
            QApplication::sendEvent(&form, &ev);
        };
        if (QWidget *f = form.focusWidget())
            f->clearFocus();
        tecla(Qt::Key_F4, Qt::AltModifier);
        tecla(Qt::Key_Alt, Qt::AltModifier);
        EXPECT_EQ(terminou, 0);
        tecla(Qt::Key_Escape);
        EXPECT_EQ(terminou, 1);
        // A control with the focus: the form's handler stays out.
        form.setResult(0);
        auto *edit = form.findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        if (form.focusWidget() == edit) {
            tecla(Qt::Key_Escape);
            EXPECT_EQ(terminou, 1);
        }
    }
}

} // namespace
