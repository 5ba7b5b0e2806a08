/*
 * Runs the program from its start to the end of the message loop. runProgram stops with 1 before
 * the splash when the SQLite check or the data module fails. Otherwise it shows the splash
 * modally, sets the title, which also starts the close-request listener, and shows the main form.
 */
#include "shell/Startup.h"
#include "platform/db/SqliteLibrary.h"
#include "platform/system/CloseRequest.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/DataModule.h"
#include "shell/MainForm.h"
#include "shell/Splash.h"

#include <QApplication>

namespace murva::shell {

namespace {
QString g_title;
sys::CloseRequestServer *g_server = nullptr;
} // namespace

void setApplicationTitle(const QString &title)
{
    g_title = title;
    ui::setProgramTitle(title);
    // The server is made once; a later title only makes it listen under the new name.
    if (!g_server) {
        g_server = new sys::CloseRequestServer(qApp);
        QObject::connect(g_server, &sys::CloseRequestServer::closeRequested, qApp, [] {
            // Tested when the request comes, because listening starts before the main form exists.
            if (frmMENU)
                frmMENU->exitProgram();
            else
                QApplication::exit(0);
        });
    }
    g_server->listen(title);
}

QString applicationTitle()
{
    return g_title;
}

int runProgram()
{
    // The program works on the handles of Qt's SQLite driver: both must be
    // one SQLite library, or nothing is safe to run.
    if (const QString problem = db::sqliteLibraryProblem(); !problem.isEmpty()) {
        ui::dialogs().error(problem);
        return 1;
    }
    dmdZoo = new TdmdZoo(qApp);
    if (!dmdZoo->DataModuleCreate()) {
        if (!dmdZoo->databaseRefused())
            ui::dialogs().error(QStringLiteral("Erro ao conectar com o banco de dados"));
        return 1;
    }

    frmSplash = new TfrmSplash;
    ui::execModal(*frmSplash);
    // The splash deletes itself on closing, so the pointer is dropped at once.
    frmSplash = nullptr;

    setApplicationTitle(kApplicationTitle);

    frmMENU = new TfrmMENU;
    frmMENU->setAttribute(Qt::WA_DeleteOnClose);
    frmMENU->show();
    return QApplication::exec();
}

} // namespace murva::shell
