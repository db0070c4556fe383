// SPDX-License-Identifier: MIT
// Reviews and the review log in config.xml, through the store.
#include "common/ConfigStore.h"
#include "common/ReviewScheduler.h"
#include "common/ReviewXml.h"
#include "support/StoreTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

using namespace HarunamiCommon;
using namespace std::chrono_literals;
using StoreTest::FakeDatabase;
using StoreTest::ReadBytes;
using StoreTest::TempFolder;

namespace fs = std::filesystem;

namespace {
// Checks that reviews and the review log survive the way through config.xml, whatever state the
// file is in and whatever changed between saves. A test writes a small file into a temporary
// folder, opens the learner through a store, edits the progress in memory and saves it. The result
// is then judged twice: by reading the XML directly with pugixml, and by loading it again through
// a fresh store that remembers nothing of the earlier save. Sections cover damaged entries, the
// log, saves after edits, exact values and entries that a save should leave untouched. Both load
// and save depend on the current time, so each store gets the same fixed clock.
const TimePoint Now = std::chrono::sys_days{2026y / 12 / 8} + 10h;
const Clock FixedClock = [] { return Now; };

TimePoint At(std::chrono::sys_days day, std::chrono::hours hour)
{
    return TimePoint{day} + hour;
}

// Puts the given XML inside the one user Anna. The second text follows the Progress elements
// within the same user, which is where the review log belongs.
std::string OneUser(const std::string& progress, const std::string& more = "")
{
    return R"(<Harunami><Users currentUser="Anna"><User name="Anna">)" + progress + more +
           "</User></Users></Harunami>";
}

// A store on the file with the fixed clock.
std::unique_ptr<ConfigStore> OpenStore(const fs::path& file, IDatabase& database)
{
    auto store = std::make_unique<ConfigStore>(file, database);
    // The clock must be set before a user is opened: loading clamps far due times relative to now,
    // and a save schedules unreviewed characters from now.
    store->SetClock(FixedClock);
    return store;
}

// The "Review" elements of a user's category as the file holds them: id to attribute name to value.
std::map<std::string, std::map<std::string, std::string>> ReviewsInFile(const fs::path& file, int categoryId)
{
    // The file is parsed without the store, so a mistake shared by its reading and its writing
    // cannot hide here.
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(file.c_str()));
    const std::string path =
        "/*/Users/User/Progress[@categoryId='" + std::to_string(categoryId) + "']/Review";
    std::map<std::string, std::map<std::string, std::string>> reviews;
    for (const pugi::xpath_node node : document.select_nodes(path.c_str())) {
        // Looking up a new id creates an empty map. If it already has content, the file holds a
        // second entry for the same id.
        auto& attributes = reviews[node.node().attribute("id").value()];
        EXPECT_TRUE(attributes.empty()) << "two entries for id " << node.node().attribute("id").value();
        for (const pugi::xml_attribute attribute : node.node().attributes()) {
            // A repeated attribute would overwrite the earlier value unnoticed, so a test that
            // cares about copies has to count the attributes separately.
            attributes[attribute.name()] = attribute.value();
        }
    }
    return reviews;
}

// The file keeps four decimals.
void ExpectSameMemory(const MemoryState& actual, const MemoryState& expected)
{
    // Rounding to four decimals moves a value by at most half a unit of the last one, which is
    // 0.00005.
    EXPECT_NEAR(actual.stability, expected.stability, 0.5e-4);
    EXPECT_NEAR(actual.difficulty, expected.difficulty, 0.5e-4);
}

// Only the memory state may differ by rounding. Times, counters and unknown attributes have to
// match exactly.
void ExpectSameReview(const CharacterReview& actual, const CharacterReview& expected)
{
    EXPECT_EQ(actual.characterId, expected.characterId);
    ExpectSameMemory(actual.memory, expected.memory);
    EXPECT_EQ(actual.due, expected.due);
    EXPECT_EQ(actual.lastReview, expected.lastReview);
    EXPECT_EQ(actual.reviews, expected.reviews);
    EXPECT_EQ(actual.lapses, expected.lapses);
    EXPECT_EQ(actual.otherAttributes, expected.otherAttributes);
}

CharacterReview Review(std::uint16_t id, double s, double d, TimePoint due, TimePoint last,
                       std::uint32_t reps, std::uint16_t lapses)
{
    CharacterReview review;
    review.characterId = id;
    review.memory = {s, d};
    review.due = due;
    review.lastReview = last;
    review.reviews = reps;
    review.lapses = lapses;
    return review;
}
} // namespace

TEST(ReviewStoreTest, OldFileLoadsWithNothingScheduledAndItsFirstSaveSpreadsTheLearnedOverTheComingWeek)
{
    std::string lists;
    for (int id = 1; id <= 10; ++id) {
        lists += "<Character id=\"" + std::to_string(id) + "\"/>";
    }
    const std::string content = OneUser(
        R"(<Progress categoryId="0"><Learned>)" + lists +
        R"(</Learned><Untested><Character id="11"/></Untested></Progress>)"
        R"(<Progress categoryId="2"><Learned><Character id="21"/><Character id="22"/><Character id="23"/>)"
        R"(<Character id="24"/><Character id="25"/></Learned><Untested/></Progress>)");
    // The same content goes into two folders and through two stores, so that the resulting files
    // can be compared byte by byte.
    const TempFolder first;
    const TempFolder second;
    FakeDatabase database(3);
    const ReviewScheduler scheduler(FixedClock);
    for (const TempFolder* folder : {&first, &second}) {
        const fs::path file = folder->Write("config.xml", content);
        const auto store = OpenStore(file, database);
        const std::unique_ptr<UserProgress> anna = store->OpenUser("Anna");
        ASSERT_NE(anna, nullptr);
        // Loading schedules nothing, so an old file has nothing due until it is saved.
        // SaveProgress then adds the missing reviews to the progress it is given as well as to the
        // file.
        EXPECT_EQ(anna->GetCategory(0).GetReviews().Count(), 0u);
        EXPECT_EQ(scheduler.DueCount(*anna, 3), 0u);
        ASSERT_TRUE(store->SaveProgress(*anna));
        EXPECT_EQ(anna->GetCategory(0).GetReviews().Count(), 10u)
            << "the progress in memory is scheduled too";
    }
    EXPECT_EQ(ReadBytes(first.Path() / "config.xml"), ReadBytes(second.Path() / "config.xml"))
        << "the same clock spreads the same way";

    const fs::path file = first.Path() / "config.xml";
    // Counts are added up over both categories because the spread runs over the whole progress: 15
    // = 7 * 2 + 1, so one day gets three and the others two. Had each category been spread from
    // the first day on its own, 10 and 5 characters would give 3, 3, 3, 2, 2, 1, 1.
    std::map<std::chrono::days::rep, int> perDay;
    for (const int category : {0, 2}) {
        for (const auto& [id, attributes] : ReviewsInFile(file, category)) {
            const std::optional<TimePoint> due = ReviewXml::ParseTime(attributes.at("due"));
            ASSERT_TRUE(due.has_value());
            EXPECT_EQ(attributes.at("last"), ReviewXml::FormatTime(Now));
            // The due time lies whole days after now and keeps the time of day, so the division
            // below loses nothing.
            EXPECT_EQ((*due - Now) % std::chrono::days{1}, 0s);
            ++perDay[(*due - Now) / std::chrono::days{1}];
        }
    }
    EXPECT_FALSE(ReviewsInFile(file, 0).contains("11")) << "untested characters wait for their test";
    ASSERT_EQ(perDay.size(), 7u) << "15 characters over the seven coming days";
    // The spread runs from tomorrow to the seventh day, and nothing falls due on the day of the
    // save itself.
    EXPECT_EQ(perDay.begin()->first, 1);
    EXPECT_EQ(perDay.rbegin()->first, 7);
    for (const auto& [day, count] : perDay) {
        EXPECT_TRUE(count == 2 || count == 3) << "day " << day << " has " << count;
    }
}

