#pragma once
// The lookup edit: a line edit bound to a table that finds rows by the
// beginning (or any part) of a name, offers them in a search window when more
// than one matches, and writes the chosen row's code into a companion control
// of the same form. SearchByReturnField does the reverse: from the code in the
// companion control to the name.
//
// Table, column and connection names come from the code that sets the
// component up; the typed text only ever reaches the database as a bound
// value.
#include <QDialog>
#include <QLineEdit>
#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class QTableView;
class QPushButton;
class QFrame;

namespace murva::shell {

class TDBLookUpEdit;

// A search's statement in its parts, which the lookup puts together itself:
// the condition on the searched value, the paging and, where a page is taken
// from a range of names on the server, the gathering of the range's rows
// apart from their order. Values reach it only as ":name" markers, bound by
// name: the conditions' own through the handler's binds, the searched value
// through a marker the lookup writes.
struct LookupStatement {
    enum class Compare {
        // The name begins with, ends with or holds the value (a LIKE pattern
        // whose "%" and "_" keep their meaning), without regard to case or
        // accents, as the central database compares names.
        Name,
        // The column equals the value: a code.
        Code,
    };
    // "select <columns> from <tables>": what the rows show and where from.
    QString select;
    // Conditions every row meets besides the search, each whole (joined
    // with AND, each in its own parentheses).
    QStringList conditions;
    // The column (or expression) compared with the searched value; empty:
    // the value is not searched, the conditions alone choose the rows.
    QString searched;
    Compare compare = Compare::Name;
    // The rows' order: columns of the result, each by its name there (an
    // alias where the statement reads the same name from two tables) or its
    // position, counting from 1.
    QStringList order;
    // More than 0: the handler's own bound on the rows, read whole up to it
    // rather than a page at a time.
    int limit = 0;

    // A district's staff (`select` over qe701006, the district bound as
    // `districtMarker`) found by name, in name order, or by code: the search
    // of every agent and supervisor lookup.
    static LookupStatement staffOfDistrict(const QString &select, const QString &districtMarker, bool byCode);
};

// The rows of a search, read a page at a time: the first page when the
// search runs, more each time the grid scrolls to the end of what it holds
// (the statement is run again for twice as many rows, so that every row the
// grid shows comes from one reading of the order).
class LookupRows : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFirstPage = 100;

    // Runs `select` (with its conditions, no order) in the order `order`
    // (result columns), its values bound by name, for its first page;
    // throws db::DbError. `limit` above 0: the rows read whole up to it,
    // never paged. `apart`: the rows are gathered before a page is taken
    // from them, so that the server's planner serves the conditions by an
    // index rather than walk the order's index to the page.
    void open(const QSqlDatabase &db, const QString &select, const QStringList &order, const QVariantMap &binds,
              int limit = 0, bool apart = false);
    // The statement of the rows, in their order, without a page's bound.
    QString statement() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    // The result's columns (names only).
    const QSqlRecord &columns() const { return m_columns; }
    QVariant value(int row, int column) const;

private:
    QList<QVariantList> read(int limit);

    QSqlDatabase m_db;
    QString m_select;
    QString m_orderBy;
    QVariantMap m_binds;
    int m_limit = 0;
    bool m_apart = false;
    bool m_more = false;
    QSqlRecord m_columns;
    QList<QVariantList> m_rows;
    QHash<int, QVariant> m_headers;
};

// The rows of the last search, with a current row, as the screens' handlers
// read them ("the component's query").
class LookupQuery {
public:
    bool isOpen() const { return m_open; }
    // Rows fetched so far (the database hands them over page by page).
    int rowCount() const { return m_model->rowCount(); }
    bool eof() const { return !m_open || m_row >= m_model->rowCount(); }
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }
    void first() { m_row = 0; }
    // Whether the result holds exactly one row (fetches at most a second one).
    bool exactlyOne();
    // A column of the current row, by name (any case); invalid past the end.
    QVariant value(const QString &column) const;
    QString text(const QString &column) const { return value(column).toString(); }
    LookupRows *model() { return m_model.get(); }
    // The statement run, as composed from its parts.
    QString sql() const { return m_model->statement(); }
    void close();

private:
    friend class TDBLookUpEdit;
    // Replaced, never cleared, so that a grid still showing the old rows
    // lets go of them before they are gone.
    std::unique_ptr<LookupRows> m_model = std::make_unique<LookupRows>();
    bool m_open = false;
    int m_row = 0;
};

