#pragma once
#include <QString>

namespace murva::spraying {

// The outside GIS viewer the older spraying search starts. Its program is a
// setting of the workstation ("Programa" of group "TerraView" in the data
// folder's Bin\Murva.ini); without it, the path of the old installations.
QString programaTerraView();
QString arquivoConfiguracaoTerraView();

// Starts the viewer, visible and without arguments, and waits until it is
// closed; the program's screens do not respond meanwhile. A viewer that
// cannot be started shows nothing. Returns what sys::runAndWait returns.
int abrirTerraView();

} // namespace murva::spraying