TEST(ReviewStoreTest, ReviewsGoThroughSaveAndLoadWithAttributesTheStoreDoesNotKnow)
{
    const TempFolder folder;
    // The entries are awkward on purpose. 32 is untested and stands before 30, 31 is learned
    // without a review, and 30 carries two unknown attributes, one of them in front of the id.
    const fs::path file = folder.Write(
        "config.xml",
        OneUser(R"(<Progress categoryId="1"><Learned><Character id="30"/><Character id="31"/></Learned>)"
                R"(<Untested><Character id="32"/></Untested>)"
                R"(<Review id="32" due="2026-12-09T07:30:00Z" last="2026-12-01T07:30:00Z" s="8.25" d="3.5" )"
                R"(reps="4" lapses="1"/>)"
                R"(<Review colour="red" id="30" due="2027-01-02T00:00:05Z" last="2026-12-02T23:59:59Z" )"
                R"(s="31.6792" d="2.10433" reps="2" lapses="0" seen-by="v3"/>)"
                R"(</Progress>)"));
    FakeDatabase database(2);
    const CharacterReview thirty = [] {
        CharacterReview review = Review(30, 31.6792, 2.10433, At(2027y / 1 / 2, 0h) + 5s,
                                        At(2026y / 12 / 2, 23h) + 59min + 59s, 2, 0);
        // Unknown attributes are kept as pairs of name and value in the order of the file.
        review.otherAttributes = {{"colour", "red"}, {"seen-by", "v3"}};
        return review;
    }();
    const CharacterReview thirtyTwo =
        Review(32, 8.25, 3.5, At(2026y / 12 / 9, 7h) + 30min, At(2026y / 12 / 1, 7h) + 30min, 4, 1);
    {
        const auto store = OpenStore(file, database);
        const std::unique_ptr<UserProgress> anna = store->OpenUser("Anna");
        ASSERT_NE(anna, nullptr);
        const ReviewSchedule& reviews = anna->GetCategory(1).GetReviews();
        // 31 has no review yet. It gets one in the save below, which is why the second load finds
        // three.
        ASSERT_EQ(reviews.Count(), 2u);
        ExpectSameReview(*reviews.Find(30), thirty);
        ExpectSameReview(*reviews.Find(32), thirtyTwo);
        ASSERT_TRUE(store->SaveProgress(*anna));
    }
    const std::map<std::string, std::string> written = ReviewsInFile(file, 1).at("30");
    EXPECT_EQ(written.at("colour"), "red");
    EXPECT_EQ(written.at("seen-by"), "v3");
    EXPECT_EQ(written.at("due"), "2027-01-02T00:00:05Z");

    const std::string once = ReadBytes(file);
    // The first store is gone by now, so this one knows only the file. Saving what it just read
    // must give the same bytes, or the file would change with each run.
    const auto store = OpenStore(file, database);
    const std::unique_ptr<UserProgress> anna = store->OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    const ReviewSchedule& reviews = anna->GetCategory(1).GetReviews();
    ASSERT_EQ(reviews.Count(), 3u) << "31 was learned without a review and got one";
    ExpectSameReview(*reviews.Find(30), thirty);
    ExpectSameReview(*reviews.Find(32), thirtyTwo);
    ASSERT_TRUE(store->SaveProgress(*anna));
    EXPECT_EQ(ReadBytes(file), once) << "a second save writes the same";
}

TEST(ReviewStoreTest, ForgetDropsTheReviewFromTheFileAndRetestKeepsIt)
{
    const TempFolder folder;
    // The entries have no last, reps or lapses. They still load, and the due time of 6 has to come
    // back unchanged.
    const fs::path file = folder.Write(
        "config.xml",
        OneUser(
            R"(<Progress categoryId="0"><Learned><Character id="5"/><Character id="6"/></Learned><Untested/>)"
            R"(<Review id="5" due="2026-12-09T07:30:00Z" s="8.25" d="3.5"/>)"
            R"(<Review id="6" due="2026-12-10T07:30:00Z" s="9.25" d="4.5"/></Progress>)"));
    FakeDatabase database(1);
    const auto store = OpenStore(file, database);
    const std::unique_ptr<UserProgress> anna = store->OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    anna->GetCategory(0).RemoveLearned(5);
    // Retest moves the character to the untested list and keeps its schedule, whereas
    // RemoveLearned above discards it.
    anna->GetCategory(0).Retest(6);
    ASSERT_TRUE(store->SaveProgress(*anna));

    const auto reviews = ReviewsInFile(file, 0);
    EXPECT_FALSE(reviews.contains("5"));
    ASSERT_TRUE(reviews.contains("6"));
    EXPECT_EQ(reviews.at("6").at("due"), "2026-12-10T07:30:00Z");
}

// --- Damaged entries -------------------------------------------------------------------------------------

