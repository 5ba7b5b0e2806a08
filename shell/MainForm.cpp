#include "shell/MainForm.h"
#include "shell/Context.h"
#include "shell/DataModule.h"

#include <QApplication>
#include <QCloseEvent>

namespace murva::shell {

TfrmMENU::TfrmMENU(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMENU"));
    setWindowTitle(kApplicationTitle);
    resize(1024, 700);
    gNumOper.clear();
    gDescOper.clear();
    gLoginCancelado = 0;
}

TfrmMENU::~TfrmMENU()
{
    if (frmMENU == this)
        frmMENU = nullptr;
}

void TfrmMENU::exitProgram()
{
    if (m_exiting)
        return;
    m_exiting = true;
    if (dmdZoo)
        dmdZoo->dtbZoo.close();
    QApplication::exit(0);
}

void TfrmMENU::closeEvent(QCloseEvent *event)
{
    exitProgram();
    event->accept();
}

} // namespace murva::shell
