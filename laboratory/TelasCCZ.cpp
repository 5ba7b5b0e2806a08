/*
 * Builds screens that show their layout but neither load nor save data, plus a small notice
 * dialog. TelaCCZ supplies the tabs, the status bar and the vertical layout; each derived
 * constructor then makes its buttons with botao, lines them up with barra, adds its pages and
 * wires its closing button with fecharCom. barra works on the layout that the TelaCCZ constructor
 * installs, so it can only follow it. Texts that depend on the user and the survey are filled in
 * when a screen is shown.
 */
#include "laboratory/TelasCCZ.h"

#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellWidgets.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
// A page of read-only captioned fields (the screens keep no data yet).
QWidget *campos(QWidget *parent, const QStringList &legendas)
{
    auto *w = new QWidget(parent);
    auto *f = new QFormLayout(w);
    for (const QString &l : legendas) {
        auto *e = new QLineEdit(w);
        // Disabled rather than set read-only, so the fields cannot take the focus either.
        e->setEnabled(false);
        f->addRow(l, e);
    }
    return w;
}
} // namespace

// nome is kept in m_nome because showEvent rebuilds the title from it.
TelaCCZ::TelaCCZ(const QString &objectName, const QString &nome, QWidget *parent)
    : QDialog(parent)
    , m_nome(nome)
{
    setObjectName(objectName);
    setWindowTitle(nome);
    pgcPrincipal = new QTabWidget(this);
    pgcPrincipal->setObjectName(QStringLiteral("pgcPrincipal"));
    StatusBar1 = new shell::PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // showEvent writes to these two panels by position, 0 and then 1, so their order matters.
    StatusBar1->addPanel(300, Qt::AlignLeft | Qt::AlignVCenter);
    StatusBar1->addPanel(0, Qt::AlignLeft | Qt::AlignVCenter);
    auto *layout = new QVBoxLayout(this);
    // The stretch of 1 gives the tabs the spare height and leaves the status bar at its own.
    layout->addWidget(pgcPrincipal, 1);
    layout->addWidget(StatusBar1);
    resize(760, 520);
}

// The button belongs to the dialog but is in no layout yet. Until barra places it, it would sit in
// the dialog's top left corner, over other widgets.
QPushButton *TelaCCZ::botao(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    return b;
}

// close ends the dialog the way the window's own close button does, so a modal run returns
// Rejected.
void TelaCCZ::fecharCom(QPushButton *botao)
{
    connect(botao, &QPushButton::clicked, this, &QDialog::close);
}

// Starts from m_nome and not from the current title, so showing the screen again replaces the user
// name instead of adding a second one. With "Triagem de Cão" and a user "U1" the title becomes
// "Triagem de Cão - Usuário : U1 ".
void TelaCCZ::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window.
    // The texts are refreshed only when the program itself shows the screen.
    if (event->spontaneous())
        return;
    setWindowTitle(m_nome + QStringLiteral(" - Usuário : ") + gNmauxsan + QLatin1Char(' '));
    StatusBar1->setPanelText(0, gDsidedis);
    StatusBar1->setPanelText(1, gStatusInquerito);
}

// Puts the buttons in a row above the tabs, in list order, with the stretch keeping them to the
// left.
static void barra(QDialog *form, const QList<QPushButton *> &botoes)
{
    auto *h = new QHBoxLayout;
    for (QPushButton *b : botoes)
        h->addWidget(b);
    h->addStretch();
    // The cast is not checked at run time: it relies on TelaCCZ having installed a QVBoxLayout.
    // Index 0 is above the tabs, and the form's layout takes ownership of the row.
    static_cast<QVBoxLayout *>(form->layout())->insertLayout(0, h);
}

// One tab with the bulletin's fields beside its sequence table. Of the four buttons only help and
// exit respond.
TfrmBoletimDiarioCCZ::TfrmBoletimDiarioCCZ(QWidget *parent)
    : TelaCCZ(QStringLiteral("frmBoletimDiarioCCZ"), QStringLiteral("Boletim CCZ"), parent)
{
    btnInserir = botao(QStringLiteral("btnInserir"), QStringLiteral("&Inserir"));
    btnAlterar = botao(QStringLiteral("btnAlterar"), QStringLiteral("&Alterar"));
    btnAjuda = botao(QStringLiteral("btnAjuda"), QStringLiteral("&Ajuda"));
    btnSair = botao(QStringLiteral("btnSair"), QStringLiteral("&Sair"));
    // Their dataset is never opened, so the dataset commands stay disabled.
    btnInserir->setEnabled(false);
    btnAlterar->setEnabled(false);
    barra(this, {btnInserir, btnAlterar, btnAjuda, btnSair});

    auto *pagina = new QWidget(pgcPrincipal);
    auto *grupo = new QGroupBox(QStringLiteral("Informação do Boletim"), pagina);
    auto *g = new QVBoxLayout(grupo);
    g->addWidget(campos(grupo, {QStringLiteral("Boletim"), QStringLiteral("Área de Abrangência"),
                                QStringLiteral("Nº Area"), QStringLiteral("Data Coleta"),
                                QStringLiteral("Prev. Ent. DEDER"), QStringLiteral("Agente Sanitário 1"),
                                QStringLiteral("Agente Sanitário 2"), QStringLiteral("Supervisor"),
                                QStringLiteral("Semana Epidemiológica"), QStringLiteral("Categoria"),
                                QStringLiteral("Material Coleta"), QStringLiteral("Situação do Boletim")}));
    auto *seq = new QGroupBox(QStringLiteral("Sequencia do Boletim"), pagina);
    // No rows or columns are set, so the table shows up empty.
    auto *grade = new QTableWidget(seq);
    grade->setObjectName(QStringLiteral("dbgSequencia"));
    (new QVBoxLayout(seq))->addWidget(grade);
    // A horizontal layout despite the name: the fields stand on the left and the table takes the
    // remaining width.
    auto *v = new QHBoxLayout(pagina);
    v->addWidget(grupo);
    v->addWidget(seq, 1);
    pgcPrincipal->addTab(pagina, QStringLiteral("Boletim CCZ"));

    connect(btnAjuda, &QPushButton::clicked, this, [this] {
        TfrmEmConstrucao aviso(this);
        // frmEmConstrucao points at the local dialog only while it runs. The rollback is declared
        // after aviso and so is destroyed first, restoring the earlier pointer before the dialog
        // goes, also when an exception leaves the lambda.
        const QScopedValueRollback<TfrmEmConstrucao *> keep(frmEmConstrucao, &aviso);
        ui::execModal(aviso);
    });
    fecharCom(btnSair);
}

