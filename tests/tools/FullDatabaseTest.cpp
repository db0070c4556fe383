// SPDX-License-Identifier: MIT
#include "BuilderTestSupport.h"
#include "common/Database.h"
#include "common/DetailsReader.h"
#include "common/TextEncoding.h"
#include "tools/BuildTool.h"
#include "tools/DatabaseBuilder.h"
#include "tools/DatabaseCheck.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>

using namespace HarunamiBuilder;
using HarunamiCommon::CharacterDetails;

namespace {

// The database and details from the pinned KanjiVG package, Debian's KANJIDIC2 and EDICT and the pinned
// JLPT lists, numbered by a copy of the committed table, built and checked as make builds and checks them.
class FullDatabaseTest : public testing::Test
{
protected:
    // Builds once for the whole suite, and the tests then read the same files. The exit code is
    // stored, not asserted, so each test starts by asserting it and prints s_err when the build
    // failed.
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<TempFolder>();
        // The build works on a copy in the temporary folder, so the committed table stays as it is
        // and can be compared with the copy afterwards.
        std::filesystem::copy_file(DefaultNumberingFile(), NumberingFile());
        std::ostringstream err;
        s_built = RunBuildTool(Arguments({}), s_out, err);
        s_err = err.str();
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    // These paths go through s_folder, so they can be used only between SetUpTestSuite and
    // TearDownTestSuite.
    static std::filesystem::path NumberingFile() { return s_folder->Path() / "numbering.txt"; }
    static std::filesystem::path DatabaseFile() { return s_folder->Path() / "database"; }
    // No argument names this file. Arguments passes the database as the output, and the tests find
    // the details beside it under this name.
    static std::filesystem::path DetailsFile() { return s_folder->Path() / "details.sqlite"; }

    // Puts the caller's options first: {"--check"} becomes --check, --numbering, its path,
    // --output, its path. Building and checking thus work on the same files.
    static std::vector<std::string> Arguments(std::vector<std::string> more)
    {
        more.insert(more.end(),
                    {"--numbering", NumberingFile().string(), "--output", DatabaseFile().string()});
        return more;
    }

    // The ids of the database's characters by glyph.
    static std::map<std::string, std::uint16_t> Ids(HarunamiCommon::DetailsReader& details)
    {
        // Tests look ids up by glyph instead of writing them out, so they do not depend on the
        // numbers in the table.
        std::map<std::string, std::uint16_t> ids;
        for (const auto& [id, codePoint] : details.CodePoints()) {
            ids.emplace(HarunamiCommon::EncodeUtf8(codePoint), id);
        }
        return ids;
    }