namespace {
// One kind of damage to the entry of character 12 and what loading should make of it: the review
// as repaired, or nothing when the entry cannot be used.
struct DamageCase
{
    std::string name;
    // Entries for character 12, learned in the category; 13 has a sound entry before them.
    std::string entries;
    // The review of 12 as loaded; none when the entry is skipped.
    std::optional<CharacterReview> loaded;
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReviewDamageTest : public testing::TestWithParam<DamageCase>
{};

// The furthest a due time may lie from now, in either direction. Times beyond it are pulled back
// to this distance.
const std::chrono::days Longest{Fsrs::MaximumIntervalDays};
// The two times lie six days apart, which is also the interval that a stability of 6.2 gives. A
// last time worked out from the due time therefore lands on the same moment as the one written in
// the sound entry.
const TimePoint Due = At(2026y / 12 / 10, 8h);
const TimePoint Last = At(2026y / 12 / 4, 8h);

std::string Entry(const std::string& attributes)
{
    return "<Review " + attributes + "/>";
}

// Returns the sound entry of 12, with one piece of its text exchanged if asked. For example,
// Sound(R"(d="4.25")", R"(d="42")") changes just the difficulty. An empty replacement removes the
// piece.
std::string Sound(const std::string& replaced = "", const std::string& with = "")
{
    std::string attributes =
        R"(id="12" due="2026-12-10T08:00:00Z" last="2026-12-04T08:00:00Z" s="6.2" d="4.25" )"
        R"(reps="3" lapses="2")";
    if (!replaced.empty()) {
        const std::size_t at = attributes.find(replaced);
        // The text to replace must occur in the entry. If it does not, find returns npos and
        // replace throws, so a misspelt case fails instead of testing the sound entry. The first
        // occurrence is the one changed.
        attributes.replace(at, replaced.size(), with);
    }
    return Entry(attributes);
}

// The review that the sound entry gives. The defaults let a case name just the value that its
// damage changes, while id 12 and two lapses stay fixed.
CharacterReview Loaded(double s = 6.2, double d = 4.25, TimePoint due = Due, TimePoint last = Last,
                       std::uint32_t reps = 3)
{
    return Review(12, s, d, due, last, reps, 2);
}
} // namespace

TEST_P(ReviewDamageTest, DamagedEntryIsSkippedOrClampedAndTheNextSaveWritesItClean)
{
    const DamageCase& c = GetParam();
    const TempFolder folder;
    // A sound neighbour stands before the damaged entry. It must come through both loads
    // unchanged, which shows that damage stays confined to its own entry.
    const std::string thirteen =
        R"(<Review id="13" due="2026-12-05T08:00:00Z" last="2026-11-28T08:00:00Z" s="7.3153" d="2.11121" reps="2" lapses="1"/>)";
    const fs::path file = folder.Write(
        "config.xml",
        OneUser(
            R"(<Progress categoryId="0"><Learned><Character id="12"/><Character id="13"/></Learned><Untested/>)" +
            thirteen + c.entries + "</Progress>"));
    FakeDatabase database(1);
    const CharacterReview expected13 =
        Review(13, 7.3153, 2.11121, At(2026y / 12 / 5, 8h), At(2026y / 11 / 28, 8h), 2, 1);

    const auto store = OpenStore(file, database);
    const std::unique_ptr<UserProgress> anna = store->OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    const CategoryProgress& category = anna->GetCategory(0);
    // A skipped review costs the character its schedule but not its place in the learned list.
    EXPECT_EQ(category.GetLearnedCount(), 2) << "nothing else is lost";
    ASSERT_NE(category.GetReviews().Find(13), nullptr);
    ExpectSameReview(*category.GetReviews().Find(13), expected13);
    const CharacterReview* twelve = category.GetReviews().Find(12);
    ASSERT_EQ(twelve != nullptr, c.loaded.has_value());
    if (twelve != nullptr) {
        ExpectSameReview(*twelve, *c.loaded);
    }
    // The total shows that nothing extra was loaded, such as a review for id 99, which is in
    // neither list.
    EXPECT_EQ(category.GetReviews().Count(), c.loaded ? 2u : 1u);

    // If the entry of 12 was skipped, the character is now learned without a review, so this save
    // schedules it anew. Both cases therefore end with two entries.
    ASSERT_TRUE(store->SaveProgress(*anna));
    const auto written = ReviewsInFile(file, 0);
    ASSERT_EQ(written.size(), 2u);
    // The comparison is exact in both directions: missing attributes must have been added, and no
    // unknown ones may appear.
    const std::set<std::string> clean{"id", "due", "last", "s", "d", "reps", "lapses"};
    std::set<std::string> names;
    for (const auto& [name, value] : written.at("12")) {
        names.insert(name);
    }
    EXPECT_EQ(names, clean);

    FakeDatabase again(1);
    const auto reloaded = OpenStore(file, again);
    const std::unique_ptr<UserProgress> back = reloaded->OpenUser("Anna");
    ASSERT_NE(back, nullptr);
    const CharacterReview* saved = back->GetCategory(0).GetReviews().Find(12);
    ASSERT_NE(saved, nullptr);
    if (c.loaded) {
        ExpectSameReview(*saved, *c.loaded);
    } else {
        // A skipped entry is replaced by a fresh review with the memory of a first Good answer,
        // due within the spread after now.
        ExpectSameMemory(saved->memory, Fsrs::InitialState(ReviewGrade::Good));
        EXPECT_GT(saved->due, Now);
        EXPECT_LE(saved->due, Now + std::chrono::days{ReviewScheduler::SpreadDays});
    }
    ExpectSameReview(*back->GetCategory(0).GetReviews().Find(13), expected13);
}

// A due time, stability or difficulty that cannot be read or is not finite loses the entry, while
// a finite number out of range is clamped. A bad last becomes the due time minus the interval, 10
// December minus 6 days, and bad reps become 0. The id 65548 is 65536 + 12, so cutting it to 16
// bits would wrongly hit character 12. Among several entries for an id the first usable one
// counts, so a damaged entry does not block a sound one after it. Of a repeated attribute the
// first copy counts.
INSTANTIATE_TEST_SUITE_P(
    Entries, ReviewDamageTest,
    testing::Values(
        DamageCase{"SoundEntry", Sound(), Loaded()},
        DamageCase{"DueNotADate", Sound("2026-12-10T08:00:00Z", "next week"), std::nullopt},
        DamageCase{"DueNotADay", Sound("2026-12-10T08:00:00Z", "2026-02-30T08:00:00Z"), std::nullopt},
        DamageCase{"DueHourOutOfRange", Sound("2026-12-10T08:00:00Z", "2026-12-10T24:00:00Z"), std::nullopt},
        DamageCase{"DueWithoutZone", Sound("2026-12-10T08:00:00Z", "2026-12-10T08:00:00"), std::nullopt},
        DamageCase{"DueMissing", Sound(R"(due="2026-12-10T08:00:00Z")", ""), std::nullopt},
        DamageCase{"DueCenturiesAway", Sound("2026-12-10", "2626-12-10"), Loaded(6.2, 4.25, Now + Longest)},
        DamageCase{"DueCenturiesAgo", Sound("2026-12-10", "1426-12-10"), Loaded(6.2, 4.25, Now - Longest)},
        DamageCase{"LastMissingIsOneIntervalBeforeDue", Sound(R"(last="2026-12-04T08:00:00Z")", ""),
                   Loaded(6.2, 4.25, Due, Due - std::chrono::days{6})},
        DamageCase{"LastNotADate", Sound("2026-12-04T08:00:00Z", "yesterday"),
                   Loaded(6.2, 4.25, Due, Due - std::chrono::days{6})},
        DamageCase{"NegativeStability", Sound(R"(s="6.2")", R"(s="-4")"), Loaded(Fsrs::MinimumStability)},
        DamageCase{"NaNStability", Sound(R"(s="6.2")", R"(s="nan")"), std::nullopt},
        DamageCase{"InfiniteStability", Sound(R"(s="6.2")", R"(s="inf")"), std::nullopt},
        DamageCase{"StabilityWithComma", Sound(R"(s="6.2")", R"(s="6,2")"), std::nullopt},
        DamageCase{"StabilityMissing", Sound(R"(s="6.2")", ""), std::nullopt},
        DamageCase{"HugeStability", Sound(R"(s="6.2")", R"(s="1e300")"), Loaded(Fsrs::MaximumStability)},
        DamageCase{"DifficultyAboveTen", Sound(R"(d="4.25")", R"(d="42")"),
                   Loaded(6.2, Fsrs::MaximumDifficulty)},
        DamageCase{"DifficultyBelowOne", Sound(R"(d="4.25")", R"(d="-1")"),
                   Loaded(6.2, Fsrs::MinimumDifficulty)},
        DamageCase{"DifficultyNaN", Sound(R"(d="4.25")", R"(d="NaN")"), std::nullopt},
        DamageCase{"RepsNotANumber", Sound(R"(reps="3")", R"(reps="many")"), Loaded(6.2, 4.25, Due, Last, 0)},
        DamageCase{"IdNotANumber", Sound(R"(id="12")", R"(id="12a")"), std::nullopt},
        DamageCase{"IdBeyond16Bits", Sound(R"(id="12")", R"(id="65548")"), std::nullopt},
        DamageCase{"IdNotInTheCategory", Sound(R"(id="12")", R"(id="99")"), std::nullopt},
        DamageCase{"DuplicateEntryForTheId", Sound() + Sound(R"(s="6.2")", R"(s="9.5")"), Loaded()},
        DamageCase{"DuplicateAfterADamagedOne", Sound(R"(s="6.2")", R"(s="x")") + Sound(), Loaded()},
        DamageCase{"DuplicateOfAnotherCharacter",
                   Entry(R"(id="13" due="2027-01-01T00:00:00Z" s="1" d="1")") + Sound(), Loaded()},
        DamageCase{"SecondCopyOfAnAttribute", Sound(R"(s="6.2")", R"(s="6.2" s="1")"), Loaded()}),
    [](const testing::TestParamInfo<DamageCase>& row) { return row.param.name; });

// --- The review log ----------------------------------------------------------------------------------------

TEST(ReviewStoreTest, ReviewLogGoesThroughSaveAndLoadSkippingDamagedDays)
{
    // All 31 days of October come first, each with as many reviews as its day number, so a wrong
    // day would show up in the counts.
    const TempFolder folder;
    std::string days;
    for (int day = 1; day <= 31; ++day) {
        const std::string date = "2026-10-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
        days += R"(<Day date=")" + date + R"(" reviews=")" + std::to_string(day) + R"(" lapses="1"/>)";
    }
    // 31 November does not exist, -5 is no count and one entry has no date, so those three are
    // skipped. On 3 November the 9 lapses are limited to the 8 reviews, and the second entry for
    // that day is ignored.
    days += R"(<Day date="2026-11-31" reviews="5"/><Day date="2026-11-02" reviews="-5"/><Day reviews="4"/>)"
            R"(<Day date="2026-11-03" reviews="8" lapses="9"/><Day date="2026-11-03" reviews="99"/>)";
    const fs::path file =
        folder.Write("config.xml", OneUser(R"(<Progress categoryId="0"><Learned/><Untested/></Progress>)",
                                           "<ReviewLog>" + days + "</ReviewLog>"));
    FakeDatabase database(1);
    std::vector<ReviewDay> expected;
    // The newest day is 3 November, and 29 days before it is 5 October, so the first four days of
    // October drop out. The days that have no entry are not filled in, which leaves 27 + 1 = 28
    // entries.
    for (int day = 5; day <= 31; ++day) {
        expected.push_back({std::chrono::sys_days{2026y / 10 / day}, static_cast<std::uint32_t>(day), 1});
    }
    expected.push_back({std::chrono::sys_days{2026y / 11 / 3}, 8, 8});
    {
        const auto store = OpenStore(file, database);
        const std::unique_ptr<UserProgress> anna = store->OpenUser("Anna");
        ASSERT_NE(anna, nullptr);
        EXPECT_EQ(anna->GetReviewLog().Days(), expected) << "the 30 days up to the newest are kept";
        ASSERT_TRUE(store->SaveProgress(*anna));
    }
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(file.c_str()));
    // The rewritten log must replace the old element. A second ReviewLog beside it, or a damaged
    // Day left over, would change these counts.
    EXPECT_EQ(document.select_nodes("/*/Users/User/ReviewLog").size(), 1u);
    EXPECT_EQ(document.select_nodes("/*/Users/User/ReviewLog/Day").size(), expected.size());
    const auto store = OpenStore(file, database);
    EXPECT_EQ(store->OpenUser("Anna")->GetReviewLog().Days(), expected);
}

