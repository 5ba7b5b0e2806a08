#pragma once
// The action list of the newer data-entry screens: fixed captions and keys,
// the data-set actions enabled by the state of their dataset, and the keys
// answered by the form whatever its tool bar shows.
//
//   auto *acts = new ui::DataActionList(this);            // every action
//   acts->on(ui::DataActionList::Novo, [this] { novo(); });
//   acts->fillToolBar(tlbPrincipal, {Novo, Alterar, Excluir, Gravar, Cancelar, Sair});
//   shell::bindActionList(*acts, *dataset);                // enabling by state
//
// Keys: one key runs one action. Ctrl+P is "Pesquisar"'s; "Imprimir..." has
// no key and runs by its button. Several lists on one form share
// their keys the same way, in the order the lists were made: the key runs the
// first list's action when that one is enabled, otherwise the next list's.
// A hidden tool button does not stop its key.
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QSet>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractButton;
class QAction;
class QToolBar;
class QWidget;

namespace murva::ui {

enum class DataState { Inactive, Browse, Edit, Insert };

// What the list reads of its dataset to enable its data-set actions.
struct DataSetView {
    DataState state = DataState::Inactive;
    int recordCount = 0;
    int currentRow = -1;
};

class DataActionList : public QObject {
    Q_OBJECT
public:
    // In the list's order, which decides who answers a shared key.
    enum Id {
        Novo,
        Alterar,
        Excluir,
        Atualizar,
        Gravar,
        Cancelar,
        Primeiro,
        Anterior,
        Proximo,
        Ultimo,
        Pesquisar,
        Imprimir,
        Informacoes,
        Ajuda,
        Sair,
        IdCount
    };

    static QList<Id> all();
    static QString caption(Id id);
    static QString objectName(Id id); // "actNovo", "actPesquisar", ...
    static QList<QKeySequence> keys(Id id);

    // The actions `ids` on the form (the others do not exist for it). The
    // action objects are named objectName(id) + suffix, so that a second list
    // on one form ("Amostra") keeps its own names.
    explicit DataActionList(QWidget *form, QList<Id> ids = all(), const QString &suffix = {});
    ~DataActionList() override;

    QWidget *form() const { return m_form; }
    QAction *action(Id id) const; // null when the screen lacks it
    bool has(Id id) const { return action(id) != nullptr; }
    void on(Id id, std::function<void()> handler);

    // The state the data-set actions (Novo to Último) follow; refresh() after
    // every change of it (shell::bindActionList does that for a dataset).
    // "Gravar" and "Cancelar" run while a record is inserted or edited;
    // "Novo" and "Alterar" while the list is open and nothing is edited, rows
    // or none; "Excluir" on a row while nothing is edited; "Atualizar" while
    // nothing is edited; the moves where there is a row to move to.
    void setStateSource(std::function<DataSetView()> source);
    void refresh();

    // A screen's own rule where it differs: "Novo" also while a record is
    // edited (the screen asks to save it first); "Excluir" also on an empty
    // list (the screen says there is nothing to delete).
    void setNovoWhileEditing(bool on);
    void setExcluirWithoutRows(bool on);

    // The page of the form's tabs that holds the list's record. While another
    // page is shown the data-set actions (Novo to Último) are disabled, keys
    // included: a key typed on one page never edits, saves or deletes the
    // record of a page the user does not see.
    void setPage(QWidget *page);

    // Puts the actions on the tool bar as buttons, in the order given.
    void fillToolBar(QToolBar *bar, const QList<Id> &ids);

    // Shows or hides the action's tool buttons. The action stays as it is
    // and so does its key (hiding a QAction itself would disable it).
    void setButtonVisible(Id id, bool visible);

    // A button of the form that runs the action (a "Gravar" at the foot of a
    // page): it is enabled exactly while the action is, so that no enabled
    // button does nothing.
    void bindButton(Id id, QAbstractButton *button);

    // Asked before an action that leaves the current record (Novo, Alterar,
    // Excluir, Atualizar, the moves, Pesquisar) runs, from its button or its
    // key; false keeps the action from running. A screen whose other list
    // holds an unsaved insert asks here, as its close does.
    void setLeaveGuard(std::function<bool()> guard);
    static bool leavesRecord(Id id);

    // Runs the action as its button does: only when it is enabled. True when it ran.
    bool trigger(Id id);
    // Runs a key as the form does: the first enabled action carrying it, over
    // the form's lists in the order they were made. True when one ran.
    bool runKey(const QKeySequence &key);

private:
    QWidget *m_form;
    QAction *m_actions[IdCount] = {};
    std::function<void()> m_handlers[IdCount];
    std::function<DataSetView()> m_source;
    std::function<bool()> m_leaveGuard;
    bool m_novoWhileEditing = false;
    bool m_excluirWithoutRows = false;
    QList<QToolBar *> m_bars;
    QHash<QToolBar *, QSet<Id>> m_hidden; // actions taken off a bar by setButtonVisible
    QPointer<QWidget> m_page;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace murva::ui
