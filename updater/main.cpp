// Pelmorin: brings the installation up to the version that ControleVer holds.
// The main program starts it without arguments.
// "--auto" is for runs with nobody at the screen (scripts, tests):
// - every message box is answered with its default button, its text
//   written to standard output;
// - a check that would leave the window waiting for the user ends the
//   program instead (exit code 2).
// An update command that could not be started, or that failed, gives exit
// code 3.
#include "updater/UPelmorin.h"
#include "platform/system/ErrorLog.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextStream>

using namespace murva;

namespace {

class UnattendedDialogs : public ui::DialogService {
public:
    ui::Button show(ui::Kind, const QString &text, const QString &, ui::Buttons buttons, ui::Button defaultButton,
                    QWidget *) override
    {
        QTextStream(stdout) << text << Qt::endl;
        if (defaultButton != ui::NoButton)
            return defaultButton;
        return (buttons & ui::Ok) ? ui::Ok : ui::Button(buttons & -buttons);
    }
};

// The data folder is the main program's: without MURVA_HOME that is the
// application-data folder of "qe701". Setting it here also hands it to the
// update command.
void useMainProgramDataFolder()
{
    if (!qEnvironmentVariableIsEmpty("MURVA_HOME"))
        return;
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!generic.isEmpty())
        qputenv("MURVA_HOME", QDir::cleanPath(generic + QStringLiteral("/qe701")).toLocal8Bit());
}

} // namespace

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("pelmorin"));
    useMainProgramDataFolder();
    sys::keepDataFolderPrivate();

    const bool unattended = app.arguments().contains(QStringLiteral("--auto"));
    UnattendedDialogs unattendedDialogs;
    if (unattended)
        ui::setDialogService(&unattendedDialogs);

    auto *form = new updater::TfrmPelmorin;
    updater::frmPelmorin = form;
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (!form->openDatabase()) {
        delete form;
        return 1;
    }
    updater::TfrmPelmorin::Outcome last = updater::TfrmPelmorin::Outcome::StayOpen;
    QObject::connect(form, &updater::TfrmPelmorin::checkFinished, &app,
                     [form, unattended, &last](updater::TfrmPelmorin::Outcome outcome) {
                         last = outcome;
                         if (unattended && outcome == updater::TfrmPelmorin::Outcome::StayOpen) {
                             QTextStream(stdout) << form->Memo1->toPlainText() << Qt::endl;
                             QCoreApplication::exit(2);
                         }
                     });
    form->show();
    const int rc = app.exec();
    ui::setDialogService(nullptr);
    delete updater::frmPelmorin;
    // A command that could not be started or failed is a failed run for
    // whoever called us.
    if (rc == 0 && last == updater::TfrmPelmorin::Outcome::NotUpdated)
        return 3;
    return rc;
}
