// SPDX-License-Identifier: MIT
// A process that saves progress over and over, killed with SIGKILL at random moments again and again:
// after every kill config.xml parses and holds either the progress from before the save or the progress
// being saved, never a mixture, a truncated file or nothing; the next load removes the killed save's
// temporary file.
#include "common/ConfigStore.h"
#include "common/Exceptions.h"
#include "support/StoreTestSupport.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <pugixml.hpp>
#include <random>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace HarunamiCommon;
using StoreTest::FakeDatabase;
using StoreTest::TempFolder;

namespace fs = std::filesystem;

namespace {

constexpr std::uint16_t kCategories = 14;
constexpr int kDefaultKills = 500;
constexpr std::uint32_t kSeed = 20240611;

using Lists = std::vector<std::vector<std::uint16_t>>;

// The two states the saving process alternates between: some hundred ids per category, about 100 KB of
// file, so that a save takes long enough to be hit in the middle.
struct State
{
    Lists learned;
    Lists untested;
    friend bool operator==(const State&, const State&) = default;
};

State MakeState(std::uint16_t shift)
{
    State state;
    for (std::uint16_t c = 0; c < kCategories; ++c) {
        auto& learned = state.learned.emplace_back();
        auto& untested = state.untested.emplace_back();
        for (std::uint16_t i = 0; i < 250; ++i) {
            learned.push_back(static_cast<std::uint16_t>(c * 1000 + i + shift));
        }
        for (std::uint16_t i = 0; i < 50; ++i) {
            untested.push_back(static_cast<std::uint16_t>(c * 1000 + 500 + i + shift));
        }
    }
    return state;
}

UserProgress ProgressOf(const State& state)
{
    UserProgress progress;
    progress.SetName("Anna");
    for (std::uint16_t c = 0; c < kCategories; ++c) {
        CategoryProgress& category = progress.GetCategory(c);
        for (const std::uint16_t id : state.learned[c]) {
            category.AddLearned(id);
        }
        for (const std::uint16_t id : state.untested[c]) {
            category.AddUntested(id);
        }
    }
    return progress;
}

// Anna's progress as a new store reads it from the file; none when the file does not load or lacks her.
std::optional<State> StateInFile(const fs::path& file)
{
    pugi::xml_document document;
    if (!document.load_file(file.c_str())) {
        return std::nullopt;
    }
    try {
        FakeDatabase database(kCategories);
        ConfigStore store(file, database);
        const std::unique_ptr<UserProgress> anna = store.OpenUser("Anna");
        if (!anna) {
            return std::nullopt;
        }
        State state;
        for (std::uint16_t c = 0; c < kCategories; ++c) {
            const CategoryProgress& category = anna->GetCategory(c);
            auto& learned = state.learned.emplace_back();
            auto& untested = state.untested.emplace_back();
            for (std::uint16_t i = 0; i < category.GetLearnedCount(); ++i) {
                learned.push_back(category.GetLearned(i));
            }
            for (std::uint16_t i = 0; i < category.GetUntestedCount(); ++i) {
                untested.push_back(category.GetUntested(i));
            }
        }
        return state;
    } catch (const ConfigException&) {
        return std::nullopt;
    }
}

// Loads the store and saves the two states in turn, starting with the one the file does not hold yet.
[[noreturn]] void SaveForever(const fs::path& file, const State& first, const State& second)
{
    // Gone with the test, even if the test dies first.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    try {
        FakeDatabase database(kCategories);
        ConfigStore store(file, database);
        for (int round = 0; round < 100000; ++round) {
            UserProgress progress = ProgressOf(round % 2 == 0 ? first : second);
            store.SaveProgress(progress);
        }
    } catch (...) {
        ::_exit(3);
    }
    ::_exit(2);
}

int KillCount()
{
    const char* asked = std::getenv("HARUNAMI_KILL_LOOP_KILLS");
    const int count = asked ? std::atoi(asked) : 0;
    return count > 0 ? count : kDefaultKills;
}

std::vector<fs::path> LeftOver(const TempFolder& folder)
{
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        if (entry.path().filename() != "config.xml") {
            left.push_back(entry.path());
        }
    }
    return left;
}

} // namespace

TEST(SaveKillLoopTest, KilledSavesLeaveTheOldOrTheNewProgressWhole)
{
    const State before = MakeState(0);
    const State after = MakeState(1);
    const TempFolder folder;
    const fs::path file = folder.Path() / "config.xml";
    folder.Write("config.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Harunami><Users currentUser=\"Anna\">"
                 "<User name=\"Anna\"/></Users></Harunami>");
    {
        FakeDatabase database(kCategories);
        ConfigStore store(file, database);
        UserProgress progress = ProgressOf(before);
        ASSERT_TRUE(store.SaveProgress(progress));
    }

    // Kills spread over the first few saves after the loading, both measured here: a kill during the
    // loading proves nothing, and under a sanitizer the loading takes most of the time.
    using std::chrono::microseconds;
    const auto started = std::chrono::steady_clock::now();
    auto loaded = started;
    {
        FakeDatabase database(kCategories);
        ConfigStore store(file, database);
        loaded = std::chrono::steady_clock::now();
        for (int round = 0; round < 4; ++round) {
            UserProgress progress = ProgressOf(before);
            store.SaveProgress(progress);
        }
    }
    const auto loading = std::chrono::duration_cast<microseconds>(loaded - started);
    const auto window = std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - loaded);

    std::mt19937 random(kSeed);
    std::uniform_int_distribution<long> delay(loading.count(), loading.count() + window.count());
    const int kills = KillCount();
    int heldBefore = 0;
    int heldAfter = 0;
    int midSave = 0;
    for (int kill = 0; kill < kills; ++kill) {
        const std::optional<State> current = StateInFile(file);
        ASSERT_TRUE(current && (*current == before || *current == after)) << "before kill " << kill;
        const State& next = *current == before ? after : before;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveForever(file, next, *current);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saving process ended by itself with status " << status << " at kill " << kill;

        // A temporary file beside it shows the kill came in the middle of writing.
        if (!LeftOver(folder).empty()) {
            ++midSave;
        }
        const std::optional<State> held = StateInFile(file);
        ASSERT_TRUE(held.has_value()) << "config.xml does not load after kill " << kill;
        ASSERT_TRUE(*held == before || *held == after)
            << "config.xml holds other progress after kill " << kill;
        ++(*held == before ? heldBefore : heldAfter);
        // Loading the store again, as the next start does, removed what the killed save left.
        ASSERT_TRUE(LeftOver(folder).empty()) << "a killed save's file stays after kill " << kill;
    }
    std::cout << "kills " << kills << ", while writing " << midSave << ", old progress kept " << heldBefore
              << ", new progress kept " << heldAfter << ", loading " << loading.count() << " us, window "
              << window.count() << " us\n";
    RecordProperty("kills", kills);
    RecordProperty("killedWhileWriting", midSave);
    // The loop proves something only if kills landed both inside saves and between them. Under a sanitizer
    // the work on the document outweighs the writing, so fewer kills land while the file is written.
    EXPECT_GT(midSave, kills / 50);
    EXPECT_GT(heldBefore, 0);
    EXPECT_GT(heldAfter, 0);
}
