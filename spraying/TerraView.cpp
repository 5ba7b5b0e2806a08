/*
 * Finds the viewer's program in the workstation's ini file, read afresh on each call, and runs it
 * until it ends.
 */
#include "spraying/TerraView.h"

#include "platform/system/DataFolder.h"
#include "platform/system/SystemInfo.h"

#include <QSettings>

namespace murva::spraying {

QString arquivoConfiguracaoTerraView()
{
    return sys::mapPath(QStringLiteral("C:\\murva\\bin\\Murva.ini"));
}

QString programaTerraView()
{
    const QSettings ini(arquivoConfiguracaoTerraView(), QSettings::IniFormat);
    // A setting of nothing but spaces counts as missing.
    const QString programa = ini.value(QStringLiteral("TerraView/Programa")).toString().trimmed();
    return programa.isEmpty() ? QStringLiteral("C:\\Arquivos de programas\\TerraView313\\terraView.exe") : programa;
}

int abrirTerraView()
{
    return sys::runAndWait(programaTerraView());
}

} // namespace murva::spraying
