// The keys and fields every form shares: Enter presses a focused button on
// any form, Enter-as-Tab moves on only from the fields it was given, a form
// opens on its first field, Esc closes a dialog through its close question,
// and the date field fills from its start whatever the click.
#include "platform/system/TypedDate.h"
#include "platform/ui/DataActionList.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterAsTab.h"

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A screen of the program (its class is the program's) that asks before
// losing what was typed.
namespace murva::formtest {
class GuardedScreen : public QDialog {
    Q_OBJECT
public:
    bool leave = false;
    int asked = 0;
    QLineEdit *field = new QLineEdit(this);
    GuardedScreen() { (new QVBoxLayout(this))->addWidget(field); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++asked;
        if (!leave) {
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }
};
} // namespace murva::formtest

using namespace murva;

namespace {

// A plain window (not a dialog: its buttons have no default of their own)
// with two fields, a check box and two buttons, in that tab order.
struct Form {
    QWidget window;
    QLineEdit *first = new QLineEdit(&window);
    QLineEdit *second = new QLineEdit(&window);
    QCheckBox *box = new QCheckBox(QStringLiteral("Caixa"), &window);
    QPushButton *ok = new QPushButton(QStringLiteral("&Ok"), &window);
    QPushButton *sair = new QPushButton(QStringLiteral("&Sair"), &window);
    int oks = 0;
    int sairs = 0;
    Form()
    {
        auto *l = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(second),
                           static_cast<QWidget *>(box), static_cast<QWidget *>(ok), static_cast<QWidget *>(sair)})
            l->addWidget(w);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++oks; });
        QObject::connect(sair, &QPushButton::clicked, [this] { ++sairs; });
    }
    void show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Enter on `w`, then the posted Tab has its turn.
    void enter(QWidget *w, Qt::Key key = Qt::Key_Return)
    {
        w->setFocus();
        QTest::keyClick(w, key);
        QCoreApplication::processEvents();
    }
};

TEST(EnterRule, EnterOnAFocusedButtonPressesIt)
{
    for (const bool withEnterAsTab : {false, true}) {
        SCOPED_TRACE(withEnterAsTab ? "Enter como Tab" : "Enter simples");
        Form f;
        if (withEnterAsTab)
            ui::EnterAsTab::install(&f.window);
        f.show();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
            f.enter(f.ok, key);
            EXPECT_EQ(f.window.focusWidget(), f.ok) << withEnterAsTab;
        }
        // Pressed once per Enter; the focus never slid on to "Sair".
        EXPECT_EQ(f.oks, 2) << withEnterAsTab;
        EXPECT_EQ(f.sairs, 0) << withEnterAsTab;
        f.ok->setEnabled(false);
        QTest::keyClick(f.ok, Qt::Key_Return);
        EXPECT_EQ(f.oks, 2);
    }
}

TEST(EnterRule, EnterAsTabMovesOnOnlyFromItsFields)
{
    {
        Form f;
        ui::EnterAsTab::install(&f.window);
        f.show();
        f.enter(f.first);
        EXPECT_EQ(f.window.focusWidget(), f.second);
        f.enter(f.box);
        EXPECT_EQ(f.window.focusWidget(), f.ok);
        EXPECT_EQ(f.oks, 0);
    }
    {
        Form f;
        ui::EnterAsTab::install(&f.window, {f.first});
        f.show();
        f.enter(f.first);
        EXPECT_EQ(f.window.focusWidget(), f.second);
        // Not one of its fields: the key stays there, even passed up to the form.
        f.enter(f.second);
        EXPECT_EQ(f.window.focusWidget(), f.second);
        f.enter(f.box);
        EXPECT_EQ(f.window.focusWidget(), f.box);
        EXPECT_EQ(f.oks + f.sairs, 0);
    }
}

// A form that moves on from its buttons too: Enter on a button goes where
// Tab goes and presses nothing, whether the form's Enter-as-Tab or its own
// key handling moves the focus.
TEST(EnterRule, AFormThatMovesOnFromItsButtonsPressesNone)
{
    Form f;
    ui::EnterAsTab::install(&f.window, ui::EnterAsTab::ButtonsToo);
    f.show();
    f.enter(f.box);
    EXPECT_EQ(f.window.focusWidget(), f.ok);
    for (const auto &[from, to] : {std::pair{f.ok, static_cast<QWidget *>(f.sair)}, {f.sair, f.first}}) {
        f.enter(from);
        EXPECT_EQ(f.window.focusWidget(), to) << from->objectName().toStdString();
    }
    EXPECT_EQ(f.oks + f.sairs, 0);

    Form g;
    ui::enterMovesFromButtons(&g.window);
    g.show();
    g.enter(g.ok);
    EXPECT_EQ(g.oks, 0);
}

