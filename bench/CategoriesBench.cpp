// SPDX-License-Identifier: MIT
// Opening the largest real category in the category view: SetCategory until the grids' first paint.
#include "app/shell/Services.h"
#include "app/views/CategoryView.h"
#include "app/widgets/CharacterGrid.h"
#include "common/Database.h"
#include "common/Exceptions.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

// The real database at $HARUNAMI_DATABASE, or where the build writes it.
std::string DatabaseFile()
{
    const char* file = std::getenv("HARUNAMI_DATABASE");
    return file != nullptr && *file != '\0' ? std::string(file) : std::string(HARUNAMI_DATABASE_FILE);
}

// The database opened and preloaded as the main frame does at start-up; null when it cannot be opened.
HarunamiCommon::IDatabase* PreloadedDatabase()
{
    static HarunamiCommon::IDatabase* database = []() -> HarunamiCommon::IDatabase* {
        const std::string file = DatabaseFile();
        Harunami::SetServiceFactories([file] { return std::make_unique<HarunamiCommon::Database>(file); },
                                      {});
        try {
            HarunamiCommon::IDatabase& opened = Harunami::GetDatabase();
            opened.Preload(nullptr);
            return &opened;
        } catch (const HarunamiCommon::DatabaseLoadException&) {
            return nullptr;
        }
    }();
    return database;
}

// The id of "Secondary school", the largest category of the real database; without it, the largest there is.
std::optional<std::uint16_t> LargestCategory(HarunamiCommon::IDatabase& database)
{
    std::optional<std::uint16_t> largest;
    std::uint16_t largestCount = 0;
    for (std::uint16_t id = 0; id < database.CategoryCount(); ++id) {
        const std::unique_ptr<HarunamiCommon::Category> category = database.LoadCategory(id);
        if (category->GetName() == "Secondary school") {
            return id;
        }
        if (!largest || category->GetCharacterCount() > largestCount) {
            largest = id;
            largestCount = category->GetCharacterCount();
        }
    }
    return largest;
}

// SetCategory of the largest category with the given percentage learned, then the first paint of both
// grids. The glyphs of the new items are drawn for the first time in that paint.
void BM_SetCategoryLargest(benchmark::State& state)
{
    HarunamiCommon::IDatabase* database = PreloadedDatabase();
    if (database == nullptr) {
        state.SkipWithError("the real database could not be opened; build it with `make database`");
        return;
    }
    const auto largest = LargestCategory(*database);
    if (!largest) {
        state.SkipWithError("the database has no categories");
        return;
    }
    const std::unique_ptr<HarunamiCommon::Category> category = database->LoadCategory(*largest);
    HarunamiCommon::CategoryProgress progress;
    progress.SetCategoryId(*largest);
    const int learned = category->GetCharacterCount() * static_cast<int>(state.range(0)) / 100;
    for (int i = 0; i < learned; ++i) {
        progress.AddLearned(category->GetCharacterId(static_cast<std::uint16_t>(i)));
    }
    for (int i = learned; i < learned + 5 && i < category->GetCharacterCount(); ++i) {
        progress.AddUntested(category->GetCharacterId(static_cast<std::uint16_t>(i)));
    }

    QWidget host;
    auto* view = new Harunami::CategoryView(&host);
    host.resize(view->size());
    host.show();
    QApplication::processEvents();
    Harunami::CharacterGrid& list = view->LearnedList();
    Harunami::CharacterGrid& strip = view->UntestedStrip();
    QImage listImage(list.viewport()->size(), QImage::Format_RGB32);
    QImage stripImage(strip.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        view->SetCategory(progress);
        list.viewport()->render(&listImage);
        strip.viewport()->render(&stripImage);
        benchmark::DoNotOptimize(listImage.constBits());
        benchmark::DoNotOptimize(stripImage.constBits());
    }
    state.SetLabel(category->GetName().value_or(std::string("?")));
    state.counters["characters"] = category->GetCharacterCount();
    state.counters["items"] = list.ItemCount() + strip.ItemCount();
}
BENCHMARK(BM_SetCategoryLargest)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
