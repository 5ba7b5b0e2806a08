#pragma once
#include <QString>

namespace murva::sys {

// The installation folder ("C:\MURVA" of the old installations): $MURVA_HOME,
// else the user's application-data folder. Created when missing.
QString dataFolder();

// Maps a Windows path of the old installation ("C:\murva\bin\versaoMurva.txt")
// into the data folder:
// - the drive and the MURVA folder match in any case;
// - the known sub-folders get their one canonical spelling ("Bin",
//   "Arquivo_exportado", "TEMP");
// - other components take the spelling of an entry that already exists
//   (compared without case), else stay as written;
// - a relative path is taken as relative to the data folder.
QString mapPath(const QString &windowsPath);

// Canonical folders of the data folder, created on demand.
QString binFolder();
QString exportFolder();
QString tempFolder();

} // namespace murva::sys