TEST(EnterRule, EnterInADateBoxGoesToTheNextFieldNotTheNextSection)
{
    Form f;
    auto *date = new QDateEdit(QDate(2026, 3, 1), &f.window);
    f.window.layout()->addWidget(date);
    QWidget::setTabOrder(f.first, date);
    QWidget::setTabOrder(date, f.second);
    ui::EnterAsTab::install(&f.window, {f.first, date, f.second});
    f.show();
    f.enter(f.first);
    EXPECT_EQ(f.window.focusWidget(), date);
    QTest::keyClick(date, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.window.focusWidget(), f.second);
}

// Enter goes where a posted Tab goes: a read-only name, a picker's "..."
// button, an option of a radio group. Only a tool button, which Tab never
// reached on the screens this program follows, is passed over. A button
// runs by its own Enter only.
TEST(EnterRule, EnterLandsWhereTabDoesPassingOnlyToolButtons)
{
    QWidget window;
    auto *codigo = new QLineEdit(&window);
    auto *nome = new QLineEdit(&window);
    nome->setReadOnly(true);
    auto *picker = new QPushButton(QStringLiteral("..."), &window);
    auto *localizar = new QPushButton(QStringLiteral("&Localizar..."), &window);
    auto *opcao = new QRadioButton(QStringLiteral("Boletim"), &window);
    auto *tool = new QToolButton(&window);
    auto *numero = new QLineEdit(&window);
    auto *data = new QDateEdit(QDate(2026, 3, 1), &window);
    auto *ok = new QPushButton(QStringLiteral("&OK"), &window);
    auto *l = new QVBoxLayout(&window);
    for (QWidget *w : std::initializer_list<QWidget *>{codigo, nome, picker, localizar, opcao, tool, numero, data, ok})
        l->addWidget(w);
    tool->setFocusPolicy(Qt::StrongFocus);
    int pickers = 0, oks = 0;
    QObject::connect(picker, &QPushButton::clicked, [&] { ++pickers; });
    QObject::connect(localizar, &QPushButton::clicked, [&] { ++pickers; });
    QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
    ui::EnterAsTab::install(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto enter = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    codigo->setFocus();
    for (QWidget *expected : std::initializer_list<QWidget *>{nome, picker}) {
        enter();
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
    }
    EXPECT_EQ(pickers, 0);
    // On the button, Enter presses it and the focus stays.
    enter();
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(QApplication::focusWidget(), picker);
    opcao->setFocus();
    for (QWidget *expected : std::initializer_list<QWidget *>{numero, data, ok}) {
        enter();
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
    }
    EXPECT_EQ(oks, 0);
}

TEST(EnterRule, AFormOpensOnItsFirstField)
{
    Form f;
    auto *bar = new QToolBar(&f.window);
    auto *export_ = new QPushButton(QStringLiteral("Exportar"), &f.window);
    f.first->setEnabled(false);
    f.box->hide();
    f.window.layout()->addWidget(bar);
    f.window.layout()->addWidget(export_);
    QWidget::setTabOrder(export_, f.first);
    QWidget::setTabOrder(f.first, f.second);
    f.show();
    export_->setFocus();
    ui::focusFirstField(&f.window);
    // The buttons, the disabled field and the hidden box are passed over.
    EXPECT_EQ(f.window.focusWidget(), f.second);
}

// The options that say what a number typed beside them is ("Boletim",
// "Protocolo") are passed over as Enter passes them: the form opens on the
// field, so the number typed first is not lost. A form whose only inputs
// are options opens on the one chosen.
TEST(EnterRule, AFormOpensOnAFieldBeforeItsOptions)
{
    Form f;
    auto *boletim = new QRadioButton(QStringLiteral("Boletim"), &f.window);
    auto *protocolo = new QRadioButton(QStringLiteral("Protocolo"), &f.window);
    boletim->setChecked(true);
    static_cast<QVBoxLayout *>(f.window.layout())->insertWidget(0, protocolo);
    static_cast<QVBoxLayout *>(f.window.layout())->insertWidget(0, boletim);
    QWidget::setTabOrder(boletim, protocolo);
    QWidget::setTabOrder(protocolo, f.first);
    f.show();
    ui::focusFirstField(&f.window);
    EXPECT_EQ(f.window.focusWidget(), f.first);
    QTest::keyClicks(f.window.focusWidget(), QStringLiteral("17"));
    EXPECT_EQ(f.first->text(), QStringLiteral("17"));

    for (QWidget *w : {static_cast<QWidget *>(f.first), static_cast<QWidget *>(f.second),
                       static_cast<QWidget *>(f.box)})
        w->setEnabled(false);
    protocolo->setChecked(true);
    f.ok->setFocus();
    ui::focusFirstField(&f.window);
    EXPECT_EQ(f.window.focusWidget(), protocolo);
}

struct DateCase {
    const char *mask;
    const char *typed;
    const char *shown;
    bool valid;
};

TEST(DateField, AClickIntoAnEmptyFieldTypesFromItsStart)
{
    const DateCase cases[] = {
        {"99/99/99;_", "010326", "01/03/26", true},
        {"!99/99/00;1;_", "010326", "01/03/26", true},
        {"99/99/9999;_", "01032026", "01/03/2026", true},
        {"!99/99/9999;1;_", "29022028", "29/02/2028", true},
        {"99/99/9999", "31022026", "31/02/2026", false},
        {"99/99/99;_", "0103", "01/03/", false},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " <- " + c.typed);
        QWidget window;
        auto *edit = ui::makeDateField(new QLineEdit(&window), QString::fromLatin1(c.mask));
        edit->setMinimumWidth(160);
        (new QVBoxLayout(&window))->addWidget(edit);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_TRUE(ui::isEmptyDate(edit));
        // A click well inside the mask, as a user's would be.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 2, edit->height() / 2));
        EXPECT_EQ(edit->cursorPosition(), 0) << c.mask;
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.mask << " " << c.typed;
        EXPECT_EQ(ui::isValidDate(edit), c.valid) << c.mask << " " << c.typed;
        // Once typed in, a click goes where it falls.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
        EXPECT_GT(edit->cursorPosition(), 0) << c.mask;
    }
    QLineEdit edit;
    ui::makeDateField(&edit, QStringLiteral("99/99/99;_"));
    edit.setText(QStringLiteral("05/11/26"));
    EXPECT_EQ(ui::typedDate(&edit), QDate(2026, 11, 5));
}

