/*
 * Drives the main menu form and its two entry dialogs, login and module selection, through
 * scripted answers, then checks the globals, captions, visible bars and item states that result.
 * The fixture fills a small database with one survey and one operation. A test adds users and
 * rights, installs a script for the modal dialogs, calls FormShow or chooses a command, and reads
 * the outcome from the menu and the recorded dialogs. The script has to be installed before the
 * call that opens a dialog, and it stays in force until the next one replaces it. The last
 * fixture-free test exercises the level functions on bare actions.
 */
#include "app/ScreenCatalogue.h"
#include "platform/db/Query.h"
#include "shell/Login.h"
#include "shell/MainForm.h"
#include "shell/Modulos.h"
#include "shell/Permissions.h"
#include "shell/ShellWidgets.h"
#include "tests/shell_login/Fixture.h"
#include "tests/support/Leave.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QTableView>
#include <QTest>
#include <functional>
#include <QSet>
#include <QMenu>
#include <QKeyEvent>

using namespace murva;
using shell::TfrmIdentUsu;
using shell::TfrmMENU;
using shell::TfrmModulos;

namespace {

// One set of answers for the login and the module selection. It is an aggregate, so {0,
// "SUPERVISOR", "murva"} leaves modulo at 0 and selects the canine survey.
struct Choice {
    // Index in the district combo box, not the district code: index 5 logs in to district 5000,
    // index 0 to the central level.
    int district;
    QString name;
    QString password;
    int modulo = 0;  // 0 canine survey, 1 insecticide operation
};

// Owns a fresh menu form for each test. The form is not shown as a window; tests call FormShow
// directly and ask isVisibleTo about its tool bars.
class Menu : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Survey 12 and operation 3 are the baseline rows. Tests that count rows or expect
        // gNuminca "12" and gNumOper "3" depend on them.
        addSurvey(12, "INQUERITO 2023", "01/03/2023", "30/11/2023");
        addOperation(3, "OPERACAO 2023", "01/04/2023", "30/06/2023");
        menu = std::make_unique<TfrmMENU>();
        // The global must point at the form under test, because code outside the fixture reaches
        // the menu through it rather than through an argument.
        frmMENU = menu.get();
    }
    void TearDown() override
    {
        // Cleared before the form is destroyed, so that the global does not dangle during the
        // destruction or the base teardown that follows.
        frmMENU = nullptr;
        menu.reset();
        ShellFixture::TearDown();
    }

    // Drives every login and module selection with the choice.
    void script(const Choice &c)
    {
        // The choice is captured by copy: callers pass temporaries, and the dialogs open long
        // after script has returned.
        onModal([c](QDialog &d) {
            if (auto *m = qobject_cast<TfrmModulos *>(&d)) {
                m->rdgModulo2->click(c.modulo);
                m->bitAtualizar->click();
                return m->result();
            }
            // A reference cast throws std::bad_cast on any other dialog, so an unexpected modal
            // fails the test instead of being answered blindly.
            auto &f = dynamic_cast<TfrmIdentUsu &>(d);
            // The fields are filled in a typist's order, with leaveField after the district and
            // after the name so that their exit handling runs before the next field is used. A
            // name missing from the list makes findText return -1, which selects nobody.
            f.cbxDsidedis->setCurrentIndex(c.district);
            test::leaveField(f.cbxDsidedis);
            f.dbcNomeUser->setCurrentIndex(f.dbcNomeUser->findText(c.name));
            test::leaveField(f.dbcNomeUser);
            f.mkeCdsensan->setText(c.password);
            f.bitOk->click();
            return f.result();
        });
    }

    QAction *m1(const QString &caption) { return menu->item(menu->MainMenu1, caption); }
    QAction *op(const QString &caption) { return menu->item(menu->memOperacaoInseticida, caption); }
    // Joins two independent properties, whether the action is on and whether it is visible, in one
    // string. A command can therefore be "on+hidden" or "off+shown", and a failing comparison
    // prints both halves.
    static QString state(const QAction *a)
    {
        return QString(shell::isOn(a) ? "on" : "off") + (a->isVisible() ? "+shown" : "+hidden");
    }

    std::unique_ptr<TfrmMENU> menu;
};

} // namespace

