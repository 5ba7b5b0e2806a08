/*
 * Offers two printouts and passes the typed protocol and laboratory code to the chosen one. The
 * radio buttons decide whether the code field can be used, and ok reads them again to pick its
 * branch. The conference form is loaded first and shown only if it has lines, while the protocol
 * sheet is handed over directly. ok does not close the dialog, so several printouts can follow one
 * another.
 */
#include "laboratory/SelRelLabProtocolo.h"

#include "canine/RelProtocolo.h"
#include "canine/Visualizar.h"
#include "laboratory/Conferencia.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
// The object name goes through Latin-1, so it has to be a plain literal such as the field names
// passed below. The parent owns the edit.
QLineEdit *upperEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    ui::makeUpperCase(e);
    return e;
}
} // namespace

TfrmSelRelLabProtocolo::TfrmSelRelLabProtocolo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelRelLabProtocolo"));
    setWindowTitle(QStringLiteral("044 - Imprimir."));
    auto *root = new QVBoxLayout(this);
    auto *opcoes = new QGroupBox(QStringLiteral(" Opções: "), this);
    auto *ol = new QVBoxLayout(opcoes);
    // Sharing the group box as parent makes the two buttons exclusive. Neither is checked here,
    // and ok does nothing until one is.
    rdbProtocolo = new QRadioButton(QStringLiteral("Protocolo (Regionais) "), opcoes);
    rdbProtocolo->setObjectName(QStringLiteral("rdbProtocolo"));
    rdbConferencia = new QRadioButton(QStringLiteral("Formulário de conferência (DEDER)"), opcoes);
    rdbConferencia->setObjectName(QStringLiteral("rdbConferencia"));
    ol->addWidget(rdbProtocolo);
    ol->addWidget(rdbConferencia);
    root->addWidget(opcoes);
    auto *grid = new QGridLayout;
    mkeProtocolo = upperEdit(this, "mkeProtocolo");
    mkeCodLab = upperEdit(this, "mkeCodLab");
    grid->addWidget(new QLabel(QStringLiteral("Protocolo"), this), 0, 0);
    grid->addWidget(mkeProtocolo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Código Laboratório"), this), 1, 0);
    grid->addWidget(mkeCodLab, 1, 1);
    root->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    root->addLayout(buttons);

    // A switch makes both buttons emit toggled, one with false. Without the test on it, the button
    // being turned off would run its handler too, and the order of the signals would decide
    // whether the code field ends up enabled.
    connect(rdbProtocolo, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        // A code typed for the conference form must not linger in a field the user can no longer
        // edit.
        mkeCodLab->clear();
        mkeCodLab->setEnabled(false);
    });
    connect(rdbConferencia, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        mkeCodLab->clear();
        mkeCodLab->setEnabled(true);
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSelRelLabProtocolo::ok);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    mkeProtocolo->installEventFilter(this);
    mkeCodLab->installEventFilter(this);
}

void TfrmSelRelLabProtocolo::ok()
{
    const QSqlDatabase db = shell::shellDb();
    if (rdbConferencia->isChecked()) {
        const QString protocolo = mkeProtocolo->text().trimmed();
        const QString codlab = mkeCodLab->text().trimmed();
        // One of the two is enough: a protocol with a blank code goes on to the search, and only
        // two blanks stop here.
        if (protocolo.isEmpty() && codlab.isEmpty()) {
            ui::dialogs().information(QStringLiteral("Falta informar o código do laboratório."), {}, this);
            return;
        }
        const DadosConferencia dados = Conferencia::carregar(db, shell::ctx::numinca(), protocolo, codlab);
        // Checked before the report is built, so the user gets a message instead of an empty
        // preview.
        if (dados.linhas.isEmpty()) {
            ui::dialogs().warning(QStringLiteral("Não há registro com a código informado."), {}, this);
            return;
        }
        auto rep = Conferencia::relatorio(db, dados);
        canine::visualizar(*rep, this);
    } else if (rdbProtocolo->isChecked()) {
        // A blank protocol ends the call here without a message.
        if (mkeProtocolo->text().trimmed().isEmpty())
            return;
        canine::TfrmRelProtocolo2::imprimir(db, gNuminca, mkeProtocolo->text().trimmed(), false, this);
    }
}

// Sees the keys of the two edits before they do. Enter moves to the next widget, and returning
// true consumes the key; otherwise it would travel on to the dialog, which answers Enter by
// clicking its default button.
bool TfrmSelRelLabProtocolo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace murva::laboratory
