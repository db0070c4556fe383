// SPDX-License-Identifier: MIT
#include "tools/JlptLists.h"

#include "BuilderTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace HarunamiBuilder;
using testing::HasSubstr;

namespace {

// Checks the reading of JLPT kanji lists on two levels: one JSON array of single characters held
// in a string, and a folder with five such files merged into one map from character to level. The
// string tests cover accepted layouts and, through a table of bad inputs, the exact error texts.
// The folder tests write their own files into a temporary folder, then check which level wins for
// a repeated character and that an error names the file it came from.
TEST(JlptListsTest, ReadsTheArrayAsThePackageWritesIt)
{
    EXPECT_EQ(ParseJlptList("[\n    \"一\",\n    \"七\",\n    \"𠮟\"\n]\n"),
              (std::vector<char32_t>{U'一', U'七', U'𠮟'}));
    EXPECT_TRUE(ParseJlptList(" [ ] ").empty());
}

struct BadListCase
{
    const char* name;
    const char* json;
    const char* message;
};

// Test listings show the row by its name.
void PrintTo(const BadListCase& row, std::ostream* out)
{
    *out << row.name;
}

class JlptListErrorTest : public testing::TestWithParam<BadListCase>
{};

TEST_P(JlptListErrorTest, SaysWhatIsWrongAndWhere)
{
    // FAIL records the failure and returns from the test, so a parser that accepts the bad text
    // cannot slip past the catch block.
    try {
        ParseJlptList(GetParam().json);
        FAIL() << "no error";
    } catch (const JlptListError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// Offsets count UTF-8 bytes, not characters. In the TwoCharacters row the bracket is byte 0, the
// first entry takes bytes 1 to 5 because 一 is three bytes long, the comma is 6 and the space 7, so
// the faulty entry opens at 8.
INSTANTIATE_TEST_SUITE_P(
    BadLists, JlptListErrorTest,
    testing::Values(BadListCase{"Empty", "", "'[' expected at offset 0"},
                    BadListCase{"NotAnArray", "{\"n5\": []}", "'[' expected at offset 0"},
                    BadListCase{"TwoCharacters", "[\"一\", \"七八\"]",
                                "an entry that is not one character: \"七八\" at offset 8"},
                    BadListCase{"EmptyEntry", "[\"\"]",
                                "an entry that is not one character: \"\" at offset 1"},
                    BadListCase{"Escape", "[\"\\u4e00\"]", "an escaped character at offset 2"},
                    BadListCase{"Unclosed", "[\"一\"", "']' expected at offset 6"},
                    BadListCase{"TrailingText", "[\"一\"] x", "text after the list at offset 8"}),
    CaseName());

TEST(JlptListsTest, ReadsTheFiveLevelsAndKeepsTheEasierOfTwo)
{
    const TempFolder folder;
    folder.Write("jlpt.n5.json", "[\"日\", \"人\"]");
    folder.Write("jlpt.n4.json", "[\"人\", \"会\"]");
    folder.Write("jlpt.n3.json", "[]");
    folder.Write("jlpt.n2.json", "[\"党\"]");
    folder.Write("jlpt.n1.json", "[\"亜\"]");
    const JlptLevels jlpt = ReadJlptLists(folder.Path());
    EXPECT_EQ(jlpt.levels,
              (std::map<char32_t, int>{{U'日', 5}, {U'人', 5}, {U'会', 4}, {U'党', 2}, {U'亜', 1}}));
    // 人 stands in both the N5 and the N4 file. It keeps level 5 in the map, and the N4 mention
    // becomes a note instead of an error.
    ASSERT_EQ(jlpt.skipped.size(), 1u);
    EXPECT_THAT(jlpt.skipped[0],
                HasSubstr("jlpt.n4.json: U+4EBA 人 is listed for N5 already and stays there"));
}

TEST(JlptListsTest, AMissingOrDamagedListNamesItsFile)
{
    const TempFolder folder;
    folder.Write("jlpt.n5.json", "[\"日\"]");
    // N3 to N1 are absent as well, yet the error names N4: the lists are read from N5 downwards
    // and the first failure ends the reading.
    EXPECT_THAT([&] { ReadJlptLists(folder.Path()); },
                testing::ThrowsMessage<JlptListError>(HasSubstr("jlpt.n4.json: cannot be opened")));
    folder.Write("jlpt.n4.json", "[\"日\",]");
    EXPECT_THAT([&] { ReadJlptLists(folder.Path()); },
                testing::ThrowsMessage<JlptListError>(HasSubstr("jlpt.n4.json: '\"' expected at offset 7")));
}

} // namespace
