#include "statistics/ChartScreens.h"

#include "shell/Screens.h"

namespace murva::statistics {

void registerChartScreens()
{
}

} // namespace murva::statistics
