// The action list of the newer screens: captions and keys, enabling by the
// dataset's state, keys that work with their buttons hidden, Ctrl+P searching,
// and two lists of one form sharing their keys.
#include "platform/ui/DataActionList.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using murva::ui::DataActionList;
using murva::ui::DataSetView;
using murva::ui::DataState;

namespace {

// Checks DataActionList on real Qt dialogs: its captions and keys, which actions each dataset
// state enables, and which handler a typed key reaches. Form supplies a dialog with a toolbar and
// a text field, and press sends keys to that field, as when a user is typing. The state tests hand
// the list a function returning a local DataSetView, then change that view and call refresh before
// looking again. Handlers only count or note a name, so a test can tell which action answered.
struct Form {
    QDialog dialog;
    // The dialog is declared first because the two initialisers take its address. As their parent,
    // it also deletes both widgets.
    QToolBar *bar = new QToolBar(&dialog);
    QLineEdit *edit = new QLineEdit(&dialog);
    Form()
    {
        auto *l = new QVBoxLayout(&dialog);
        l->addWidget(bar);
        l->addWidget(edit);
    }
    // A key typed in the form's field.
    void press(int key, Qt::KeyboardModifiers mods)
    {
        dialog.show();
        dialog.activateWindow();
        // A failed ASSERT here returns from press alone. The calling test carries on, and its own
        // count then fails as well.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key(key), mods);
    }
};

TEST(DataActionList, CaptionsAndKeys)
{
    struct Case {
        DataActionList::Id id;
        const char *caption;
        QKeySequence key;
    };
    const Case cases[] = {
        {DataActionList::Novo, "Novo", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {DataActionList::Alterar, "Alterar", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {DataActionList::Excluir, "Excluir", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {DataActionList::Atualizar, "Atualizar", QKeySequence(Qt::CTRL | Qt::Key_F5)},
        {DataActionList::Gravar, "Gravar", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return)},
        {DataActionList::Cancelar, "Cancelar", QKeySequence(Qt::CTRL | Qt::Key_Backspace)},
        {DataActionList::Primeiro, "Primeiro", QKeySequence(Qt::CTRL | Qt::Key_Home)},
        {DataActionList::Anterior, "Anterior", QKeySequence(Qt::CTRL | Qt::Key_Left)},
        {DataActionList::Proximo, "Próximo", QKeySequence(Qt::CTRL | Qt::Key_Right)},
        {DataActionList::Ultimo, "Último", QKeySequence(Qt::CTRL | Qt::Key_End)},
        {DataActionList::Pesquisar, "Pesquisar", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {DataActionList::Informacoes, "Informações...", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {DataActionList::Ajuda, "Ajuda", QKeySequence(Qt::Key_F1)},
        {DataActionList::Sair, "Sair", QKeySequence(Qt::CTRL | Qt::Key_S)},
    };
    QDialog form;
    DataActionList list(&form);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(list.action(c.id)->text(), QString::fromUtf8(c.caption));
        // An action may have more keys than the one in the table, so the check is for membership
        // and not for equality.
        EXPECT_TRUE(DataActionList::keys(c.id).contains(c.key)) << c.caption;
    }
    // Qt reports the main Return key and the keypad's Enter as different keys, so Gravar has to
    // list both.
    EXPECT_TRUE(DataActionList::keys(DataActionList::Gravar).contains(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Enter)));
    // Imprimir has only its caption checked. As Ctrl+P is listed under Pesquisar, the loop below
    // fails if Imprimir claims it too.
    EXPECT_EQ(list.action(DataActionList::Imprimir)->text(), "Imprimir...");
    // One key, one action: no two actions of the list share a key.
    QHash<QKeySequence, QString> owner;
    // A key listed twice within a single action fails here as well.
    for (DataActionList::Id id : DataActionList::all())
        for (const QKeySequence &k : DataActionList::keys(id)) {
            EXPECT_FALSE(owner.contains(k)) << k.toString().toStdString() << " of " << DataActionList::caption(id).toStdString()
                                            << " and " << owner.value(k).toStdString();
            owner.insert(k, DataActionList::caption(id));
        }
}

TEST(DataActionList, EnabledByTheDatasetState)
{
    QDialog form;
    DataActionList list(&form);
    // The view holds the state, the number of rows and the current row counted from 0, with -1 for
    // none. On row 0 of 3 nothing lies before the current row, so Primeiro is off while Ultimo is
    // on.
    DataSetView view{DataState::Browse, 3, 0};
    list.setStateSource([&] { return view; });
    const auto on = [&](DataActionList::Id id) { return list.action(id)->isEnabled(); };
    EXPECT_TRUE(on(DataActionList::Novo));
    EXPECT_TRUE(on(DataActionList::Alterar));
    EXPECT_TRUE(on(DataActionList::Excluir));
    EXPECT_FALSE(on(DataActionList::Gravar));
    EXPECT_FALSE(on(DataActionList::Cancelar));
    EXPECT_FALSE(on(DataActionList::Primeiro));
    EXPECT_TRUE(on(DataActionList::Ultimo));

    // Row 2 is the last of three, so Proximo has nowhere to go. A pending edit also reverses the
    // earlier picture: Gravar and Cancelar come on, while Novo, Alterar and Excluir go off.
    view = {DataState::Edit, 3, 2};
    list.refresh();
    EXPECT_FALSE(on(DataActionList::Novo));
    EXPECT_FALSE(on(DataActionList::Alterar));
    EXPECT_FALSE(on(DataActionList::Excluir));
    EXPECT_TRUE(on(DataActionList::Gravar));
    EXPECT_TRUE(on(DataActionList::Cancelar));
    EXPECT_FALSE(on(DataActionList::Proximo));

    // An open list with no row takes a new record and an edit (which finds
    // nothing to edit), not a delete.
    view = {DataState::Browse, 0, -1};
    list.refresh();
    EXPECT_TRUE(on(DataActionList::Novo));
    EXPECT_TRUE(on(DataActionList::Alterar));
    EXPECT_FALSE(on(DataActionList::Excluir));
    EXPECT_TRUE(on(DataActionList::Pesquisar));
    EXPECT_TRUE(on(DataActionList::Sair));

    // A list not open takes none of them.
    view = {DataState::Inactive, 0, -1};
    list.refresh();
    EXPECT_FALSE(on(DataActionList::Novo));
    EXPECT_FALSE(on(DataActionList::Alterar));
    EXPECT_FALSE(on(DataActionList::Excluir));

    // A screen's own rule: "Novo" while editing, "Excluir" with no row.
    list.setNovoWhileEditing(true);
    list.setExcluirWithoutRows(true);
    // Excluir stays off here although its exception is set: that rule excuses a missing row, not a
    // pending record.
    view = {DataState::Insert, 1, 0};
    list.refresh();
    EXPECT_TRUE(on(DataActionList::Novo));
    EXPECT_FALSE(on(DataActionList::Excluir));
    view = {DataState::Browse, 0, -1};
    list.refresh();
    EXPECT_TRUE(on(DataActionList::Excluir));
    // The exception does not reach a list that is not open either.
    view = {DataState::Inactive, 0, -1};
    list.refresh();
    EXPECT_FALSE(on(DataActionList::Excluir));
}

TEST(DataActionList, CtrlPSearchesAndNeverPrints)
{
    Form f;
    DataActionList list(&f.dialog);
    list.fillToolBar(f.bar, {DataActionList::Pesquisar, DataActionList::Imprimir});
    int searched = 0, printed = 0;
    list.on(DataActionList::Pesquisar, [&] { ++searched; });
    list.on(DataActionList::Imprimir, [&] { ++printed; });
    // Both actions have handlers, so a second claim on Ctrl+P would show up: Qt triggers neither
    // action when a shortcut is ambiguous, and searched would stay 0.
    f.press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(searched, 1);
    EXPECT_EQ(printed, 0);
    // The print button still prints.
    list.action(DataActionList::Imprimir)->trigger();
    EXPECT_EQ(printed, 1);
}

TEST(DataActionList, AKeyWorksWithItsButtonHiddenAndNotWhenDisabled)
{
    Form f;
    DataActionList list(&f.dialog);
    DataSetView view{DataState::Browse, 1, 0};
    list.setStateSource([&] { return view; });
    list.fillToolBar(f.bar, {DataActionList::Novo, DataActionList::Alterar, DataActionList::Sair});
    list.setButtonVisible(DataActionList::Novo, false);
    list.setButtonVisible(DataActionList::Alterar, false);
    // Alterar is hidden and shown again to check that its button comes back, while Novo stays
    // hidden for the key test.
    list.setButtonVisible(DataActionList::Alterar, true);
    int novo = 0;
    list.on(DataActionList::Novo, [&] { ++novo; });
    f.press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(novo, 1);
    // Shown and laid out, the bar keeps the hidden button out of sight and
    // the one shown again in its place.
    f.bar->adjustSize();
    QCoreApplication::processEvents();
    QStringList shown;
    // The button's widget is asked, not the action: Qt ignores the shortcut of an invisible
    // action, so hiding a button must leave its action visible.
    for (QAction *a : f.bar->actions())
        if (QWidget *b = f.bar->widgetForAction(a); b && b->isVisible())
            shown << a->text();
    EXPECT_EQ(shown, (QStringList{"Alterar", "Sair"}));
    // A pending insert disables Novo, so the same key must now leave the count at 1.
    view.state = DataState::Insert;
    list.refresh();
    f.press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(novo, 1);
}

TEST(DataActionList, TwoListsShareKeysFirstEnabledAnswers)
{
    Form f;
    DataActionList boletim(&f.dialog);
    // The second list holds three actions on the same dialog, so their keys have two candidates
    // each. Its suffix keeps the object names apart.
    DataActionList amostra(&f.dialog, {DataActionList::Novo, DataActionList::Gravar, DataActionList::Cancelar},
                           QStringLiteral("Amostra"));
    EXPECT_EQ(amostra.action(DataActionList::Novo)->objectName(), "actNovoAmostra");
    DataSetView vb{DataState::Browse, 1, 0};
    DataSetView va{DataState::Browse, 1, 0};
    boletim.setStateSource([&] { return vb; });
    amostra.setStateSource([&] { return va; });
    QStringList ran;
    boletim.on(DataActionList::Gravar, [&] { ran << "boletim"; });
    amostra.on(DataActionList::Gravar, [&] { ran << "amostra"; });
    boletim.on(DataActionList::Novo, [&] { ran << "novo boletim"; });
    amostra.on(DataActionList::Novo, [&] { ran << "novo amostra"; });

    va.state = DataState::Insert; // a sample pending, the bulletin browsing
    boletim.refresh();
    amostra.refresh();
    // Ctrl+Alt+Return finds the bulletin's Gravar off, as it is browsing, and falls to the
    // sample's. Ctrl+Insert goes the other way: the pending sample has Novo off, so the bulletin's
    // runs.
    f.press(Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
    f.press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(ran, QStringList({"amostra", "novo boletim"}));

    ran.clear();
    vb.state = DataState::Edit; // the bulletin's own action comes first
    boletim.refresh();
    // The sample is still in Insert, so both lists could save now. Asked directly, the bulletin's
    // list runs its own Gravar and returns true, and the sample's must not run as well.
    EXPECT_TRUE(boletim.runKey(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return)));
    EXPECT_EQ(ran, QStringList({"boletim"}));
}

} // namespace