TEST(ReviewStoreTest, LearnerWithoutReviewsGetsNoReviewLog)
{
    const TempFolder folder;
    // The user element is empty, with no Progress at all. A save must not invent a log or reviews
    // for it.
    const fs::path file = folder.Write("config.xml", OneUser(""));
    FakeDatabase database(2);
    const auto store = OpenStore(file, database);
    const std::unique_ptr<UserProgress> anna = store->OpenUser("Anna");
    ASSERT_TRUE(store->SaveProgress(*anna));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(file.c_str()));
    EXPECT_EQ(document.select_nodes("//ReviewLog").size(), 0u);
    EXPECT_EQ(document.select_nodes("//Review").size(), 0u);
}

TEST(ReviewStoreTest, MemoryOutOfBoundsInAReviewIsWrittenWithinThem)
{
    const TempFolder folder;
    const fs::path file = folder.Write(
        "config.xml", OneUser(R"(<Progress categoryId="0"><Learned><Character id="1"/><Character id="2"/>)"
                              R"(</Learned><Untested/></Progress>)"));
    FakeDatabase database(1);
    const auto store = OpenStore(file, database);
    const std::unique_ptr<UserProgress> anna = store->OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    CategoryProgress& category = anna->GetCategory(0);
    // Not a number fails each comparison with a bound, so a plain clamp would let it through. From
    // memory it is written as the smallest stability, whereas the same text found in a file makes
    // loading skip the entry.
    category.GetReviews().Add(Review(1, std::nan(""), 50.0, Now, Now, 0, 0));
    category.GetReviews().Add(Review(2, 1e7, -3.0, Now, Now, 0, 0));
    ASSERT_TRUE(store->SaveProgress(*anna));

    const auto written = ReviewsInFile(file, 0);
    // The values land on the nearest bound: 50 becomes 10, 1e7 becomes 36500 and -3 becomes 1.
    EXPECT_EQ(written.at("1").at("s"), "0.001");
    EXPECT_EQ(written.at("1").at("d"), "10");
    EXPECT_EQ(written.at("2").at("s"), "36500");
    EXPECT_EQ(written.at("2").at("d"), "1");
}

