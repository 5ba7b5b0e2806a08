// Start-up to the main window on the embedded database: data module
// (configuration, schema check, server date), splash with its version check,
// title, main form shown. Goal: under 300 ms.
#include "platform/ui/ModalRunner.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/ShellHooks.h"
#include "shell/MainForm.h"
#include "shell/Splash.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_StartupToMainWindow(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("MURVA_HOME", home.path().toLocal8Bit());
    {
        // The first start creates the databases; the benchmark measures the
        // ordinary start of an installed program.
        murva::shell::TdmdZoo first;
        first.DataModuleCreate();
    }
    // The login that the main form opens once shown is left at once: the
    // measure ends at the main window, and leaving ends nothing here.
    murva::shell::setTerminator([] {});
    murva::ui::setModalHandler([](QDialog &d) {
        if (auto *login = qobject_cast<murva::shell::TfrmIdentUsu *>(&d))
            login->bitSairClick();
        return int(QDialog::Accepted);
    });
    for (auto _ : state) {
        dmdZoo = new murva::shell::TdmdZoo;
        dmdZoo->DataModuleCreate();
        auto *splash = new murva::shell::TfrmSplash;
        murva::ui::execModal(*splash);
        delete splash;
        murva::shell::setApplicationTitle(murva::shell::kApplicationTitle);
        frmMENU = new murva::shell::TfrmMENU;
        frmMENU->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(frmMENU);
        delete frmMENU;
        delete dmdZoo;
        dmdZoo = nullptr;
    }
    murva::ui::setModalHandler({});
    murva::shell::setTerminator({});
}
BENCHMARK(BM_StartupToMainWindow)->Unit(benchmark::kMillisecond);