// A screen that empties its date field after a save and gives it the focus
// itself (not by Tab, not by a click) leaves the cursor at the mask's end.
TEST(DateField, AFieldEmptiedByItsScreenTypesFromItsStart)
{
    QWidget window;
    auto *edit = ui::makeDateField(new QLineEdit(&window), QStringLiteral("99/99/9999;_"));
    auto *other = new QLineEdit(&window);
    auto *l = new QVBoxLayout(&window);
    l->addWidget(edit);
    l->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "limpa" : "preenchida");
        edit->setText(QStringLiteral("05/11/2026"));
        other->setFocus();
        if (clear)
            edit->clear();
        else
            edit->setText(QString());
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("01032026"));
        EXPECT_EQ(edit->text(), QStringLiteral("01/03/2026")) << (clear ? "clear" : "setText");
    }
    // Typed in, a digit goes where the cursor is.
    edit->setCursorPosition(3);
    QTest::keyClicks(edit, QStringLiteral("04"));
    EXPECT_EQ(edit->text(), QStringLiteral("01/04/2026"));
}

TEST(DateField, AClickIntoAPickerLetsTheTypedDigitsReplaceTheDate)
{
    // Where the click falls: on the day, inside the month, on the year.
    struct Case {
        double at; // fraction of the shown date's width
        const char *typed;
        QDate date;
    };
    const Case cases[] = {
        {0.1, "01022025", QDate(2025, 2, 1)},
        {0.45, "03", QDate(2026, 3, 13)},
        {0.85, "2024", QDate(2024, 12, 13)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QWidget window;
        auto *picker = new QDateEdit(QDate(2026, 12, 13), &window);
        picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        picker->setCalendarPopup(true);
        picker->setMinimumWidth(200);
        (new QVBoxLayout(&window))->addWidget(picker);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QLineEdit *edit = picker->findChild<QLineEdit *>();
        const QFontMetrics fm(edit->font());
        const int textWidth = fm.horizontalAdvance(QStringLiteral("13/12/2026"));
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2 + int(c.at * textWidth), edit->height() / 2));
        QApplication::processEvents();
        QTest::keyClicks(picker, QString::fromLatin1(c.typed));
        EXPECT_EQ(picker->date(), c.date) << c.typed;
    }
}

