// SPDX-License-Identifier: MIT
#include "fuzz/ConfigStoreTarget.h"

#include "common/ConfigStore.h"
#include "common/Database.h"
#include "common/DatabaseWriter.h"
#include "common/Exceptions.h"
#include "common/ReviewScheduler.h"
#include "fuzz/TargetSupport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace HarunamiFuzz {

using namespace HarunamiCommon;

namespace {

// A few saves show whether saving keeps the file sound; one per user would make large inputs slow.
constexpr unsigned kMaxSaves = 4;
constexpr const char* kAddedUser = "Fuzz Learner";
// Loading and saving clamp review times around now, so every store of one run sees the same now.
const TimePoint kNow =
    TimePoint{std::chrono::sys_days{std::chrono::year{2026} / 12 / 19}} + std::chrono::hours{8};

struct SavedReview
{
    CharacterReview review;
    // The file keeps four decimals of the memory.
    friend bool operator==(const SavedReview& a, const SavedReview& b)
    {
        return a.review.characterId == b.review.characterId && a.review.due == b.review.due &&
               a.review.lastReview == b.review.lastReview && a.review.reviews == b.review.reviews &&
               a.review.lapses == b.review.lapses && a.review.otherAttributes == b.review.otherAttributes &&
               std::fabs(a.review.memory.stability - b.review.memory.stability) <= 1e-4 &&
               std::fabs(a.review.memory.difficulty - b.review.memory.difficulty) <= 1e-4;
    }
};

struct SavedCategory
{
    std::vector<std::uint16_t> learned;
    std::vector<std::uint16_t> untested;
    std::vector<SavedReview> reviews;
    friend bool operator==(const SavedCategory&, const SavedCategory&) = default;
};

using SavedUser = std::vector<SavedCategory>;

SavedUser Snapshot(UserProgress& progress)
{
    SavedUser saved;
    for (std::uint16_t id = 0; id < kConfigCategoryCount; ++id) {
        const CategoryProgress& category = progress.GetCategory(id);
        SavedCategory& copy = saved.emplace_back();
        for (std::uint16_t i = 0; i < category.GetLearnedCount(); ++i) {
            copy.learned.push_back(category.GetLearned(i));
        }
        for (std::uint16_t i = 0; i < category.GetUntestedCount(); ++i) {
            copy.untested.push_back(category.GetUntested(i));
        }
        for (const CharacterReview& review : category.GetReviews()) {
            copy.reviews.push_back({review});
        }
    }
    return saved;
}

// What a review, a lesson and a test do to a category: the most overdue character answered Again, one
// more untested character, the first untested one learned, the first learned one back to be tested.
void ChangeProgress(UserProgress& progress)
{
    const ReviewScheduler scheduler([] { return kNow; });
    for (std::uint16_t id = 0; id < kConfigCategoryCount; ++id) {
        CategoryProgress& category = progress.GetCategory(id);
        for (const DueReview& due : scheduler.DueReviews(category, 1)) {
            scheduler.Review(progress, due.categoryId, due.characterId, ReviewGrade::Again);
        }
        if (category.GetUntestedCount() > 0) {
            scheduler.MarkLearned(category, category.GetUntested(0));
        }
        if (category.GetLearnedCount() > 0) {
            category.Retest(category.GetLearned(0));
        }
        category.AddUntested(static_cast<std::uint16_t>(100 + id));
    }
}

std::vector<std::string> UserNames(const ConfigStore& store)
{
    std::vector<std::string> names;
    for (std::uint16_t i = 0; i < store.GetUserCount(); ++i) {
        names.push_back(store.GetUserName(i));
    }
    return names;
}

// The scratch folder with a database of empty categories, made once per process.
struct Scratch
{
    ScratchFolder folder;
    std::unique_ptr<Database> database;

    Scratch()
    {
        DatabaseWriter writer;
        for (std::uint16_t id = 0; id < kConfigCategoryCount; ++id) {
            writer.AddCategory("Category " + std::to_string(id), {});
        }
        const std::string file = (folder.Path() / "database").string();
        writer.WriteFile(file);
        database = std::make_unique<Database>(file);
    }
};

} // namespace

void RunConfigImage(std::span<const std::uint8_t> image)
{
    static Scratch scratch;
    const std::filesystem::path file = scratch.folder.Path() / ConfigStore::FileName;
    WriteWholeFile(file, image);
    std::unique_ptr<ConfigStore> store;
    try {
        store = std::make_unique<ConfigStore>(file, *scratch.database);
    } catch (const ConfigException&) {
        return;
    }
    store->SetClock([] { return kNow; });

    const std::vector<std::string> names = UserNames(*store);
    const auto unique = [&names](const std::string& name) {
        return std::count(names.begin(), names.end(), name) == 1;
    };
    // What the file must give back: the store's users and current user as of its last save, and the
    // progress saved for each user followed; the input as it was when nothing was saved.
    std::optional<std::pair<std::vector<std::string>, std::string>> lastSaved;
    const auto saved = [&](bool wrote) {
        if (wrote) {
            lastSaved.emplace(UserNames(*store), store->GetCurrentUser());
        }
    };
    std::map<std::string, SavedUser> progressSaved;
    for (const std::string& name : names) {
        const std::unique_ptr<UserProgress> progress = store->OpenUser(name);
        if (name.empty()) {
            Expect(progress == nullptr, "a user without a name was opened");
            continue;
        }
        Expect(progress != nullptr, "a listed user could not be opened");
        Expect(UserNamesEqualIgnoringCase(store->GetCurrentUser(), name), "an opened user is not current");
        ChangeProgress(*progress);
        if (progressSaved.size() < kMaxSaves && unique(name)) {
            const bool wrote = store->SaveProgress(*progress);
            Expect(wrote, "a save went nowhere");
            saved(wrote);
            progressSaved[name] = Snapshot(*progress);
        }
    }
    saved(store->AddUser(kAddedUser));
    const auto deleted = std::find_if(names.begin(), names.end(), unique);
    if (deleted != names.end()) {
        const bool wrote = store->DeleteUser(*deleted);
        Expect(wrote, "a listed user could not be deleted");
        saved(wrote);
        progressSaved.erase(*deleted);
    }

    store.reset();
    if (!lastSaved) {
        const std::vector<std::uint8_t> after = ReadWholeFile(file);
        Expect(std::equal(after.begin(), after.end(), image.begin(), image.end()),
               "the file changed without a save");
        return;
    }
    ConfigStore again(file, *scratch.database);
    again.SetClock([] { return kNow; });
    Expect(UserNames(again) == lastSaved->first, "the saved file lists other users");
    Expect(again.GetCurrentUser() == lastSaved->second, "the saved file has another current user");
    for (const auto& [name, progress] : progressSaved) {
        const std::unique_ptr<UserProgress> reloaded = again.OpenUser(name);
        Expect(reloaded != nullptr, "a saved user is gone");
        Expect(Snapshot(*reloaded) == progress, "a saved user's progress came back changed");
    }
}

} // namespace HarunamiFuzz
