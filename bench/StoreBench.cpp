// SPDX-License-Identifier: MIT
// The progress store at a large size: 20 users, each with 20 categories of 500 learned and 10 untested
// characters, so that saving rewrites a file of about 200 000 characters; opening reads one user. Smaller
// files show the sizes learners usually have: 3 users with 100 learned characters in each of 20 categories,
// and the typical file of 3 learners with some 500 characters each over the 14 categories of the database
// (36 learned and 10 untested per category), whose save after every change must stay under 5 ms.
#include "bench/StoreBenchSupport.h"
#include "common/ConfigStore.h"
#include "support/FakeDatabase.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace HarunamiCommon;
using HarunamiTest::FakeDatabase;

namespace fs = std::filesystem;

namespace {
constexpr int Untested = 10;

std::string UserName(int user)
{
    return "Learner " + std::to_string(user);
}

// A config.xml in a fresh temporary folder, removed at the end.
class LargeConfig
{
public:
    LargeConfig(int users, int categories, int learned)
    {
        std::ofstream out(File(), std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Harunami><Users currentUser=\""
            << UserName(users / 2) << "\">";
        for (int user = 0; user < users; ++user) {
            out << "<User name=\"" << UserName(user) << "\">";
            for (int category = 0; category < categories; ++category) {
                out << "<Progress categoryId=\"" << category << "\"><Learned>";
                for (int i = 0; i < learned; ++i) {
                    out << "<Character id=\"" << category * 1000 + i << "\"/>";
                }
                out << "</Learned><Untested>";
                for (int i = 0; i < Untested; ++i) {
                    out << "<Character id=\"" << category * 1000 + learned + i << "\"/>";
                }
                out << "</Untested></Progress>";
            }
            out << "</User>";
        }
        out << "</Users></Harunami>\n";
    }
    LargeConfig(const LargeConfig&) = delete;
    LargeConfig& operator=(const LargeConfig&) = delete;

    fs::path File() const { return m_folder.File(); }

private:
    StoreBench::TempFolder m_folder;
};

void BM_SaveProgress(benchmark::State& state)
{
    const int users = static_cast<int>(state.range(0));
    const int categories = static_cast<int>(state.range(1));
    const LargeConfig config(users, categories, static_cast<int>(state.range(2)));
    FakeDatabase database(static_cast<std::uint16_t>(categories));
    ConfigStore store(config.File(), database);
    const std::unique_ptr<UserProgress> user = store.OpenUser(UserName(users / 2));
    for (auto _ : state) {
        // A lesson's worth of change, so each save has something new to write.
        user->GetCategory(3).AddUntested(9999);
        benchmark::DoNotOptimize(store.SaveProgress(*user));
        user->GetCategory(3).RemoveUntested(9999);
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(config.File()));
}
BENCHMARK(BM_SaveProgress)
    ->ArgNames({"users", "categories", "learned"})
    ->Args({20, 20, 500})
    ->Args({3, 20, 100})
    ->Args({3, 14, 36})
    ->Unit(benchmark::kMillisecond);

void BM_OpenUser(benchmark::State& state)
{
    const int users = static_cast<int>(state.range(0));
    const int categories = static_cast<int>(state.range(1));
    const LargeConfig config(users, categories, static_cast<int>(state.range(2)));
    FakeDatabase database(static_cast<std::uint16_t>(categories));
    ConfigStore store(config.File(), database);
    const std::string name = UserName(users / 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.OpenUser(name));
    }
}
BENCHMARK(BM_OpenUser)
    ->ArgNames({"users", "categories", "learned"})
    ->Args({20, 20, 500})
    ->Args({3, 20, 100})
    ->Args({3, 14, 36})
    ->Unit(benchmark::kMillisecond);
} // namespace
