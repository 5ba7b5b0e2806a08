#pragma once
// The register pattern of the staff and company registers: a table's rows
// held on the screen with one pending row, written in one transaction; the
// data actions that enable themselves by the rows' state; the search window
// that narrows the register's own rows by a field, a text and a match kind;
// and the general report.
#include "platform/report/Report.h"
#include "platform/ui/DataActionList.h"
#include "shell/ShellWidgets.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolBar;

namespace murva::shell {

// A table's rows as the screen holds them. One row at a time is changed
// (edit) or added (insert) in a buffer; applyPending() writes it with the
// table's own insert or update statement, and commitPending() makes the
// buffer the row once the transaction around it committed. A failed write
// leaves the buffer and the state as they were, so the user can correct it.
class CachedDataset : public QAbstractTableModel {
    Q_OBJECT
public:
    enum State { Inactive, Browse, Edit, Insert };

    // columns: every column the insert writes, the key among them; the update
    // writes them all but the key, by the key the row was read with.
    CachedDataset(QString table, QString keyColumn, QStringList columns, QObject *parent = nullptr);

    const QString &table() const { return m_table; }
    const QString &keyColumn() const { return m_key; }
    const QStringList &columns() const { return m_columns; }
    // A key of several columns (the first is keyColumn()): the update writes
    // none of them and finds the row by the values it was read with.
    void setKeyColumns(const QStringList &keys);
    const QStringList &keyColumns() const { return m_keys; }

    // The columns a grid shows, with their titles (all columns when unset),
    // and the ones shown as dates ("dd/mm/yyyy").
    void setGridColumns(const QList<QPair<QString, QString>> &columnsAndTitles);
    void setDateColumns(const QSet<QString> &columns);

    // Runs the statement and holds its rows (the first current); a pending
    // row is dropped. Throws DbError.
    void open(const QString &sql, const QVariantMap &binds = {});
    // The same on another connection than the shell's.
    void open(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds = {});
    // Runs the last statement again, keeping the current key when it is
    // still there.
    void reopen();
    // The last statement again, ordered by one of the columns it returned (a
    // grid's title click); a name the rows do not have is ignored.
    void reopenOrderedBy(const QString &column);
    void close();
    const QString &lastSql() const { return m_sql; }

    bool isOpen() const { return m_state != Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == Edit || m_state == Insert; }
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    void first() { setCurrentRow(0); }
    void prior() { setCurrentRow(m_current - 1); }
    void nextRow() { setCurrentRow(m_current + 1); }
    void last() { setCurrentRow(recordCount() - 1); }
    // Moves to the row whose column holds the value; false when none does.
    bool locate(const QString &column, const QVariant &value);

    // A column of the current row (of the buffer while editing).
    QVariant value(const QString &column) const;
    // Only while editing.
    void setValue(const QString &column, const QVariant &value);
    // A column of a held row.
    QVariant rowValue(int row, const QString &column) const;

    void append(); // a new empty row in the buffer (insert)
    void edit();   // the current row into the buffer
    void cancel(); // drops the buffer

    // Writes the buffer (insert or update); throws DbError. Run it inside a
    // transaction of the caller. `with` gives columns written in place of the
    // buffer's (a key numbered inside the save) without touching the buffer,
    // so that a save run again or rolled back leaves the form as it was.
    void applyPending(const QSqlDatabase &db, const QVariantMap &with = {});
    // After the commit: the buffer becomes the row, back to browse.
    void commitPending();

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The column a grid section shows.
    QString gridColumn(int section) const;

Q_SIGNALS:
    void stateChanged();
    void currentChanged();

private:
    void setState(State s);
    QVariantList rowOf(const QVariantMap &values);
    void run(const QSqlDatabase &db, const QString &sql, const QString &order, const QVariantMap &binds);

