/*
 * Keeps the list, the field page and the tool bar of a survey register on one shared dataset. The
 * actions built in the constructor call virtual methods, so a subclass supplies the statements,
 * the save and the delete, and may replace the other steps. The list is read on the first show and
 * again by Atualizar; Novo puts an empty result in its place and appends to that. Key presses in
 * the bounded memos pass through the event filter before the memo sees them.
 */
#include "territory/RegistroInquerito.h"

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "territory/GridQuery.h"
#include "platform/ui/EnterAsTab.h"
#include "shell/Context.h"

#include <QAction>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::territory {

// `dataset` must not be null: it is dereferenced below to bind the actions.
TfrmRegistroInquerito::TfrmRegistroInquerito(shell::CachedDataset *dataset, QWidget *parent)
    : TfrmRegistroBase(dataset, parent)
{
    actNovo = addToolAction(QStringLiteral("actNovo"), QStringLiteral("&Novo"), [this] { Novo(); });
    actAlterar = addToolAction(QStringLiteral("actAlterar"), QStringLiteral("&Alterar"), [this] { Alterar(); });
    actDeletar = addToolAction(QStringLiteral("actDeletar"), QStringLiteral("&Deletar"), [this] { Deletar(); });
    actAtualizar = addToolAction(QStringLiteral("actAtualizar"), QStringLiteral("&Atualizar"), [this] { Atualizar(); });
    actGravar = addToolAction(QStringLiteral("actGravar"), QStringLiteral("&Gravar"), [this] { Gravar(); });
    actCancelar = addToolAction(QStringLiteral("actCancelar"), QStringLiteral("&Cancelar"), [this] { Cancelar(); });
    actFechar = addToolAction(QStringLiteral("actFechar"), QStringLiteral("&Fechar"), [this] { close(); });
    // The list is positional and differs from the order of creation above: cancel comes before
    // save, and the null holds the fourth place, for which this tool bar has no action.
    shell::bindDataActions(*dataset, {actNovo, actAlterar, actDeletar, nullptr, actCancelar, actGravar});

    tabGeral = new QWidget(pgcPrincipal);
    tabGeral->setObjectName(QStringLiteral("tabGeral"));
    pgcPrincipal->addTab(tabGeral, QStringLiteral("Geral"));
    auto *layout = new QVBoxLayout(tabGeral);
    dbgGeral = gradeSomenteLeitura(tabGeral, QStringLiteral("dbgGeral"), dataset);
    layout->addWidget(dbgGeral);
    // The grid must already have its model here, as a view without one has no selection model. Qt
    // gives a view a new selection model on setModel, so changing the grid's model later would
    // drop this link.
    connect(dbgGeral->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The current index is invalid when the grid has no current row, for example after
                // a reset; its row would be -1.
                if (current.isValid())
                    this->dataset()->setCurrentRow(current.row());
            });
    ui::EnterAsTab::install(this);
}

QVariant TfrmRegistroInquerito::inquerito()
{
    return shell::ctx::numinca();
}

QVariant TfrmRegistroInquerito::distritoUsuario()
{
    return shell::ctx::nridedis();
}

// The constructor could not load the list: sqlLista is pure virtual here, and the subclass does
// not exist yet while this base is being built.
void TfrmRegistroInquerito::onFirstShow()
{
    Atualizar();
}

// A pending edit is dropped without a question before the list is read again. sqlLista fills
// `binds` while it builds the text, so it has to run before the open. A database error is shown
// here and goes no further.
void TfrmRegistroInquerito::Atualizar()
{
    dataset()->cancel();
    QVariantMap binds;
    const QString sql = sqlLista(&binds);
    try {
        dataset()->open(sql, binds);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmRegistroInquerito::Novo()
{
    dataset()->cancel();
    pgcPrincipal->setCurrentWidget(tabPrincipal);
    // The append needs an open result, so a failed open ends the method with no new row.
    if (!openSql(sqlVazio()))
        return;
    dataset()->append();
    if (QWidget *w = primeiroCampo())
        w->setFocus();
}

// Does nothing on a closed or empty dataset, where there is no row to edit.
void TfrmRegistroInquerito::Alterar()
{
    if (dataset()->isOpen() && !dataset()->isEmpty())
        dataset()->edit();
}

void TfrmRegistroInquerito::Cancelar()
{
    dataset()->cancel();
}

void TfrmRegistroInquerito::limitarMemo(QPlainTextEdit *memo)
{
    m_memos << memo;
    memo->installEventFilter(this);
}

// Stops a typed character once a registered memo already holds 400. With 399 characters an "A"
// (65) passes and makes 400; the next one brings the warning. Backspace (8) lies below 48 and
// arrow keys carry no text (-1), so the user can still move about and shorten the note.
bool TfrmRegistroInquerito::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        for (QPlainTextEdit *memo : std::as_const(m_memos)) {
            if (watched != memo)
                continue;
            const QString typed = static_cast<QKeyEvent *>(event)->text();
            const int code = typed.isEmpty() ? -1 : typed.at(0).unicode();
            if (code >= 48 && code <= 129 && memo->toPlainText().size() >= 400) {
                ui::dialogs().warning(QStringLiteral("Você extravasou o limite máximo de caracter para este campo!"),
                                      {}, this);
                // True ends the event here, so the memo does not insert the character.
                return true;
            }
        }
    }
    return TfrmRegistroBase::eventFilter(watched, event);
}

} // namespace murva::territory
