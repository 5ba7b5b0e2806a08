/*
 * Tests the lookup edit, which searches a table by typed text, fills itself and a code field from
 * the row found, and opens a search window when several rows match. The first tests look at the
 * statement it builds; the rest run it on the fixture's database with a modal handler playing the
 * user in the window. LookupForm joins the edit with its code field and records its events in
 * order. Later tests cover paging, comparison without accents and statements supplied by a
 * handler.
 */
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/LookupEdit.h"
#include "platform/ui/ConversionError.h"
#include "shell/ShellHooks.h"
#include "tests/shell_login/Fixture.h"
#include "tests/support/Leave.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace murva;
using shell::TDBLookUpEdit;

namespace {

// A form with a staff-name lookup and its code field.
struct LookupForm {
    QWidget form;
    // Both controls are children of form and are deleted with it.
    QLineEdit *code;
    TDBLookUpEdit *edit;
    // Names of the events in the order they fired, with the calling method where the event passes
    // it.
    QStringList events;

    // A different returnField lets a test search by a text key instead of the numeric code.
    explicit LookupForm(const QString &connection, const QString &returnField = "cdauxsan")
    {
        auto *lay = new QVBoxLayout(&form);
        code = new QLineEdit(&form);
        // The edit finds its code field by this object name, given to it as EditName below; the
        // two must agree.
        code->setObjectName("edtCdauxsan");
        edit = new TDBLookUpEdit(&form);
        edit->setObjectName("dleNmauxsan");
        lay->addWidget(edit);
        lay->addWidget(code);
        edit->setDataBaseName(connection);
        edit->setTableName("dbo.qe701006");
        edit->setLookUpField("nmauxsan");
        edit->setListFields({"nmauxsan", returnField});
        edit->setReturnField(returnField);
        edit->setSortField("nmauxsan");
        edit->EditName = "edtCdauxsan";
        // The handlers hold this; the QWidget member makes the struct impossible to copy, so the
        // pointer stays right for its whole life.
        edit->OnStart = [this](TDBLookUpEdit *, const QString &m, bool &) { events << "OnStart:" + m; };
        edit->OnSendQuery = [this](TDBLookUpEdit *, const QString &m, shell::LookupStatement &, QString &,
                                   QVariantMap &) {
            events << "OnSendQuery:" + m;
        };
        edit->AfterOpen = [this](shell::LookupQuery &) { events << "AfterOpen"; };
        edit->OnSelect = [this](TDBLookUpEdit *, const QString &m, QString &, QString &) { events << "OnSelect:" + m; };
        edit->OnEndQuery = [this](TDBLookUpEdit *, shell::LookupQuery &) { events << "OnEndQuery"; };
        edit->OnNotFound = [this](TDBLookUpEdit *) { events << "OnNotFound"; };
    }
};

class LookupEdit : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        addUser(10, 0, "JOAO DA SILVA", "X");
        addUser(11, 0, "JOANA PRADO", "X");
        addUser(12, 0, "MARIA O'HARA", "X");
        addUser(13, 1000, "PEDRO ALVES", "X");
        // Gives the four users a text key, "P10" to "P13". Users added later in a test do not get
        // one.
        db::execute(db(), "UPDATE qe701006 SET Apelido = 'P' || cdauxsan");
    }
    QString conn() { return m_db->connectionName(); }
};

} // namespace