    static inline std::unique_ptr<TempFolder> s_folder;
    static inline std::ostringstream s_out;
    static inline std::string s_err;
    // Starts at a value other than 0, so a set-up that stops before the build returns is not taken
    // for a success.
    static inline int s_built = -1;
};

TEST_F(FullDatabaseTest, BuildsFromThePinnedInputsWithTheCommittedNumberingAndPassesTheCheck)
{
    ASSERT_EQ(s_built, 0) << s_err;
    // Equal bytes mean that the build had no number to add to its copy. New characters in the
    // inputs would show up here as a difference.
    EXPECT_EQ(ReadFileBytes(NumberingFile()), ReadFileBytes(DefaultNumberingFile()))
        << "the committed table numbers everything the pinned inputs hold";

    HarunamiCommon::Database database(DatabaseFile().string());
    // Only variant forms KanjiVG does not draw may be left out: kana and school kanji are all there.
    Numbering numbering = Numbering::ReadFile(NumberingFile());
    const KanjidicData dictionary = ReadKanjidicFile(DefaultKanjidicFile());
    // The plan is made again from the same inputs and the numbering the build used, so its ids can
    // be compared with those in the database.
    const CategoryPlan plan =
        MakeCategoryPlan(dictionary.entries, ReadJlptLists(DefaultJlptFolder()), numbering);
    // Plan and database are matched by index, not by name. The CheckDatabase call further down is
    // what compares the names.
    for (std::uint16_t i = 0; i < plan.categories.size(); ++i) {
        const std::string& name = plan.categories[i].name;
        if (name.starts_with("Hiragana") || name.starts_with("Katakana") || name.starts_with("Grade ") ||
            name.starts_with("JLPT N")) {
            EXPECT_EQ(database.LoadCategory(i)->GetCharacterCount(), plan.categories[i].characterIds.size())
                << name;
        }
    }
    const CheckReport report = CheckDatabase(database, plan);
    EXPECT_TRUE(report.failures.empty()) << testing::PrintToString(report.failures);
    // A limit of under five percent, in whole numbers: of 1,000 planned characters at most 49 may
    // be left out.
    EXPECT_LT(report.leftOut, plan.characters.size() / 20);
    EXPECT_EQ(report.elements, report.characters);
    EXPECT_EQ(report.categories, plan.categories.size());
    // The two sources count a few kanji differently, never many.
    EXPECT_LT(report.strokeCountMismatches, report.characters / 20);

    std::ostringstream out;
    std::ostringstream err;
    // Runs the tool again on the files already built. Its output goes to fresh streams so that the
    // text below cannot come from the build.
    EXPECT_EQ(RunBuildTool(Arguments({"--check"}), out, err), 0) << err.str();
    EXPECT_THAT(out.str(), testing::HasSubstr("Check passed\n"));
}

TEST_F(FullDatabaseTest, HoldsAllKanaAndTheFiveJlptLevels)
{
    ASSERT_EQ(s_built, 0) << s_err;
    HarunamiCommon::Database database(DatabaseFile().string());
    HarunamiCommon::DetailsReader details(DetailsFile().string());
    const std::map<std::string, std::uint16_t> ids = Ids(details);
    std::map<std::string, std::vector<std::uint16_t>> categories;
    for (std::uint16_t c = 0; c < database.CategoryCount(); ++c) {
        const std::unique_ptr<HarunamiCommon::Category> category = database.LoadCategory(c);
        // A category without a name is filed under the empty string. Categories of the same name
        // would be merged here, which the exact sizes below would reveal.
        std::vector<std::uint16_t>& members = categories[category->GetName().value_or("")];
        for (std::uint16_t k = 0; k < category->GetCharacterCount(); ++k) {
            members.push_back(category->GetCharacterId(k));
        }
    }
    // Both lookups use at, which throws on an unknown category or glyph. A misspelt name therefore
    // fails the test instead of passing as "does not hold".
    const auto holds = [&](const std::string& category, const std::string& glyph) {
        const std::vector<std::uint16_t>& members = categories.at(category);
        return std::find(members.begin(), members.end(), ids.at(glyph)) != members.end();
    };
    EXPECT_EQ(categories.at("Hiragana, voiced and small").size(), 35u);
    EXPECT_EQ(categories.at("Katakana, voiced and small").size(), 38u);
    EXPECT_TRUE(holds("Hiragana, voiced and small", "が"));
    EXPECT_TRUE(holds("Hiragana, voiced and small", "っ"));
    EXPECT_TRUE(holds("Katakana, voiced and small", "ヴ"));
    // The voiced kana stand in their own category and are not repeated in the basic one.
    EXPECT_FALSE(holds("Hiragana", "が"));
    // For kana the on reading field holds the romanised sound.
    EXPECT_EQ(database.LoadCharacter(ids.at("ぱ"))->GetOnReading(), "pa");

    // The pinned lists split the 2,136 jōyō kanji into the five levels.
    EXPECT_EQ(categories.at("JLPT N5").size(), 103u);
    EXPECT_EQ(categories.at("JLPT N4").size(), 186u);
    EXPECT_EQ(categories.at("JLPT N3").size(), 516u);
    EXPECT_EQ(categories.at("JLPT N2").size(), 277u);
    // The five sizes add up: 103 + 186 + 516 + 277 + 1054 = 2136. A kanji moved from one level to
    // another changes two of them.
    EXPECT_EQ(categories.at("JLPT N1").size(), 1054u);
    for (const char* glyph : {"日", "本", "人"}) {
        EXPECT_TRUE(holds("JLPT N5", glyph)) << glyph;
    }
    // Checked from both sides: 亜 must be in its own level and absent from the easiest one, so a
    // category holding everything would fail.
    EXPECT_FALSE(holds("JLPT N5", "亜"));
    EXPECT_TRUE(holds("JLPT N1", "亜"));
}

TEST_F(FullDatabaseTest, DetailsGiveStrokesGradeRadicalAndCommonWords)
{
    ASSERT_EQ(s_built, 0) << s_err;
    HarunamiCommon::DetailsReader details(DetailsFile().string());
    const std::map<std::string, std::uint16_t> ids = Ids(details);

    // An id without details makes value throw, which ends the test here instead of comparing empty
    // fields.
    const CharacterDetails water = details.Load(ids.at("水")).value();
    EXPECT_EQ(water.strokeCount, 4);
    EXPECT_EQ(water.grade, 1);
    EXPECT_EQ(water.radicalNumber, 85);
    EXPECT_EQ(water.radicalGlyph, "水");
    EXPECT_EQ(water.jlptLevel, 5);
    // The old level is a field of its own on another scale, so 4 here beside 5 above is no
    // contradiction.
    EXPECT_EQ(water.oldJlptLevel, 4);
    EXPECT_TRUE(water.frequencyRank.has_value());

    const CharacterDetails study = details.Load(ids.at("学")).value();
    EXPECT_EQ(study.strokeCount, 8);
    EXPECT_EQ(study.grade, 1);
    EXPECT_EQ(study.radicalGlyph, "子");
    EXPECT_THAT(study.variants, testing::Contains("學"));
    ASSERT_FALSE(study.words.empty());
    // Eight is the most that ChooseExampleWords gives for one character.
    EXPECT_LE(study.words.size(), 8u);
    std::vector<std::string> words;
    for (const HarunamiCommon::ExampleWord& word : study.words) {
        words.push_back(word.word);
        EXPECT_FALSE(word.reading.empty() || word.gloss.empty()) << word.word;
    }
    // Either word will do, so the test does not fix the exact choice or order of the examples.
    EXPECT_THAT(words, testing::AnyOf(testing::Contains("学生"), testing::Contains("大学")));

    const CharacterDetails ga = details.Load(ids.at("が")).value();
    EXPECT_EQ(ga.strokeCount, 5) << "the drawing's count";
    // Kana have details too, but no school grade and no example words; a reader of the details
    // must expect both to be absent.
    EXPECT_FALSE(ga.grade.has_value());
    EXPECT_TRUE(ga.words.empty());
}

} // namespace
