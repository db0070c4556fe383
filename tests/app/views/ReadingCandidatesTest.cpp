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
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace HarunamiCommon;
using Harunami::BuildReadingCandidates;
using Harunami::CandidatesPerGroup;
using Harunami::CharacterScripts;
using Harunami::RandomGenerator;
using Harunami::ReadingCandidates;
using Harunami::Script;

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

std::string RealDatabasePath()
{
    const char* variable = std::getenv("HARUNAMI_DATABASE");
    return variable != nullptr && *variable != '\0' ? variable : HARUNAMI_DATABASE_FILE;
}

// Every character of the real database gets five candidates per group: none of them comes near the
// bound on fruitless draws.
TEST(ReadingCandidatesTest, EveryRealCharacterGetsFullGroups)
{
    const std::string path = RealDatabasePath();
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

// A database of each script: hiragana 0 to 5 (the last three in a category of voiced kana), katakana 6 to
// 11, kanji 12 to 19 (18 without an ON reading), each script with readings of its own. A damaged category
// comes first and a kana category names an id past the dictionary; neither stops the rest being read.
struct ScriptsFixture
{
    std::unique_ptr<DatabaseFixture::TempFile> file;
    std::set<std::string> hiraganaOn{"ha0", "ha1", "ha2", "ha3", "ha4", "ha5"};
    std::set<std::string> katakanaOn{"ka0", "ka1", "ka2", "ka3", "ka4", "ka5"};
    // The empty text is one of the kanji's ON texts: 18 has none, offered as "N/A".
    std::set<std::string> kanjiOn{"イチ", "ニ", "サン", "シ", "ゴ", "ロク", "シチ", ""};
    std::set<std::string> kanjiKun{"ひと", "ふた", "み", "よ", "いつ", "む", "なな", "はたけ"};

    ScriptsFixture()
    {
        DatabaseWriter writer;
        const std::uint16_t element = writer.AddElement(EncodeElementPayload(Element{}));
        for (const std::string& on : hiraganaOn) {
            writer.AddCharacter(element, on, "", "hiragana");
        }
        for (const std::string& on : katakanaOn) {
            writer.AddCharacter(element, on, "", "katakana");
        }
        const std::vector<Reading> kanji{{"イチ", "ひと"}, {"ニ", "ふた"}, {"サン", "み"}, {"シ", "よ"},
                                         {"ゴ", "いつ"},   {"ロク", "む"}, {"", "はたけ"}, {"シチ", "なな"}};
        for (const Reading& r : kanji) {
            writer.AddCharacter(element, r.on, r.kun, "kanji");
        }
        writer.AddRecord(RecordKind::Category, {0x05, 'K'});
        writer.AddCategory("Hiragana", {0, 1, 2});
        writer.AddCategory("Hiragana, voiced and small", {3, 4, 5, 900});
        writer.AddCategory("Katakana", {6, 7, 8, 9, 10, 11});
        writer.AddCategory("Grade 1", {12, 13, 14, 15, 16, 17, 18, 19});
        file = std::make_unique<DatabaseFixture::TempFile>(writer.Build());
    }
};

TEST(CharacterScriptsTest, KanaCategoriesNameTheScripts)
{
    const ScriptsFixture fixture;
    Database database(fixture.file->Path());
    const CharacterScripts scripts(database);
    EXPECT_EQ(scripts.ScriptOf(0), Script::Hiragana);
    EXPECT_EQ(scripts.ScriptOf(4), Script::Hiragana);
    EXPECT_EQ(scripts.ScriptOf(11), Script::Katakana);
    EXPECT_EQ(scripts.ScriptOf(12), Script::Kanji);
    EXPECT_EQ(scripts.ScriptOf(19), Script::Kanji);
    EXPECT_EQ(scripts.ScriptOf(0xFFFF), Script::Kanji);
    EXPECT_EQ(scripts.Ids(Script::Hiragana), (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(scripts.Ids(Script::Katakana), (std::vector<std::uint16_t>{6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(scripts.Ids(Script::Kanji), (std::vector<std::uint16_t>{12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(scripts.AllIds().size(), 20u);
}

struct ScriptCase
{
    const char* name;
    std::uint16_t asked;
    std::set<std::string> ScriptsFixture::*on;
    std::set<std::string> ScriptsFixture::*kun; // null: a kana, whose KUN distractors come from kanji
};

void PrintTo(const ScriptCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadingCandidatesScriptTest : public testing::TestWithParam<ScriptCase>
{};

// Distractors come from the asked character's own script; kana, which have no KUN readings, borrow the
// KUN distractors of kanji. Both overloads, over many seeds.
TEST_P(ReadingCandidatesScriptTest, DistractorsShareTheAskedScript)
{
    const ScriptsFixture fixture;
    Database database(fixture.file->Path());
    const CharacterScripts scripts(database);
    const std::unique_ptr<Character> asked = database.LoadCharacter(GetParam().asked);
    const std::string rightOn = asked->GetOnReading().value_or("");
    const std::string rightKun = asked->GetKunReading().value_or("");
    const std::set<std::string>& on = fixture.*GetParam().on;
    const std::set<std::string>& kun = fixture.*(GetParam().kun ? GetParam().kun : &ScriptsFixture::kanjiKun);
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        RandomGenerator generator(seed);
        const ReadingCandidates candidates =
            seed % 2 == 0 ? BuildReadingCandidates(database, *asked, generator, scripts)
                          : BuildReadingCandidates(database, *asked, generator);
        ExpectFiveDifferentWithOneRight(candidates.on, rightOn);
        ExpectFiveDifferentWithOneRight(candidates.kun, rightKun);
        for (const std::string& text : candidates.on) {
            EXPECT_TRUE(text == rightOn || on.contains(text)) << "seed " << seed << ": ON " << text;
        }
        for (const std::string& text : candidates.kun) {
            EXPECT_TRUE(text == rightKun || kun.contains(text)) << "seed " << seed << ": KUN " << text;
        }
        if (HasFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ReadingCandidatesScriptTest,
    testing::Values(ScriptCase{"Hiragana", 1, &ScriptsFixture::hiraganaOn, nullptr},
                    ScriptCase{"VoicedHiragana", 4, &ScriptsFixture::hiraganaOn, nullptr},
                    ScriptCase{"Katakana", 7, &ScriptsFixture::katakanaOn, nullptr},
                    ScriptCase{"Kanji", 12, &ScriptsFixture::kanjiOn, &ScriptsFixture::kanjiKun},
                    ScriptCase{"KanjiWithoutOnReading", 18, &ScriptsFixture::kanjiOn,
                               &ScriptsFixture::kanjiKun}),
    [](const testing::TestParamInfo<ScriptCase>& row) { return row.param.name; });

bool AsciiOnly(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Over many seeds on the real database: a kanji is never offered romaji (the kana's ON readings), and a
// kana's ON candidates are all romaji.
TEST(ReadingCandidatesTest, RealKanjiNeverGetRomaji)
{
    const std::string path = RealDatabasePath();
    if (!std::ifstream(path).good()) {
        GTEST_SKIP() << "no database at " << path;
    }
    Database database(path);
    database.Preload(nullptr);
    const CharacterScripts scripts(database);
    ASSERT_GE(scripts.Ids(Script::Hiragana).size(), 46u);
    ASSERT_GE(scripts.Ids(Script::Katakana).size(), 46u);
    std::size_t kanji = 0;
    std::size_t kana = 0;
    for (std::uint16_t id = 0; id < database.CharacterCount(); ++id) {
        if (!database.CharacterExists(id)) {
            continue;
        }
        const std::unique_ptr<Character> character = database.LoadCharacter(id);
        const bool isKanji = scripts.ScriptOf(id) == Script::Kanji;
        for (std::uint32_t seed = 0; seed < (isKanji ? 12u : 40u); ++seed) {
            RandomGenerator generator(1766000000u + 7919u * seed + id);
            const ReadingCandidates candidates =
                BuildReadingCandidates(database, *character, generator, scripts);
            for (const std::string& text : candidates.on) {
                if (isKanji) {
                    EXPECT_FALSE(!text.empty() && AsciiOnly(text))
                        << "character " << id << " offered " << text;
                } else {
                    EXPECT_TRUE(!text.empty() && AsciiOnly(text)) << "kana " << id << " offered " << text;
                }
            }
            if (HasFailure()) {
                FAIL() << "character " << id << " seed " << seed;
            }
        }
        ++(isKanji ? kanji : kana);
    }
    EXPECT_GT(kanji, 2900u);
    EXPECT_GE(kana, 92u);
}

} // namespace
