/*
 * Receives a protocol at the laboratory and ties its bulletins to a new laboratory code, leaving
 * the database work to Recepcao. Leaving the protocol field lists its bulletins, split between
 * those within the limit and those late, and leaving the code field checks the code. The Ok button
 * repeats the code check, looks the protocol up, registers the code and shows what it took in. The
 * two exits are driven by an event filter on the fields, and the code last registered is put in
 * Edit1 for the printing screen.
 */
#include "laboratory/CodDeder.h"

#include "laboratory/CodkrvenAdm.h"
#include "laboratory/LabRules.h"
#include "platform/system/Formats.h"
#include "platform/db/Query.h"
#include "platform/ui/ConversionError.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/UpperCaseEdit.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/Screens.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"

#include <limits>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
// The trees are plain outlines: one column, no header. fill writes its text in column 0 alone, so
// a further column would stay blank.
QTreeWidget *tree(QWidget *parent, const QString &name)
{
    auto *t = new QTreeWidget(parent);
    t->setObjectName(name);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    return t;
}
} // namespace

// hoje is read once, when the form is built, and txtprotoExit hands it to the listing. It is
// public, so a caller can set another day before the protocol field is left.
TfrmcodDeder::TfrmcodDeder(QWidget *parent) : QDialog(parent), hoje(QDate::currentDate())
{
    setObjectName(QStringLiteral("frmcodDeder"));
    setWindowTitle(QStringLiteral("040 - Recebimento DEDER"));
    resize(820, 560);

    txtproto = new QLineEdit(this);
    txtproto->setObjectName(QStringLiteral("txtproto"));
    txtcodlab = new QLineEdit(this);
    txtcodlab->setObjectName(QStringLiteral("txtcodlab"));
    txtcodlab->setMaxLength(LabRules::kCodeLength);
    ui::makeUpperCase(txtcodlab);
    btnok = new QPushButton(QStringLiteral("&Ok"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnsair = new QPushButton(QStringLiteral("&Sair"), this);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(LabRules::kCodeLength);
    ui::makeUpperCase(Edit1);
    BitBtn1 = new QPushButton(QStringLiteral("&Verificar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Adm Cod"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    TreeView3 = tree(this, QStringLiteral("TreeView3"));
    // palette() gives a read-only reference, so the palette is copied, its text colour changed and
    // the copy set back. This tree then shows the late bulletins in red without colouring item by
    // item.
    QPalette red = TreeView3->palette();
    red.setColor(QPalette::Text, Qt::red);
    TreeView3->setPalette(red);
    TreeView1 = tree(this, QStringLiteral("TreeView1"));
    TreeView2 = tree(this, QStringLiteral("TreeView2"));
    StatusBar1 = new shell::PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(0, Qt::AlignLeft | Qt::AlignVCenter);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Protocolo:"), txtproto);
    fields->addRow(QStringLiteral("Código do laboratório:"), txtcodlab);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnok);
    buttons->addWidget(btnlimpar);
    buttons->addWidget(btnsair);
    buttons->addStretch();
    buttons->addWidget(Edit1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *trees = new QGridLayout;
    auto *lblFora = new QLabel(QStringLiteral("Boletins fora da data prevista"), this);
    lblFora->setStyleSheet(QStringLiteral("color: red"));
    trees->addWidget(lblFora, 0, 0);
    trees->addWidget(new QLabel(QStringLiteral("Boletins para o cadastro"), this), 0, 1);
    trees->addWidget(new QLabel(QStringLiteral("Incorporados ao cod DEDER"), this), 0, 2);
    trees->addWidget(TreeView3, 1, 0);
    trees->addWidget(TreeView1, 1, 1);
    trees->addWidget(TreeView2, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addLayout(trees, 1);
    layout->addWidget(StatusBar1);

    // The form watches the fields from outside, so plain QLineEdit objects serve and no subclass
    // is needed to learn that the focus has left.
    for (QLineEdit *e : {txtproto, txtcodlab, Edit1})
        e->installEventFilter(this);
    ui::EnterAsTab::install(this);
    connect(btnok, &QPushButton::clicked, this, &TfrmcodDeder::btnokClick);
    connect(btnlimpar, &QPushButton::clicked, this, &TfrmcodDeder::btnlimparClick);
    connect(btnsair, &QPushButton::clicked, this, &QDialog::close);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmcodDeder::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmcodDeder::BitBtn2Click);
}

bool TfrmcodDeder::eventFilter(QObject *watched, QEvent *event)
{
    // A field is left when the focus moves to another control of the form.
    if (event->type() == QEvent::FocusOut) {
        // Opening a message box or switching to another program also takes the focus away, with
        // the window reason, and a popup menu does so with the popup reason. Neither means that
        // the user has finished with the field. Without this test the message shown by an exit
        // could set off the exit again.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == txtproto)
                txtprotoExit();
            else if (watched == txtcodlab)
                txtcodlabExit();
        }
    }
    // The event is passed on in every case, so the field still does its own work on losing the
    // focus.
    return QDialog::eventFilter(watched, event);
}

// Built anew for each action, so it works with the connection and the survey number current at
// that moment. Keeping one as a member would freeze both.
Recepcao TfrmcodDeder::recepcao() const { return Recepcao(shell::shellDb(), shell::ctx::numinca()); }

// Adds to what the tree already holds, so callers clear it first. With `under` the bulletins hang
// from that node, otherwise they are top-level items. A bulletin 12 with samples A and B gives a
// node "12" with two children.
void TfrmcodDeder::fill(QTreeWidget *tree, const QList<BoletimRecebido> &bulletins, QTreeWidgetItem *under)
{
    for (const BoletimRecebido &b : bulletins) {
        auto *node = under ? new QTreeWidgetItem(under) : new QTreeWidgetItem(tree);
        node->setText(0, QString::number(b.numboletim));
        for (const QString &s : b.amostras)
            (new QTreeWidgetItem(node))->setText(0, s);
    }
    tree->expandAll();
}

// Runs each time the protocol field is left, and decides between four outcomes: blank field, text
// that is no number, protocol that already has a code, and a listing. Only the text that is no
// number and the listing touch the trees.
void TfrmcodDeder::txtprotoExit()
{
    const QString proto = txtproto->text().trimmed();
    try {
        if (proto.isEmpty()) {
            StatusBar1->setPanelText(0, {});
            return;
        }
        const ListagemProtocolo l = recepcao().listar(proto, hoje);
        if (!l.numero) {
            // The lists are emptied before the number is read; a text that
            // is none stops the listing with the conversion error.
            TreeView1->clear();
            TreeView3->clear();
            ui::dialogs().error(ui::notAWholeNumber(proto), {}, this);
            return;
        }
        if (!l.codigoExistente.isEmpty()) {
            ui::dialogs().information(QStringLiteral("O protocolo ") + proto
                                          + QStringLiteral(" já esta registrado com o código do laboratório número \r")
                                          + l.codigoExistente + QLatin1Char('.'),
                                      {}, this);
            // The protocol is refused by emptying the field. The trees are not cleared here, so
            // they still show what was listed before.
            txtproto->clear();
            StatusBar1->setPanelText(0, {});
            return;
        }
        TreeView1->clear();
        TreeView3->clear();
        fill(TreeView1, l.noPrazo);
        fill(TreeView3, l.atrasados);
        StatusBar1->setPanelText(0, l.status());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Called both by the event filter, which ignores the result, and by btnokClick, which goes on only
// when it is true.
bool TfrmcodDeder::txtcodlabExit()
{
    const QString code = txtcodlab->text().trimmed();
    try {
        if (!code.isEmpty() && recepcao().codigoExiste(code)) {
            ui::dialogs().information(QStringLiteral("Código DEDER já Existente"), {}, this);
            txtcodlab->clear();
            txtcodlab->setFocus();
            // The emptied field goes through the format checks as well.
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        // If uniqueness could not be checked the answer is false, so btnokClick does not register
        // a code that may already be in use.
        return false;
    }
    // The field is read again, not taken from `code`, because the branch above may have emptied
    // it.
    const LabRules::CodeCheck check = LabRules::checkCode(txtcodlab->text());
    if (check == LabRules::CodeCheck::Valid)
        return true;
    ui::dialogs().warning(LabRules::codeMessage(check), {}, this);
    txtcodlab->clear();
    return false;
}

// Everything is checked before registrar is called: code present, code accepted, protocol found,
// protocol without a code. Each refusal shows its message and returns with nothing registered.
void TfrmcodDeder::btnokClick()
{
    if (txtcodlab->text().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Digite o código do laboratório!"), {}, this);
        return;
    }
    // A key or a click may reach here without the field's exit: check again.
    if (!txtcodlabExit())
        return;
    const QString code = txtcodlab->text().trimmed();
    const std::optional<qint64> lido = sys::readWholeNumber(txtproto->text());
    // The number is read as 64 bits but the protocol is passed on as an int. 2147483647 is still
    // accepted; 2147483648 would not fit, so it counts as not found, the same as text that is no
    // number.
    const bool numero = lido && *lido <= std::numeric_limits<int>::max();
    const int proto = numero ? int(*lido) : 0;
    try {
        const Recepcao r = recepcao();
        // The order matters: when there is no usable number proto is only a filler 0, and the
        // short circuit keeps it from being looked up.
        if (!numero || !r.protocoloExiste(proto)) {
            ui::dialogs().information(QStringLiteral("Protocolo não encontrado!"), {}, this);
            return;
        }
        const QString existing = r.codigoDoProtocolo(proto);
        if (!existing.isEmpty()) {
            ui::dialogs().information(QStringLiteral("O código do laboratório nº ") + existing
                                          + QStringLiteral("já foi incorporado a este protocolo."),
                                      {}, this);
            return;
        }
        const QList<BoletimRecebido> coded = r.registrar(proto, code, shell::ctx::cdauxsan());
        // The lists of the protocol stay as they were shown until "&Limpar",
        // beside what the code took in.
        TreeView2->clear();
        // The code becomes the root and the bulletins go under it, giving three levels: code,
        // bulletin, sample.
        auto *root = new QTreeWidgetItem(TreeView2);
        root->setText(0, code);
        fill(TreeView2, coded, root);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        // Leaving here keeps the success message from following a failure, and Edit1 keeps its
        // earlier code.
        return;
    }
    ui::dialogs().information(QStringLiteral("Amostras incorporadas ao código do laboratório com sucesso"), {}, this);
    // Puts the new code where BitBtn1Click reads it, so it can be printed without being typed
    // again.
    Edit1->setText(code);
}

// Edit1 is kept, so the last code can still be printed after the form is cleared. The status panel
// is emptied by txtprotoExit when the protocol field is next left blank.
void TfrmcodDeder::btnlimparClick()
{
    TreeView1->clear();
    TreeView2->clear();
    TreeView3->clear();
    txtproto->clear();
    txtcodlab->clear();
    txtproto->setFocus();
}

void TfrmcodDeder::BitBtn1Click()
{
    shell::ScreenRequest request;
    request.screen = QStringLiteral("TfrmSelRelLabProtocolo");
    request.caption = QStringLiteral("044 - Imprimir.");
    request.formNumber = 44;
    request.freed = true;
    request.parent = this;
    // With a code the printing screen opens with its rdbConferencia option set and the code filled
    // in. With a blank field no values are sent and the screen opens as it is by default.
    const QString code = Edit1->text().trimmed();
    if (!code.isEmpty()) {
        request.values.insert(QStringLiteral("rdbConferencia"), true);
        request.values.insert(QStringLiteral("mkeCodLab"), code);
    }
    shell::openScreenOrSay(request);
}

void TfrmcodDeder::BitBtn2Click()
{
    // The form is a local object, destroyed when this handler returns, so nothing may keep a
    // pointer to it after execModal.
    TfrmcodkrvenAdm adm(this);
    ui::execModal(adm);
}

} // namespace murva::laboratory
