// SPDX-License-Identifier: MIT
// The details file and the search index on the real files built with the program (build/database and
// build/details.sqlite, or those HARUNAMI_DATABASE and HARUNAMI_DETAILS name). Goals: the information
// dialog opens with its details in under 20 ms, so one character's details load in a small part of that;
// a search over every character and its words in under 10 ms.
#include "common/Database.h"
#include "common/DetailsReader.h"
#include "common/SearchIndex.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

using namespace HarunamiCommon;

namespace {

std::string FileOr(const char* variable, const char* builtIn)
{
    const char* named = std::getenv(variable);
    return named != nullptr && *named != '\0' ? named : builtIn;
}

std::string DatabaseFile()
{
    return FileOr("HARUNAMI_DATABASE", HARUNAMI_DATABASE_FILE);
}

std::string DetailsFile()
{
    return FileOr("HARUNAMI_DETAILS", HARUNAMI_DETAILS_FILE);
}

// The id of 学 in the details file.
std::uint16_t StudyId(DetailsReader& details)
{
    for (const auto& [id, codePoint] : details.CodePoints()) {
        if (codePoint == U'学') {
            return id;
        }
    }
    return 0;
}

// One character's details from a reader the program keeps open.
void LoadDetails(benchmark::State& state)
{
    DetailsReader details(DetailsFile());
    const std::uint16_t id = StudyId(details);
    for (auto _ : state) {
        std::optional<CharacterDetails> loaded = details.Load(id);
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(LoadDetails)->Unit(benchmark::kMicrosecond);

// Opening the file as well, as a dialog that opens it for itself would.
void OpenAndLoadDetails(benchmark::State& state)
{
    std::uint16_t id = 0;
    {
        DetailsReader details(DetailsFile());
        id = StudyId(details);
    }
    for (auto _ : state) {
        DetailsReader details(DetailsFile());
        std::optional<CharacterDetails> loaded = details.Load(id);
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(OpenAndLoadDetails)->Unit(benchmark::kMicrosecond);

// The index built once, from the preloaded database and the details file.
void BuildSearchIndex(benchmark::State& state)
{
    Database database(DatabaseFile());
    database.Preload(nullptr);
    DetailsReader details(DetailsFile());
    for (auto _ : state) {
        SearchIndex index = SearchIndex::Build(database, &details);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BuildSearchIndex)->Unit(benchmark::kMillisecond);

// One query over every character, its readings, meaning and example words, all results kept.
void Search(benchmark::State& state, const char* query)
{
    Database database(DatabaseFile());
    database.Preload(nullptr);
    DetailsReader details(DetailsFile());
    const SearchIndex index = SearchIndex::Build(database, &details);
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<SearchResult> results = index.Find(query, 100000);
        found = results.size();
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["results"] = static_cast<double>(found);
    state.counters["characters"] = static_cast<double>(index.CharacterCount());
}
BENCHMARK_CAPTURE(Search, Reading, "みず")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Search, ReadingStart, "し")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Search, ReadingWithOkurigana, "たべる")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Search, Meaning, "water")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Search, MeaningStart, "s")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Search, Character, "水")->Unit(benchmark::kMicrosecond);

} // namespace
