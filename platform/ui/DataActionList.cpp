#include "platform/ui/DataActionList.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QToolBar>
#include <QWidget>

namespace murva::ui {

namespace {

struct Definition {
    const char *caption;
    const char *name;
    QList<QKeySequence> keys;
};

const Definition &definition(DataActionList::Id id)
{
    // Ctrl+Alt+Enter is the main keyboard's Return and the keypad's Enter.
    static const Definition defs[DataActionList::IdCount] = {
        {"Novo", "actNovo", {QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
        {"Alterar", "actAlterar", {QKeySequence(Qt::CTRL | Qt::Key_A)}},
        {"Excluir", "actExcluir", {QKeySequence(Qt::CTRL | Qt::Key_Delete)}},
        {"Atualizar", "actAtualizar", {QKeySequence(Qt::CTRL | Qt::Key_F5)}},
        {"Gravar", "actGravar",
         {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Enter)}},
        {"Cancelar", "actCancelar", {QKeySequence(Qt::CTRL | Qt::Key_Backspace)}},
        {"Primeiro", "actPrimeiro", {QKeySequence(Qt::CTRL | Qt::Key_Home)}},
        {"Anterior", "actAnterior", {QKeySequence(Qt::CTRL | Qt::Key_Left)}},
        {"Próximo", "actProximo", {QKeySequence(Qt::CTRL | Qt::Key_Right)}},
        {"Último", "actUltimo", {QKeySequence(Qt::CTRL | Qt::Key_End)}},
        {"Pesquisar", "actPesquisar", {QKeySequence(Qt::CTRL | Qt::Key_P)}},
        // Ctrl+P is the search's: one key runs one action.
        {"Imprimir...", "actImprimir", {}},
        {"Informações...", "actInformacoes", {QKeySequence(Qt::CTRL | Qt::Key_I)}},
        {"Ajuda", "actAjuda", {QKeySequence(Qt::Key_F1)}},
        {"Sair", "actSair", {QKeySequence(Qt::CTRL | Qt::Key_S)}},
    };
    return defs[id];
}

// The keys of a form, answered by the lists of the form in the order they
// were made. They are taken before the focused control sees them (an edit
// would otherwise keep Ctrl+A, Ctrl+Insert or Ctrl+Backspace for itself), but
// only when an enabled action carries the key; otherwise the control has it.
class FormKeys : public QObject {
public:
    explicit FormKeys(QWidget *form) : QObject(form), m_form(form)
    {
        setObjectName(QStringLiteral("murvaFormKeys"));
        qApp->installEventFilter(this);
    }

    static FormKeys *of(QWidget *form)
    {
        if (auto *k = form->findChild<FormKeys *>(QStringLiteral("murvaFormKeys"), Qt::FindDirectChildrenOnly))
            return k;
        return new FormKeys(form);
    }

    void add(DataActionList *list) { m_lists.append(list); }
    void remove(DataActionList *list) { m_lists.removeAll(list); }

    // The action a key would run now, with its list.
    QPair<DataActionList *, DataActionList::Id> target(const QKeySequence &key) const
    {
        for (const auto &list : m_lists) {
            if (!list)
                continue;
            for (int i = 0; i < DataActionList::IdCount; ++i) {
                const auto id = DataActionList::Id(i);
                QAction *a = list->action(id);
                if (a && a->isEnabled() && DataActionList::keys(id).contains(key))
                    return {list.data(), id};
            }
        }
        return {nullptr, DataActionList::IdCount};
    }

    bool run(const QKeySequence &key)
    {
        const auto t = target(key);
        return t.first && t.first->trigger(t.second);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w->window() != m_form->window() || !m_form->isVisible())
            return false;
        if (w != m_form && !m_form->isAncestorOf(w))
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->modifiers() == Qt::NoModifier && ke->key() != Qt::Key_F1)
            return false;
        const QKeySequence key(QKeyCombination(ke->modifiers() & ~Qt::KeypadModifier, Qt::Key(ke->key())));
        if (!target(key).first)
            return false;
        if (type == QEvent::ShortcutOverride) {
            // Ask for the key press itself, which is taken below.
            ke->accept();
            return true;
        }
        run(key);
        return true;
    }

private:
    QWidget *m_form;
    QList<QPointer<DataActionList>> m_lists;
};

QString keyText(const QList<QKeySequence> &keys)
{
    return keys.isEmpty() ? QString() : keys.first().toString(QKeySequence::NativeText);
}

} // namespace

QList<DataActionList::Id> DataActionList::all()
{
    QList<Id> ids;
    for (int i = 0; i < IdCount; ++i)
        ids << Id(i);
    return ids;
}

QString DataActionList::caption(Id id) { return QString::fromUtf8(definition(id).caption); }
QString DataActionList::objectName(Id id) { return QString::fromLatin1(definition(id).name); }
QList<QKeySequence> DataActionList::keys(Id id) { return definition(id).keys; }