TEST_F(Menu, ANewInstallationSeesEveryCommandOfItsSupervisorProfile)
{
    // The password is stored as MURVA and typed as murva below; the login is expected to succeed
    // all the same.
    addUser(1, 0, "SUPERVISOR", "MURVA", "SUP", 1, "0", "A", 0, "NAVU");
    script({0, "SUPERVISOR", "murva"});
    menu->FormShow();
    EXPECT_EQ(menu->formMenu(), menu->MainMenu1);
    EXPECT_EQ(menu->StatusBar1->panelText(1), "INQUERITO 2023");
    EXPECT_EQ(menu->StatusBar1->panelText(2), "Regional: 0000 - NAVU CENTRAL / CCZ");
    EXPECT_EQ(menu->StatusBar1->panelText(3), "Usuário: 1-SUPERVISOR");
    EXPECT_EQ(menu->edtBancoAcessado->text(), "B.D.: Atual (Processamento)");
    // isVisibleTo tells whether the bar would show if the form did, which isVisible cannot tell
    // while the form itself is not on screen.
    EXPECT_TRUE(menu->tlbCCZ->isVisibleTo(menu.get()));
    EXPECT_FALSE(menu->tlbDistrito->isVisibleTo(menu.get()));
    EXPECT_FALSE(menu->tlbOperacaoInseticida->isVisibleTo(menu.get()));
    // Every item and button of a form number is granted and shown.
    for (QAction *a : menu->menuItems())
        EXPECT_TRUE(shell::isOn(a) && a->isVisible()) << a->text().toStdString();
    for (QAction *a : menu->toolButtons())
        EXPECT_TRUE(shell::isOn(a) && a->isVisible()) << a->text().toStdString();
    // The register holds every number the menu carries.
    for (QAction *a : menu->menuItems() + menu->toolButtons()) {
        const int tag = shell::tagOf(a);
        // Actions tagged kTagAlways belong to no form number, so they are left out. For the rest
        // the count must be exactly 1: 0 means an unregistered number, 2 a duplicate.
        if (tag != shell::kTagAlways) {
            EXPECT_EQ(db::scalar(db(), "select count(*) from formulario where Tag = :t", {{"t", tag}}).toInt(), 1)
                << tag;
        }
    }
}


// Menu items and tool buttons carry their captions as written, letters
// included: none is added to a caption that has none, none is taken from a
// button whose letter a menu of the bar also underlines (Qt then moves
// between the two at each press), and a button says what its menu item says.
TEST_F(Menu, CaptionsAndLettersAreTheirOwn)
{
    addUser(1, 0, "SUPERVISOR", "MURVA", "SUP", 1, "0", "A", 0, "NAVU");
    script({0, "SUPERVISOR", "murva"});
    menu->FormShow();
    EXPECT_EQ(m1("640 - Registro de coleiras")->text(), "640 - Registro de coleiras");
    EXPECT_EQ(m1("121 - Cadastro de perfil de usuário")->text(), "121 - Cadastro de perfil de usuário");
    // Looks the button up by bar and tag. The size is asserted before first() because first() on
    // an empty QList is undefined.
    const QList<QAction *> laudo = menu->buttons(menu->tlbCCZ, 43);
    ASSERT_EQ(laudo.size(), 1);
    EXPECT_EQ(laudo.first()->text(), "43 - &Emissão de Laudos");
    EXPECT_EQ(laudo.first()->iconText(), "43 - &Emissão de Laudos");
    // The insecticide bar's buttons say their captions whole.
    const QList<QAction *> boletim = menu->buttons(menu->tlbOperacaoInseticida, 506);
    ASSERT_EQ(boletim.size(), 1);
    EXPECT_EQ(boletim.first()->iconText(), "&Boletim de Campo...");
    EXPECT_EQ(menu->buttons(menu->tlbOperacaoInseticida, 507).value(0)->iconText(), "&Pesquisa");
    // Pairs each central button with its menu item by number and demands the same text, ampersand
    // included, in both text and iconText.
    for (const int tag : {30, 31, 32, 34, 35, 36, 37, 39}) {
        const QList<QAction *> b = menu->buttons(menu->tlbCCZ, tag);
        ASSERT_EQ(b.size(), 1) << tag;
        QAction *item = nullptr;
        // Pads the tag to three digits as the captions do: 30 becomes "030", and the item sought
        // starts with "030 - ".
        const QString number = QStringLiteral("%1").arg(tag, 3, 10, QLatin1Char('0'));
        for (QAction *a : menu->menuItems())
            if (a->text().startsWith(number + QStringLiteral(" - ")))
                item = a;
        ASSERT_TRUE(item) << tag;
        EXPECT_EQ(b.first()->text(), item->text()) << tag;
        EXPECT_EQ(b.first()->iconText(), item->text()) << tag;
    }
}

