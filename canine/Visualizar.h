#pragma once
// Every report of the canine screens reaches its preview through here, so a
// test can take the report and lay it out instead of showing it.
#include "platform/report/Report.h"

#include <functional>

class QWidget;

namespace murva::canine {

inline std::function<void(report::Report &)> gVisualizarRelatorio;

inline void visualizar(report::Report &rep, QWidget *parent)
{
    if (gVisualizarRelatorio)
        gVisualizarRelatorio(rep);
    else
        rep.preview(parent);
}

} // namespace murva::canine