TEST(LookupEditSql, BuildsTheStatementOfEachSetUp)
{
    using Compare = shell::LookupStatement::Compare;
    // An empty ret or sort means that its setter is not called at all.
    struct Case {
        const char *table;
        QStringList list;
        const char *lookup, *ret, *sort;
        const char *select;
        QStringList order;
    };
    // The "dbo." prefix is dropped in either case of letters, but only with its dot, so "dboxqe"
    // stays whole. With the column aliased as Nome, the order is "1", the place of nmauxsan in the
    // list.
    const Case cases[] = {
        // The login's own set-up.
        {"dbo.qe701006", {"nmauxsan", "cdauxsan"}, "nmauxsan", "cdauxsan", "nmauxsan",
         "Select nmauxsan, cdauxsan from qe701006", {"nmauxsan"}},
        // An alias after the column name counts as the column; the rows are
        // ordered by its place, the name it has in the result being another.
        {"DBO.qe701006", {"nmauxsan Nome", "cdauxsan Codigo"}, "nmauxsan", "cdauxsan", "nmauxsan",
         "Select nmauxsan Nome, cdauxsan Codigo from qe701006", {"1"}},
        // A name beginning "dbox" keeps its first four characters; no sort, no order.
        {"dboxqe", {"nome"}, "nome", "", "", "Select nome from dboxqe", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        TDBLookUpEdit e;
        e.setTableName(c.table);
        e.setListFields(c.list);
        e.setLookUpField(c.lookup);
        if (*c.ret)
            e.setReturnField(c.ret);
        if (*c.sort)
            e.setSortField(c.sort);
        const shell::LookupStatement s = e.lookUpSql();
        EXPECT_EQ(s.select, QString(c.select));
        EXPECT_EQ(s.searched, QString(c.lookup));
        EXPECT_EQ(s.compare, Compare::Name);
        EXPECT_TRUE(s.conditions.isEmpty());
        EXPECT_EQ(s.order, c.order);
        // A limit of 0 sets no bound of its own.
        EXPECT_EQ(s.limit, 0);
        EXPECT_EQ(e.LookUpWindowCaption, QString(c.lookup));
    }

    // Return and sort columns missing from the list (replaced after set-up)
    // are added to the statement only.
    TDBLookUpEdit e;
    e.setTableName("dbo.qe701030");
    e.setLookUpField("dsideaab");
    e.setReturnField("nrideaab");
    e.setSortField("nridedis");
    // Set last on purpose: the new list lacks nrideaab and nridedis, which the statement must then
    // add by itself.
    e.setListFields({"dsideaab"});
    EXPECT_EQ(e.lookUpSql().select, "Select dsideaab, nrideaab, nridedis from qe701030");
    EXPECT_EQ(e.lookUpSql().order, QStringList{"nridedis"});
    // The search by code selects the listed column alone, compares as a code and asks for no
    // order.
    const shell::LookupStatement byCode = e.returnFieldSql();
    EXPECT_EQ(byCode.select, "Select dsideaab from qe701030");
    EXPECT_EQ(byCode.searched, "nrideaab");
    EXPECT_EQ(byCode.compare, Compare::Code);
    EXPECT_TRUE(byCode.order.isEmpty());
}

TEST(LookupEditSql, PlacesTheWildcardByFilterOption)
{
    struct Case {
        TDBLookUpEdit::TFilterOption option;
        const char *typed, *value;
    };
    // With nothing typed, "contains" gives a single "%" and not two.
    const Case cases[] = {
        {TDBLookUpEdit::foBeginWith, "JO", "JO%"}, {TDBLookUpEdit::foEndWith, "JO", "%JO"},
        {TDBLookUpEdit::foBetween, "JO", "%JO%"},  {TDBLookUpEdit::foBetween, "", "%"},
        {TDBLookUpEdit::foBeginWith, "", "%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.option)) + " " + c.typed);
        TDBLookUpEdit e;
        e.FilterOption = c.option;
        EXPECT_EQ(e.searchValue(c.typed), QString(c.value));
    }
}

TEST_F(LookupEdit, OneMatchFillsBothControlsWithoutAWindow)
{
    LookupForm f(conn());
    int windows = 0;
    // Counts the windows and leaves each one without a choice, so a window that opened by mistake
    // would show in the count.
    onModal([&](QDialog &) { return ++windows, QDialog::Rejected; });
    // "JOAO" begins one name only, as JOANA parts from it at the fourth letter.
    f.edit->setText("JOAO");
    f.edit->ShowLookUpWindow();
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(f.edit->text(), "JOAO DA SILVA");
    EXPECT_EQ(f.code->text(), "10");
    // The full sequence is compared, so an event that is missing, doubled or out of place fails.
    EXPECT_EQ(f.events, (QStringList{"OnStart:DoLookUp", "OnSendQuery:DoLookUp", "AfterOpen", "OnSelect:DoLookUp",
                                     "OnEndQuery"}));
}

TEST_F(LookupEdit, NoMatchRunsOnNotFoundAndKeepsTheText)
{
    LookupForm f(conn());
    int windows = 0;
    onModal([&](QDialog &) { return ++windows, QDialog::Rejected; });
    // A code that belongs to nobody, to show that a search without a match does not clear the
    // field.
    f.code->setText("77");
    f.edit->setText("ZEFERINO");
    f.edit->ShowLookUpWindow();
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(f.edit->text(), "ZEFERINO");
    EXPECT_EQ(f.code->text(), "77");
    EXPECT_TRUE(f.events.contains("OnNotFound"));
    EXPECT_FALSE(f.events.contains("OnSelect:DoLookUp"));
}

TEST_F(LookupEdit, SeveralMatchesAreOfferedInTheWindowSortedAndTheChosenOneTaken)
{
    LookupForm f(conn());
    QStringList offered;
    onModal([&](QDialog &d) {
        auto &w = dynamic_cast<shell::TfrmSearch &>(d);
        auto *model = w.dbgrList->model();
        for (int r = 0; r < model->rowCount(); ++r)
            offered << model->index(r, 0).data().toString();
        // The second row is chosen, since the first could also be the result of taking whatever
        // comes first.
        w.dbgrList->setCurrentIndex(model->index(1, 0));
        w.btnOk->click();
        return w.result();
    });
    f.edit->setText("JO");
    f.edit->ShowLookUpWindow();
    // Code 11 comes before code 10: the order is by name, N before O, not by key.
    EXPECT_EQ(offered, (QStringList{"JOANA PRADO", "JOAO DA SILVA"}));
    EXPECT_EQ(f.edit->text(), "JOAO DA SILVA");
    EXPECT_EQ(f.code->text(), "10");
    // Once a row is taken the query is closed, so its rows can no longer be read from the edit.
    EXPECT_FALSE(f.edit->lookUpQuery().isOpen());

    // Leaving the window without a row keeps both controls and reports it.
    bool aborted = false;
    f.edit->OnAbort = [&](TDBLookUpEdit *) { aborted = true; };
    onModal([](QDialog &d) { return dynamic_cast<shell::TfrmSearch &>(d).btnCancel->click(), d.result(); });
    f.edit->setText("JO");
    f.edit->ShowLookUpWindow();
    EXPECT_TRUE(aborted);
    EXPECT_EQ(f.edit->text(), "JO");
    // Still the 10 of the earlier choice, now beside the text "JO": an abandoned search does not
    // bring the two controls back into step.
    EXPECT_EQ(f.code->text(), "10");
}

TEST_F(LookupEdit, TypedTextIsBoundNeverPartOfTheStatement)
{
    LookupForm f(conn());
    onModal([](QDialog &) { return QDialog::Rejected; });
    // The apostrophe would end a literal early if the text were written into the statement.
    f.edit->DoLookUp("MARIA O'H");
    EXPECT_EQ(f.edit->text(), "MARIA O'HARA");
    EXPECT_FALSE(f.edit->lookUpQuery().sql().contains("MARIA"));
    EXPECT_TRUE(dialogs->shown().isEmpty());
    // As the beginning of a name this matches nobody; as part of the statement it would be a
    // condition true for every row.
    f.edit->DoLookUp("x' or '1'='1");
    EXPECT_FALSE(f.edit->found());
}

TEST_F(LookupEdit, SendQueryHandlerHandsBackItsConditionsAsNamedValues)
{
    LookupForm f(conn());
    f.edit->OnSendQuery = [](TDBLookUpEdit *, const QString &, shell::LookupStatement &s, QString &,
                             QVariantMap &binds) {
        // Emptying the statement also drops the default order, so the handler has to give each
        // part it wants.
        s = {};
        s.select = "select nmauxsan, cdauxsan from qe701006";
        s.conditions = {"nridedis = :pNridedis"};
        s.searched = "nmauxsan";
        // The value travels under the same name, colon included, that the condition uses.
        binds.insert(":pNridedis", 1000);
    };
    // An empty text matches every name, so the handler's condition alone narrows the rows to the
    // one of district 1000. Being a single match, it is taken without a window.
    f.edit->DoLookUp("");
    EXPECT_EQ(f.edit->text(), "PEDRO ALVES");
    EXPECT_EQ(f.code->text(), "13");
}

TEST_F(LookupEdit, SearchByReturnFieldWithANumberKey)
{
    LookupForm f(conn());
    // tag() is 2 for the numeric key cdauxsan and 1 for the text key of the next test.
    EXPECT_EQ(f.edit->tag(), 2);
    // A handler that rewrites the name does not change what the edit shows.
    f.edit->OnSelect = [&](TDBLookUpEdit *, const QString &m, QString &lookup, QString &) {
        f.events << "OnSelect:" + m;
        lookup = "OUTRO";
    };
    f.code->setText("11");
    EXPECT_TRUE(f.edit->SearchByReturnField());
    EXPECT_EQ(f.edit->text(), "JOANA PRADO");
    EXPECT_FALSE(f.edit->lookUpQuery().isOpen());
    EXPECT_EQ(f.events, (QStringList{"OnStart:SearchByReturnField", "OnSendQuery:SearchByReturnField", "AfterOpen",
                                     "OnSelect:SearchByReturnField", "OnEndQuery"}));

    f.events.clear();
    f.code->setText("99");
    EXPECT_FALSE(f.edit->SearchByReturnField());
    // Unlike a search by name, which keeps the typed text, a code that is not found empties the
    // edit.
    EXPECT_EQ(f.edit->text(), "");
    EXPECT_TRUE(f.events.contains("OnNotFound"));

    // A code of blanks only: nothing but OnStart.
    f.events.clear();
    // A known text, so that a search that wrongly cleared the edit would be seen here and in the
    // conversion case below.
    f.edit->setText("KEEP");
    f.code->setText("   ");
    EXPECT_FALSE(f.edit->SearchByReturnField());
    EXPECT_EQ(f.events, QStringList{"OnStart:SearchByReturnField"});
    EXPECT_EQ(f.edit->text(), "KEEP");

    // A code that is no number fails in its conversion before any query:
    // the error goes to the caller, the edit left as it was.
    f.events.clear();
    f.code->setText("1A");
    try {
        f.edit->SearchByReturnField();
        // Reached only if nothing was thrown, which must fail the test instead of passing in
        // silence.
        ADD_FAILURE() << "the conversion error reaches the caller";
    } catch (const ui::ConversionError &e) {
        EXPECT_EQ(e.message(), "'1A' não é um valor numérico válido.");
    }
    EXPECT_EQ(f.events, QStringList{"OnStart:SearchByReturnField"});
    EXPECT_EQ(f.edit->text(), "KEEP");
    EXPECT_TRUE(dialogs->shown().isEmpty()) << "the caller shows it";
}

TEST_F(LookupEdit, SearchByReturnFieldWithATextKey)
{
    LookupForm f(conn(), "Apelido");
    EXPECT_EQ(f.edit->tag(), 1);
    // "P12" could not be turned into a number; with a text key it is compared as it is.
    f.code->setText("P12");
    EXPECT_TRUE(f.edit->SearchByReturnField());
    EXPECT_EQ(f.edit->text(), "MARIA O'HARA");
}

TEST_F(LookupEdit, AFailingQueryGoesToOnErrorAndLeavesTheControls)
{
    LookupForm f(conn());
    // The unknown column lets the statement be built but makes the database refuse it.
    f.edit->setListFields({"nmauxsan", "cdauxsan", "coluna_que_nao_existe"});
    QString error;
    f.edit->OnError = [&](TDBLookUpEdit *, const QString &m) { error = m; };
    f.edit->setText("JOAO");
    f.code->setText("5");
    f.edit->DoLookUp("JOAO");
    EXPECT_FALSE(error.isEmpty());
    // The one user who would have matched, code 10, must not be half filled in.
    EXPECT_EQ(f.edit->text(), "JOAO");
    EXPECT_EQ(f.code->text(), "5");
    // Without a handler, an error box with a Cancel button.
    f.edit->OnError = nullptr;
    f.edit->DoLookUp("JOAO");
    // Exactly one box: the first failure went to the handler and showed none.
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().first().buttons, ui::Buttons(ui::Cancel));
}

TEST_F(LookupEdit, TheKeysRunTheSearch)
{
    LookupForm f(conn());
    int windows = 0;
    onModal([&](QDialog &d) {
        ++windows;
        auto &w = dynamic_cast<shell::TfrmSearch &>(d);
        // Enter in the grid takes the current row, so one has to be made current first.
        w.dbgrList->setCurrentIndex(w.dbgrList->model()->index(0, 0));
        QTest::keyClick(w.dbgrList, Qt::Key_Return);
        return w.result();
    });
    // Esc with no window up does nothing.
    f.edit->setText("JO");
    QTest::keyClick(f.edit, Qt::Key_Escape);
    EXPECT_EQ(windows, 0);
    // An Esc without a window must not count as leaving a search.
    EXPECT_FALSE(f.edit->aborted());
    // Enter: two rows, the window; Enter in its grid takes the row.
    QTest::keyClick(f.edit, Qt::Key_Return);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(f.edit->text(), "JOANA PRADO");
    EXPECT_EQ(f.code->text(), "11");
    // Enter with one match fills at once.
    f.edit->setText("MARIA");
    QTest::keyClick(f.edit, Qt::Key_Return);
    // The count is still 1 from the search before, so the single match opened no second window.
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(f.code->text(), "12");
}

TEST_F(LookupEdit, TheWindowOpensWithTheTypedTextAndFollowsEachNewSearch)
{
    // With MARIA O'HARA these make three names beginning "MARI", enough to choose the third.
    addUser(14, 0, "MARIANA COSTA", "X");
    addUser(15, 0, "MARIO NUNES", "X");
    for (const auto how : {"enter", "change"}) {
        SCOPED_TRACE(how);
        // A new form for each way of searching, so that the mode and the text of the first round
        // do not reach the second.
        LookupForm f(conn());
        const bool onChange = QString(how) == "change";
        if (onChange)
            f.edit->Mode = TDBLookUpEdit::mdSearchOnChange;
        QString opening;
        QStringList before, after;
        onModal([&](QDialog &d) {
            auto &w = dynamic_cast<shell::TfrmSearch &>(d);
            // Read before anything is typed, as the window's edit should start with the text of
            // the form's edit.
            opening = w.edLookUp->text();
            const auto names = [&] {
                QStringList out;
                for (int r = 0; r < w.dbgrList->model()->rowCount(); ++r)
                    out << w.dbgrList->model()->index(r, 0).data().toString();
                return out;
            };
            before = names();
            // The user narrows the search in the window's own edit.
            w.edLookUp->setFocus();
            w.edLookUp->clear();
            // In the change mode the typing itself runs the search; otherwise the list stays as it
            // was until Enter is pressed.
            QTest::keyClicks(w.edLookUp, "MARI");
            if (!onChange)
                QTest::keyClick(w.edLookUp, Qt::Key_Return);
            after = names();
            // Row 2 exists only in the new list of three, since the first search offered two rows.
            w.dbgrList->setCurrentIndex(w.dbgrList->model()->index(2, 0));
            w.btnOk->click();
            return w.result();
        });
        f.edit->setText("JO");
        f.edit->ShowLookUpWindow();
        EXPECT_EQ(opening, "JO");
        EXPECT_EQ(before, (QStringList{"JOANA PRADO", "JOAO DA SILVA"}));
        EXPECT_EQ(after, (QStringList{"MARIA O'HARA", "MARIANA COSTA", "MARIO NUNES"}));
        EXPECT_EQ(f.edit->text(), "MARIO NUNES");
        EXPECT_EQ(f.code->text(), "15");
    }
}

// In the search-on-exit mode, leaving the window's edit searches its text,
// whether the user typed it or not.
TEST_F(LookupEdit, LeavingTheWindowsEditSearchesInTheExitMode)
{
    addUser(14, 0, "MARIANA COSTA", "X");
    LookupForm f(conn());
    f.edit->Mode = TDBLookUpEdit::mdSearchOnExit;
    QStringList after;
    onModal([&](QDialog &d) {
        auto &w = dynamic_cast<shell::TfrmSearch &>(d);
        w.show();
        // setText does not count as typing, so the edit cannot rely on Qt's textEdited signal to
        // know that there is something to search.
        w.edLookUp->setText("MARI");
        test::leaveField(w.edLookUp);
        for (int r = 0; r < w.dbgrList->model()->rowCount(); ++r)
            after << w.dbgrList->model()->index(r, 0).data().toString();
        w.hide();
        return int(QDialog::Rejected);
    });
    f.edit->setText("JO");
    f.edit->ShowLookUpWindow();
    // The first search for "JO" offered other names, so these two can only come from leaving the
    // edit.
    EXPECT_EQ(after, (QStringList{"MARIA O'HARA", "MARIANA COSTA"}));
}

TEST_F(LookupEdit, OkOverAnEmptyListTakesNoRow)
{
    LookupForm f(conn());
    f.code->setText("5");
    onModal([&](QDialog &d) {
        auto &w = dynamic_cast<shell::TfrmSearch &>(d);
        // The window opens with two rows; this search empties it, leaving OK without a row to
        // take.
        w.edLookUp->setText("ZZZ");
        QTest::keyClick(w.edLookUp, Qt::Key_Return);
        EXPECT_EQ(w.dbgrList->model()->rowCount(), 0);
        w.btnOk->click();
        return w.result();
    });
    f.edit->setText("JO");
    f.edit->ShowLookUpWindow();
    // OK without a row ends like Cancel: the search counts as aborted and both controls keep what
    // they had.
    EXPECT_TRUE(f.edit->aborted());
    EXPECT_EQ(f.edit->text(), "JO");
    EXPECT_EQ(f.code->text(), "5");
}

// "Begins with" and "contains" compare the name without regard to case or
// accents, as the central database does, on both engines; a typed wildcard
// keeps its meaning.
TEST_F(LookupEdit, TheNameIsComparedWithoutCaseOrAccents)
{
    addUser(20, 0, "JOSÉ ÁLVARES", "X");
    addUser(21, 0, "josefa lima", "X");
    addUser(22, 0, "MARIA JOSE", "X");
    addUser(23, 0, "ÉRICA JOSÉ", "X");
    struct Case {
        TDBLookUpEdit::TFilterOption option;
        const char *typed;
        QStringList names;
    };
    // Typed text and names lose case and accents before they are compared. "J_SE" takes one
    // character for "_", while "JO%VA" becomes "JO%VA%": it finds JOAO DA SILVA through "SILVA"
    // and JOSÉ ÁLVARES through "ÁLVARES", but not josefa lima, which has no "VA".
    const Case cases[] = {
        {TDBLookUpEdit::foBeginWith, "jose", {"JOSÉ ÁLVARES", "josefa lima"}},
        {TDBLookUpEdit::foBeginWith, "JOSÉ", {"JOSÉ ÁLVARES", "josefa lima"}},
        {TDBLookUpEdit::foBeginWith, "joão", {"JOAO DA SILVA"}},
        {TDBLookUpEdit::foBeginWith, "erica j", {"ÉRICA JOSÉ"}},
        {TDBLookUpEdit::foBeginWith, "J_SE", {"JOSÉ ÁLVARES", "josefa lima"}},
        {TDBLookUpEdit::foBeginWith, "JO%VA", {"JOAO DA SILVA", "JOSÉ ÁLVARES"}},
        {TDBLookUpEdit::foBeginWith, "JOSEZ", {}},
        {TDBLookUpEdit::foBetween, "jose", {"ÉRICA JOSÉ", "JOSÉ ÁLVARES", "josefa lima", "MARIA JOSE"}},
        {TDBLookUpEdit::foEndWith, "JOSÉ", {"ÉRICA JOSÉ", "MARIA JOSE"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        LookupForm f(conn());
        f.edit->FilterOption = c.option;
        // A single match would otherwise be taken at once; this way the rows can be read from the
        // query below.
        f.edit->AlwaysShowWindow = true;
        f.edit->DoLookUp(QString::fromUtf8(c.typed));
        QStringList names;
        auto &q = f.edit->lookUpQuery();
        // Stepping past the last row is what makes eof() true and ends the loop.
        for (q.first(); !q.eof(); q.setRow(q.row() + 1))
            names << q.text("nmauxsan");
        // Sorted by the name's own order, which the engines share for these.
        QStringList expected = c.names;
        // Both lists are sorted the same way here, so this test compares which names are found,
        // not their order.
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        EXPECT_EQ(f.edit->found(), !c.names.isEmpty());
    }
}

// The list holds a page of rows and reads more as its grid scrolls down, in
// the name's order, each row once even where names repeat. The names differ
// in case, so that their order is not the order of the folded names the
// search finds them by.
TEST_F(LookupEdit, TheListIsReadAPageAtATimeAsTheUserScrolls)
{
    {
        // One transaction around all 250 rows, committed before the search reads them.
        db::Transaction t(db());
        // Three rows in a row share a number and the case alternates: i = 0, 1, 2 give "PAGINA
        // 000", "Pagina 000", "PAGINA 000". The first and third are equal, so only their codes
        // tell them apart. The last row, i = 249, is "Pagina 083".
        for (int i = 0; i < 250; ++i)
            addUser(1000 + i, 0,
                    QStringLiteral("%1 %2").arg(i % 2 ? "Pagina" : "PAGINA").arg(i / 3, 3, 10, QLatin1Char('0')), "X");
        t.commit();
    }
    // The name's order as the database sorts it.
    QStringList ordered;
    {
        // The database's own sorting is the measure, since its rule for upper and lower case need
        // not be that of QString. Codes from 1000 on leave out the fixture's four users.
        db::Query q(db(), "SELECT nmauxsan FROM qe701006 WHERE cdauxsan >= 1000 ORDER BY nmauxsan");
        q.exec();
        while (q.next())
            ordered << q.value(0).toString();
    }
    LookupForm f(conn());
    shell::LookupRows *rows = nullptr;
    QList<int> seen;
    onModal([&](QDialog &d) {
        auto &w = dynamic_cast<shell::TfrmSearch &>(d);
        rows = f.edit->lookUpQuery().model();
        // The grid and the query share one model, so rows fetched through it are the ones the user
        // sees.
        EXPECT_EQ(w.dbgrList->model(), rows);
        seen << rows->rowCount();
        QStringList firstPage;
        for (int r = 0; r < rows->rowCount(); ++r)
            firstPage << rows->index(r, 0).data().toString();
        // The grid reaching the last row it holds, again and again.
        while (rows->canFetchMore()) {
            rows->fetchMore();
            seen << rows->rowCount();
        }
        QStringList names;
        // Names repeat, so rows are told apart by their codes: a row read twice would leave fewer
        // than 250 here.
        QSet<QString> codes;
        for (int r = 0; r < rows->rowCount(); ++r) {
            names << rows->index(r, 0).data().toString();
            codes << rows->index(r, 1).data().toString();
        }
        EXPECT_EQ(names, ordered);
        EXPECT_EQ(codes.size(), 250) << "no row twice, none missing";
        // The first page was the beginning of the order, not some matches sorted.
        EXPECT_EQ(firstPage, ordered.mid(0, firstPage.size()));
        // The last row can be chosen only because every page has been read by now.
        w.dbgrList->setCurrentIndex(rows->index(249, 0));
        w.btnOk->click();
        return w.result();
    });
    f.edit->setText("pagina");
    f.edit->ShowLookUpWindow();
    // The count grows by pages, the second reaching 200, and the last fetch brings only the 50
    // rows left.
    EXPECT_EQ(seen, (QList<int>{shell::LookupRows::kFirstPage, 200, 250}));
    EXPECT_EQ(f.edit->text(), ordered.last());

    // The empty edit lists every name, one page first.
    LookupForm all(conn());
    // 254 names match an empty text, far more than one page, so the list must still have rows to
    // fetch.
    all.edit->AlwaysShowWindow = true;
    all.edit->DoLookUp("");
    EXPECT_EQ(all.edit->lookUpQuery().rowCount(), shell::LookupRows::kFirstPage);
    EXPECT_TRUE(all.edit->lookUpQuery().model()->canFetchMore());
}

// A handler's statement is put together from its parts as it stands on both
// engines: its literals and names are never rewritten, its order names the
// result's columns (also where the page comes from a range gathered apart
// from the order), a bound it sets is read whole, and values it binds but
// does not use are no error.
TEST_F(LookupEdit, AHandlersStatementRunsAsItsPartsSay)
{
    // Only JOANA carries this text, so the first case can leave her out while JOAO stays.
    db::execute(db(), "UPDATE qe701006 SET Apelido = 'nao like isto' WHERE cdauxsan = 11");
    {
        db::Transaction t(db());
        // 130 rows exceed both the handler's bound of 120 and the first page, so the last two
        // cases stop for different reasons.
        for (int i = 0; i < 130; ++i)
            addUser(2000 + i, 1000, QStringLiteral("LISTA %1").arg(i, 3, 10, QLatin1Char('0')), "X");
        t.commit();
    }
    using Fill = std::function<void(shell::LookupStatement &, QVariantMap &)>;
    struct Case {
        const char *what;
        Fill fill;
        const char *typed;
        QStringList names;
        // With -1 the case compares names; otherwise it compares the number of rows held and
        // whether more can be fetched.
        int rows = -1;
        bool more = false;
    };
    const Case cases[] = {
        {"a literal holding the word like stays as written",
         [](shell::LookupStatement &s, QVariantMap &) {
             // coalesce keeps users without a nickname, since in SQL a comparison of NULL with a
             // text is not true.
             s.conditions = {"coalesce(Apelido, '') <> 'nao like isto'"};
         },
         "JO", {"JOAO DA SILVA"}},
        {"the order by a column the result names otherwise",
         [](shell::LookupStatement &s, QVariantMap &) {
             // The new name contains "like" as well, so a statement changed by searching for that
             // word would break here.
             s.select = "select nmauxsan as nome_like, cdauxsan from qe701006";
             s.order = {"nome_like"};
         },
         "jo", {"JOANA PRADO", "JOAO DA SILVA"}},
        {"qualified columns, distinct rows, the order by their names in the result",
         [](shell::LookupStatement &s, QVariantMap &) {
             // The join pairs each user with everyone of the same district. District 0 has three
             // users, so JOAO comes up three times, and distinct brings that back to one row.
             s.select = "select distinct u.nmauxsan as nome, u.nridedis from qe701006 u, qe701006 o";
             s.conditions = {"o.nridedis = u.nridedis"};
             // Both tables have the column, so it must be qualified here, while the order uses the
             // name the result gives it.
             s.searched = "u.nmauxsan";
             s.order = {"nome"};
         },
         "joÃo", {"JOAO DA SILVA"}},
        {"no searched column: the conditions alone, whatever was typed",
         [](shell::LookupStatement &s, QVariantMap &b) {
             // Without a searched column the typed "ZZZ" plays no part, and the conditions alone
             // pick the row.
             s.searched.clear();
             // District 1000 also holds the 130 LISTA users; the bound on the code leaves them
             // out.
             s.conditions = {"nridedis = :pNridedis", "cdauxsan < 100"};
             b.insert(":pNridedis", 1000);
             b.insert(":naoUsado", 5);
         },
         "ZZZ", {"PEDRO ALVES"}},
        {"the handler's own bound: read whole up to it",
         [](shell::LookupStatement &s, QVariantMap &) { s.limit = 120; }, "lista", {}, 120, false},
        {"no bound: a page, more as the grid scrolls",
         [](shell::LookupStatement &, QVariantMap &) {}, "lista", {}, shell::LookupRows::kFirstPage, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LookupForm f(conn());
        // Cases that leave the select alone run with an aliased name column, so their default
        // order goes by place.
        f.edit->setListFields({"nmauxsan Nome", "cdauxsan"});
        f.edit->AlwaysShowWindow = true;
        f.edit->OnSendQuery = [&c](TDBLookUpEdit *, const QString &, shell::LookupStatement &s, QString &,
                                   QVariantMap &binds) { c.fill(s, binds); };
        f.edit->DoLookUp(QString::fromUtf8(c.typed));
        // A statement the database refuses would show a box here, its text being printed with the
        // failure.
        EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
        dialogs->clear();
        auto &q = f.edit->lookUpQuery();
        if (c.rows >= 0) {
            EXPECT_EQ(q.rowCount(), c.rows);
            EXPECT_EQ(q.model()->canFetchMore(), c.more);
            continue;
        }
        QStringList names;
        for (q.first(); !q.eof(); q.setRow(q.row() + 1))
            names << q.model()->value(q.row(), 0).toString();
        EXPECT_EQ(names, c.names);
    }
}

// The default statement orders by the sort column's place where the list
// names it otherwise in the result: a page taken from a range of names on
// the server is ordered outside the range's rows, by what they are called.
TEST_F(LookupEdit, AnAliasedSortColumnOrdersEveryPage)
{
    // A plain beginning, a text with a wildcard of its own, and no text at all, which matches
    // every name. JOANA and JOAO come first in all three.
    for (const char *typed : {"JO", "jo%", ""}) {
        SCOPED_TRACE(typed);
        LookupForm f(conn());
        // Takes away the recorder, so the statement runs just as the edit builds it.
        f.edit->OnSendQuery = nullptr;
        f.edit->setListFields({"nmauxsan Nome", "cdauxsan Codigo"});
        f.edit->AlwaysShowWindow = true;
        f.edit->DoLookUp(typed);
        EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
        dialogs->clear();
        QStringList names;
        auto &q = f.edit->lookUpQuery();
        // The column answers to its alias in the result, no longer to nmauxsan.
        for (q.first(); !q.eof(); q.setRow(q.row() + 1))
            names << q.text("Nome");
        // Only the first two are compared, since the empty text also brings MARIA and PEDRO after
        // them.
        EXPECT_EQ(names.mid(0, 2), (QStringList{"JOANA PRADO", "JOAO DA SILVA"}));
    }
}

// The search window is titled by LookUpWindowCaption, which setting the
// search column makes that column's name, whatever the form's label says.
TEST(LookupEditCaption, TheWindowIsTitledByItsCaptionProperty)
{
    QWidget form;
    auto *f = new QFormLayout(&form);
    auto *e = new TDBLookUpEdit(&form);
    // The row label is there to differ from the caption, so a title taken from the form would be
    // noticed.
    f->addRow("&Agente Sanitário :", e);
    e->setLookUpField("dsideaab");
    EXPECT_EQ(e->LookUpWindowCaption, "dsideaab");
    EXPECT_EQ(e->windowCaption(), "dsideaab");
    // Assigned after setLookUpField, which writes the column's name into the same property; in the
    // other order this caption would be lost.
    e->LookUpWindowCaption = "Pesquisa de agentes";
    EXPECT_EQ(e->windowCaption(), "Pesquisa de agentes");
}