TEST_F(Menu, ModuleSwitchesEndWithTheMenuOfALogin)
{
    addUser(1, 0, "SUPERVISOR", "MURVA", "SUP", 1, "0", "A", 0, "NAVU");
    script({0, "SUPERVISOR", "murva"});
    menu->FormShow();
    // Takes a snapshot as "caption=state" strings in menu order, so two snapshots are equal only
    // if no item or button changed, and a mismatch names the caption.
    const auto states = [this] {
        QStringList out;
        for (QAction *a : menu->menuItems() + menu->toolButtons())
            out << a->text() + QLatin1Char('=') + state(a);
        return out;
    };
    // The reference is taken straight after the login. The round trip through the operation must
    // give back this same list, with nothing left over from the other module.
    const QStringList afterLogin = states();
    // Canine, then the operation, then the canine survey again.
    script({0, "SUPERVISOR", "murva", 1});
    menu->choose(m1("092 - &Seleciona Módulo do Sistema"));
    ASSERT_EQ(menu->formMenu(), menu->memOperacaoInseticida);
    script({0, "SUPERVISOR", "murva", 0});
    menu->choose(op("092 - &Seleciona Módulo do Sistema..."));
    ASSERT_EQ(menu->formMenu(), menu->MainMenu1);
    EXPECT_EQ(states(), afterLogin);
    EXPECT_EQ(state(m1("630 - &Gráficos de Desempenho")), "on+shown");
    EXPECT_EQ(state(m1("602 - &Cadastro de Usuário")), "on+shown");
}

// Pins how a row of UsuarioGrupoFrm maps to a command. No row gives off but still shown; a row
// with Visualizar "SIM" gives on and shown; a row with "NAO" or null gives on but hidden.
TEST_F(Menu, ThePassAppliesTheProfileToEveryItemAndButton)
{
    addUser(70, 0, "OPERADOR CCZ", "X", "SUP", 7);
    struct Case {
        std::vector<std::pair<int, QString>> rights;  // form, Visualizar
        QString caption;                               // a MainMenu1 item
        QString item;
        // Zero means the case has no buttons to look at, and the bar loop is skipped.
        int buttonTag;
        QString button;                                // state of the tool buttons of that tag
    };
    // The case with form 43 shows that rights go by form number: item 030 stays off while the
    // buttons tagged 43 come on. The cases for 092 and Sair have no rows and are still on, so a
    // user without rights can change module or leave.
    const Case cases[] = {
        {{}, "032 - Envelopes", "off+shown", 32, "off+shown"},
        {{{32, "NAO"}}, "032 - Envelopes", "on+hidden", 32, "on+hidden"},
        {{{32, QString()}}, "032 - Envelopes", "on+hidden", 32, "on+hidden"},
        {{{32, "SIM"}}, "032 - Envelopes", "on+shown", 32, "on+shown"},
        {{{43, "SIM"}}, "030 - &Atividade de Campo do Boletim Diário", "off+shown", 43, "on+shown"},
        {{}, "092 - &Seleciona Módulo do Sistema", "on+shown", 0, ""},
        {{}, "&Sair", "on+shown", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        // Removes the rows of the previous case, otherwise its rights would add to those of this
        // one.
        db::execute(db(), "DELETE FROM UsuarioGrupoFrm WHERE CodUsuarioGrupo = 7");
        for (const auto &[form, vis] : c.rights)
            grant(7, form, vis);
        // Drops the previous login's context so that FormShow goes through the login again on the
        // same form.
        shell::resetContext();
        script({0, "OPERADOR CCZ", "x"});
        menu->FormShow();
        // Confirms that the login really succeeded before any state is judged; on failure the
        // texts of the dialogs shown explain why.
        EXPECT_EQ(gCdauxsan, "70") << dialogs->texts().join("|").toStdString();
        QAction *item = m1(c.caption);
        ASSERT_TRUE(item) << c.caption.toStdString();
        EXPECT_EQ(state(item), c.item) << c.caption.toStdString();
        if (c.buttonTag) {
            for (QToolBar *bar : {menu->tlbDistrito, menu->tlbCCZ, menu->tlbDEDER}) {
                SCOPED_TRACE(bar->objectName().toStdString());
                for (QAction *b : menu->buttons(bar, c.buttonTag))
                    EXPECT_EQ(state(b), c.button) << bar->objectName().toStdString();
            }
        }
    }
    // With no rows at all, the menus themselves stay usable.
    EXPECT_EQ(state(m1("&Cadastro")), "on+shown");
    EXPECT_EQ(state(m1("So&bre")), "on+shown");
}

// Separates two gates on command 42: the profile decides whether the item is on, and a second rule
// on user and level decides at the moment of choosing whether the screen opens. A refusal by the
// second gate is silent.
TEST_F(Menu, TheResultReleaseRuleGatesCommand42)
{
    struct Case {
        QString name;
        QString level;
        int district;
        bool grant;
        bool itemOn;
        bool runs;
    };
    const Case cases[] = {
        {"LAB DEDER", "ADM", 0, true, true, true},
        {"LAB DEDER", "OPE", 0, true, true, false},   // enabled by the profile, the command does not run
        {"ANA", "SUP", 0, true, true, false},
        {"LAB DEDER", "SUP", 0, false, false, false},  // no right: disabled even with the rule
    };
    int opened = 0;
    // Stands in for the real screen and counts its openings, so "runs" is observed directly and
    // not deduced from the item's state.
    shell::registerScreen("TfrmLabLiberaResultado", [&](const shell::ScreenRequest &) { ++opened; });
    int code = 80;
    // The code is raised first, so the first user is 81 and is called "LAB DEDER81". The suffix
    // keeps names apart for findText, and it means the rule cannot be comparing the whole name
    // with "LAB DEDER".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        db::execute(db(), "DELETE FROM UsuarioGrupoFrm WHERE CodUsuarioGrupo = 8");
        if (c.grant)
            grant(8, 42);
        ++code;
        addUser(code, c.district, c.name + QString::number(code), "X", c.level, 8);
        shell::resetContext();
        script({0, c.name + QString::number(code), "x"});
        menu->FormShow();
        QAction *item = m1("042 - Liberação de Resultado");
        EXPECT_EQ(shell::isOn(item), c.itemOn) << code;
        opened = 0;
        // Clears what the login may have shown, so the later check covers the choice alone.
        dialogs->clear();
        menu->choose(item);
        EXPECT_EQ(opened, c.runs ? 1 : 0) << code;
        EXPECT_TRUE(dialogs->shown().isEmpty());
    }
    // Replaces the handler with an empty one, because the lambda refers to the local counter,
    // which ends with this test.
    shell::registerScreen("TfrmLabLiberaResultado", {});
}

