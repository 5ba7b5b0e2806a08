#include "collars/CollarScreens.h"

#include "shell/Screens.h"

namespace murva::collars {

void registerCollarScreens()
{
}

} // namespace murva::collars
