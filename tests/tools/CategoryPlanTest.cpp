// SPDX-License-Identifier: MIT
#include "tools/CategoryPlan.h"

#include "BuilderTestSupport.h"
#include "common/TextEncoding.h"
#include "tools/KanaTable.h"

#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace HarunamiBuilder;

namespace {

// Checks how a dictionary, the JLPT lists and a numbering turn into categories with character ids.
// Kanji and Dictionary make the input, FreshPlan plans it with nothing numbered yet, and Members
// turns a category's ids back into code points, so that most expectations can be written as
// characters. An id is an index into the plan's characters, and one character keeps one id in all
// its categories. EarlierNumbering supplies ids that a plan must respect, and a table of cases
// covers the joining of texts under a length limit.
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

// The map sorts by code point, so the order in which a test lists its kanji has no effect on the
// plan. A second entry for the same code point would be dropped.
std::map<char32_t, KanjidicEntry> Dictionary(std::initializer_list<KanjidicEntry> entries)
{
    std::map<char32_t, KanjidicEntry> dictionary;
    for (const KanjidicEntry& entry : entries) {
        dictionary.emplace(entry.codePoint, entry);
    }
    return dictionary;
}

// A plan numbered afresh, as for a first release.
CategoryPlan FreshPlan(const std::map<char32_t, KanjidicEntry>& dictionary, const JlptLevels& jlpt = {})
{
    // The plan adds the ids it gives out to the numbering, so it needs an object to change; this
    // one is thrown away afterwards.
    Numbering numbering;
    return MakeCategoryPlan(dictionary, jlpt, numbering);
}

// Gives a category's characters in the category's own order. An id outside the plan's characters
// makes at() throw, which fails the test.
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
    // Records a failure besides returning nothing, so a test that expects an empty category does
    // not pass on a misspelt name.
    ADD_FAILURE() << "no category " << name;
    return {};
}

TEST(CategoryPlanTest, CategoriesComeInTeachingOrderOfLevelsWithLaterOnesAppended)
{
    // With an empty dictionary all 21 categories are still made, the kanji ones without members,
    // so category numbers do not depend on the input.
    const CategoryPlan plan = FreshPlan({});
    std::vector<std::string> names;
    for (const PlannedCategory& category : plan.categories) {
        names.push_back(category.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Hiragana",
                                               "Katakana",
                                               "Grade 1",
                                               "Grade 2",
                                               "Grade 3",
                                               "Grade 4",
                                               "Grade 5",
                                               "Grade 6",
                                               "Secondary school",
                                               "Jinmeiyo",
                                               "Old JLPT level 4",
                                               "Old JLPT level 3",
                                               "Old JLPT level 2",
                                               "Old JLPT level 1",
                                               "Hiragana, voiced and small",
                                               "Katakana, voiced and small",
                                               "JLPT N5",
                                               "JLPT N4",
                                               "JLPT N3",
                                               "JLPT N2",
                                               "JLPT N1"}));
    // The list of names given without a plan has to agree with the plan in content and order.
    EXPECT_EQ(names, PlannedCategoryNames());
}

TEST(CategoryPlanTest, KanaComeFirstInGojuonOrderWithRomajiAsReading)
{
    const CategoryPlan plan = FreshPlan({});
    // 46 hiragana and 46 katakana make 92, followed by 35 voiced and small hiragana and 38 such
    // katakana. There are no kanji between them here.
    ASSERT_EQ(plan.characters.size(), 92u + 35u + 38u);
    const std::vector<char32_t> hiragana = Members(plan, "Hiragana");
    ASSERT_EQ(hiragana.size(), 46u);
    EXPECT_EQ(std::u32string(hiragana.begin(), hiragana.begin() + 7), U"あいうえおかき");
    EXPECT_EQ(std::u32string(hiragana.end() - 3, hiragana.end()), U"わをん");
    // Index 5 follows the five vowels ア to オ.
    EXPECT_EQ(Members(plan, "Katakana").at(5), U'カ');
    EXPECT_EQ(plan.categories[0].characterIds.front(), 0u);
    // The ids run on from one category to the next: hiragana take 0 to 45 and katakana 46 to 91.
    EXPECT_EQ(plan.categories[1].characterIds.back(), 91u);

    const PlannedCharacter& shi = plan.characters.at(11); // あいうえお かきくけこ さ し
    EXPECT_EQ(shi.codePoint, U'し');
    EXPECT_EQ(shi.onReading, "shi");
    EXPECT_EQ(shi.kunReading, "");
    EXPECT_EQ(shi.meaning, "hiragana shi");
    EXPECT_FALSE(shi.dictionaryStrokeCount.has_value());
    // ツ is at index 17 of the katakana, after three rows of five and タ and チ, so its id is 46 + 17
    // = 63.
    EXPECT_EQ(plan.characters.at(46 + 17).meaning, "katakana tsu");
}