    QString m_table;
    QString m_key;
    QStringList m_columns;
    QList<QPair<QString, QString>> m_grid;
    QSet<QString> m_dates;
    QStringList m_readColumns; // as the last statement returned them
    QList<QVariantList> m_rows;   // values by column position
    QHash<QString, int> m_index;  // lower-case column -> position
    QVariantMap m_buffer;
    QVariant m_oldKey;
    QStringList m_keys;
    QVariantList m_oldKeys;
    State m_state = Inactive;
    int m_current = -1;
    QString m_sql;   // the last statement opened, without a title click's order
    QString m_order; // the column a title click sorts it by, if any
    QVariantMap m_binds;
    QSqlDatabase m_db;
};

// Writes the dataset's pending row in one transaction of the connection. A
// new row takes the table's largest key + 1 (1 for an empty table), with the
// retry on a key violation. A failure rolls the transaction back and shows
// the error (failureMessage first when given); false then.
bool gravarRegistro(CachedDataset &dataset, const QSqlDatabase &db, QWidget *parent = nullptr,
                    const QString &failureMessage = {});

// The standard data actions of a register, enabled by the dataset's state:
// save and cancel only while a row is in edit or insert, delete while the
// open dataset holds a row, new while it is open, edit while it is open and
// nothing is pending (with rows or none: the handler itself asks for a row),
// refresh while it is open. Any of them may be null.
struct DataActions {
    QAction *novo = nullptr;
    QAction *alterar = nullptr;
    QAction *deletar = nullptr;
    QAction *atualizar = nullptr;
    QAction *cancelar = nullptr;
    QAction *gravar = nullptr;
};
void updateDataActions(const CachedDataset &dataset, const DataActions &actions);
void bindDataActions(CachedDataset &dataset, const DataActions &actions);

// The newer screens' action list following a dataset's state and position.
void bindActionList(ui::DataActionList &list, CachedDataset &dataset);

// The navigator of a dataset's rows (first, prior, next, last).
QWidget *navegador(CachedDataset *dataset, QWidget *parent);

// The common frame of the registers: tool bar, a page control with the tab
// "Principal", a status bar with the district and the survey, edits bound to
// the dataset's columns (read-only unless a row is in edit or insert).
class TfrmRegistroBase : public QDialog {
    Q_OBJECT
public:
    TfrmRegistroBase(CachedDataset *dataset, QWidget *parent = nullptr);

    CachedDataset *dataset() const { return m_dataset; }
    QToolBar *tlbPrincipal;
    QTabWidget *pgcPrincipal;
    QWidget *tabPrincipal;
    PanelStatusBar *stbPrincipal;

    // The action of a caption ("&Gravar"), null when the screen lacks it.
    QAction *action(const QString &caption) const;
    // Runs an action as its tool button does (only when enabled).
    void trigger(const QString &caption);

    // Shows the bound columns of the current row in their edits.
    void loadFields();
    // The fields into the pending row, each read by its kind; a number the
    // user typed that does not read is refused in its words, with the focus
    // on its field, and nothing is set (false).
    [[nodiscard]] bool storeFields();
    // Refuses, on its field, a bound date that names no day.
    bool checkDates();
    // The editor bound to a column (null when none is).
    QWidget *editorFor(const QString &column) const;

protected:
    QAction *addToolAction(const QString &objectName, const QString &caption,
                           const std::function<void()> &handler);
    // Binds an edit (or combo) to a column; `date` for "dd/mm/yyyy" text.
    void bindField(QWidget *editor, const QString &column, bool date = false);
    void setStatusPanels();
    // The navigator of the rows (first, prior, next, last), for a tab.
    QWidget *criarNavegador(QWidget *parent) { return navegador(m_dataset, parent); }
    // Reloads the rows of the last statement; errors show the database's message.
    bool reload();
    bool openSql(const QString &sql, const QVariantMap &binds = {});

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The caption: the prefix, the user's name, then what follows it (the
    // blank most registers put there; some end with the name).
    virtual QString captionPrefix() const = 0;
    virtual QString captionAfterName() const { return QStringLiteral(" "); }
    virtual void onFirstShow() {}

private:
    void applyEditable();

    struct Binding {
        QWidget *editor;
        QString column;
        bool date;
        bool decimal = false;
        bool whole = false; // a whole-number column
    };
    CachedDataset *m_dataset;
    QList<Binding> m_bindings;
    bool m_shown = false;
};

class TfrmRegistroConsulta;

// The register pattern of the code registers (employment links, job titles,
// companies): "&Novo" reopens the rows empty and starts a row, the edit
// action changes the current row, "&Gravar" asks before writing a change and
// stamps the row with the user and the workstation's date, "&Deletar" asks
// and deletes by the code, "&Atualizar" and "&Cancelar" drop a pending row
// and reload, "&Consultar" opens the search window, "&Imprimir" the report.
class TfrmRegistroPadrao : public TfrmRegistroBase {
    Q_OBJECT
public:
    struct Settings {
        QString selectAll;      // " Select * from Vinculo"
        QString selectEmpty;    // the same that returns no row
        QString editCaption;    // "&Alterar" (the employment links say "&Altear")
        QString closeCaption;   // "&Sair" or "&Fechar"
        QString firstColumn;    // focused on new; saved on entering the tab when filled
        bool askBeforeNew = false;     // "Já existe um processo em andamento." first
        bool successAfterEdit = false; // the success message after a change too
        bool enterRemovesAccents = true;
    };