// Three tabs that differ only in their title, each holding an untitled, empty group box.
TfrmTriagem::TfrmTriagem(QWidget *parent)
    : TelaCCZ(QStringLiteral("frmTriagem"), QStringLiteral("Triagem de Cão"), parent)
{
    btnAjuda = botao(QStringLiteral("btnAjuda"), QStringLiteral("&Ajuda"));
    btnFechar = botao(QStringLiteral("btnFechar"), QStringLiteral("&Fechar"));
    barra(this, {btnAjuda, btnFechar});
    for (const QString &t : {QStringLiteral("Indendificação do cão"), QStringLiteral("Cães positivos"),
                             QStringLiteral("Destino do cão")}) {
        auto *pagina = new QWidget(pgcPrincipal);
        (new QVBoxLayout(pagina))->addWidget(new QGroupBox(pagina));
        pgcPrincipal->addTab(pagina, t);
    }
    connect(btnAjuda, &QPushButton::clicked, this,
            [this] { ui::dialogs().information(QStringLiteral("Em construção!"), {}, this); });
    fecharCom(btnFechar);
}

// Two tabs of disabled fields and a blank third one; help shows a message box instead of the
// notice dialog.
TfrmCCZEntregaCao::TfrmCCZEntregaCao(QWidget *parent)
    : TelaCCZ(QStringLiteral("frmCCZEntregaCao"), QStringLiteral("Entrega de cão no CCZ "), parent)
{
    btnAjuda = botao(QStringLiteral("btnAjuda"), QStringLiteral("&Ajuda"));
    btnFechar = botao(QStringLiteral("btnFechar"), QStringLiteral("&Fechar"));
    barra(this, {btnAjuda, btnFechar});
    // campos needs a parent at once, but addTab moves the page into the tab widget's own stack,
    // which then owns it.
    pgcPrincipal->addTab(
        campos(pgcPrincipal,
               {QStringLiteral("Código"), QStringLiteral("Nome Solicitande"), QStringLiteral("Tipo Logradouro"),
                QStringLiteral("Logradouro"), QStringLiteral("Numero"), QStringLiteral("Complemento"),
                QStringLiteral("Indentidade - RG"), QStringLiteral("Bairro"), QStringLiteral("CEP"),
                QStringLiteral("Celular"), QStringLiteral("Telefône"), QStringLiteral("NomeCao"),
                QStringLiteral("Raca"), QStringLiteral("Cor"), QStringLiteral("Sexo"), QStringLiteral("Clinica"),
                QStringLiteral("Laboratorio"), QStringLiteral("DataResultado"), QStringLiteral("DataSacrificio"),
                QStringLiteral("Cód Agente"), QStringLiteral("Agente")}),
        QStringLiteral("Entrega de cão positivo"));
    pgcPrincipal->addTab(campos(pgcPrincipal, {QStringLiteral("Cód Agente"), QStringLiteral("Data"),
                                               QStringLiteral("Hora"), QStringLiteral("Nome (Municipio)"),
                                               QStringLiteral("Agente")}),
                         QStringLiteral("Atendimento ao telefônico"));
    pgcPrincipal->addTab(new QWidget(pgcPrincipal), QStringLiteral("Entrega de cão para observação"));
    connect(btnAjuda, &QPushButton::clicked, this,
            [this] { ui::dialogs().information(QStringLiteral("Em construção"), {}, this); });
    fecharCom(btnFechar);
}

// Derives from QDialog directly, since it needs neither tabs nor status bar, and sets no window
// title.
TfrmEmConstrucao::TfrmEmConstrucao(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEmConstrucao"));
    auto *figura = new QLabel(this);
    // The icon comes from the current style, so it follows the desktop's look; 48 by 48 is the
    // size asked for, and the style may supply a smaller picture.
    figura->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    auto *texto = new QLabel(QStringLiteral("Em construção! "), this);
    texto->setObjectName(QStringLiteral("lblTexto"));
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // accept ends the modal run started by the help button of TfrmBoletimDiarioCCZ, which does not
    // look at the result.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // Created without a parent; addLayout below hands it to v, which belongs to the dialog.
    auto *h = new QHBoxLayout;
    h->addWidget(figura);
    h->addWidget(texto, 1);
    auto *v = new QVBoxLayout(this);
    v->addLayout(h);
    v->addWidget(btnOK, 0, Qt::AlignCenter);
}

} // namespace murva::laboratory