// The search window (TfrmSearch): a grid of the rows, with an optional edit
// on top and OK / Cancel at the bottom.
class TfrmSearch : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSearch(QWidget *parent = nullptr);

    QTableView *dbgrList;
    QFrame *pnButtons;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    QFrame *pnEdit;
    QLineEdit *edLookUp;

    // Set before every showing by the component that shows the window.
    int showMode = 1;        // 1 modal, 2 not modal
    bool autoSize = false;

    // The row under the grid's cursor (-1 when none is marked).
    int currentRow() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class TDBLookUpEdit : public QLineEdit {
    Q_OBJECT
public:
    enum TFilterOption { foBeginWith, foEndWith, foBetween };
    enum TStyle { stDropDown, stLookUpWindow };
    enum TMode { mdSearchOnEnterKey, mdSearchOnExit, mdSearchOnChange };
    enum TSetLWOptions { lwoShowButtons = 1, lwoShowLookUpEdit = 2, lwoAutoSize = 4 };
    enum TSetGridOptions {
        goTitles = 1,
        goIndicator = 2,
        goColLines = 4,
        goRowLines = 8,
        goRowSelect = 16,
        goAlwaysShowSelection = 32
    };

    explicit TDBLookUpEdit(QWidget *parent = nullptr);
    ~TDBLookUpEdit() override;

    // Properties, as the screens set them up.
    QString About = QStringLiteral("...");
    bool AlwaysShowWindow = false;
    QString dataBaseName() const { return m_dataBaseName; }
    void setDataBaseName(const QString &name);
    QString tableName() const { return m_tableName; }
    void setTableName(const QString &table);
    QString lookUpField() const { return m_lookUpField; }
    void setLookUpField(const QString &field);
    QStringList &listFields() { return m_listFields; }
    void setListFields(const QStringList &lines) { m_listFields = lines; }
    QString returnField() const { return m_returnField; }
    void setReturnField(const QString &field);
    QString sortField() const { return m_sortField; }
    void setSortField(const QString &field);
    QString EditName;
    TFilterOption FilterOption = foBeginWith;
    TStyle Style = stLookUpWindow;
    TMode Mode = mdSearchOnEnterKey;
    int LookUpWindowOptions = lwoShowButtons | lwoShowLookUpEdit;
    int GridOptions = goRowSelect;
    int LookUpWindowHeight = 105;
    int LookUpWindowWidth = 400;
    QString LookUpWindowCaption;
    // The search window's title: LookUpWindowCaption.
    QString windowCaption() const;
    // 1 when the return column holds text or dates, 2 otherwise.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Events, called in the order the searches give.
    std::function<void(TDBLookUpEdit *, const QString &methodName, bool &execute)> OnStart;
    // May replace the statement's parts and the search value. Values that the
    // handler's own conditions need go into `binds` under their names; the
    // parts carry only ":name" markers, never the values themselves.
    std::function<void(TDBLookUpEdit *, const QString &methodName, LookupStatement &statement, QString &strParam,
                       QVariantMap &binds)>
        OnSendQuery;
    std::function<void(TDBLookUpEdit *, LookupQuery &query)> OnEndQuery;
    std::function<void(TDBLookUpEdit *)> OnNotFound;
    std::function<void(TDBLookUpEdit *, const QString &message)> OnError;
    std::function<void(TDBLookUpEdit *, const QString &methodName, QString &lookUpFieldValue,
                       QString &returnFieldValue)>
        OnSelect;
    std::function<void(TDBLookUpEdit *)> OnAbort;
    std::function<void(LookupQuery &query)> AfterOpen;

    LookupQuery &lookUpQuery() { return m_query; }
    // The last statement's parts as OnSendQuery left them.
    const LookupStatement &statement() const { return m_statement; }
    bool found() const { return m_found; }
    bool aborted() const { return m_aborted; }

    // Column names of the table (all, and those holding text or dates).
    const QStringList &fieldNames() const { return m_fields; }
    const QStringList &textFieldNames() const { return m_textFields; }

    void DoLookUp(const QString &value);
    bool SearchByReturnField();
    void ShowLookUpWindow();

    // The statement a search would run, before OnSendQuery (no database
    // needed): by the name (DoLookUp) and by the code (SearchByReturnField).
    LookupStatement lookUpSql() const;
    LookupStatement returnFieldSql() const;
    QString searchValue(const QString &value) const;
    // The table's name as searched: a leading "dbo." (any case) dropped.
    QString searchedTable() const;

    TfrmSearch *searchWindow() const { return m_window; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void readColumns();
    void computeTag();
    void addToListFields(const QString &field);
    bool listHas(const QString &field) const;
    QLineEdit *companion() const;
    void createWindow();
    bool openQuery(const LookupStatement &statement, const QVariant &value, const QVariantMap &binds);
    void reportError(const QString &message);
    void showRowsInWindow();
    void windowClosed(int result);
    void onTextChanged(const QString &text);

    QString m_dataBaseName;
    QString m_tableName;
    QString m_lookUpField;
    QStringList m_listFields;
    QString m_returnField;
    QString m_sortField;
    int m_tag = 0;

    QStringList m_fields;
    QStringList m_textFields;
    LookupStatement m_statement;
    LookupQuery m_query;
    QString m_wildcard = QStringLiteral("%");
    bool m_found = false;
    bool m_aborted = false;
    bool m_execute = true;
    bool m_textWrite = true;
    TfrmSearch *m_window = nullptr;
};

} // namespace murva::shell
