#include "app/ScreenCatalogue.h"
#include "platform/ui/Grid.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qe701"));
    QApplication::setApplicationVersion(QStringLiteral("18.00.00"));

    // Qt's own dialogs (print preview, file choosers) in Portuguese.
    QTranslator qtPortuguese;
    if (qtPortuguese.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtPortuguese);

    // Every grid shows dates as "dd/mm/yyyy" and fits the columns its screen
    // gave no width.
    murva::ui::setUpEveryGrid();
    murva::app::registerScreens();
    return murva::shell::runProgram();
}