// One rule for a two-digit year in every date field and picker: the
// century that keeps the year within fifty years of today. A field of four
// year digits writes the year out; a picker takes it instead of putting its
// old date back without a word.
TEST(DateRule, ATwoDigitYearReadsAlikeInEveryFieldAndPicker)
{
    struct YearCase {
        int typed;
        QDate today;
        int year;
    };
    const YearCase years[] = {
        {27, QDate(2026, 6, 1), 2027}, {26, QDate(2026, 6, 1), 2026}, {99, QDate(2026, 6, 1), 1999},
        {75, QDate(2026, 6, 1), 2075}, {76, QDate(2026, 6, 1), 1976}, {0, QDate(2026, 6, 1), 2000},
        {49, QDate(2000, 1, 1), 2049}, {50, QDate(2000, 1, 1), 1950},
    };
    for (const YearCase &c : years) {
        SCOPED_TRACE(std::to_string(c.typed) + " em " + c.today.toString("dd/MM/yyyy").toStdString());
        EXPECT_EQ(sys::fullYear(c.typed, c.today), c.year) << c.typed << " in " << c.today.year();
    }

    // What is typed in each kind of field, and the date it holds once left.
    struct FieldCase {
        const char *mask; // empty: a picker "dd/MM/yyyy"
        const char *typed;
        const char *shown;
        QDate date;
    };
    const FieldCase fields[] = {
        {"99/99/9999;_", "121226", "12/12/2026", QDate(2026, 12, 12)},
        {"!99/99/9999;1;_", "311227", "31/12/2027", QDate(2027, 12, 31)},
        {"99/99/9999;_", "01031999", "01/03/1999", QDate(1999, 3, 1)},
        {"!99/99/00;1;_", "121226", "12/12/26", QDate(2026, 12, 12)},
        {"99/99/99;_", "010399", "01/03/99", QDate(1999, 3, 1)},
        {"99/99/9999;_", "310226", "31/02/26", QDate()},
        {"", "311227", "31/12/2027", QDate(2027, 12, 31)},
        {"", "311299", "31/12/1999", QDate(1999, 12, 31)},
        {"", "31122026", "31/12/2026", QDate(2026, 12, 31)},
    };
    for (const FieldCase &c : fields) {
        SCOPED_TRACE(std::string(c.mask) + " <- " + c.typed);
        QWidget window;
        auto *l = new QVBoxLayout(&window);
        QLineEdit *edit = nullptr;
        QDateEdit *picker = nullptr;
        if (*c.mask) {
            edit = ui::makeDateField(new QLineEdit(&window), QString::fromLatin1(c.mask));
            l->addWidget(edit);
        } else {
            picker = new QDateEdit(QDate(2020, 5, 5), &window);
            picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            l->addWidget(picker);
        }
        auto *next = new QLineEdit(&window);
        l->addWidget(next);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget *field = edit ? static_cast<QWidget *>(edit) : picker;
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        next->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const std::string what = std::string(*c.mask ? c.mask : "picker") + " " + c.typed;
        if (edit) {
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << what;
            EXPECT_EQ(ui::typedDate(edit), c.date) << what;
        } else {
            EXPECT_EQ(picker->text(), QString::fromLatin1(c.shown)) << what;
            EXPECT_EQ(picker->date(), c.date) << what;
        }
    }
}

// A picker is typed over whole however it is entered: Shift+Tab from the
// next field, or Ctrl+A inside it, selects its day, so that a full date
// typed then is the picker's new date.
TEST(DateRule, ShiftTabAndCtrlAIntoAPickerTypeAWholeDate)
{
    QWidget window;
    auto *picker = new QDateEdit(QDate(2026, 12, 13), &window);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto *next = new QLineEdit(&window);
    auto *l = new QVBoxLayout(&window);
    l->addWidget(picker);
    l->addWidget(next);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    next->setFocus();
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), picker);
    QTest::keyClicks(picker, QStringLiteral("01022025"));
    EXPECT_EQ(picker->date(), QDate(2025, 2, 1));

    QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(picker, QStringLiteral("15082024"));
    EXPECT_EQ(picker->date(), QDate(2024, 8, 15));
}

