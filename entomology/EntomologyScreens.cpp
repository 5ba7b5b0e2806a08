#include "entomology/EntomologyScreens.h"

#include "shell/Screens.h"

namespace murva::entomology {

void registerEntomologyScreens()
{
}

} // namespace murva::entomology
