// SPDX-License-Identifier: MIT
// Reviews at a large size: one learner with 20 categories of 1,000 learned characters, every one scheduled.
// Due counts must take under 1 ms; saving that file must take under 1.3 times the save of the same file
// without reviews, whose 20,000 characters wait in the untested lists instead (the same learner, categories
// and ids, the same lists to write, and nothing to schedule). The file with reviews is some six times
// larger, so the bare writing of each file's bytes is measured beside the saves.
#include "bench/StoreBenchSupport.h"
#include "common/AtomicFileWriter.h"
#include "common/ConfigStore.h"
#include "common/ReviewScheduler.h"
#include "common/ReviewStatistics.h"
#include "support/FakeDatabase.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using namespace HarunamiCommon;
using namespace std::chrono_literals;

namespace fs = std::filesystem;

namespace {
constexpr int Categories = 20;
constexpr int Characters = 1000;
const TimePoint Now = std::chrono::sys_days{2026y / 12 / 19} + 8h;

std::uint16_t CharacterId(int category, int i)
{
    return static_cast<std::uint16_t>(category * Characters + i);
}

// Due from 20 days ago to 40 days ahead, so that about a third is due.
CharacterReview ReviewOf(std::uint16_t id, int i)
{
    CharacterReview review;
    review.characterId = id;
    review.memory = {1.5 + (i % 97) * 3.25, 1.0 + (i % 9)};
    review.due = Now + std::chrono::days{(i * 7) % 61 - 20} + std::chrono::minutes{i % 600};
    review.lastReview = review.due - std::chrono::days{1 + i % 40};
    review.reviews = static_cast<std::uint32_t>(i % 13);
    review.lapses = static_cast<std::uint16_t>(i % 3);
    return review;
}

UserProgress ScheduledLearner()
{
    UserProgress progress;
    progress.SetName("Learner");
    for (int c = 0; c < Categories; ++c) {
        CategoryProgress& category = progress.GetCategory(static_cast<std::uint16_t>(c));
        for (int i = 0; i < Characters; ++i) {
            category.AddLearned(CharacterId(c, i));
            category.GetReviews().Add(ReviewOf(CharacterId(c, i), i));
        }
    }
    return progress;
}

// The same characters, waiting for a test: lists of the same length, and no reviews.
UserProgress UnscheduledLearner()
{
    UserProgress progress;
    progress.SetName("Learner");
    for (int c = 0; c < Categories; ++c) {
        CategoryProgress& category = progress.GetCategory(static_cast<std::uint16_t>(c));
        for (int i = 0; i < Characters; ++i) {
            category.AddUntested(CharacterId(c, i));
        }
    }
    return progress;
}

// A config.xml without users in a fresh temporary folder, removed at the end.
class TempConfig
{
public:
    TempConfig()
    {
        std::ofstream(File(), std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                   "<Harunami><Users currentUser=\"Learner\"/></Harunami>\n";
    }
    fs::path File() const { return m_folder.File(); }

private:
    StoreBench::TempFolder m_folder;
};

void BM_DueCountAllCategories(benchmark::State& state)
{
    const UserProgress progress = ScheduledLearner();
    const ReviewScheduler scheduler([] { return Now; });
    for (auto _ : state) {
        benchmark::DoNotOptimize(scheduler.DueCount(progress, Categories));
    }
    state.counters["due"] = static_cast<double>(scheduler.DueCount(progress, Categories));
}
BENCHMARK(BM_DueCountAllCategories)->Unit(benchmark::kMicrosecond);

// The categories view: one count per category.
void BM_DueCountEachCategory(benchmark::State& state)
{
    const UserProgress progress = ScheduledLearner();
    const ReviewScheduler scheduler([] { return Now; });
    for (auto _ : state) {
        for (std::uint16_t c = 0; c < Categories; ++c) {
            benchmark::DoNotOptimize(scheduler.DueCount(*progress.FindCategory(c)));
        }
    }
}
BENCHMARK(BM_DueCountEachCategory)->Unit(benchmark::kMicrosecond);

void BM_SessionSelection(benchmark::State& state)
{
    const UserProgress progress = ScheduledLearner();
    const ReviewScheduler scheduler([] { return Now; });
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            scheduler.DueReviews(progress, Categories, ReviewScheduler::DefaultSessionSize));
    }
}
BENCHMARK(BM_SessionSelection)->Unit(benchmark::kMicrosecond);

