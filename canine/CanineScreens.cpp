#include "canine/CanineScreens.h"

#include "shell/Screens.h"

namespace murva::canine {

void registerCanineScreens()
{
}

} // namespace murva::canine