    TfrmRegistroPadrao(CachedDataset *dataset, Settings settings, QWidget *parent = nullptr);

    QAction *actNovo;
    QAction *actAlterar;
    QAction *actDeletar;
    QAction *actAtualizar;
    QAction *actCancelar;
    QAction *actGravar;
    QAction *actConsultar;
    QAction *actImprimir;
    QAction *actAjuda;
    QAction *actSair;
    QAction *actInformacoes;
    // The pop-up menu of the screens that have one (null on the others).
    QMenu *popPrincipal = nullptr;

    void Novo();
    void Alterar();
    void Deletar();
    void Atualizar();
    void Gravar();
    void Consultar();
    // Focus entering the tab "Principal" with a filled row pending: saved,
    // and a new row started.
    void tabPrincipalEnter();

protected:
    // The question before a delete, and the delete of the current row.
    virtual QString deleteQuestion() const = 0;
    virtual QString deleteSql() const = 0;
    virtual TfrmRegistroConsulta *criarConsulta() = 0;
    virtual void imprimir() = 0;
    // The edit that takes the focus on new (null: none).
    QWidget *firstEditor() const;
    // Gives the screen its pop-up menu with these actions.
    void criarMenuPopup(const QList<QAction *> &actions);
    void onFirstShow() override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    Settings m_settings;

private:
    bool gravarAtual();
    bool m_saving = false;
};

// One field of a search window: its caption, its column and, for each of
// the three match kinds ("Qualquer parte do campo", "Campo Inteiro", "Inicio
// do campo"), whether the whole-field kind compares with "=" or with like.
struct SearchField {
    QString caption;
    QString column;
    bool numeric = false;
    bool wholeIsLike = false;
    // The typed text matched literally: its "%" and "_" are no wildcards.
    bool literal = false;
};

enum class MatchKind { AnyPart = 0, Whole = 1, Beginning = 2 };

// The condition of a search, with the typed text bound as :t. Returns false
// when the text does not suit the field (a non-number for a numeric one).
bool searchCondition(const SearchField &field, MatchKind kind, const QString &text, const QSqlDatabase &db,
                     QString *condition, QVariantMap *binds);

// The search window of a register: narrows the register's own rows.
class TfrmRegistroConsulta : public QDialog {
    Q_OBJECT
public:
    // `baseBinds` are the values the base statement binds; the search's own
    // values join them.
    TfrmRegistroConsulta(CachedDataset *dataset, const QString &baseSql, QList<SearchField> fields,
                         QWidget *parent = nullptr, const QVariantMap &baseBinds = {});

    QLabel *lblCampo;
    QComboBox *cbxCampo;      // "Campo procurado"
    QLabel *lblTexto;
    QLineEdit *edtTexto;      // "Texto"
    QLabel *lblCoincidir;
    QComboBox *cbxCoincidir;  // "Coincidir"
    QPushButton *btnLocalizar;
    QTableView *dbgConsulta;
    QPushButton *btnOK;
    QPushButton *btnAtualizar;
    QPushButton *btnAjuda;
    QPushButton *btnFechar;

    void Localizar();
    void Atualizar();

    // The navigator of the register's rows under the grid.
    QWidget *dbnConsulta;

    // The employment-link and job-title windows: captions without the colon.
    void comoCadastroDeCodigos();

    // Enter in the grid closes the window on the chosen row.
    bool enterClosesFromGrid = true;
    // Enter in the window removes the accents of its edit and moves on.
    bool enterRemovesAccents = false;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void syncGrid();
    CachedDataset *m_dataset;
    QString m_baseSql;
    QVariantMap m_baseBinds;
    QList<SearchField> m_fields;
};

// The general report: the title band ("MURva - Sistema Murvino",
// "CALDRINA", the heading and the printing date), the column headings, one
// line per row and "Pag.:" with the page number at the foot.
struct ReportColumn {
    QString title;
    QString column;
    double x;
    double width;
};
std::unique_ptr<report::Report> relatorioGeral(const QString &heading, const QList<ReportColumn> &columns,
                                               const QDateTime &printedAt,
                                               std::function<report::Rows()> rows);

// The record-information popup for the current row: the inserting and the
// changing user's codes with their dates. With no rows "Não há registro!".
void informacoesRegistro(CachedDataset &dataset, QWidget *parent);

} // namespace murva::shell
