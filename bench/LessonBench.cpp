// SPDX-License-Identifier: MIT
// The lesson view moving on with Next to a character of twenty strokes from the real database: loading the
// records, building the stroke templates, drawing the display canvas and, with painting, the view on screen.
#include "app/shell/Services.h"
#include "app/views/LessonView.h"
#include "common/Database.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using Harunami::LessonView;

namespace {
constexpr std::uint16_t kStrokes = 20;
constexpr std::size_t kLessonLength = 1000;

std::string DatabasePath()
{
    const char* path = std::getenv("HARUNAMI_DATABASE");
    return path != nullptr ? path : HARUNAMI_DATABASE_FILE;
}

// The first character whose drawing has twenty strokes, or none.
std::optional<std::uint16_t> TwentyStrokeCharacter(HarunamiCommon::IDatabase& database)
{
    for (std::uint16_t id = 0; id < database.CharacterCount(); ++id) {
        if (database.CharacterExists(id) && database.LoadElement(database.LoadCharacter(id)->GetElementId())
                                                    ->GetVariant(0)
                                                    .GetStrokeCount() == kStrokes) {
            return id;
        }
    }
    return std::nullopt;
}

void NextToTheNextCharacter(benchmark::State& state, bool paint)
{
    // Preloaded, as the main frame leaves it at start-up.
    std::unique_ptr<HarunamiCommon::Database> opened;
    try {
        opened = std::make_unique<HarunamiCommon::Database>(DatabasePath());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    opened->Preload(nullptr);
    const std::optional<std::uint16_t> id = TwentyStrokeCharacter(*opened);
    if (!id) {
        state.SkipWithError("no character of twenty strokes");
        return;
    }
    Harunami::SetServiceFactories(
        [&opened]() -> std::unique_ptr<HarunamiCommon::IDatabase> { return std::move(opened); }, {});
    {
        LessonView view;
        view.show();
        const std::vector<std::uint16_t> lesson(kLessonLength, *id);
        std::size_t left = 0;
        for (auto _ : state) {
            if (left == 0) {
                state.PauseTiming();
                view.Start(lesson);
                QCoreApplication::processEvents();
                left = kLessonLength - 1;
                state.ResumeTiming();
            }
            view.Controls().SendCommand(LessonView::NextId);
            --left;
            // The idle-time control update, then the frame the learner sees.
            QCoreApplication::processEvents();
            if (paint) {
                view.repaint();
            }
        }
        state.counters["character"] = *id;
    }
    Harunami::ReleaseServices();
    Harunami::SetServiceFactories({}, {});
}

void BM_LessonNextTwentyStrokes(benchmark::State& state)
{
    NextToTheNextCharacter(state, true);
}
BENCHMARK(BM_LessonNextTwentyStrokes)->Unit(benchmark::kMicrosecond);

void BM_LessonNextTwentyStrokesWithoutPainting(benchmark::State& state)
{
    NextToTheNextCharacter(state, false);
}
BENCHMARK(BM_LessonNextTwentyStrokesWithoutPainting)->Unit(benchmark::kMicrosecond);
} // namespace
