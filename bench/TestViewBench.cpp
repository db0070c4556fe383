// SPDX-License-Identifier: MIT
// The reading page's candidates drawn from the real database (goal: under 1 ms), and a whole reading question
// made ready on the page.
#include "app/shell/Services.h"
#include "app/views/RandomGenerator.h"
#include "app/views/ReadingCandidates.h"
#include "app/views/ReadingTestPage.h"
#include "common/Database.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using Harunami::BuildReadingCandidates;
using Harunami::RandomGenerator;
using HarunamiCommon::Character;
using HarunamiCommon::Database;

namespace {

std::string DatabaseFileName()
{
    const char* path = std::getenv("HARUNAMI_DATABASE");
    return path != nullptr && *path != '\0' ? path : HARUNAMI_DATABASE_FILE;
}

// Every character of the database, to ask them in turn.
std::vector<std::unique_ptr<Character>> AllCharacters(Database& database)
{
    std::vector<std::unique_ptr<Character>> characters;
    for (std::uint16_t id = 0; id < database.CharacterCount(); ++id) {
        if (database.CharacterExists(id)) {
            characters.push_back(database.LoadCharacter(id));
        }
    }
    return characters;
}

// Both groups for one character, each question with another character and another second's seed. The
// scripts are read from the categories for every question, unless given.
void CandidatesOf(benchmark::State& state, bool preloaded, bool scriptsKept = false)
{
    Database database(DatabaseFileName());
    if (preloaded) {
        database.Preload(nullptr);
    }
    const std::vector<std::unique_ptr<Character>> characters = AllCharacters(database);
    const Harunami::CharacterScripts scripts(database);
    RandomGenerator generator;
    std::size_t next = 0;
    std::uint32_t seed = 1766000000u;
    for (auto _ : state) {
        generator.Seed(seed++);
        if (scriptsKept) {
            benchmark::DoNotOptimize(BuildReadingCandidates(database, *characters[next], generator, scripts));
        } else {
            benchmark::DoNotOptimize(BuildReadingCandidates(database, *characters[next], generator));
        }
        next = (next + 1) % characters.size();
    }
    state.counters["characters"] = static_cast<double>(characters.size());
}

// As the program runs: the database preloaded at start-up.
void BM_ReadingCandidatesPreloaded(benchmark::State& state)
{
    CandidatesOf(state, true);
}
BENCHMARK(BM_ReadingCandidatesPreloaded)->Unit(benchmark::kMicrosecond);

// The same with the scripts read once, as a page that keeps them does.
void BM_ReadingCandidatesScriptsKept(benchmark::State& state)
{
    CandidatesOf(state, true, true);
}
BENCHMARK(BM_ReadingCandidatesScriptsKept)->Unit(benchmark::kMicrosecond);

// Reading the scripts from the categories, once per database.
void BM_CharacterScripts(benchmark::State& state)
{
    Database database(DatabaseFileName());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Harunami::CharacterScripts(database).AllIds().data());
    }
}
BENCHMARK(BM_CharacterScripts)->Unit(benchmark::kMicrosecond);

// Every record read from the file, as before a preload.
void BM_ReadingCandidatesFromFile(benchmark::State& state)
{
    CandidatesOf(state, false);
}
BENCHMARK(BM_ReadingCandidatesFromFile)->Unit(benchmark::kMicrosecond);

// A new question on the reading page: element, candidates, labels, buttons and the character drawn.
void BM_ReadingPageNewQuestion(benchmark::State& state)
{
    const std::string fileName = DatabaseFileName();
    Harunami::SetServiceFactories(
        [fileName] {
            auto database = std::make_unique<Database>(fileName);
            database->Preload(nullptr);
            return database;
        },
        {});
    {
        Harunami::ReadingTestPage page(nullptr);
        page.show();
        auto& database = static_cast<Database&>(Harunami::GetDatabase());
        const std::vector<std::unique_ptr<Character>> characters = AllCharacters(database);
        std::size_t next = 0;
        for (auto _ : state) {
            page.SetCharacter(*characters[next]);
            next = (next + 1) % characters.size();
        }
    }
    Harunami::ReleaseServices();
    Harunami::SetServiceFactories({}, {});
}
BENCHMARK(BM_ReadingPageNewQuestion)->Unit(benchmark::kMicrosecond);

} // namespace