// --- Saves that follow edits -----------------------------------------------------------------------------

namespace {
// What a fresh store reads from the file for the user's category.
std::vector<CharacterReview> ReviewsLoaded(const fs::path& file, std::uint16_t categoryId)
{
    // A new store for each call reads what is really in the file and not what the saving store
    // remembers.
    FakeDatabase database(2);
    const auto store = OpenStore(file, database);
    const std::unique_ptr<UserProgress> anna = store->OpenUser("Anna");
    EXPECT_NE(anna, nullptr);
    const ReviewSchedule& reviews = anna->GetCategory(categoryId).GetReviews();
    // The reviews are copied out, because the progress that owns them ends with this function.
    return {reviews.begin(), reviews.end()};
}

// Compares the file with the progress for categories 0 and 1, both of which the progress must
// hold. The comparison goes by position, so the schedule has to come back in the same order as it
// has in memory.
void ExpectFileHolds(const fs::path& file, const UserProgress& progress, const std::string& step)
{
    for (std::uint16_t categoryId = 0; categoryId < 2; ++categoryId) {
        SCOPED_TRACE(step + ", category " + std::to_string(categoryId));
        // Only the reviews of characters in a list are written.
        const CategoryProgress& category = *progress.FindCategory(categoryId);
        std::vector<CharacterReview> expected;
        for (const CharacterReview& review : category.GetReviews()) {
            // A review whose character is in neither list stays in memory but is not written, so
            // it must not be expected in the file.
            if (category.IsLearned(review.characterId) || category.IsUntested(review.characterId)) {
                expected.push_back(review);
            }
        }
        const std::vector<CharacterReview> loaded = ReviewsLoaded(file, categoryId);
        ASSERT_EQ(loaded.size(), expected.size());
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            ExpectSameReview(loaded[i], expected[i]);
        }
    }
}

// Starting point for the tests of repeated saves. Besides four ordinary reviews it holds a note
// attribute and a Newer element, neither of which the store knows, to show that saves leave them
// in place.
const std::string TwoCategories =
    R"(<Progress categoryId="0"><Learned><Character id="1"/><Character id="2"/><Character id="3"/></Learned>)"
    R"(<Untested><Character id="4"/></Untested>)"
    R"(<Review id="1" due="2026-12-09T07:30:00Z" last="2026-12-01T07:30:00Z" s="8.25" d="3.5" reps="4" lapses="1" note="kept"/>)"
    R"(<Review id="2" due="2026-12-10T07:30:00Z" last="2026-12-02T07:30:00Z" s="9.25" d="4.5" reps="3" lapses="0"/>)"
    R"(<Review id="3" due="2026-12-11T07:30:00Z" last="2026-12-03T07:30:00Z" s="10.5" d="5.5" reps="2" lapses="0"/>)"
    R"(<Newer kind="from a later version"/></Progress>)"
    R"(<Progress categoryId="1"><Learned><Character id="20"/></Learned><Untested/>)"
    R"(<Review id="20" due="2026-12-12T07:30:00Z" last="2026-12-04T07:30:00Z" s="3.25" d="6.5" reps="1" lapses="0"/>)"
    R"(</Progress>)";

// A named change to the progress. It is a std::function and not a plain pointer because several of
// the lambdas capture a helper.
struct Edit
{
    std::string name;
    std::function<void(UserProgress&)> apply;
};
} // namespace

