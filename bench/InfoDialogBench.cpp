// SPDX-License-Identifier: MIT
// The information dialog and the search dialog on the real files built with the program (build/database and
// build/details.sqlite, or those HARUNAMI_DATABASE and HARUNAMI_DETAILS name). Goals: the information dialog
// opens with its details in under 20 ms; a query typed into the search shows its results in under 10 ms.
#include "app/dialogs/KanjiInfoDialog.h"
#include "app/dialogs/SearchDialog.h"
#include "app/shell/DetailsService.h"
#include "app/shell/Services.h"
#include "common/Database.h"
#include "common/DetailsReader.h"

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

using namespace Harunami;

namespace {

std::string FileOr(const char* variable, const char* builtIn)
{
    const char* named = std::getenv(variable);
    return named != nullptr && *named != '\0' ? named : builtIn;
}

// The real database, preloaded as at start-up, and the details file as the process's services.
class RealServices
{
public:
    RealServices()
    {
        const std::string database = FileOr("HARUNAMI_DATABASE", HARUNAMI_DATABASE_FILE);
        const std::string details = FileOr("HARUNAMI_DETAILS", HARUNAMI_DETAILS_FILE);
        SetServiceFactories([database] { return std::make_unique<HarunamiCommon::Database>(database); }, {});
        SetDetailsFactory([details] { return std::make_unique<HarunamiCommon::DetailsReader>(details); });
        GetDatabase().Preload(nullptr);
    }
    ~RealServices()
    {
        ReleaseServices();
        SetServiceFactories({}, {});
        SetDetailsFactory({});
    }
    RealServices(const RealServices&) = delete;
    RealServices& operator=(const RealServices&) = delete;

    // The id of 学.
    std::uint16_t Study() const
    {
        for (const auto& [id, codePoint] : GetDetails()->CodePoints()) {
            if (codePoint == U'学') {
                return id;
            }
        }
        return 0;
    }
};

// Made, filled and shown with 学's details and words, as the Info command does, the details file open.
void OpenInfoDialog(benchmark::State& state)
{
    const RealServices services;
    const std::uint16_t id = services.Study();
    for (auto _ : state) {
        KanjiInfoDialog dialog(nullptr);
        dialog.SetCharacter(id);
        dialog.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialog.Words().topLevelItemCount());
    }
}
BENCHMARK(OpenInfoDialog)->Unit(benchmark::kMillisecond);

// The same as the first dialog of a run, which opens the details file.
void OpenFirstInfoDialog(benchmark::State& state)
{
    const RealServices services;
    const std::uint16_t id = services.Study();
    for (auto _ : state) {
        ReleaseDetails();
        KanjiInfoDialog dialog(nullptr);
        dialog.SetCharacter(id);
        dialog.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialog.Words().topLevelItemCount());
    }
}
BENCHMARK(OpenFirstInfoDialog)->Unit(benchmark::kMillisecond);

// A query typed into the search, to its results in the list (at most the dialog's 200).
void TypeQuery(benchmark::State& state, const char* query)
{
    const RealServices services;
    SearchDialog dialog(GetSearchIndex(), QString(), nullptr);
    dialog.show();
    QApplication::processEvents();
    const QString text = QString::fromUtf8(query);
    for (auto _ : state) {
        dialog.Query().setText(text);
        benchmark::DoNotOptimize(dialog.Results().size());
        state.PauseTiming();
        dialog.Query().clear();
        state.ResumeTiming();
    }
    dialog.Query().setText(text);
    state.counters["results"] = static_cast<double>(dialog.Results().size());
}
BENCHMARK_CAPTURE(TypeQuery, Reading, "みず")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeQuery, ReadingWithOkurigana, "たべる")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeQuery, ReadingStart, "し")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeQuery, Meaning, "water")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeQuery, MeaningStart, "s")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeQuery, Character, "水")->Unit(benchmark::kMillisecond);

// The index built on the first search of a run.
void BuildIndexOnFirstSearch(benchmark::State& state)
{
    const RealServices services;
    for (auto _ : state) {
        ReleaseDetails();
        benchmark::DoNotOptimize(GetSearchIndex().CharacterCount());
    }
}
BENCHMARK(BuildIndexOnFirstSearch)->Unit(benchmark::kMillisecond);

} // namespace
