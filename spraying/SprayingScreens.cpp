#include "spraying/SprayingScreens.h"

#include "shell/Screens.h"

namespace murva::spraying {

void registerSprayingScreens()
{
}

} // namespace murva::spraying
