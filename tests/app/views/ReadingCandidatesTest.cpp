// SPDX-License-Identifier: MIT
#include "app/views/ReadingCandidates.h"

#include "common/Database.h"
#include "support/DatabaseFixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace HarunamiCommon;
using Harunami::BuildReadingCandidates;
using Harunami::CandidatesPerGroup;
using Harunami::RandomGenerator;
using Harunami::ReadingCandidates;

namespace {

struct Reading
{
    std::string on;
    std::string kun;
};

// A database of characters drawn with one empty element; a reading of "MISSING" makes a missing entry.
std::unique_ptr<DatabaseFixture::TempFile> MakeDatabaseFile(const std::vector<Reading>& readings)
{
    DatabaseWriter writer;
    const std::uint16_t element = writer.AddElement(EncodeElementPayload(Element{}));
    for (const Reading& r : readings) {
        if (r.on == "MISSING") {
            writer.AddMissingCharacter();
        } else {
            writer.AddCharacter(element, r.on, r.kun, "meaning");
        }
    }
    return std::make_unique<DatabaseFixture::TempFile>(writer.Build());
}

Character Asked(const std::string& on, const std::string& kun)
{
    Character character;
    character.SetOnReading(on);
    character.SetKunReading(kun);
    return character;
}

// Ids 0 to 7: six different ON readings ("ni" twice), seven different KUN texts counting the empty one.
const std::vector<Reading> kNumbers = {
    {"ichi", "hito"}, {"ni", "futa"}, {"MISSING", ""}, {"san", "mi"},
    {"shi", "yo"},    {"go", "itsu"}, {"roku", "mu"},  {"ni", ""},
};

ReadingCandidates Build(Database& database, const Character& character, std::uint32_t seed)
{
    RandomGenerator generator(seed);
    return BuildReadingCandidates(database, character, generator);
}

void ExpectFiveDifferentWithOneRight(const std::vector<std::string>& group, const std::string& right)
{
    ASSERT_EQ(group.size(), CandidatesPerGroup);
    EXPECT_EQ(std::set<std::string>(group.begin(), group.end()).size(), group.size()) << "texts repeat";
    EXPECT_EQ(std::count(group.begin(), group.end(), right), 1);
}

struct GroupCase
{
    const char* name;
    std::uint16_t asked;
    std::uint32_t seed;
};

void PrintTo(const GroupCase& row, std::ostream* out)
{
    *out << row.name;
}

class ReadingCandidatesGroupTest : public testing::TestWithParam<GroupCase>
{};

// Whatever the seed: five different texts per group, the right one exactly once; a character without a
// reading has the empty text as its one right candidate and no empty distractor.
TEST_P(ReadingCandidatesGroupTest, FiveDifferentTextsWithTheRightOneOnce)
{
    const auto file = MakeDatabaseFile(kNumbers);
    Database database(file->Path());
    const Reading& asked = kNumbers[GetParam().asked];
    const ReadingCandidates candidates = Build(database, Asked(asked.on, asked.kun), GetParam().seed);
    ExpectFiveDifferentWithOneRight(candidates.on, asked.on);
    ExpectFiveDifferentWithOneRight(candidates.kun, asked.kun);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReadingCandidatesGroupTest,
                         testing::Values(GroupCase{"BothReadingsSeedOne", 0, 1},
                                         GroupCase{"BothReadingsSeedZero", 0, 0},
                                         GroupCase{"BothReadingsLargestSeed", 0, 0xFFFFFFFFu},
                                         GroupCase{"BothReadingsTimeOfDay", 0, 1766000000u},
                                         GroupCase{"NoKunSeedOne", 7, 1}, GroupCase{"NoKunSeedTwo", 7, 2},
                                         GroupCase{"NoKunTimeOfDay", 7, 1766000001u},
                                         GroupCase{"SharedOnReading", 1, 77}),
                         [](const testing::TestParamInfo<GroupCase>& row) { return row.param.name; });

// The draw order is fixed: ids, then an insert position per new text, the ON group before the KUN group.
// Computed by hand from the generator's sequence; a platform's own random numbers would differ.
TEST(ReadingCandidatesTest, SeedGivesTheSameCandidatesOnEveryPlatform)
{
    const auto file = MakeDatabaseFile(kNumbers);
    Database database(file->Path());
    const ReadingCandidates one = Build(database, Asked("ichi", "hito"), 1);
    EXPECT_EQ(one.on, (std::vector<std::string>{"roku", "go", "shi", "ni", "ichi"}));
    EXPECT_EQ(one.kun, (std::vector<std::string>{"mi", "yo", "hito", "", "futa"}));
    const ReadingCandidates two = Build(database, Asked("ichi", "hito"), 2);
    EXPECT_EQ(two.on, (std::vector<std::string>{"san", "ichi", "ni", "go", "roku"}));
    EXPECT_EQ(two.kun, (std::vector<std::string>{"hito", "itsu", "yo", "futa", "mi"}));
}

// Texts that a locale-aware or case-blind comparison would merge are all different bytes.
TEST(ReadingCandidatesTest, TextsAreComparedByteByByte)
{
    const std::vector<Reading> lookAlikes = {
        {"ka", "1"},
        {"KA", "2"},
        {"\xE3\x81\x8B", "3"},             // hiragana ka
        {"\xE3\x82\xAC", "4"},             // katakana ga, one code point
        {"\xE3\x82\xAB\xE3\x82\x99", "5"}, // katakana ka with a combining voiced mark
    };
    const auto file = MakeDatabaseFile(lookAlikes);
    Database database(file->Path());
    for (const std::uint32_t seed : {1u, 99u, 4242u}) {
        const ReadingCandidates candidates = Build(database, Asked("ka", "1"), seed);
        std::vector<std::string> on = candidates.on;
        std::sort(on.begin(), on.end());
        std::vector<std::string> all;
        for (const Reading& r : lookAlikes) {
            all.push_back(r.on);
        }
        std::sort(all.begin(), all.end());
        EXPECT_EQ(on, all) << "seed " << seed;
    }
}

struct SmallCase
{
    const char* name;
    std::vector<Reading> readings;
    Reading asked;
    std::size_t onCount;
    std::size_t kunCount;
};

void PrintTo(const SmallCase& row, std::ostream* out)
{
    *out << row.name;
}

class ReadingCandidatesSmallTest : public testing::TestWithParam<SmallCase>
{};

// With fewer different readings than buttons the draw gives up and the group keeps what it found.
TEST_P(ReadingCandidatesSmallTest, TooFewReadingsEndWithFewerCandidates)
{
    const auto file = MakeDatabaseFile(GetParam().readings);
    Database database(file->Path());
    const Reading& asked = GetParam().asked;
    const ReadingCandidates candidates = Build(database, Asked(asked.on, asked.kun), 5);
    EXPECT_EQ(candidates.on.size(), GetParam().onCount);
    EXPECT_EQ(candidates.kun.size(), GetParam().kunCount);
    EXPECT_EQ(std::count(candidates.on.begin(), candidates.on.end(), asked.on), 1);
    EXPECT_EQ(std::count(candidates.kun.begin(), candidates.kun.end(), asked.kun), 1);
    EXPECT_EQ(std::set<std::string>(candidates.kun.begin(), candidates.kun.end()).size(),
              candidates.kun.size());
}

INSTANTIATE_TEST_SUITE_P(
    Databases, ReadingCandidatesSmallTest,
    testing::Values(
        SmallCase{
            "ThreeOnAndFourKunReadings", {{"a", "x"}, {"b", "y"}, {"a", "z"}, {"c", "w"}}, {"a", "x"}, 3, 4},
        SmallCase{"OnlyTheAskedCharacter", {{"a", "x"}}, {"a", "x"}, 1, 1},
        SmallCase{"NoKunReadingsAnywhere",
                  {{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""}},
                  {"a", "k"},
                  5,
                  2},
        SmallCase{"EveryEntryMissing", {{"MISSING", ""}, {"MISSING", ""}}, {"a", "x"}, 1, 1},
        SmallCase{"NoCharactersAtAll", {}, {"a", "x"}, 1, 1}),
    [](const testing::TestParamInfo<SmallCase>& row) { return row.param.name; });

// Every character of the real database gets five candidates per group: none of them comes near the
// bound on fruitless draws.
TEST(ReadingCandidatesTest, EveryRealCharacterGetsFullGroups)
{
    const char* variable = std::getenv("HARUNAMI_DATABASE");
    const std::string path = variable != nullptr && *variable != '\0' ? variable : HARUNAMI_DATABASE_FILE;
    if (!std::ifstream(path).good()) {
        GTEST_SKIP() << "no database at " << path;
    }
    Database database(path);
    database.Preload(nullptr);
    std::size_t asked = 0;
    for (std::uint16_t id = 0; id < database.CharacterCount(); ++id) {
        if (!database.CharacterExists(id)) {
            continue;
        }
        const std::unique_ptr<Character> character = database.LoadCharacter(id);
        const ReadingCandidates candidates = Build(database, *character, 1766000000u + id);
        ExpectFiveDifferentWithOneRight(candidates.on, character->GetOnReading().value_or(""));
        ExpectFiveDifferentWithOneRight(candidates.kun, character->GetKunReading().value_or(""));
        if (HasFailure()) {
            FAIL() << "character " << id;
        }
        ++asked;
    }
    EXPECT_GT(asked, 3000u);
}

} // namespace