// Each save after the first writes only what changed: every kind of change must still reach the file, and
// what the store does not know must stay.
TEST(ReviewStoreTest, EveryEditBetweenSavesReachesTheFile)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", OneUser(TwoCategories));
    FakeDatabase database(2);
    // One store serves the whole test. With a new one for each step, no save would follow an
    // earlier one and the writing of changes alone would go untested.
    const auto store = OpenStore(file, database);
    const std::unique_ptr<UserProgress> anna = store->OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    // Returns a reference into the schedule, so an edit changes the progress directly. The review
    // has to exist, since the result of Find is dereferenced.
    const auto review = [](UserProgress& progress, std::uint16_t category,
                           std::uint16_t id) -> CharacterReview& {
        return *progress.GetCategory(category).GetReviews().Find(id);
    };
    // The edits run in order on the same progress and build on each other. The last one depends on
    // the one before: the review of 21 is left out of the file while the character is in no list,
    // and must be written once it is learned, although the review itself has not changed since.
    const std::vector<Edit> edits = {
        {"no change", [](UserProgress&) {}},
        {"an answered review",
         [&](UserProgress& p) {
             CharacterReview& two = review(p, 0, 2);
             two.memory = {21.0625, 4.3125};
             two.lastReview = Now;
             two.due = Now + std::chrono::days{21};
             ++two.reviews;
         }},
        {"the review with attributes of a newer version",
         [&](UserProgress& p) {
             // This entry carries the note attribute, so rewriting its values must not drop it.
             CharacterReview& one = review(p, 0, 1);
             one.memory.stability = 0.5;
             ++one.lapses;
         }},
        {"only the due time", [&](UserProgress& p) { review(p, 0, 3).due += 1s; }},
        {"only the difficulty, by its smallest step",
         [&](UserProgress& p) { review(p, 1, 20).memory.difficulty += 0.0001; }},
        {"a newly learned character",
         [](UserProgress& p) {
             p.GetCategory(0).MarkLearned(4);
             // Marking the character in the category alone gives it no review. ScheduleUnreviewed
             // adds it over the first 2 categories, before the save could do the same.
             ReviewScheduler(FixedClock).ScheduleUnreviewed(p, 2);
         }},
        {"a forgotten character", [](UserProgress& p) { p.GetCategory(0).RemoveLearned(2); }},
        {"a review kept for a character to retest", [](UserProgress& p) { p.GetCategory(0).Retest(3); }},
        {"a review of a character in neither list",
         [](UserProgress& p) { p.GetCategory(1).GetReviews().Add(Review(21, 2.5, 5.0, Now, Now, 0, 0)); }},
        {"that character learned afterwards", [](UserProgress& p) { p.GetCategory(1).AddLearned(21); }},
    };
    for (const Edit& edit : edits) {
        edit.apply(*anna);
        ASSERT_TRUE(store->SaveProgress(*anna)) << edit.name;
        // The file is read back after each step, so a change that fails to reach it is reported
        // under the name of its own edit.
        ExpectFileHolds(file, *anna, edit.name);
    }
    const auto written = ReviewsInFile(file, 0);
    // Checked after the last edit, so the unknown content has come through all the saves and not
    // just the first.
    EXPECT_EQ(written.at("1").at("note"), "kept");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(file.c_str()));
    EXPECT_EQ(document.select_nodes("//Progress[@categoryId='0']/Newer[@kind='from a later version']").size(),
              1u);
}

// What the store remembers of its last save must never stand in for what a save is given.
TEST(ReviewStoreTest, SaveWritesTheProgressItIsGivenWhateverWasSavedBefore)
{
    const TempFolder folder;
    const fs::path file = folder.Write("config.xml", OneUser(TwoCategories));
    FakeDatabase database(2);
    const auto store = OpenStore(file, database);
    // Two separate copies of the same learner are read from the same file. The store cannot tell
    // from the name which of them it is about to save.
    const std::unique_ptr<UserProgress> first = store->OpenUser("Anna");
    const std::unique_ptr<UserProgress> second = store->OpenUser("Anna");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Saving the second copy makes it the one the store remembers when the first arrives.
    ASSERT_TRUE(store->SaveProgress(*second));

    // After this save the file holds 30.5 and 2.25 for character 2. The second copy still has 9.25
    // and 4.5, and its save must put them back although nothing in that copy changed.
    first->GetCategory(0).GetReviews().Find(2)->memory = {30.5, 2.25};
    ASSERT_TRUE(store->SaveProgress(*first));
    ExpectFileHolds(file, *first, "the first copy saved");
    ASSERT_TRUE(store->SaveProgress(*second));
    ExpectFileHolds(file, *second, "the second copy, unchanged since it was read, saved after it");

    // The learner removed and added again: the old copy's reviews all go into the new element.
    ASSERT_TRUE(store->DeleteUser("Anna"));
    // The new user element starts without reviews, so writing just the differences from the last
    // save would lose those that stayed the same.
    ASSERT_TRUE(store->AddUser("Anna"));
    ASSERT_TRUE(store->SaveProgress(*first));
    ExpectFileHolds(file, *first, "saved into a new element");
}

// A newer version may put content inside a Review; changing the review keeps it.
TEST(ReviewStoreTest, ContentOfANewerVersionInsideAReviewStaysWhenTheReviewChanges)
{
    const TempFolder folder;
    const fs::path file = folder.Write(
        "config.xml",
        OneUser(R"(<Progress categoryId="0"><Learned><Character id="7"/></Learned><Untested/>)"
                R"(<Review id="7" due="2026-12-09T07:30:00Z" last="2026-12-01T07:30:00Z" s="8.25" d="3.5" )"
                R"(reps="4" lapses="1" extra="x"><History count="4"/></Review></Progress>)"));
    FakeDatabase database(1);
    const auto store = OpenStore(file, database);
    const std::unique_ptr<UserProgress> anna = store->OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    // The change is made twice, because the second save works on an entry that the first has
    // already rewritten. The unknown attribute and the History child must outlive both.
    for (const double stability : {9.5, 12.75}) {
        anna->GetCategory(0).GetReviews().Find(7)->memory.stability = stability;
        ASSERT_TRUE(store->SaveProgress(*anna));
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(file.c_str()));
        const pugi::xml_node review = document.select_node("//Progress/Review[@id='7']").node();
        EXPECT_DOUBLE_EQ(review.attribute("s").as_double(), stability);
        EXPECT_STREQ(review.attribute("extra").value(), "x");
        EXPECT_EQ(review.child("History").attribute("count").as_int(), 4);
        // A single entry shows that the review was changed in place and not added beside the old
        // one.
        EXPECT_EQ(document.select_nodes("//Review").size(), 1u);
    }
}

// --- Values through the file -----------------------------------------------------------------------------

