/*
 * Finds a user in two ways over the register's own row model. Releasing a key in the text field
 * moves to the first matching row already loaded, while the search button replaces the loaded rows
 * with a query's result. The grid shows that same model, and two connections carry the current row
 * between grid and register, each skipping a row the other side already has. Closing the window
 * therefore hands nothing back.
 */
#include "shell/Usuario.h"

#include "platform/db/Dialect.h"
#include "platform/db/Failure.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Context.h"
#include "shell/RegrasUsuario.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// "Consulta": the user register's search window, over the register's rows.

namespace murva::shell {

// The register must not be null, since its model is used here. It is also the Qt parent, so it
// deletes this window with itself.
TfrmUsuarioConsulta::TfrmUsuarioConsulta(TfrmUsuario *registro) : QDialog(registro), m_registro(registro)
{
    setObjectName(QStringLiteral("frmUsuarioConsulta"));
    setWindowTitle(QStringLiteral("Consulta"));
    auto *layout = new QVBoxLayout(this);
    auto *grp = new QGroupBox(QStringLiteral("Parâmetros"));
    auto *g = new QGridLayout(grp);
    cbxCampo = new QComboBox;
    cbxCampo->setObjectName(QStringLiteral("cbxCampo"));
    cbxCampo->setEditable(true);
    cbxCampo->addItems({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Distrito"), QStringLiteral("Logun")});
    // On an editable box this changes only the text; the current index stays on the first entry.
    // Searches must therefore read currentText, which may also be a typed name outside the list.
    cbxCampo->setCurrentText(QStringLiteral("Logun"));
    edtTexto = new QLineEdit;
    edtTexto->setObjectName(QStringLiteral("edtTexto"));
    ui::makeUpperCase(edtTexto);
    btnLocalizar = new QPushButton(QStringLiteral("&Localizar"));
    btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
    btnOK = new QPushButton(QStringLiteral("&OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAtualizar = new QPushButton(QStringLiteral("&Atualizar"));
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    btnAtualizar->setVisible(false);
    g->addWidget(new QLabel(QStringLiteral("Campo procurado:")), 0, 0);
    g->addWidget(cbxCampo, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Texto:")), 1, 0);
    g->addWidget(edtTexto, 1, 1);
    g->addWidget(btnLocalizar, 1, 2);
    g->addWidget(btnAtualizar, 0, 2);
    layout->addWidget(grp);
    grdUsuarios = new QTableView;
    grdUsuarios->setObjectName(QStringLiteral("grdUsuarios"));
    grdUsuarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUsuarios->setSelectionMode(QAbstractItemView::SingleSelection);
    grdUsuarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdUsuarios->setModel(registro->qryUsuario);
    grdUsuarios->installEventFilter(this);
    layout->addWidget(grdUsuarios);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnOK);
    layout->addLayout(bottom);
    resize(800, 480);

    edtTexto->installEventFilter(this);
    // Enter moves on from every control but the grid, "&Localizar" and
    // "&OK" included.
    ui::EnterAsTab::install(this, ui::EnterAsTab::ButtonsToo);
    connect(btnLocalizar, &QPushButton::clicked, this, &TfrmUsuarioConsulta::LocalizarClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(grdUsuarios, &QTableView::doubleClicked, this, &QDialog::accept);
    // Must follow setModel, which creates the selection model. Example: with the register on row
    // 2, clicking row 5 calls irPara(5), and a currentChanged(5) coming back finds the grid
    // already there and stops.
    connect(grdUsuarios->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur) {
                if (m_registro && cur.isValid() && cur.row() != m_registro->qryUsuario->current())
                    m_registro->irPara(cur.row());
            });
    // The grid follows the register's current row.
    connect(registro->qryUsuario, &UsuarioRows::currentChanged, this, [this](int row) {
        if (row >= 0 && grdUsuarios->currentIndex().row() != row)
            grdUsuarios->setCurrentIndex(grdUsuarios->model()->index(row, 0));
    });
}

void TfrmUsuarioConsulta::TextoKeyUp()
{
    if (!m_registro)
        return;
    // Looks only at loaded rows, without a query; a negative result leaves the register where it
    // is.
    const int linha =
        usuario::primeiraQueComeca(m_registro->qryUsuario->rows(), cbxCampo->currentText(), edtTexto->text());
    if (linha >= 0)
        m_registro->irPara(linha);
}

void TfrmUsuarioConsulta::LocalizarClick()
{
    if (!m_registro)
        return;
    // Blank text, spaces included, runs no query, so rows narrowed by an earlier search stay
    // narrowed.
    if (edtTexto->text().trimmed().isEmpty()) {
        m_registro->irPara(0);
        return;
    }
    const QSqlDatabase db = m_registro->database();
    const usuario::Consulta c =
        usuario::localizar(cbxCampo->currentText(), edtTexto->text(), shell::ctx::nridedis(), db::Dialect::of(db));
    // A database failure while loading is shown over this window, which stays open for another
    // try.
    try {
        m_registro->qryUsuario->open(db, c.sql, c.binds);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

bool TfrmUsuarioConsulta::eventFilter(QObject *watched, QEvent *event)
{
    // By the release, the field has handled the press and holds the new text. No key is singled
    // out, so an arrow key repeats the search.
    if (watched == edtTexto && event->type() == QEvent::KeyRelease)
        TextoKeyUp();
    if (watched == grdUsuarios && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // The register already follows the grid's row, so Enter only has to close; returning
            // true keeps the key from the grid.
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace murva::shell
