// SPDX-License-Identifier: MIT
// The main of the benchmarks of widgets: a running application on the offscreen platform (no display is
// needed to measure), then Google Benchmark's own command line and run. QT_QPA_PLATFORM and QT_SCALE_FACTOR
// set from outside are kept.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