void BM_DueForecast(benchmark::State& state)
{
    const UserProgress progress = ScheduledLearner();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReviewStatistics::DueForecast(progress, Categories, Now));
    }
}
BENCHMARK(BM_DueForecast)->Unit(benchmark::kMicrosecond);

// The save of an unchanged progress, after a first save; the file as it stands then.
void SaveLearner(benchmark::State& state, UserProgress progress)
{
    const TempConfig config;
    HarunamiTest::FakeDatabase database(Categories);
    ConfigStore store(config.File(), database);
    store.SetClock([] { return Now; });
    store.SaveProgress(progress);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.SaveProgress(progress));
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(config.File()));
}

void BM_SaveWithReviews(benchmark::State& state)
{
    SaveLearner(state, ScheduledLearner());
}
BENCHMARK(BM_SaveWithReviews)->Unit(benchmark::kMillisecond);

void BM_SaveWithoutReviews(benchmark::State& state)
{
    SaveLearner(state, UnscheduledLearner());
}
BENCHMARK(BM_SaveWithoutReviews)->Unit(benchmark::kMillisecond);

// The save after each answer of a review session: one review changed.
void BM_SaveAfterOneAnswer(benchmark::State& state)
{
    const TempConfig config;
    HarunamiTest::FakeDatabase database(Categories);
    ConfigStore store(config.File(), database);
    store.SetClock([] { return Now; });
    UserProgress progress = ScheduledLearner();
    store.SaveProgress(progress);
    CharacterReview& answered = *progress.GetCategory(7).GetReviews().Find(CharacterId(7, 500));
    for (auto _ : state) {
        ++answered.reviews;
        answered.due += std::chrono::hours{24};
        benchmark::DoNotOptimize(store.SaveProgress(progress));
    }
}
BENCHMARK(BM_SaveAfterOneAnswer)->Unit(benchmark::kMillisecond);

// The first save after the file was opened, which looks at every review the file holds once.
void BM_FirstSaveAfterOpen(benchmark::State& state)
{
    const TempConfig config;
    HarunamiTest::FakeDatabase database(Categories);
    {
        ConfigStore store(config.File(), database);
        store.SetClock([] { return Now; });
        UserProgress progress = ScheduledLearner();
        store.SaveProgress(progress);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<ConfigStore>(config.File(), database);
        store->SetClock([] { return Now; });
        const std::unique_ptr<UserProgress> progress = store->OpenUser("Learner");
        state.ResumeTiming();
        benchmark::DoNotOptimize(store->SaveProgress(*progress));
    }
}
BENCHMARK(BM_FirstSaveAfterOpen)->Unit(benchmark::kMillisecond);

// Only the writing of the bytes each of the two saves above writes (to a temporary file, flushed to disk,
// renamed over the file): the part of a save that no work on the document can shorten.
void WriteBytesOf(benchmark::State& state, UserProgress progress)
{
    const TempConfig config;
    HarunamiTest::FakeDatabase database(Categories);
    {
        ConfigStore store(config.File(), database);
        store.SetClock([] { return Now; });
        store.SaveProgress(progress);
    }
    std::string bytes;
    {
        std::ifstream in(config.File(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (auto _ : state) {
        AtomicFileWriter file(config.File());
        file.Write(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(file.Commit());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_WriteBytesWithReviews(benchmark::State& state)
{
    WriteBytesOf(state, ScheduledLearner());
}
BENCHMARK(BM_WriteBytesWithReviews)->Unit(benchmark::kMillisecond);

void BM_WriteBytesWithoutReviews(benchmark::State& state)
{
    WriteBytesOf(state, UnscheduledLearner());
}
BENCHMARK(BM_WriteBytesWithoutReviews)->Unit(benchmark::kMillisecond);

void BM_OpenUserWithReviews(benchmark::State& state)
{
    const TempConfig config;
    HarunamiTest::FakeDatabase database(Categories);
    ConfigStore store(config.File(), database);
    store.SetClock([] { return Now; });
    UserProgress progress = ScheduledLearner();
    store.SaveProgress(progress);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.OpenUser("Learner"));
    }
}
BENCHMARK(BM_OpenUserWithReviews)->Unit(benchmark::kMillisecond);
} // namespace