// Distinguishes the outcomes of choosing an item: 021 gives one information notice that carries
// its caption without the ampersand, 113 gives nothing, 101 gives the development notice, and 604
// opens a registered screen.
TEST_F(Menu, CommandsWithoutAScreenSaySoAndItemsWithoutACommandStaySilent)
{
    addUser(1, 0, "SUPERVISOR", "MURVA", "SUP", 1);
    script({0, "SUPERVISOR", "MURVA"});
    menu->FormShow();
    dialogs->clear();
    menu->choose(m1("021 - &Inquérito Canino"));
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().first().kind, ui::Kind::Information);
    EXPECT_TRUE(dialogs->last().contains("021 - Inquérito Canino"));
    dialogs->clear();
    menu->choose(m1("113 - &Identificação do Boletim Diário"));
    EXPECT_TRUE(dialogs->shown().isEmpty());
    menu->choose(m1("101 - &Inquérito Canino"));
    EXPECT_EQ(dialogs->last(), QString("ATENÇÃO! Função em desenvolvimento."));

    // A screen of the catalogue opens with what the command hands it.
    shell::ScreenRequest got;
    // Keeps a copy of the request, so the form number and the freed flag can be read after the
    // command has returned. The command also sets gNumTabelaExportacao to 7 on its way.
    shell::registerScreen("TfrmExpTab", [&](const shell::ScreenRequest &r) { got = r; });
    menu->choose(m1("604 - &Semana Epidemológica"));
    EXPECT_EQ(got.formNumber, 604);
    EXPECT_TRUE(got.freed);
    EXPECT_EQ(gNumTabelaExportacao, 7);
    shell::registerScreen("TfrmExpTab", {});
    // The catalogue names a screen for every numbered command.
    QSet<int> numbers;
    for (const auto &e : app::catalogue())
        numbers << e.formNumber;
    for (QAction *a : menu->menuItems()) {
        // Takes the first word of the caption: "030 - &Protocolo" style captions give "030", while
        // "&Sair" gives a word of the wrong length and is skipped. Captions starting with 11, tag
        // 1000 and tags from 500 up are left out of the check, and 101 may lack an entry.
        const QString n = a->text().section(' ', 0, 0);
        if (n.size() == 3 && n.at(0).isDigit() && !a->text().startsWith("11") && shell::tagOf(a) != 1000
            && shell::tagOf(a) < 500) {
            EXPECT_TRUE(numbers.contains(shell::tagOf(a)) || shell::tagOf(a) == 101) << a->text().toStdString();
        }
    }
}

// Compares two ways out of the login. The Sair button ends the program without a word; rejecting
// the dialog shows the invalid user message first.
TEST_F(Menu, LeavingTheLoginOrAnEmptyLoginEndsTheProgram)
{
    onModal([](QDialog &d) {
        dynamic_cast<TfrmIdentUsu &>(d).bitSair->click();
        return d.result();
    });
    menu->FormShow();
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(dialogs->shown().isEmpty());

    shell::resetContext();
    // Lets the second run begin without the earlier termination mark. The fixture's own counter is
    // not reset by it, which is why 2 is expected at the end.
    shell::clearTerminated();
    onModal([](QDialog &d) { return d.reject(), d.result(); });
    menu->FormShow();
    EXPECT_EQ(dialogs->last(), QString("Usuário invalido!\rO sistema será fechado."));
    EXPECT_EQ(terminated, 2);
}

