// SPDX-License-Identifier: MIT
#include "common/SearchIndex.h"

#include "common/Database.h"
#include "common/DatabaseWriter.h"
#include "common/DetailsReader.h"
#include "common/DetailsWriter.h"
#include "support/DatabaseFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace HarunamiCommon;
using DatabaseFixture::TempFile;

namespace {

// A few characters as the database and details file hold them, in teaching order.
std::vector<SearchEntry> Entries()
{
    // Fields run glyph, romaji or on reading, kun reading, meaning, category ids, example words.
    // Ids jump from 2 to 10, so a test that confused an id with a position in this list would
    // fail. The texts overlap on purpose-built lines: みず is a kun reading of both 水 and 瑞, and 学生
    // is an example word of both 学 and 生. Changing one reading or gloss can therefore change the
    // expected list of several query rows.
    return {
        {0, "み", "mi", "", "hiragana mi", {0}, {}},
        {1, "ミ", "mi", "", "katakana mi", {1}, {}},
        {2, "が", "ga", "", "hiragana ga", {4}, {}},
        {10, "水", "スイ", "みず、みず-", "water", {2, 3}, {{"水道", "すいどう", "water supply"}}},
        {11,
         "学",
         "ガク",
         "まな.ぶ",
         "study, learning, science",
         {2, 3},
         {{"学生", "がくせい", "student (esp. a university student)"}, {"大学", "だいがく", "university"}}},
        {12,
         "生",
         "セイ、ショウ",
         "い.きる、う.まれる、なま",
         "life, genuine, birth",
         {2, 3},
         {{"学生", "がくせい", "student"}}},
        {13, "一", "イチ、イツ", "ひと、ひと.つ", "one, one radical (no.1)", {2}, {}},
        {14, "瑞", "ズイ、スイ", "みず、しるし", "congratulations", {5}, {}},
        {15, "食", "ショク、ジキ", "く.う、た.べる", "eat, food", {2}, {}},
        {16, "画", "ガ、カク", "えが.く", "brush-stroke, picture", {2}, {}},
        {17, "氷", "ヒョウ", "こおり、ひ、こお.る", "icicle, ice, freeze", {2}, {}},
    };
}

// The entries refer to these by id, and the index turns the ids into id and name pairs in its
// results. One name contains a comma, so a name is not a list to split.
const std::vector<SearchCategory> Categories = {
    {0, "Hiragana"}, {1, "Katakana"}, {2, "Grade 1"}, {3, "JLPT N5"}, {4, "Hiragana, voiced and small"},
    {5, "Jinmeiyo"}};

// Keeps the order of the results, so comparing the returned list checks ranking as well as
// membership.
std::vector<std::string> Glyphs(const std::vector<SearchResult>& results)
{
    std::vector<std::string> glyphs;
    for (const SearchResult& result : results) {
        glyphs.push_back(result.glyph);
    }
    return glyphs;
}

// GoogleTest makes a new fixture object for each test, so each one searches an index built afresh
// from Entries() and Categories.
class SearchIndexTest : public testing::Test
{
protected:
    // The default limit of 200 is far above the eleven entries, so it cuts nothing off unless a
    // test passes its own.
    std::vector<std::string> Find(const char* query, std::size_t limit = 200) const
    {
        return Glyphs(m_index.Find(query, limit));
    }