namespace {
// A review to save and the exact text expected for it. The numbers may have more decimals than the
// text, whereas the times are whole seconds and lose nothing.
struct ValueCase
{
    std::string name;
    double stability;
    double difficulty;
    TimePoint due;
    TimePoint last;
    // The text the file holds for them.
    std::string s;
    std::string d;
    std::string dueText;
    std::string lastText;
};

void PrintTo(const ValueCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReviewValueTest : public testing::TestWithParam<ValueCase>
{};
} // namespace

// The values a save writes come back bit for bit, and a value with more decimals than the file keeps is
// rounded once: what is read back from it is written with the same text again.
TEST_P(ReviewValueTest, ValuesGoThroughSaveAndLoadExactly)
{
    const ValueCase& c = GetParam();
    const TempFolder folder;
    const fs::path file = folder.Write(
        "config.xml",
        OneUser(R"(<Progress categoryId="0"><Learned><Character id="9"/></Learned><Untested/></Progress>)"));
    FakeDatabase database(1);
    {
        const auto store = OpenStore(file, database);
        const std::unique_ptr<UserProgress> anna = store->OpenUser("Anna");
        ASSERT_NE(anna, nullptr);
        // The review is added before the first save. Otherwise the save would find 9 learned
        // without one and schedule it by itself.
        anna->GetCategory(0).GetReviews().Add(Review(9, c.stability, c.difficulty, c.due, c.last, 3, 1));
        ASSERT_TRUE(store->SaveProgress(*anna));
    }
    const auto written = ReviewsInFile(file, 0).at("9");
    EXPECT_EQ(written.at("s"), c.s);
    EXPECT_EQ(written.at("d"), c.d);
    EXPECT_EQ(written.at("due"), c.dueText);
    EXPECT_EQ(written.at("last"), c.lastText);

    const std::string once = ReadBytes(file);
    const auto store = OpenStore(file, database);
    const std::unique_ptr<UserProgress> anna = store->OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    const CharacterReview& loaded = *anna->GetCategory(0).GetReviews().Find(9);
    // Compared with the number in the text and not with the one saved, which may have had more
    // decimals. The equality is exact: reading the same digits must give the same double.
    EXPECT_EQ(loaded.memory.stability, std::stod(c.s));
    EXPECT_EQ(loaded.memory.difficulty, std::stod(c.d));
    EXPECT_EQ(loaded.due, c.due);
    EXPECT_EQ(loaded.lastReview, c.last);
    EXPECT_EQ(ReviewXml::ParseTime(c.dueText), c.due);
    // A value changed and set back: the entry is written again, with the same text.
    anna->GetCategory(0).GetReviews().Find(9)->memory.stability += 1.0;
    ASSERT_TRUE(store->SaveProgress(*anna));
    // The save in between has changed the file and what the store remembers of it. Setting the
    // value back is therefore a change again, and it has to restore the earlier bytes.
    anna->GetCategory(0).GetReviews().Find(9)->memory.stability = std::stod(c.s);
    ASSERT_TRUE(store->SaveProgress(*anna));
    EXPECT_EQ(ReadBytes(file), once);
}

// Rounding cases: 0.1 + 0.2 is slightly above 0.3 as a double and must still be written as 0.3,
// 3.99996 carries up to 4, and 2.10437 becomes 2.1044. Zeros at the end are dropped, so 12.0 is
// written as 12. Date cases: 2000 and 2028 have a 29 February while 2100 has none, and a time
// before 1970 is negative when counted from there. The smallest step is 0.0001 for numbers and one
// second for times.
INSTANTIATE_TEST_SUITE_P(
    Values, ReviewValueTest,
    testing::Values(
        ValueCase{"FourDecimals", 7.3153, 2.1112, At(2026y / 12 / 19, 8h), At(2026y / 12 / 12, 8h), "7.3153",
                  "2.1112", "2026-12-19T08:00:00Z", "2026-12-12T08:00:00Z"},
        ValueCase{"WholeNumbers", 12.0, 5.0, At(2027y / 1 / 1, 0h), At(2026y / 12 / 31, 23h) + 59min + 59s,
                  "12", "5", "2027-01-01T00:00:00Z", "2026-12-31T23:59:59Z"},
        ValueCase{"TrailingZerosDropped", 0.25, 9.05, At(2028y / 2 / 29, 12h) + 1s, At(2028y / 2 / 28, 0h),
                  "0.25", "9.05", "2028-02-29T12:00:01Z", "2028-02-28T00:00:00Z"},
        ValueCase{"SumThatIsNotItsDecimal", 0.1 + 0.2, 1.0 + 1e-12, At(2100y / 3 / 1, 0h),
                  At(2100y / 2 / 28, 23h), "0.3", "1", "2100-03-01T00:00:00Z", "2100-02-28T23:00:00Z"},
        ValueCase{"RoundedUpToTheNextUnit", 3.99996, 4.00004, At(1970y / 1 / 1, 0h), At(1969y / 12 / 31, 0h),
                  "4", "4", "1970-01-01T00:00:00Z", "1969-12-31T00:00:00Z"},
        ValueCase{"FifthDecimalRounded", 31.67923, 2.10437, At(2000y / 2 / 29, 6h) + 7min + 8s,
                  At(1999y / 12 / 31, 23h), "31.6792", "2.1044", "2000-02-29T06:07:08Z",
                  "1999-12-31T23:00:00Z"},
        ValueCase{"Bounds", Fsrs::MinimumStability, Fsrs::MaximumDifficulty, At(2026y / 12 / 8, 10h),
                  At(2026y / 12 / 8, 10h), "0.001", "10", "2026-12-08T10:00:00Z", "2026-12-08T10:00:00Z"},
        ValueCase{"LargestStability", Fsrs::MaximumStability, Fsrs::MinimumDifficulty, At(2126y / 1 / 1, 0h),
                  At(2026y / 12 / 8, 0h), "36500", "1", "2126-01-01T00:00:00Z", "2026-12-08T00:00:00Z"},
        ValueCase{"SmallestStep", 36499.9999, 1.0001, At(2026y / 12 / 8, 10h) + 1s,
                  At(2026y / 12 / 8, 9h) + 59min + 59s, "36499.9999", "1.0001", "2026-12-08T10:00:01Z",
                  "2026-12-08T09:59:59Z"}),
    [](const testing::TestParamInfo<ValueCase>& row) { return row.param.name; });

// --- Entries left as they are --------------------------------------------------------------------------

namespace {
// An entry for 12 as found in the file and the attributes it should have after a save without
// edits. An untouched entry keeps its text to the letter, a cleaned one gets the normal form.
struct CleanCase
{
    std::string name;
    // Entries beside the sound one of 13; 12 and 13 are learned and both have a review.
    std::string entries;
    // The attributes of 12's entry after a save with nothing changed.
    std::map<std::string, std::string> twelve;
};

void PrintTo(const CleanCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReviewCleanTest : public testing::TestWithParam<CleanCase>
{};

const std::string Thirteen = R"(<Review id="13" due="2026-12-05T08:00:00Z" last="2026-11-28T08:00:00Z" )"
                             R"(s="7.3153" d="2.1112" reps="2" lapses="1"/>)";
// These values must stay the same as those in the entry built by Sound, since the cases compare
// one with the other as text.
const std::map<std::string, std::string> SoundTwelve = {{"id", "12"},
                                                        {"due", "2026-12-10T08:00:00Z"},
                                                        {"last", "2026-12-04T08:00:00Z"},
                                                        {"s", "6.2"},
                                                        {"d", "4.25"},
                                                        {"reps", "3"},
                                                        {"lapses", "2"}};

// Replaces the value of an attribute in a copy of the sound set, or adds the attribute if it is
// not there yet.
std::map<std::string, std::string> TwelveWith(const std::string& name, const std::string& value)
{
    std::map<std::string, std::string> attributes = SoundTwelve;
    attributes[name] = value;
    return attributes;
}
} // namespace

// A save with nothing changed leaves entries that hold just their review as they are, and cleans every
// other one: nothing that the next load would skip or clamp stays in the file.
TEST_P(ReviewCleanTest, SaveWithNothingChangedCleansOnlyWhatIsNotExact)
{
    const CleanCase& c = GetParam();
    const TempFolder folder;
    const fs::path file = folder.Write(
        "config.xml",
        OneUser(R"(<Progress categoryId="0"><Learned><Character id="12"/><Character id="13"/></Learned>)"
                R"(<Untested/>)" +
                Thirteen + c.entries + "</Progress>"));
    FakeDatabase database(1);
    const auto store = OpenStore(file, database);
    const std::unique_ptr<UserProgress> anna = store->OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    // The progress is saved just as it was read. Whatever differs in the file afterwards comes
    // from the cleaning.
    ASSERT_TRUE(store->SaveProgress(*anna));

    const auto written = ReviewsInFile(file, 0);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written.at("12"), c.twelve);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(file.c_str()));
    EXPECT_EQ(document.select_nodes("//Review").size(), 2u) << "one entry per id";
    // The map read above holds a name once even if the entry repeats it, so the attributes are
    // counted in the document itself.
    EXPECT_EQ(document.select_nodes("//Review[@id='12']/attribute::*").size(), c.twelve.size())
        << "each attribute once";
    const std::string once = ReadBytes(file);
    // Cleaning has to be finished after one save. A second one that still changed something would
    // rewrite the file again and again.
    ASSERT_TRUE(store->SaveProgress(*anna));
    EXPECT_EQ(ReadBytes(file), once);
}