// Uses the dialog directly, without running it modally: clicks set the globals and the result.
// Three dialogs in a row show what a selection writes and what it leaves alone.
TEST_F(Menu, ModuleSelectionSetsTheWorkContext)
{
    addSurvey(14, "ENCOLEIRAMENTO 2024", "01/01/2024", "31/12/2024");
    addUser(1, 0, "SUPERVISOR", "MURVA", "SUP", 1);
    TfrmModulos f;
    f.rdgModulo2->click(0);
    EXPECT_EQ(dialogs->last(), QString("ATENÇÃO! Os dados serão gravados, para o Inquérito Canino Selecionado."));
    EXPECT_EQ(f.grbTabela->title(), "Inquérito Canino");
    ASSERT_EQ(f.rows().size(), 2);
    // The dialog starts on the last row, here survey 14. Moving to row 0 proves that the globals
    // come from the chosen row and not from the default.
    EXPECT_EQ(f.currentRow(), 1);
    f.setCurrentRow(0);
    f.bitAtualizar->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(gStatusInquerito, "Inquerito:12 - INQUERITO 2023 Semana de 01/03/2023 a 30/11/2023");
    EXPECT_EQ(gNuminca, "12");
    EXPECT_EQ(gNuminca_2, "12");
    EXPECT_EQ(gNumIdtoInqrCani, "12");
    EXPECT_EQ(gDescinca, "INQUERITO 2023");
    EXPECT_EQ(gDtinicioinca, "01/03/2023");
    EXPECT_EQ(gDatFimInqr, "30/11/2023");
    EXPECT_EQ(gNomeModulo, "Inquérito Canino");
    EXPECT_EQ(gModuloMenu, "0");
    EXPECT_EQ(gModulo, 3);
    EXPECT_EQ(menu->topLogo(), menu->imgLeishmaniose);
    EXPECT_FALSE(menu->imgEncoleiramento->isVisibleTo(menu.get()));

    // The operation leaves the survey's values as they were.
    TfrmModulos g;
    g.rdgModulo2->click(1);
    EXPECT_EQ(gNomeModulo, "Operação de Inseticida");
    g.bitAtualizar->click();
    // The operation fills its own globals. The survey values checked further down must still be
    // those of survey 12, so both contexts exist side by side.
    EXPECT_EQ(gNumOper, "3");
    EXPECT_EQ(gNumIdtoOper, "3");
    EXPECT_EQ(gDescOper_2, "OPERACAO 2023");
    EXPECT_EQ(gDtinicioOper, "01/04/2023");
    EXPECT_EQ(gDtfimOper, "30/06/2023");
    EXPECT_EQ(gModuloMenu, "1");
    EXPECT_EQ(gNuminca, "12");
    EXPECT_EQ(gStatusInquerito, "Inquerito:12 - INQUERITO 2023 Semana de 01/03/2023 a 30/11/2023");
    EXPECT_EQ(gModulo, 3);

    // The groups still in development.
    TfrmModulos h;
    // Starts from a valid choice with the button enabled, so that each click below has a selection
    // to take away.
    h.rdgModulo2->click(0);
    EXPECT_TRUE(h.bitAtualizar->isEnabled());
    for (shell::RadioGroup *grp : {h.rdgModulo4, h.rdgModulo5, h.rdgModulo3, h.rdgModulo6}) {
        SCOPED_TRACE(grp->objectName().toStdString());
        dialogs->clear();
        grp->click(0);
        EXPECT_EQ(dialogs->last(), QString("Módulo em Desenvolvimento."));
        EXPECT_FALSE(h.bitAtualizar->isEnabled());
        // Index -1 means no option is selected: choosing a group in development also clears the
        // canine and insecticide choice.
        EXPECT_EQ(h.rdgModulo2->itemIndex(), -1);
    }
    EXPECT_FALSE(h.rdgModulo1->isEnabled());
}

// Covers the keyboard in the grid: Tab moves on without confirming, Return confirms the current
// row.
TEST_F(Menu, EnterOnASurveyRowTakesItAndTabLeavesTheGridForOk)
{
    addSurvey(14, "ENCOLEIRAMENTO 2024", "01/01/2024", "31/12/2024");
    TfrmModulos f;
    f.show();
    f.activateWindow();
    // Key events and focusWidget need an active window, so the test stops here if the window
    // system does not grant it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.rdgModulo2->click(0);
    ASSERT_EQ(f.rows().size(), 2);
    f.DBGrid1->setFocus();
    QTest::keyClick(f.DBGrid1, Qt::Key_Tab);
    EXPECT_EQ(f.focusWidget(), f.bitAtualizar);
    // Zero is the result of a dialog that has not been accepted, so Tab alone took no survey.
    EXPECT_EQ(f.result(), 0);
    f.DBGrid1->setFocus();
    // Two surveys are listed and the last is current, so one Up goes from row 1 to row 0, survey
    // 12.
    QTest::keyClick(f.DBGrid1, Qt::Key_Up);
    ASSERT_EQ(f.currentRow(), 0);
    QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(gNuminca, "12");
}

