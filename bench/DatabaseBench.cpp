// SPDX-License-Identifier: MIT
// The reader on a synthetic database the size of the real one: about 6,700 characters and as many
// elements of 11 strokes with 4 segments each, in 15 categories; the preload also on the real database.
#include "common/Database.h"
#include "common/DatabaseWriter.h"
#include "common/Exceptions.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace HarunamiCommon;

namespace {

constexpr std::uint16_t kCharacters = 6700;
constexpr std::uint16_t kCategories = 15;
constexpr int kStrokes = 11;
constexpr int kSegments = 4;

// Varied but repeatable coordinates inside a 109 x 109 box.
class Coordinates
{
public:
    float Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(m_state >> 8 & 0xFFFFu) / 65535.0f * 109.0f;
    }
    PointF Point() { return {Next(), Next()}; }

private:
    std::uint32_t m_state = 12345u;
};

Element SyntheticElement(Coordinates& coordinates)
{
    ElementVariant variant;
    variant.SetSize(109, 109);
    for (int s = 0; s < kStrokes; ++s) {
        Stroke stroke;
        stroke.SetStart(coordinates.Point());
        for (int k = 0; k < kSegments; ++k) {
            if (k % 2 == 0) {
                stroke.AddSegment(
                    {SegmentKind::Bezier, coordinates.Point(), coordinates.Point(), coordinates.Point()});
            } else {
                stroke.AddSegment({SegmentKind::Line, coordinates.Point(), {}, {}});
            }
        }
        variant.AddStroke(std::move(stroke));
    }
    Element element;
    element.AddVariant(std::move(variant));
    return element;
}

// The database file, written once per run and removed at exit.
class SyntheticDatabase
{
public:
    SyntheticDatabase()
        : m_path((std::filesystem::temp_directory_path() / ("harunami-bench-" + std::to_string(getpid())))
                     .string())
    {
        DatabaseWriter writer;
        Coordinates coordinates;
        // Element 0 would be an unused placement slot; real data leaves it empty too.
        writer.AddElement({});
        for (std::uint16_t id = 1; id <= kCharacters; ++id) {
            writer.AddElement(EncodeElementPayload(SyntheticElement(coordinates)));
        }
        for (std::uint16_t id = 0; id < kCharacters; ++id) {
            writer.AddCharacter(static_cast<std::uint16_t>(id + 1), "\xE3\x82\xB9\xE3\x82\xA4",
                                "\xE3\x81\xBF\xE3\x81\x9A", "water, fluid");
        }
        for (std::uint16_t c = 0; c < kCategories; ++c) {
            std::vector<std::uint16_t> ids;
            for (std::uint16_t id = c; id < kCharacters; id = static_cast<std::uint16_t>(id + kCategories)) {
                ids.push_back(id);
            }
            writer.AddCategory("Grade " + std::to_string(c + 1), ids);
        }
        writer.WriteFile(m_path);
    }
    ~SyntheticDatabase() { std::remove(m_path.c_str()); }
    SyntheticDatabase(const SyntheticDatabase&) = delete;
    SyntheticDatabase& operator=(const SyntheticDatabase&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const SyntheticDatabase& TheDatabase()
{
    static const SyntheticDatabase database;
    return database;
}

// The real database at $HARUNAMI_DATABASE, or where the build writes it.
std::string RealDatabaseFile()
{
    const char* file = std::getenv("HARUNAMI_DATABASE");
    return file != nullptr && *file != '\0' ? std::string(file) : std::string(HARUNAMI_DATABASE_FILE);
}

// The file a benchmark's first argument names: 0 the synthetic database, 1 the real one.
std::string FileOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? TheDatabase().Path() : RealDatabaseFile();
}

void NameFile(benchmark::State& state, const std::string& file)
{
    state.SetLabel(state.range(0) == 0 ? "synthetic" : "real");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}

// Hands the memory of what a benchmark just destroyed back to the system, so that the next iteration starts
// on memory as fresh as the program's first start. Not timed.
void ReleaseMemory(benchmark::State& state)
{
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
}

// What the preload cannot beat: the whole file read into memory, nothing decoded.
void BM_ReadWholeFile(benchmark::State& state)
{
    const std::string file = FileOf(state);
    if (!std::filesystem::exists(file)) {
        state.SkipWithError("the real database is missing; build it with `make database`");
        return;
    }
    for (auto _ : state) {
        {
            const std::unique_ptr<std::FILE, decltype(&std::fclose)> stream(std::fopen(file.c_str(), "rb"),
                                                                            &std::fclose);
            const auto size = static_cast<std::size_t>(std::filesystem::file_size(file));
            const auto bytes = std::make_unique_for_overwrite<char[]>(size);
            benchmark::DoNotOptimize(std::fread(bytes.get(), 1, size, stream.get()));
            benchmark::DoNotOptimize(bytes.get());
            state.PauseTiming();
        }
        state.ResumeTiming();
        ReleaseMemory(state);
    }
    NameFile(state, file);
}
BENCHMARK(BM_ReadWholeFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Preload into a reader just opened, as the main frame does at start-up under the splash window; opening it
// and destroying it afterwards are not timed.
void BM_Preload(benchmark::State& state)
{
    const std::string file = FileOf(state);
    if (!std::filesystem::exists(file)) {
        state.SkipWithError("the real database is missing; build it with `make database`");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<Database>(file);
        state.ResumeTiming();
        database->Preload(nullptr);
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
        ReleaseMemory(state);
    }
    NameFile(state, file);
}
BENCHMARK(BM_Preload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenAndPreload(benchmark::State& state)
{
    for (auto _ : state) {
        Database database(TheDatabase().Path());
        database.Preload(nullptr);
        benchmark::DoNotOptimize(database.CharacterCount());
    }
}
BENCHMARK(BM_OpenAndPreload)->Unit(benchmark::kMillisecond);

void BM_LoadCharacterCached(benchmark::State& state)
{
    Database database(TheDatabase().Path());
    database.Preload(nullptr);
    std::uint16_t id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(database.LoadCharacter(id));
        id = static_cast<std::uint16_t>((id + 1) % kCharacters);
    }
}
BENCHMARK(BM_LoadCharacterCached);

void BM_LoadElementCached(benchmark::State& state)
{
    Database database(TheDatabase().Path());
    database.Preload(nullptr);
    std::uint16_t id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(database.LoadElement(id));
        id = static_cast<std::uint16_t>(id % kCharacters + 1);
    }
}
BENCHMARK(BM_LoadElementCached);

void BM_LoadElementFromFile(benchmark::State& state)
{
    Database database(TheDatabase().Path());
    std::uint16_t id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(database.LoadElement(id));
        id = static_cast<std::uint16_t>(id % kCharacters + 1);
    }
}
BENCHMARK(BM_LoadElementFromFile);

void BM_LoadCategory(benchmark::State& state)
{
    Database database(TheDatabase().Path());
    std::uint16_t id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(database.LoadCategory(id));
        id = static_cast<std::uint16_t>((id + 1) % kCategories);
    }
}
BENCHMARK(BM_LoadCategory);

} // namespace
