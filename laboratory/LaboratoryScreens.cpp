#include "laboratory/LaboratoryScreens.h"

#include "shell/Screens.h"

namespace murva::laboratory {

void registerLaboratoryScreens()
{
}

} // namespace murva::laboratory