TEST_F(Menu, AfterTheNoticeTheFocusIsOnTheListWhereEnterConfirmsTheRow)
{
    struct Case {
        const char *name;
        int item;
        QString expected;
    };
    // The baseline holds a single row per module, so Enter must yield survey 12 or operation 3
    // without any move in the list.
    for (const Case &c : {Case{"canine survey", 0, "12"}, Case{"insecticide operation", 1, "3"}}) {
        SCOPED_TRACE(c.name);
        // The list of dialogs would otherwise still hold the first case's notice, and the count of
        // 1 would fail in the second case.
        dialogs->clear();
        TfrmModulos f;
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // The typist chooses the module with the space bar on its option.
        f.rdgModulo2->button(c.item)->setFocus();
        QTest::keyClick(f.rdgModulo2->button(c.item), Qt::Key_Space);
        ASSERT_EQ(dialogs->shown().size(), 1);
        EXPECT_TRUE(dialogs->last().startsWith("ATENÇÃO!"));
        EXPECT_EQ(f.focusWidget(), f.DBGrid1);
        // The key goes to whichever widget has the focus, not to the grid by name, so the test
        // fails if the notice leaves the focus elsewhere.
        QTest::keyClick(f.focusWidget(), Qt::Key_Return);
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(c.item == 0 ? gNuminca : gNumOper, c.expected);
    }
}

// Fixes how the description picks the logo, both through the dialog and through finalLogo alone.
TEST_F(Menu, TheLogoFollowsTheSurveysWords)
{
    struct Case {
        const char *desc;
        bool collaring;
    };
    // The cases fit this reading: ENCOLEIRAMENTO gives the collaring logo even next to INQUERITO,
    // COLEIRA gives it unless INQUERITO is present, and lower case does not count.
    const Case cases[] = {
        {"ENCOLEIRAMENTO 2024", true},
        {"INQUERITO 2023", false},
        {"INQUERITO ENCOLEIRAMENTO", true},
        {"CENSO 2022", false},
        {"COLEIRA 2022", true},
        {"INQUERITO COLEIRA", false},
        {"encoleiramento", false},
    };
    int n = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        addSurvey(++n, c.desc, "01/01/2024", "31/12/2024");
        TfrmModulos f;
        f.rdgModulo2->click(0);
        // Surveys pile up over the cases, with numbers from 21 upwards, so the one just added is
        // the last row: index 1 in the first case, 2 in the second.
        f.setCurrentRow(int(f.rows().size()) - 1);
        f.bitAtualizar->click();
        EXPECT_EQ(menu->topLogo() == menu->imgEncoleiramento, c.collaring) << c.desc;
        EXPECT_EQ(TfrmModulos::finalLogo(c.desc), c.collaring) << c.desc;
    }
}

// Without any operation to pick, the confirm button must be disabled, and Sair still ends the
// program.
TEST_F(Menu, AnEmptyListLeavesOnlySair)
{
    db::execute(db(), "DELETE FROM qe701050");
    TfrmModulos f;
    f.rdgModulo2->click(1);
    EXPECT_FALSE(f.bitAtualizar->isEnabled());
    f.bitSair->click();
    EXPECT_EQ(terminated, 1);
}

// Follows one district user through 092 in both directions and checks that the profile, not the
// path taken, decides the states.
TEST_F(Menu, ModuleSelectionAgainFromBothMenus)
{
    addUser(90, 5000, "OPERADOR", "X", "OPE", 9);
    grant(9, 30);
    // Gives 506 a row that hides it, while 507 gets none. The two therefore end differently,
    // "on+hidden" and "off+shown".
    grant(9, 506, "NAO");
    script({5, "OPERADOR", "x"});
    menu->FormShow();
    EXPECT_EQ(state(m1("030 - &Atividade de Campo do Boletim Diário")), "on+shown");
    EXPECT_EQ(state(m1("031 - &Protocolo")), "off+shown");
    EXPECT_TRUE(menu->tlbDistrito->isVisibleTo(menu.get()));

    // 092 to the operation: the operation menu and tool bar; the pass runs.
    script({5, "OPERADOR", "x", 1});
    menu->choose(m1("092 - &Seleciona Módulo do Sistema"));
    EXPECT_EQ(menu->formMenu(), menu->memOperacaoInseticida);
    EXPECT_TRUE(menu->tlbOperacaoInseticida->isVisibleTo(menu.get()));
    EXPECT_FALSE(menu->tlbDistrito->isVisibleTo(menu.get()));
    EXPECT_EQ(state(op("506 - &Boletim de Campo...")), "on+hidden");
    EXPECT_EQ(state(op("507 - &Pesquisa...")), "off+shown");

    // 092 of the operation menu ends with the pass too: the profile decides,
    // as after a login.
    menu->choose(op("092 - &Seleciona Módulo do Sistema..."));
    EXPECT_EQ(state(op("507 - &Pesquisa...")), "off+shown");
    EXPECT_EQ(state(op("506 - &Boletim de Campo...")), "on+hidden");
    // Reads the canine menu while the operation menu is in place: the pass covers both menus, not
    // just the one shown.
    EXPECT_EQ(state(m1("030 - &Atividade de Campo do Boletim Diário")), "on+shown");

    // Back to the canine survey.
    script({5, "OPERADOR", "x", 0});
    menu->choose(op("092 - &Seleciona Módulo do Sistema..."));
    EXPECT_EQ(menu->formMenu(), menu->MainMenu1);
}

