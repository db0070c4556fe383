// SPDX-License-Identifier: MIT
#include "tools/CategoryPlan.h"

#include "BuilderTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace HarunamiBuilder;

namespace {

KanjidicEntry Kanji(char32_t codePoint, std::optional<int> grade, std::optional<int> frequency, int strokes,
                    std::optional<int> jlpt = std::nullopt)
{
    KanjidicEntry entry;
    entry.codePoint = codePoint;
    entry.grade = grade;
    entry.frequency = frequency;
    entry.strokeCount = strokes;
    entry.jlpt = jlpt;
    return entry;
}

std::map<char32_t, KanjidicEntry> Dictionary(std::initializer_list<KanjidicEntry> entries)
{
    std::map<char32_t, KanjidicEntry> dictionary;
    for (const KanjidicEntry& entry : entries) {
        dictionary.emplace(entry.codePoint, entry);
    }
    return dictionary;
}

std::vector<char32_t> Members(const CategoryPlan& plan, const std::string& name)
{
    for (const PlannedCategory& category : plan.categories) {
        if (category.name == name) {
            std::vector<char32_t> members;
            for (const std::uint16_t id : category.characterIds) {
                members.push_back(plan.characters.at(id).codePoint);
            }
            return members;
        }
    }
    ADD_FAILURE() << "no category " << name;
    return {};
}

TEST(CategoryPlanTest, CategoriesComeInTeachingOrderOfLevels)
{
    const CategoryPlan plan = MakeCategoryPlan({});
    std::vector<std::string> names;
    for (const PlannedCategory& category : plan.categories) {
        names.push_back(category.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Hiragana", "Katakana", "Grade 1", "Grade 2", "Grade 3",
                                               "Grade 4", "Grade 5", "Grade 6", "Secondary school",
                                               "Jinmeiyo", "Old JLPT level 4", "Old JLPT level 3",
                                               "Old JLPT level 2", "Old JLPT level 1"}));
}

TEST(CategoryPlanTest, KanaComeFirstInGojuonOrderWithRomajiAsReading)
{
    const CategoryPlan plan = MakeCategoryPlan({});
    ASSERT_EQ(plan.characters.size(), 92u);
    const std::vector<char32_t> hiragana = Members(plan, "Hiragana");
    ASSERT_EQ(hiragana.size(), 46u);
    EXPECT_EQ(std::u32string(hiragana.begin(), hiragana.begin() + 7), U"あいうえおかき");
    EXPECT_EQ(std::u32string(hiragana.end() - 3, hiragana.end()), U"わをん");
    EXPECT_EQ(Members(plan, "Katakana").at(5), U'カ');
    EXPECT_EQ(plan.categories[0].characterIds.front(), 0u);
    EXPECT_EQ(plan.categories[1].characterIds.back(), 91u);

    const PlannedCharacter& shi = plan.characters.at(11); // あいうえお かきくけこ さ し
    EXPECT_EQ(shi.codePoint, U'し');
    EXPECT_EQ(shi.onReading, "shi");
    EXPECT_EQ(shi.kunReading, "");
    EXPECT_EQ(shi.meaning, "hiragana shi");
    EXPECT_FALSE(shi.dictionaryStrokeCount.has_value());
    EXPECT_EQ(plan.characters.at(46 + 17).meaning, "katakana tsu");
}

TEST(CategoryPlanTest, KanjiGoByFrequencyThenStrokesThenCodePointWithUnrankedLast)
{
    const CategoryPlan plan = MakeCategoryPlan(Dictionary({
        Kanji(U'七', 1, std::nullopt, 2),
        Kanji(U'一', 1, 2, 1),
        Kanji(U'九', 1, std::nullopt, 2),
        Kanji(U'日', 1, 1, 4),
        Kanji(U'十', 1, std::nullopt, 2),
        Kanji(U'三', 1, std::nullopt, 3),
        Kanji(U'二', 1, std::nullopt, 2),
    }));
    EXPECT_EQ(Members(plan, "Grade 1"),
              (std::vector<char32_t>{U'日', U'一', U'七', U'九', U'二', U'十', U'三'}));
}