TEST(DataActionList, ALeaveGuardStopsTheMovesAndAFootButtonFollowsItsAction)
{
    QDialog dialog;
    ui::DataActionList acts(&dialog);
    ui::DataSetView view{ui::DataState::Browse, 3, 1};
    acts.setStateSource([&] { return view; });
    int ran = 0;
    for (const auto id : ui::DataActionList::all())
        acts.on(id, [&] { ++ran; });
    auto *gravar = new QPushButton(QStringLiteral("Gravar"), &dialog);
    acts.bindButton(ui::DataActionList::Gravar, gravar);
    EXPECT_FALSE(gravar->isEnabled());

    bool allow = false;
    int asked = 0;
    acts.setLeaveGuard([&] {
        ++asked;
        return allow;
    });
    for (const auto id : {ui::DataActionList::Alterar, ui::DataActionList::Novo, ui::DataActionList::Proximo}) {
        SCOPED_TRACE(int(id));
        EXPECT_TRUE(acts.trigger(id));
        EXPECT_EQ(ran, 0);
    }
    EXPECT_EQ(asked, 3);
    allow = true;
    EXPECT_TRUE(acts.runKey(QKeySequence(Qt::CTRL | Qt::Key_A)));
    EXPECT_EQ(ran, 1);

    view.state = ui::DataState::Insert;
    acts.refresh();
    EXPECT_TRUE(gravar->isEnabled());
    asked = 0;
    gravar->click();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(asked, 0); // saving leaves nothing
}

} // namespace

TEST(EnterRule, EscOnAScreenAsksItsCloseQuestion)
{
    formtest::GuardedScreen screen;
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    screen.field->setFocus();
    QTest::keyClick(screen.field, Qt::Key_Escape);
    EXPECT_EQ(screen.asked, 1);
    EXPECT_TRUE(screen.isVisible()); // the user kept the record
    screen.leave = true;
    QTest::keyClick(screen.field, Qt::Key_Escape);
    EXPECT_EQ(screen.asked, 2);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(screen.result(), QDialog::Rejected);

    // A screen that keeps its Esc gets it untouched.
    formtest::GuardedScreen own;
    own.setProperty(ui::kKeepsEscape, true);
    own.show();
    own.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&own));
    QTest::keyClick(own.field, Qt::Key_Escape);
    EXPECT_EQ(own.asked, 0);
}

// A screen of the program whose first control is a page tab and which
// chooses no control itself opens on its first field; one that chooses keeps
// its choice.
TEST(EnterRule, AScreenThatChoosesNoControlOpensOnItsFirstField)
{
    for (const bool chooses : {false, true}) {
        SCOPED_TRACE(chooses ? "escolhe" : "cancela");
        formtest::GuardedScreen screen;
        auto *pages = new QTabWidget(&screen);
        auto *page = new QWidget(pages);
        pages->addTab(page, QStringLiteral("Pesquisa"));
        auto *codigo = new QLineEdit(page);
        auto *nome = new QLineEdit(page);
        auto *l = new QVBoxLayout(page);
        l->addWidget(codigo);
        l->addWidget(nome);
        screen.layout()->addWidget(pages);
        QWidget::setTabOrder(screen.field, pages);
        screen.field->setReadOnly(true);
        if (chooses)
            nome->setFocus();
        screen.show();
        screen.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
        EXPECT_EQ(QApplication::focusWidget(), chooses ? nome : codigo) << chooses;
        screen.leave = true;
    }
    // A register in browse, its fields closed until "Novo": it opens on
    // its grid, not on its page tab.
    formtest::GuardedScreen screen;
    auto *pages = new QTabWidget(&screen);
    auto *page = new QWidget(pages);
    pages->addTab(page, QStringLiteral("Registro de coleiras (SES)"));
    auto *lote = new QLineEdit(page);
    lote->setEnabled(false);
    auto *grade = new QTableWidget(2, 2, page);
    auto *l = new QVBoxLayout(page);
    l->addWidget(lote);
    l->addWidget(grade);
    screen.layout()->addWidget(pages);
    screen.field->setEnabled(false);
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    EXPECT_EQ(QApplication::focusWidget(), grade);
    screen.leave = true;
}

#include "EnterAndDateTest.moc"