TEST(CategoryPlanTest, KanjiGoByFrequencyThenStrokesThenCodePointWithUnrankedLast)
{
    const CategoryPlan plan = FreshPlan(Dictionary({
        Kanji(U'七', 1, std::nullopt, 2),
        Kanji(U'一', 1, 2, 1),
        Kanji(U'九', 1, std::nullopt, 2),
        Kanji(U'日', 1, 1, 4),
        Kanji(U'十', 1, std::nullopt, 2),
        Kanji(U'三', 1, std::nullopt, 3),
        Kanji(U'二', 1, std::nullopt, 2),
    }));
    // 日 and 一 have ranks 1 and 2 and lead. Of the unranked, the four with two strokes come in code
    // point order, U+4E03, U+4E5D, U+4E8C and U+5341, and 三 with three strokes is last.
    EXPECT_EQ(Members(plan, "Grade 1"),
              (std::vector<char32_t>{U'日', U'一', U'七', U'九', U'二', U'十', U'三'}));
}

TEST(CategoryPlanTest, GradesAndLevelsSortKanjiIntoCategoriesSharingOneIdEach)
{
    const CategoryPlan plan = FreshPlan(Dictionary({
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
    // Grades 9 and 10 share this category, and grade 8 is the secondary school one. Both kanji are
    // unranked, so 丑 with four strokes precedes 亞 with eight.
    EXPECT_EQ(Members(plan, "Jinmeiyo"), (std::vector<char32_t>{U'丑', U'亞'}));
    EXPECT_EQ(Members(plan, "Old JLPT level 4"), (std::vector<char32_t>{U'日', U'曜'}));
    EXPECT_EQ(Members(plan, "Old JLPT level 2"), std::vector<char32_t>{U'么'});
    // 亜 has more strokes than 丑 but also a frequency rank, and any rank goes before none.
    EXPECT_EQ(Members(plan, "Old JLPT level 1"), (std::vector<char32_t>{U'亜', U'丑'}));
    EXPECT_TRUE(Members(plan, "Grade 3").empty());
    // 乂 stands in no category, so it is left out; the rest are numbered as they first appear, the
    // voiced and small kana after them.
    ASSERT_EQ(plan.characters.size(), 92u + 6u + 35u + 38u);
    // The six ids follow the categories: 日 92, 曜 93, 亜 94, 丑 95 and 亞 96 come from the grades, and
    // 么, which has only an old JLPT level, gets 97.
    EXPECT_EQ(plan.characters[92].codePoint, U'日');
    EXPECT_EQ(plan.characters[97].codePoint, U'么');
    EXPECT_EQ(plan.categories[2].characterIds, std::vector<std::uint16_t>{92});
    // Both kanji were numbered by their grades already, so the level refers to the same ids and
    // adds none.
    EXPECT_EQ(plan.categories[10].characterIds, (std::vector<std::uint16_t>{92, 93}));
}

TEST(CategoryPlanTest, ReadingsAndMeaningsAreJoinedAndStrokeCountsKept)
{
    KanjidicEntry day = Kanji(U'日', 1, 1, 4);
    day.onReadings = {"ニチ", "ジツ"};
    day.kunReadings = {"ひ", "-び", "-か"};
    day.meanings = {"day", "sun", "Japan"};
    day.radical = 72;
    day.variants = {U'囸'};
    const CategoryPlan plan = FreshPlan(Dictionary({day}), JlptLevels{{{U'日', 5}}, {}});
    const PlannedCharacter& character = plan.characters.at(92);
    // Readings are joined with the Japanese comma and meanings with a comma and a space; the
    // hyphens in kun readings are kept.
    EXPECT_EQ(character.onReading, "ニチ、ジツ");
    EXPECT_EQ(character.kunReading, "ひ、-び、-か");
    EXPECT_EQ(character.meaning, "day, sun, Japan");
    EXPECT_EQ(character.dictionaryStrokeCount, 4);
    EXPECT_EQ(character.grade, 1);
    EXPECT_EQ(character.frequency, 1);
    // The 5 comes from the JLPT lists passed to the plan; the dictionary entry itself was made
    // without a level.
    EXPECT_EQ(character.jlpt, 5);
    EXPECT_EQ(character.radical, 72);
    EXPECT_EQ(character.variants, std::vector<char32_t>{U'囸'});
}

TEST(CategoryPlanTest, VoicedAndSmallKanaHaveTheirOwnCategoriesAfterTheKanji)
{
    const CategoryPlan plan = FreshPlan(Dictionary({Kanji(U'日', 1, 1, 4)}));
    const std::vector<char32_t> hiragana = Members(plan, "Hiragana, voiced and small");
    EXPECT_EQ(std::u32string(hiragana.begin(), hiragana.end()),
              U"がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっゃゅょゎ");
    const std::vector<char32_t> katakana = Members(plan, "Katakana, voiced and small");
    EXPECT_EQ(std::u32string(katakana.begin(), katakana.end()),
              U"ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポヴァィゥェォヵヶッャュョヮ");
    // Appended after every character the older categories number.
    EXPECT_EQ(plan.categories[14].characterIds.front(), 93u);

    // Searches by code point because these ids shift with the number of kanji. When nothing
    // matches it records a failure and returns an empty character, so the expectations below can
    // still run.
    const auto character = [&](char32_t codePoint) {
        for (const PlannedCharacter& planned : plan.characters) {
            if (planned.codePoint == codePoint) {
                return planned;
            }
        }
        ADD_FAILURE() << "no character";
        return PlannedCharacter{};
    };
    EXPECT_EQ(character(U'が').onReading, "ga");
    EXPECT_EQ(character(U'が').meaning, "hiragana ga");
    EXPECT_EQ(character(U'ぢ').onReading, "ji");
    // A small kana has the same reading as its full-sized one; only the meaning tells them apart.
    EXPECT_EQ(character(U'っ').onReading, "tsu");
    EXPECT_EQ(character(U'っ').meaning, "hiragana small tsu");
    EXPECT_EQ(character(U'ヴ').meaning, "katakana vu");
    EXPECT_EQ(character(U'ヶ').meaning, "katakana small ke");
    EXPECT_TRUE(character(U'ポ').kunReading.empty());
    EXPECT_FALSE(character(U'ポ').dictionaryStrokeCount.has_value());
}

TEST(CategoryPlanTest, JlptLevelsHoldTheListedKanjiTheDictionaryHas)
{
    // 叱 is listed for N1 but missing from the dictionary below, so it gives a warning and not a
    // character.
    const JlptLevels jlpt{{{U'日', 5}, {U'曜', 5}, {U'丑', 1}, {U'叱', 1}}, {}};
    const CategoryPlan plan = FreshPlan(Dictionary({
                                            Kanji(U'曜', 2, 940, 18, 4),
                                            Kanji(U'日', 1, 1, 4, 4),
                                            Kanji(U'丑', 9, std::nullopt, 4, 1),
                                        }),
                                        jlpt);
    EXPECT_EQ(Members(plan, "JLPT N5"), (std::vector<char32_t>{U'日', U'曜'}));
    // 日 and 曜 have the old level 4 in the dictionary, which must not place them in N4; these
    // categories follow the lists alone.
    EXPECT_TRUE(Members(plan, "JLPT N4").empty());
    EXPECT_EQ(Members(plan, "JLPT N1"), std::vector<char32_t>{U'丑'});
    EXPECT_EQ(plan.warnings,
              std::vector<std::string>{"JLPT N1 lists U+53F1 叱, which KANJIDIC2 lacks: left out"});
}

// A numbering as an earlier release left it: 日 before 月, a kanji that has left the dictionary since,
// and the first categories.
Numbering EarlierNumbering()
{
    std::string text = "# earlier\n";
    // Counts through both kana tables and ends at 92, the id with which the fixed kanji lines
    // below go on.
    std::size_t id = 0;
    for (const auto& table : {BasicHiragana(), BasicKatakana()}) {
        for (const Kana& kana : table) {
            char code[16];
            // Writes the code point in capitals with at least four hex digits, so し becomes
            // U+3057, the form used in the kanji lines below.
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(kana.codePoint));
            text += "character\t" + std::to_string(id++) + "\t" + code + "\t" +
                    HarunamiCommon::EncodeUtf8(kana.codePoint) + "\n";
        }
    }
    // 月 has 94 and not 93, so a plan that simply numbered its kanji in order would give it a
    // different id. Only three categories are numbered, which leaves the rest to be added.
    text += "character\t92\tU+65E5\t日\ncharacter\t93\tU+4E42\t乂\ncharacter\t94\tU+6708\t月\n"
            "category\t0\tHiragana\ncategory\t1\tKatakana\ncategory\t2\tGrade 1\n";
    return Numbering::Parse(text, "earlier");
}

TEST(CategoryPlanTest, IdsAndCategoryNumbersComeFromTheNumberingAndNewOnesAreAppended)
{
    Numbering numbering = EarlierNumbering();
    // 月 is now the commoner; 火 is new; 乂 is in no category any more.
    const CategoryPlan plan = MakeCategoryPlan(
        Dictionary({Kanji(U'日', 1, 2, 4), Kanji(U'月', 1, 1, 4), Kanji(U'火', 1, 3, 4)}), {}, numbering);
    EXPECT_EQ(plan.characters.at(92).codePoint, U'日');
    EXPECT_EQ(plan.characters.at(94).codePoint, U'月');
    EXPECT_EQ(plan.characters.at(93).codePoint, U'乂');
    // 乂 is missing from the dictionary given here, yet its place is kept and marked, so that the
    // ids behind it do not move.
    EXPECT_TRUE(plan.characters.at(93).numberedOnly);
    EXPECT_FALSE(plan.characters.at(92).numberedOnly);
    // Teaching order follows the dictionary; the ids stay.
    EXPECT_EQ(plan.categories.at(2).characterIds, (std::vector<std::uint16_t>{94, 92, 95}));
    EXPECT_EQ(plan.characters.at(95).codePoint, U'火');
    EXPECT_EQ(plan.categories.at(3).name, "Grade 2");
    EXPECT_EQ(plan.categories.size(), 21u);
    // 火 and the 73 voiced and small kana are new, as the earlier numbering had only basic kana. Of
    // the 21 categories three were numbered, which leaves 18.
    EXPECT_EQ(numbering.AddedCharacters(), 1u + 35u + 38u);
    EXPECT_EQ(numbering.AddedCategories(), 18u);
}

TEST(CategoryPlanTest, ANumberedCategoryThatIsNoLongerMadeStopsThePlan)
{
    Numbering numbering = Numbering::Parse("category\t0\tHiragana\ncategory\t1\tKana of old\n", "old");
    // Catches the error by hand because the test looks at its text as well as its type; FAIL() is
    // reached only when nothing was thrown.
    try {
        MakeCategoryPlan({}, {}, numbering);
        FAIL() << "no error";
    } catch (const NumberingError& error) {
        EXPECT_THAT(error.what(),
                    testing::HasSubstr("category 1 \"Kana of old\" is numbered but no longer made"));
    }
}

// One call of JoinWithin: the items, the longest result allowed in bytes, and the text expected.
// The separator is the same in every row and stands in the test body.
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

// Carries the rows to the test below and adds no set-up.
class JoinWithinTest : public testing::TestWithParam<JoinCase>
{};

TEST_P(JoinWithinTest, CutsAtAWholeItem)
{
    EXPECT_EQ(JoinWithin(GetParam().items, ", ", GetParam().limit), GetParam().expected);
}

// The separator counts towards the limit: "abc, de" is 3 + 2 + 2 = 7 bytes, and ", f" would bring
// it to 10, over 8. Joining ends at the first item that does not fit, even if "i" after it would.
// A first item that is too long is cut between characters: 日本語 has 9 bytes, so a limit of 7 leaves
// the 6 of 日本. In the last row 250 + 2 + 3 gives exactly 255.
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
