/*
 * Lays out a search dialog and keeps its navigation actions in step with the grid. A triggered
 * action leads either to a virtual hook or to goToRow, and the signals of the model and of the
 * selection lead back to updateNavigation, which enables or disables the four moves. The model in
 * use is the shared state: setDataSource swaps it and rewires those signals. The dialog also
 * watches the key presses of the whole application, so that Enter can move the focus on.
 */
#include "shell/BaseSearch.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::shell {

TfrmConsultaPadrao::TfrmConsultaPadrao(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsultaPadrao"));
    setWindowTitle(QStringLiteral("Consulta"));

    auto action = [this](const char *name, const QString &text) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    actLocalizar = action("actLocalizar", QStringLiteral("Localizar"));
    actPrimeiroRegistro = action("actPrimeiroRegistro", QStringLiteral("&Primeiro Registro"));
    actAnterior = action("actAnterior", QStringLiteral("&Anterior"));
    actProximo = action("actProximo", QStringLiteral("&Próximo"));
    actUltimoRegistro = action("actUltimoRegistro", QStringLiteral("Ultimo Registro"));
    actAtualizar = action("actAtualizar", QStringLiteral("Atualizar"));
    actAjuda = action("actAjuda", QStringLiteral("&Ajuda"));
    actFechar = action("actFechar", QStringLiteral("&Fechar"));

    tlbConsulta = new QToolBar(this);
    tlbConsulta->setObjectName(QStringLiteral("tlbConsulta"));
    tlbConsulta->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tlbConsulta->addActions({actPrimeiroRegistro, actAnterior, actProximo, actUltimoRegistro});
    tlbConsulta->addSeparator();
    tlbConsulta->addActions({actAtualizar, actAjuda, actFechar});

    lblParametro = new QLabel(this);
    lblParametro->setObjectName(QStringLiteral("lblParametro"));
    edtParametro = new QLineEdit(this);
    edtParametro->setObjectName(QStringLiteral("edtParametro"));
    lblParametro->setBuddy(edtParametro);
    cbbParametroProcura = new QComboBox(this);
    cbbParametroProcura->setObjectName(QStringLiteral("cbbParametroProcura"));
    bmpLocalizar = new QPushButton(actLocalizar->text(), this);
    bmpLocalizar->setObjectName(QStringLiteral("bmpLocalizar"));
    // The button goes through the action, so a disabled actLocalizar also stops a click from
    // searching.
    connect(bmpLocalizar, &QPushButton::clicked, actLocalizar, &QAction::trigger);

    qryProcura = new QSqlQueryModel(this);
    qryProcura->setObjectName(QStringLiteral("qryProcura"));
    dbgConsulta = new QTableView(this);
    dbgConsulta->setObjectName(QStringLiteral("dbgConsulta"));
    dbgConsulta->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgConsulta->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgConsulta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Has to come after the actions and the grid are created: it ends in updateNavigation, which
    // touches both.
    setDataSource(qryProcura);

    auto *search = new QHBoxLayout;
    search->addWidget(lblParametro);
    search->addWidget(edtParametro, 1);
    search->addWidget(cbbParametroProcura);
    search->addWidget(bmpLocalizar);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(tlbConsulta);
    layout->addLayout(search);
    layout->addWidget(dbgConsulta, 1);
    setTabOrder(edtParametro, cbbParametroProcura);
    setTabOrder(cbbParametroProcura, bmpLocalizar);
    setTabOrder(bmpLocalizar, dbgConsulta);

    // The lambdas call the hooks when the action fires, so the override of a derived search window
    // is the one that runs.
    connect(actLocalizar, &QAction::triggered, this, [this] { actLocalizarExecute(); });
    connect(actAtualizar, &QAction::triggered, this, [this] { actAtualizarExecute(); });
    connect(actAjuda, &QAction::triggered, this, [this] { actAjudaExecute(); });
    connect(actFechar, &QAction::triggered, this, &QDialog::close);
    connect(actPrimeiroRegistro, &QAction::triggered, this, [this] { goToRow(0); });
    connect(actAnterior, &QAction::triggered, this, [this] { goToRow(currentRow() - 1); });
    connect(actProximo, &QAction::triggered, this, [this] { goToRow(currentRow() + 1); });
    connect(actUltimoRegistro, &QAction::triggered, this,
            [this] { goToRow(m_dataSource ? m_dataSource->rowCount() - 1 : -1); });

    // Key preview: the form sees Enter before the control that has the focus.
    qApp->installEventFilter(this);
    resize(640, 420);
}

// Null is accepted and leaves the grid empty with all four moves disabled. The model is kept as a
// plain pointer and not owned, so it has to live as long as it is plugged in here.
void TfrmConsultaPadrao::setDataSource(QAbstractItemModel *model)
{
    // Without this the former model would go on refreshing the navigation of a grid that no longer
    // shows it.
    if (m_dataSource)
        m_dataSource->disconnect(this);
    m_dataSource = model;
    dbgConsulta->setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &TfrmConsultaPadrao::updateNavigation);
        connect(model, &QAbstractItemModel::layoutChanged, this, &TfrmConsultaPadrao::updateNavigation);
        connect(model, &QAbstractItemModel::rowsInserted, this, &TfrmConsultaPadrao::updateNavigation);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &TfrmConsultaPadrao::updateNavigation);
        // setModel gives the view a new selection model, so this connection can only be made after
        // it.
        connect(dbgConsulta->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &TfrmConsultaPadrao::updateNavigation);
    }
    updateNavigation();
}

int TfrmConsultaPadrao::currentRow() const
{
    if (!m_dataSource || m_dataSource->rowCount() == 0)
        return -1;
    const int row = dbgConsulta->currentIndex().row();
    return row < 0 ? 0 : row; // an open dataset stands on its first row
}

void TfrmConsultaPadrao::goToRow(int row)
{
    if (!m_dataSource)
        return;
    const int rows = m_dataSource->rowCount();
    if (rows == 0)
        return;
    // Out-of-range requests stop at the ends: with 10 rows, 10 becomes 9 and -1 becomes 0.
    row = qBound(0, row, rows - 1);
    // With no current cell the column is -1, which would make an invalid index, so column 0 is
    // taken.
    const int column = qMax(0, dbgConsulta->currentIndex().column());
    dbgConsulta->setCurrentIndex(m_dataSource->index(row, column));
    // Covers a move that leaves the current index as it was, for which no signal arrives.
    updateNavigation();
}

void TfrmConsultaPadrao::updateNavigation()
{
    // With a single row, row is 0 and rows - 1 is 0, so all four moves are off. With no rows
    // currentRow gives -1 and the rows > 0 test decides.
    const int rows = m_dataSource ? m_dataSource->rowCount() : 0;
    const int row = currentRow();
    actPrimeiroRegistro->setEnabled(rows > 0 && row > 0);
    actAnterior->setEnabled(rows > 0 && row > 0);
    actProximo->setEnabled(rows > 0 && row < rows - 1);
    actUltimoRegistro->setEnabled(rows > 0 && row < rows - 1);
}

void TfrmConsultaPadrao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on each show, so a window opened again starts with an empty parameter.
    edtParametro->clear();
    edtParametro->setFocus();
}

bool TfrmConsultaPadrao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The filter sits on the application and sees events for other windows too, hence the
        // window test. The focus test keeps the move to one step when an unhandled key is passed
        // up to the parent widgets.
        if (w && w->window() == this && w == QApplication::focusWidget()
            && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // The focus moves on, and the key still reaches the control.
            focusNextChild();
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace murva::shell
