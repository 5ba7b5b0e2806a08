/*
 * Builds a dialog from a text-only toolbar with two commands and a status bar with two panels.
 * Each showing refreshes the title and the panels from the globals gNmauxsan, gDsidedis and
 * gStatusInquerito, so they follow changes made since construction. The register command asks
 * openScreen for its screen by name, and finishing the dialog runs on into terminateApplication.
 */
#include "shell/Utility.h"

#include "shell/Context.h"
#include "shell/Screens.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::shell {

TfrmUtilitarioSistema::TfrmUtilitarioSistema(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUtilitarioSistema"));
    setWindowTitle(QStringLiteral("Utilitário do Sistema"));

    actCadastroUsuario = new QAction(QStringLiteral("&Cadastro de Usuario"), this);
    actCadastroUsuario->setObjectName(QStringLiteral("actCadastroUsuario"));
    actFechar = new QAction(QStringLiteral("&Fechar"), this);
    actFechar->setObjectName(QStringLiteral("actFechar"));
    tlbUtilitario = new QToolBar(this);
    tlbUtilitario->setObjectName(QStringLiteral("tlbUtilitario"));
    tlbUtilitario->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tlbUtilitario->addActions({actCadastroUsuario, actFechar});

    stbUtilitario = new PanelStatusBar(this);
    stbUtilitario->setObjectName(QStringLiteral("stbUtilitario"));
    stbUtilitario->addPanel(250);
    stbUtilitario->addPanel(0);

    auto *layout = new QVBoxLayout(this);
    // As the layout's menu bar the toolbar sits at the top edge, outside the layout's margins.
    layout->setMenuBar(tlbUtilitario);
    layout->addStretch(1);
    layout->addWidget(stbUtilitario);
    resize(600, 400);

    connect(actCadastroUsuario, &QAction::triggered, this, &TfrmUtilitarioSistema::actCadastroUsuarioExecute);
    connect(actFechar, &QAction::triggered, this, &QDialog::close);
}

void TfrmUtilitarioSistema::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmUtilitarioSistema::FormShow()
{
    setWindowTitle(QStringLiteral("Utilitário do Sistema - Usuário logado: ") + gNmauxsan + QLatin1Char(' '));
    stbUtilitario->setPanelText(0, gDsidedis);
    stbUtilitario->setPanelText(1, gStatusInquerito);
}

void TfrmUtilitarioSistema::actCadastroUsuarioExecute()
{
    ScreenRequest request;
    request.screen = QStringLiteral("TfrmUsuario");
    request.formNumber = 602;
    request.parent = this;
    openScreen(request);
}

// QDialog routes accept, reject and the closing of a visible dialog through here, which covers
// actFechar and the window's close button. The base call runs first, so the dialog is hidden
// before the application is ended.
void TfrmUtilitarioSistema::done(int result)
{
    QDialog::done(result);
    terminateApplication();
}

} // namespace murva::shell