DataActionList::DataActionList(QWidget *form, QList<Id> ids, const QString &suffix) : QObject(form), m_form(form)
{
    for (Id id : ids) {
        auto *a = new QAction(caption(id), form);
        a->setObjectName(objectName(id) + suffix);
        // A tool button would drop the "..." of "Imprimir..." otherwise.
        a->setIconText(caption(id));
        // The key is shown, not registered on the action: the form's keys
        // decide between the actions that share one.
        a->setToolTip(keys(id).isEmpty() ? caption(id)
                                         : caption(id) + QStringLiteral(" (") + keyText(keys(id)) + QLatin1Char(')'));
        connect(a, &QAction::triggered, this, [this, id] {
            if (leavesRecord(id) && m_leaveGuard && !m_leaveGuard())
                return;
            if (m_handlers[id])
                m_handlers[id]();
        });
        m_actions[id] = a;
    }
    FormKeys::of(form)->add(this);
    refresh();
}

DataActionList::~DataActionList()
{
    if (auto *k = m_form->findChild<FormKeys *>(QStringLiteral("murvaFormKeys"), Qt::FindDirectChildrenOnly))
        k->remove(this);
}

QAction *DataActionList::action(Id id) const { return id >= 0 && id < IdCount ? m_actions[id] : nullptr; }

void DataActionList::on(Id id, std::function<void()> handler) { m_handlers[id] = std::move(handler); }

void DataActionList::bindButton(Id id, QAbstractButton *button)
{
    QAction *a = action(id);
    if (!a)
        return;
    button->setEnabled(a->isEnabled());
    connect(a, &QAction::changed, button, [a, button] { button->setEnabled(a->isEnabled()); });
    connect(button, &QAbstractButton::clicked, this, [this, id] { trigger(id); });
}

void DataActionList::setLeaveGuard(std::function<bool()> guard) { m_leaveGuard = std::move(guard); }

bool DataActionList::leavesRecord(Id id)
{
    switch (id) {
    case Novo:
    case Alterar:
    case Excluir:
    case Atualizar:
    case Primeiro:
    case Anterior:
    case Proximo:
    case Ultimo:
    case Pesquisar:
        return true;
    default:
        return false;
    }
}

void DataActionList::setStateSource(std::function<DataSetView()> source)
{
    m_source = std::move(source);
    refresh();
}

void DataActionList::setPage(QWidget *page)
{
    if (m_page)
        m_page->removeEventFilter(this);
    m_page = page;
    if (page)
        page->installEventFilter(this);
    refresh();
}

bool DataActionList::eventFilter(QObject *watched, QEvent *event)
{
    // A page control shows and hides its pages as the tab changes, whether
    // or not the form is on the screen yet.
    if (watched == m_page && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        refresh();
    return QObject::eventFilter(watched, event);
}

void DataActionList::refresh()
{
    const DataSetView v = m_source ? m_source() : DataSetView{};
    const bool onPage = !m_page || m_page->isVisibleTo(m_form);
    const bool browse = v.state == DataState::Browse;
    const bool editing = v.state == DataState::Edit || v.state == DataState::Insert;
    const bool rows = browse && v.recordCount > 0;
    const auto set = [this, onPage](Id id, bool on) {
        if (m_actions[id])
            m_actions[id]->setEnabled(onPage && on);
    };
    // A list that is open and not editing takes a new record or an edit,
    // rows or none (an edit of no record is the screen's to answer); a
    // record to delete needs a row, unless the screen's own rule says so.
    set(Novo, browse || (editing && m_novoWhileEditing));
    set(Alterar, browse);
    set(Excluir, m_excluirWithoutRows ? browse : rows);
    set(Atualizar, !editing);
    set(Gravar, editing);
    set(Cancelar, editing);
    set(Primeiro, rows && v.currentRow > 0);
    set(Anterior, rows && v.currentRow > 0);
    set(Proximo, rows && v.currentRow < v.recordCount - 1);
    set(Ultimo, rows && v.currentRow < v.recordCount - 1);
}

void DataActionList::setNovoWhileEditing(bool on)
{
    m_novoWhileEditing = on;
    refresh();
}

void DataActionList::setExcluirWithoutRows(bool on)
{
    m_excluirWithoutRows = on;
    refresh();
}

void DataActionList::fillToolBar(QToolBar *bar, const QList<Id> &ids)
{
    if (!m_bars.contains(bar))
        m_bars.append(bar);
    for (Id id : ids)
        if (m_actions[id])
            bar->addAction(m_actions[id]);
}

void DataActionList::setButtonVisible(Id id, bool visible)
{
    QAction *a = action(id);
    if (!a)
        return;
    // A tool bar shows again, at its next layout, a button hidden by hand:
    // the action leaves the bar instead, and comes back before the first of
    // the list's later actions that the bar holds.
    for (QToolBar *bar : m_bars) {
        const bool inBar = bar->actions().contains(a);
        if (!visible && inBar) {
            bar->removeAction(a);
        } else if (visible && !inBar && m_hidden[bar].contains(id)) {
            QAction *before = nullptr;
            for (int i = id + 1; i < IdCount && !before; ++i)
                if (m_actions[i] && bar->actions().contains(m_actions[i]))
                    before = m_actions[i];
            bar->insertAction(before, a);
        }
        if (visible)
            m_hidden[bar].remove(id);
        else if (inBar)
            m_hidden[bar].insert(id);
    }
}

bool DataActionList::trigger(Id id)
{
    QAction *a = action(id);
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}

bool DataActionList::runKey(const QKeySequence &key) { return FormKeys::of(m_form)->run(key); }

} // namespace murva::ui