    SearchIndex m_index{Entries(), Categories};
};

struct QueryCase
{
    // Becomes part of the test's name, so it must be unique among the rows and hold only letters,
    // digits or underscores.
    const char* name;
    const char* query;
    std::vector<std::string> glyphs;
};

// Test listings show the row by its name.
void PrintTo(const QueryCase& row, std::ostream* out)
{
    *out << row.name;
}

// SearchIndexTest already derives from testing::Test. WithParamInterface adds just the parameter;
// TestWithParam would bring in a second testing::Test base.
class SearchQueryTest : public SearchIndexTest, public testing::WithParamInterface<QueryCase>
{};

TEST_P(SearchQueryTest, FindsTheCharactersBestFirst)
{
    // The lists must be equal, so an extra hit, a lost hit or a swapped pair fails the row.
    EXPECT_EQ(Find(GetParam().query), GetParam().glyphs);
}

// Rank outweighs entry order. For が the kana itself comes first, then 画 (id 16), whose on reading
// ガ matches whole, then 学 (id 11), whose ガク only starts so. For "stud" only 学 is expected, through
// "study" in its meaning: 生 has "student" just in a word's gloss, and the start of a gloss word
// does not count.
INSTANTIATE_TEST_SUITE_P(
    Queries, SearchQueryTest,
    testing::Values(
        // Readings: whole, then example words read so, then readings that start so.
        QueryCase{"KunReading", "みず", {"水", "瑞"}},
        QueryCase{"KatakanaFindsKunReadingsToo", "ミズ", {"水", "瑞"}},
        QueryCase{"HiraganaFindsOnReadings", "すい", {"水", "瑞"}},
        QueryCase{"ReadingWithOkurigana", "たべる", {"食"}},
        QueryCase{"ReadingWithTheNotationsDot", "た.べる", {"食"}},
        QueryCase{"OkuriganaIgnored", "まな", {"学"}},
        QueryCase{"ExampleWordReading", "がくせい", {"学", "生"}},
        QueryCase{"ReadingStart", "ひ", {"氷", "一"}},
        QueryCase{"SingleKanaFindsTheKanaFirstInEitherScript", "ミ", {"み", "ミ", "水", "瑞"}},
        QueryCase{"VoicedKana", "が", {"が", "画", "学"}},
        // Meanings: the whole item, every word, an example word's gloss, then the start of a word.
        QueryCase{"MeaningWord", "water", {"水"}},
        QueryCase{"MeaningIgnoresCaseAndSpaces", "  Water ", {"水"}},
        QueryCase{"WholeMeaningItemFirst", "one", {"一"}},
        QueryCase{"AllWordsOfTheQuery", "one radical", {"一"}},
        QueryCase{"ExampleWordGloss", "student", {"学", "生"}}, QueryCase{"StartOfAWord", "stud", {"学"}},
        QueryCase{"RomajiOfAKana", "mi", {"み", "ミ"}},
        // Characters: each one the query holds, in its order.
        QueryCase{"Character", "水", {"水"}}, QueryCase{"AWordFindsItsCharacters", "学生", {"学", "生"}},
        QueryCase{"CharactersOnceInQueryOrder", "生学生x", {"生", "学"}},
        QueryCase{"UnknownCharacter", "犬", {}}, QueryCase{"Empty", "", {}},
        QueryCase{"OnlySpaces", "   ", {}}, QueryCase{"OnlyPunctuation", "?!", {}}),
    [](const testing::TestParamInfo<QueryCase>& row) { return std::string(row.param.name); });

TEST_F(SearchIndexTest, AResultCarriesTheTextsTheCategoriesAndWhatMatched)
{
    const std::vector<SearchResult> results = m_index.Find("みず");
    // Stops the test here if nothing was found, because front() on an empty vector is undefined.
    ASSERT_FALSE(results.empty());
    const SearchResult& water = results.front();
    EXPECT_EQ(water.id, 10u);
    EXPECT_EQ(water.onReading, "スイ");
    EXPECT_EQ(water.kunReading, "みず、みず-");
    EXPECT_EQ(water.meaning, "water");
    EXPECT_EQ(water.categories, (std::vector<SearchCategory>{{2, "Grade 1"}, {3, "JLPT N5"}}));
    EXPECT_EQ(water.match, SearchMatch::Reading);

    // The gloss of 学生 under 学 goes on after "student" with a note in brackets, yet it still
    // matches and 学 stays ahead of 生.
    const std::vector<SearchResult> word = m_index.Find("student");
    ASSERT_EQ(word.size(), 2u);
    EXPECT_EQ(word[0].match, SearchMatch::WordGloss);
    EXPECT_EQ(word[0].matchedWord, "学生");
}

TEST_F(SearchIndexTest, StopsAtTheLimit)
{
    // Without a limit this query gives 氷 and then 一, so a limit of 1 must keep the better match. A
    // limit of 0 means no results, not unlimited ones.
    EXPECT_EQ(Find("ひ", 1), std::vector<std::string>{"氷"});
    EXPECT_TRUE(Find("ひ", 0).empty());
}

// The index built from the files the program reads: texts and categories from the database, glyphs and
// example words from the details file; without details, readings and meanings still find characters.
TEST(SearchIndexBuildTest, TakesTheDatabaseAndTheDetailsFile)
{
    DatabaseWriter database;
    const std::uint16_t element = database.AddElement({0});
    database.AddCharacter(element, "スイ", "みず", "water");
    // Takes up id 1, so 学 gets id 2. The details below must use the same ids, 0 and 2, and the
    // count of 2 further down shows that the gap is not indexed.
    database.AddMissingCharacter();
    database.AddCharacter(element, "ガク", "まな.ぶ", "study");
    database.AddCategory("Grade 1", {0, 2});
    database.AddCategory("JLPT N5", {2, 2});
    // Declared before the reader that opens it, so the file object is destroyed after the reader.
    const TempFile databaseFile(database.Build());

    DetailsWriter details;
    CharacterDetails water;
    water.id = 0;
    water.codePoint = U'水';
    details.Add(water);
    CharacterDetails study;
    study.id = 2;
    study.codePoint = U'学';
    study.words = {{"学生", "がくせい", "student"}};
    details.Add(study);
    const TempFile detailsFile(details.Build());

    Database reader(databaseFile.Path());
    DetailsReader detailsReader(detailsFile.Path());
    const SearchIndex index = SearchIndex::Build(reader, &detailsReader);
    EXPECT_EQ(index.CharacterCount(), 2u);
    const std::vector<SearchResult> study2 = index.Find("学");
    ASSERT_EQ(study2.size(), 1u);
    EXPECT_EQ(study2[0].id, 2u);
    EXPECT_EQ(study2[0].categories, (std::vector<SearchCategory>{{0, "Grade 1"}, {1, "JLPT N5"}}));
    EXPECT_EQ(Glyphs(index.Find("student")), std::vector<std::string>{"学"});
    EXPECT_EQ(Glyphs(index.Find("みず")), std::vector<std::string>{"水"});

    // Reuses the same reader, so building an index must leave the database usable for another
    // build. 学 is not found because no glyph is known, while まなぶ still matches the stored まな.ぶ
    // with its dot ignored.
    const SearchIndex withoutDetails = SearchIndex::Build(reader, nullptr);
    EXPECT_TRUE(withoutDetails.Find("学").empty());
    const std::vector<SearchResult> byReading = withoutDetails.Find("まなぶ");
    ASSERT_EQ(byReading.size(), 1u);
    EXPECT_EQ(byReading[0].id, 2u);
    EXPECT_EQ(byReading[0].glyph, "");
}

} // namespace
