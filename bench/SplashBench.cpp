// SPDX-License-Identifier: MIT
#include "app/widgets/SplashWindow.h"
#include "common/Database.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>

namespace {

// Showing the window: loading the picture, creating and painting it.
void SplashShow(benchmark::State& state)
{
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
    Harunami::SplashWindow splash;
    splash.Show();
    splash.SetRange(0, 1'000'000'000);
    for (auto _ : state) {
        splash.SetPosition(7);
    }
}
BENCHMARK(SplashStepWithoutVisibleChange);

// The real preload with and without the splash window following it: what the window costs at start-up.
void PreloadRealDatabase(benchmark::State& state)
{
    const bool withSplash = state.range(0) != 0;
    if (!std::filesystem::exists(HARUNAMI_DATABASE_FILE)) {
        state.SkipWithError("no database: build it with make database");
        return;
    }
    for (auto _ : state) {
        Harunami::SplashWindow splash;
        if (withSplash) {
            splash.Show();
        }
        HarunamiCommon::Database database(HARUNAMI_DATABASE_FILE);
        database.Preload(withSplash ? &splash : nullptr);
        splash.Close();
    }
}
BENCHMARK(PreloadRealDatabase)->ArgName("splash")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
