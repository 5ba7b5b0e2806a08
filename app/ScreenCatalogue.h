#pragma once
// The screen catalogue: which screen each form number of the main menu opens,
// and, for the screens already built, how to open them.
#include "shell/Screens.h"

#include <QList>
#include <QString>

namespace murva::app {

struct CatalogueEntry {
    int formNumber;
    QString screen;               // class name, as the menu asks for it
    shell::ScreenOpener opener;   // empty while the screen is not built
};

const QList<CatalogueEntry> &catalogue();

// Registers the openers of the built screens with the shell; the program
// calls it once before the main form is shown.
void registerScreens();

} // namespace murva::app