TEST(CategoryPlanTest, GradesAndLevelsSortKanjiIntoCategoriesSharingOneIdEach)
{
    const CategoryPlan plan = MakeCategoryPlan(Dictionary({
        Kanji(U'日', 1, 1, 4, 4),
        Kanji(U'曜', 2, 940, 18, 4),
        Kanji(U'丑', 9, std::nullopt, 4, 1),
        Kanji(U'亞', 10, std::nullopt, 8),
        Kanji(U'亜', 8, 1509, 7, 1),
        Kanji(U'乂', std::nullopt, std::nullopt, 2),
        Kanji(U'么', std::nullopt, std::nullopt, 3, 2),
    }));
    EXPECT_EQ(Members(plan, "Grade 1"), std::vector<char32_t>{U'日'});
    EXPECT_EQ(Members(plan, "Grade 2"), std::vector<char32_t>{U'曜'});
    EXPECT_EQ(Members(plan, "Secondary school"), std::vector<char32_t>{U'亜'});
    EXPECT_EQ(Members(plan, "Jinmeiyo"), (std::vector<char32_t>{U'丑', U'亞'}));
    EXPECT_EQ(Members(plan, "Old JLPT level 4"), (std::vector<char32_t>{U'日', U'曜'}));
    EXPECT_EQ(Members(plan, "Old JLPT level 2"), std::vector<char32_t>{U'么'});
    EXPECT_EQ(Members(plan, "Old JLPT level 1"), (std::vector<char32_t>{U'亜', U'丑'}));
    EXPECT_TRUE(Members(plan, "Grade 3").empty());
    // 乂 stands in no category, so it is left out; the rest are numbered as they first appear.
    ASSERT_EQ(plan.characters.size(), 92u + 6u);
    EXPECT_EQ(plan.characters[92].codePoint, U'日');
    EXPECT_EQ(plan.characters[97].codePoint, U'么');
    EXPECT_EQ(plan.categories[2].characterIds, std::vector<std::uint16_t>{92});
    EXPECT_EQ(plan.categories[10].characterIds, (std::vector<std::uint16_t>{92, 93}));
}

TEST(CategoryPlanTest, ReadingsAndMeaningsAreJoinedAndStrokeCountsKept)
{
    KanjidicEntry day = Kanji(U'日', 1, 1, 4);
    day.onReadings = {"ニチ", "ジツ"};
    day.kunReadings = {"ひ", "-び", "-か"};
    day.meanings = {"day", "sun", "Japan"};
    const CategoryPlan plan = MakeCategoryPlan(Dictionary({day}));
    const PlannedCharacter& character = plan.characters.at(92);
    EXPECT_EQ(character.onReading, "ニチ、ジツ");
    EXPECT_EQ(character.kunReading, "ひ、-び、-か");
    EXPECT_EQ(character.meaning, "day, sun, Japan");
    EXPECT_EQ(character.dictionaryStrokeCount, 4);
}

struct JoinCase
{
    const char* name;
    std::vector<std::string> items;
    std::size_t limit;
    std::string expected;
};

// Test listings show the row by its name.
void PrintTo(const JoinCase& row, std::ostream* out)
{
    *out << row.name;
}

class JoinWithinTest : public testing::TestWithParam<JoinCase>
{};

TEST_P(JoinWithinTest, CutsAtAWholeItem)
{
    EXPECT_EQ(JoinWithin(GetParam().items, ", ", GetParam().limit), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JoinWithinTest,
    testing::Values(JoinCase{"NoItems", {}, 255, ""}, JoinCase{"FitsExactly", {"abc", "de"}, 7, "abc, de"},
                    JoinCase{"StopsBeforeTheItemThatPassesTheLimit", {"abc", "de", "f"}, 8, "abc, de"},
                    JoinCase{"StopsAtTheFirstMisfitEvenIfALaterOneFits", {"abc", "defgh", "i"}, 8, "abc"},
                    JoinCase{"OverlongFirstItemIsCutAtACharacter", {"日本語", "x"}, 7, "日本"},
                    JoinCase{"FullDatabaseField",
                             {std::string(250, 'a'), "bcd", "e"},
                             255,
                             std::string(250, 'a') + ", bcd"}),
    CaseName());

} // namespace
