// SPDX-License-Identifier: MIT
// The lesson view moving on to a character of twenty strokes from the real database: loading the records,
// building the stroke templates, drawing the display canvas and, with painting, the view on screen; and the
// view resized to a large screen's window with its repaint (goal: under 16 ms, one frame).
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

// The real database, preloaded as the main frame leaves it at start-up, as the process's database; the
// character of twenty strokes in it.
class LessonDatabase
{
public:
    explicit LessonDatabase(benchmark::State& state)
    {
        std::unique_ptr<HarunamiCommon::Database> opened;
        try {
            opened = std::make_unique<HarunamiCommon::Database>(DatabasePath());
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        opened->Preload(nullptr);
        m_character = TwentyStrokeCharacter(*opened);
        if (!m_character) {
            state.SkipWithError("no character of twenty strokes");
            return;
        }
        auto shared = std::make_shared<std::unique_ptr<HarunamiCommon::Database>>(std::move(opened));
        Harunami::SetServiceFactories(
            [shared]() -> std::unique_ptr<HarunamiCommon::IDatabase> { return std::move(*shared); }, {});
    }
    ~LessonDatabase()
    {
        Harunami::ReleaseServices();
        Harunami::SetServiceFactories({}, {});
    }
    LessonDatabase(const LessonDatabase&) = delete;
    LessonDatabase& operator=(const LessonDatabase&) = delete;

    std::optional<std::uint16_t> Character() const { return m_character; }

private:
    std::optional<std::uint16_t> m_character;
};

void NextToTheNextCharacter(benchmark::State& state, bool paint)
{
    const LessonDatabase database(state);
    if (!database.Character()) {
        return;
    }
    LessonView view;
    view.show();
    const std::vector<std::uint16_t> lesson{*database.Character()};
    for (auto _ : state) {
        // What Next does for the character after: the confirmations reset, the records loaded, the templates
        // built, the drawing shown; then the idle-time control update and the frame the learner sees.
        view.Start(lesson);
        QCoreApplication::processEvents();
        if (paint) {
            view.repaint();
        }
    }
    state.counters["character"] = *database.Character();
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
// From the designed size to a maximised window on a 1600 x 1000 screen, laid out and painted: the writing
// square and the drawing are made anew at their new sizes.
void BM_LessonResizeTo1600x1000(benchmark::State& state)
{
    const LessonDatabase database(state);
    if (!database.Character()) {
        return;
    }
    LessonView view;
    view.resize(345, 430);
    view.show();
    view.Start({*database.Character()});
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        view.resize(345, 430);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        view.resize(1600, 1000);
        view.repaint();
    }
}
BENCHMARK(BM_LessonResizeTo1600x1000)->Unit(benchmark::kMillisecond);
} // namespace