// Contrasts the two relogins. From the operation menu, 093 leaves states set by level; from the
// canine menu, 093 applies the profile's rights.
TEST_F(Menu, ReloginFromTheOperationMenuRunsTheProvisionalControl)
{
    // Both users share profile 9, which has no rows yet, so anything found enabled after the first
    // relogin cannot come from a granted right.
    addUser(91, 5000, "OPERADOR", "X", "OPE", 9);
    addUser(92, 5000, "ADMIN", "Y", "ADM", 9);
    script({5, "OPERADOR", "x", 1});
    menu->FormShow();
    ASSERT_EQ(menu->formMenu(), menu->memOperacaoInseticida);

    script({5, "ADMIN", "y", 1});
    menu->choose(op("093 - Seleciona &Banco de Dados..."));
    EXPECT_EQ(gCdauxsan, "92");
    EXPECT_EQ(gCdatisan, "ADM");
    EXPECT_EQ(gNomeModulo, "Operação de Inseticida");
    EXPECT_EQ(gNridedis, "5000");
    EXPECT_EQ(menu->StatusBar1->panelText(3), "Usuário: 92-ADMIN");
    // District ADM on the operation: P a off, b on, c off, d off; F off; 041 off.
    EXPECT_FALSE(m1("007 - &Empresa do Usuário")->isEnabled());
    EXPECT_TRUE(m1("008 - &Vacina")->isEnabled());
    EXPECT_FALSE(m1("600 - &Laboratório Particular...")->isEnabled());
    EXPECT_FALSE(m1("020 - &Controle de Vacina")->isEnabled());
    EXPECT_FALSE(m1("030 - &Atividade de Campo do Boletim Diário")->isEnabled());
    EXPECT_FALSE(m1("041 - &DEDER")->isEnabled());
    EXPECT_TRUE(m1("300 - &Distrito Sanitário")->isEnabled());
    EXPECT_TRUE(m1("&Cadastro")->isEnabled());

    // 093 of the canine menu ends with the pass.
    grant(9, 31);
    // One script serves the two calls below: the first answers the module selection, the second
    // the full login as OPERADOR.
    script({5, "OPERADOR", "x", 0});
    menu->choose(op("092 - &Seleciona Módulo do Sistema..."));
    menu->choose(m1("093 - Seleciona &Banco de Dados"));
    EXPECT_EQ(gCdauxsan, "91");
    EXPECT_EQ(state(m1("031 - &Protocolo")), "on+shown");
    // Enabled a moment ago by level, 008 is now off because profile 9 has no row for it; 031 is on
    // through the row just granted.
    EXPECT_EQ(state(m1("008 - &Vacina")), "off+shown");
}

// A re-login shows the tool bar of the new district and module alone,
// whatever the previous login showed.
TEST_F(Menu, ReloginShowsOnlyTheToolBarOfTheNewLogin)
{
    addUser(1, 0, "SUPERVISOR", "MURVA", "SUP", 1);
    addUser(93, 5000, "OPERADOR", "X", "OPE", 1);
    script({0, "SUPERVISOR", "murva"});
    menu->FormShow();
    ASSERT_TRUE(menu->tlbCCZ->isVisibleTo(menu.get()));
    struct Caso {
        const char *nome;
        Choice login;
        QToolBar *bar;
    };
    // The cases form a chain: each login starts from the bar the previous one left, so their order
    // matters. The first begins at the central bar checked above.
    const QList<Caso> casos = {
        {"central to a district", {5, "OPERADOR", "x"}, menu->tlbDistrito},
        {"a district to the central level", {0, "SUPERVISOR", "murva"}, menu->tlbCCZ},
        {"central to the insecticide operation", {0, "SUPERVISOR", "murva", 1}, menu->tlbOperacaoInseticida},
        {"the operation back to a district's survey", {5, "OPERADOR", "x", 0}, menu->tlbDistrito},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        script(c.login);
        // The relogin item is looked up in the menu now in place, and its caption differs between
        // the two by the trailing dots.
        QAction *relogin = menu->formMenu() == menu->MainMenu1 ? m1("093 - Seleciona &Banco de Dados")
                                                                 : op("093 - Seleciona &Banco de Dados...");
        menu->choose(relogin);
        for (QToolBar *bar : {menu->tlbDistrito, menu->tlbCCZ, menu->tlbDEDER, menu->tlbOperacaoInseticida})
            EXPECT_EQ(bar->isVisibleTo(menu.get()), bar == c.bar) << bar->objectName().toStdString();
    }
}

