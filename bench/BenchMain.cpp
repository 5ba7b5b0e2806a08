// The benchmarks' main: a QApplication (offscreen unless a display is set)
// exists before any benchmark runs, as forms and the database layer need. A
// benchmark program with a main of its own keeps it. The program's formats
// and time zone are applied as its start applies them, so that dates read
// from the database cost what they cost in the program.
#include "bench/BenchDatabase.h"
#include "platform/system/Formats.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    murva::sys::applyFormats();
    murva::bench::runStartRegistrations();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
