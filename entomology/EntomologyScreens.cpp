#include "entomology/EntomologyScreens.h"

#include "entomology/ReportScreens.h"
#include "shell/Screens.h"

namespace murva::entomology {

void registerEntomologyScreens()
{
    registerNumberedReportScreens();
}

} // namespace murva::entomology