// Runs the level functions on plain tagged actions, without database, login or form, so the sets
// of tags they enable can be read off exactly.
TEST(MenuLevels, LevelActionsOnTheCanineMenu)
{
    // Items by tag, all shown.
    QList<QAction *> items;
    QObject owner;
    for (int tag : {0, 9, 29, 31, 33, 41, 403, 502, 601, 1000, 1001}) {
        auto *a = new QAction(&owner);
        shell::setTag(a, tag);
        items << a;
    }
    // Lists the tags of actions both enabled and visible, in the order of creation. That order is
    // ascending, as are the expected lists.
    const auto enabledTags = [&] {
        QList<int> out;
        for (QAction *a : items)
            if (a->isEnabled() && a->isVisible())
                out << shell::tagOf(a);
        return out;
    };
    // The reset brings the items to a known start: only tag 1000 usable and tag 1001, the last,
    // hidden. It is repeated before a level function so that the previous level's items do not
    // remain on.
    shell::resetMenuItems(items);
    EXPECT_EQ(enabledTags(), QList<int>{1000});
    EXPECT_FALSE(items.last()->isVisible());

    shell::actSUPinquritoCanino(items);
    EXPECT_EQ(enabledTags(), (QList<int>{0, 9, 29, 31, 33, 41, 403, 1000}));

    shell::resetMenuItems(items);
    // The district text changes the outcome for the same level: this one gives 9, 29 and 31, while
    // the laboratory's below gives 9, 41 and 403.
    shell::actADMInquritoCanino(items, "3000 - D. S. LESTE");
    EXPECT_EQ(enabledTags(), (QList<int>{9, 29, 31, 1000}));
    shell::resetMenuItems(items);
    // The laboratory's caption holds "Lab".
    shell::actADMInquritoCanino(items, "0000 - KRVE(Laboratório)");
    EXPECT_EQ(enabledTags(), (QList<int>{9, 41, 403, 1000}));

    shell::resetMenuItems(items);
    shell::actOPEInqueritoCanino(items, "0000 - NAVU CENTRAL / CCZ");
    EXPECT_EQ(enabledTags(), (QList<int>{29, 1000}));

    // No reset between these two: the supervisor's items are switched on first to show that the
    // COM function turns them off itself.
    shell::actSUPinquritoCanino(items);
    shell::actCOMInqueritoCanino(items);
    EXPECT_EQ(enabledTags(), QList<int>{1000});

    shell::actADMOperacaoInseticida(items);
    EXPECT_EQ(enabledTags(), (QList<int>{502, 601, 1000}));
}

// Shows that a right on form 0 opens command 094, and that the rights are read again once its
// screen returns, without a new login.
TEST_F(Menu, TheBlockMigrationIsReachedThroughFormZeroAndThePermissionsApplyAgainAfterIt)
{
    addUser(90, 0, "MIGRADOR", "X", "SUP", 9);
    grant(9, 0, "SIM");
    grant(9, 32, "SIM");
    int opened = 0;
    // The migration stands in for anything that changes the profile's rights.
    shell::registerScreen("TfrmMigraDados", [&](const shell::ScreenRequest &) {
        ++opened;
        // Keeps the row of form 0 and removes that of form 32, so Envelopes must fall from
        // "on+shown" to "off+shown" if the pass runs again.
        db::execute(db(), "DELETE FROM UsuarioGrupoFrm WHERE CodUsuarioGrupo = 9 AND CodFormulario <> 0");
    });
    script({0, "MIGRADOR", "x"});
    menu->FormShow();
    QAction *item = m1("094 - &Atualizar Dados");
    ASSERT_TRUE(item);
    EXPECT_TRUE(shell::isOn(item));
    EXPECT_EQ(state(m1("032 - Envelopes")), "on+shown");
    menu->choose(item);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(state(m1("032 - Envelopes")), "off+shown") << "the pass ran again after the migration";
    // The registered lambda refers to the local counter, so it must not outlive the test.
    shell::registerScreen("TfrmMigraDados", {});
}
