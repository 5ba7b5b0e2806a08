#include "statistics/ReportScreens.h"

#include "shell/Screens.h"

namespace murva::statistics {

void registerReportScreens()
{
}

} // namespace murva::statistics