// An entry stays when it loads without repair, even with the long form 6.20000001 or an unknown
// attribute in front. One that was clamped or completed is written with the repaired value: a
// missing last becomes 4 December, six days before the due time. Further entries go if they are
// damaged, repeat an id or belong to a character outside the category.
INSTANTIATE_TEST_SUITE_P(
    Entries, ReviewCleanTest,
    testing::Values(
        CleanCase{"SoundEntryStays", Sound(), SoundTwelve},
        CleanCase{"MoreDecimalsAndAnAttributeFirstStay",
                  Entry(R"(mark="v9" id="12" due="2026-12-10T08:00:00Z" last="2026-12-04T08:00:00Z" )"
                        R"(s="6.20000001" d="4.250" reps="3" lapses="2")"),
                  [] {
                      // The texts are expected unrounded and with their trailing zero. Rewriting
                      // the entry would turn them into 6.2 and 4.25.
                      auto attributes = TwelveWith("s", "6.20000001");
                      attributes["d"] = "4.250";
                      attributes["mark"] = "v9";
                      return attributes;
                  }()},
        CleanCase{"EntryOfACharacterNotInTheCategoryGoes", Sound() + Sound(R"(id="12")", R"(id="99")"),
                  SoundTwelve},
        CleanCase{"SecondEntryForAnIdGoes", Sound() + Thirteen + Sound(R"(s="6.2")", R"(s="9.5")"),
                  SoundTwelve},
        CleanCase{"DamagedEntryGoes", Sound() + Sound(R"(s="6.2")", R"(s="x")"), SoundTwelve},
        CleanCase{"DueCenturiesAwayIsClamped", Sound("2026-12-10", "2626-12-10"),
                  TwelveWith("due", ReviewXml::FormatTime(Now + Longest))},
        CleanCase{"StabilityOutOfBoundsIsClamped", Sound(R"(s="6.2")", R"(s="-4")"),
                  TwelveWith("s", "0.001")},
        CleanCase{"MissingLastIsWritten", Sound(R"(last="2026-12-04T08:00:00Z")", ""),
                  TwelveWith("last", "2026-12-04T08:00:00Z")},
        CleanCase{"RepsNotANumberIsWrittenAsNone", Sound(R"(reps="3")", R"(reps="many")"),
                  TwelveWith("reps", "0")},
        CleanCase{"SecondCopyOfAnAttributeGoes", Sound(R"(s="6.2")", R"(s="6.2" s="1")"), SoundTwelve}),
    [](const testing::TestParamInfo<CleanCase>& row) { return row.param.name; });

// A second Progress of a category brings its entries into the first at the first save; those of ids the
// first has already go, even though the reviews in memory are those read.
TEST(ReviewStoreTest, SecondProgressOfACategoryLeavesOneEntryPerId)
{
    const TempFolder folder;
    // Both elements have an entry for 12, with a stability of 6.2 in the first and 9.5 in the
    // second. Joining them without a check would leave two entries for the same id.
    const fs::path file = folder.Write(
        "config.xml",
        OneUser(
            R"(<Progress categoryId="0"><Learned><Character id="12"/><Character id="13"/></Learned><Untested/>)" +
            Sound() + Thirteen +
            R"(</Progress><Progress categoryId="0"><Learned><Character id="12"/></Learned>)" +
            Sound(R"(s="6.2")", R"(s="9.5")") + "</Progress>"));
    FakeDatabase database(1);
    const auto store = OpenStore(file, database);
    const std::unique_ptr<UserProgress> anna = store->OpenUser("Anna");
    ASSERT_NE(anna, nullptr);
    ASSERT_TRUE(store->SaveProgress(*anna));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(file.c_str()));
    EXPECT_EQ(document.select_nodes("//Progress").size(), 1u);
    EXPECT_EQ(document.select_nodes("//Review").size(), 2u);
    // The entry of the first element wins with its 6.2, the same rule as for two entries within
    // one element.
    EXPECT_EQ(ReviewsInFile(file, 0).at("12"), SoundTwelve);
}
