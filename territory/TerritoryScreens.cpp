#include "territory/TerritoryScreens.h"

#include "shell/Screens.h"

namespace murva::territory {

void registerTerritoryScreens()
{
}

} // namespace murva::territory
