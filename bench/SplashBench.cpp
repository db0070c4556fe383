// SPDX-License-Identifier: MIT
#include "app/widgets/SplashWindow.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "harunami_bench_splash";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication app(argc, argv);
    return app;
}

// Showing the window: loading the picture, creating and painting it.
void SplashShow(benchmark::State& state)
{
    Application();
    for (auto _ : state) {
        Harunami::SplashWindow splash;
        splash.Show();
        splash.Close();
    }
}
BENCHMARK(SplashShow)->Unit(benchmark::kMillisecond);

// What the splash window adds to start-up: showing it, and following a preload of 3000 characters and 2000
// elements step by step.
void SplashFollowsPreload(benchmark::State& state)
{
    Application();
    for (auto _ : state) {
        Harunami::SplashWindow splash;
        splash.Show();
        splash.SetRange(0, 5000);
        for (std::uint32_t position = 0; position < 5000; ++position) {
            splash.SetPosition(position);
        }
        splash.Close();
    }
}
BENCHMARK(SplashFollowsPreload)->Unit(benchmark::kMillisecond);

// One progress call that changes nothing visible: the common case during a preload.
void SplashStepWithoutVisibleChange(benchmark::State& state)
{
    Application();
    Harunami::SplashWindow splash;
    splash.Show();
    splash.SetRange(0, 1'000'000'000);
    for (auto _ : state) {
        splash.SetPosition(7);
    }
}
BENCHMARK(SplashStepWithoutVisibleChange);

} // namespace
