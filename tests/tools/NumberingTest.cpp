// SPDX-License-Identifier: MIT
#include "tools/Numbering.h"

#include "BuilderTestSupport.h"
#include "tools/CategoryPlan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

using namespace HarunamiBuilder;
using testing::HasSubstr;

namespace {

// Checks the table that ties characters and categories to lasting numbers. Text is parsed into a
// Numbering, asking for an unknown character or name hands out the next number, and ExtendedText
// gives the old text plus a row for each addition. Further tests cover the limit of the ids, the
// error texts with their line numbers, and the table kept in the source tree, whose early numbers
// are guarded by a hash. The sample mixes both kinds of line ending with a comment and a blank
// line, all of which must survive unchanged.
const std::string Table = "# a comment\r\n"
                          "category\t0\tHiragana\r\n"
                          "character\t0\tU+3042\tあ\n"
                          "\n"
                          "character\t1\tU+20B9F\t𠮟\n"
                          "category\t1\tGrade 1\n";

TEST(NumberingTest, ReadsEntriesAndGivesNewOnesTheNextNumbers)
{
    Numbering numbering = Numbering::Parse(Table, "table");
    EXPECT_EQ(numbering.CharacterCount(), 2u);
    EXPECT_EQ(numbering.CategoryCount(), 2u);
    EXPECT_EQ(numbering.CodePoint(1), U'𠮟');
    EXPECT_EQ(numbering.CategoryName(1), "Grade 1");
    // CharacterId and CategoryNumber return the existing number for a known key; only an unknown
    // one changes the numbering. That is why the sum of additions below is still zero.
    EXPECT_EQ(numbering.CharacterId(U'𠮟'), 1u);
    EXPECT_EQ(numbering.CategoryNumber("Hiragana"), 0u);
    EXPECT_EQ(numbering.AddedCharacters() + numbering.AddedCategories(), 0u);
    // With nothing added the text comes back byte for byte, with its comment, blank line and
    // carriage returns.
    EXPECT_EQ(numbering.ExtendedText(), Table);

    // Ids 0 and 1 are taken, so 日 gets 2. The repeated call two lines down must return the same 2,
    // and AddedCharacters then stays at 1.
    EXPECT_EQ(numbering.CharacterId(U'日'), 2u);
    EXPECT_EQ(numbering.CategoryNumber("Grade 2"), 2u);
    EXPECT_EQ(numbering.CharacterId(U'日'), 2u);
    EXPECT_EQ(numbering.AddedCharacters(), 1u);
    EXPECT_EQ(numbering.AddedCategories(), 1u);
    // New rows go after the untouched old text and end in a plain newline, whichever line ending
    // the older rows use.
    EXPECT_EQ(numbering.ExtendedText(), Table + "character\t2\tU+65E5\t日\ncategory\t2\tGrade 2\n");

    // The extended text reads back as the same numbering.
    const Numbering again = Numbering::Parse(numbering.ExtendedText(), "again");
    EXPECT_EQ(again.FindCharacter(U'日'), 2u);
    EXPECT_EQ(again.FindCategory("Grade 2"), 2u);
    // The Find methods are pure lookups: an unknown character gives nullopt and receives no
    // number.
    EXPECT_EQ(again.FindCharacter(U'月'), std::nullopt);
}

TEST(NumberingTest, AppendsOnANewLineWhenTheTextEndsWithoutOne)
{
    Numbering numbering = Numbering::Parse("category\t0\tHiragana", "table");
    // Called for its side effect of adding the name. The new row must not be glued to Hiragana, so
    // a newline goes in between.
    numbering.CategoryNumber("Katakana");
    EXPECT_EQ(numbering.ExtendedText(), "category\t0\tHiragana\ncategory\t1\tKatakana\n");
}

TEST(NumberingTest, StopsBeforeTheSixteenBitIdsRunOut)
{
    Numbering numbering;
    // Adds 65535 different characters, which takes ids 0 to 65534. The run ends at U+14DFF, so
    // U+20B9F below is still unknown and needs a new id.
    for (char32_t c = 0x4E00; c < 0x4E00 + std::numeric_limits<std::uint16_t>::max(); ++c) {
        numbering.CharacterId(c);
    }
    EXPECT_EQ(numbering.CharacterCount(), 65535u);
    EXPECT_THROW(numbering.CharacterId(U'𠮟'), NumberingError);
    // A full table still answers for the characters it already holds.
    EXPECT_EQ(numbering.CharacterId(0x4E00), 0u);
}

struct BadTableCase
{
    const char* name;
    const char* text;
    const char* message;
};

// Test listings show the row by its name.
void PrintTo(const BadTableCase& row, std::ostream* out)
{
    *out << row.name;
}

class NumberingErrorTest : public testing::TestWithParam<BadTableCase>
{};

TEST_P(NumberingErrorTest, NamesTheLineAndTheFault)
{
    try {
        Numbering::Parse(GetParam().text, "table");
        FAIL() << "no error";
    } catch (const NumberingError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    BadTables, NumberingErrorTest,
    testing::Values(
        BadTableCase{"IdOutOfTurn", "# one\ncharacter\t0\tU+3042\tあ\ncharacter\t2\tU+3044\tい\n",
                     "table:3: character id 2 where id 1 comes next"},
        BadTableCase{"SecondIdForACharacter", "character\t0\tU+3042\tあ\ncharacter\t1\tU+3042\tあ\n",
                     "table:2: U+3042 あ already has id 0"},
        BadTableCase{"GlyphThatIsNotTheCodePoint", "character\t0\tU+3042\tい\n",
                     "table:1: 'い' is not the character U+3042"},
        BadTableCase{"Surrogate", "character\t0\tU+D800\t?\n", "table:1: bad code point 'U+D800'"},
        BadTableCase{"ShortCodePoint", "character\t0\tU+41\tA\n", "table:1: bad code point 'U+41'"},
        BadTableCase{"CategoryOutOfTurn", "category\t1\tHiragana\n",
                     "table:1: category number 1 where number 0 comes next"},
        BadTableCase{"SecondNumberForACategory", "category\t0\tHiragana\ncategory\t1\tHiragana\n",
                     "table:2: the category \"Hiragana\" already has number 0"},
        BadTableCase{"CategoryWithoutName", "category\t0\t\n", "table:1: category 0 has no name"},
        BadTableCase{"NegativeId", "character\t-1\tU+3042\tあ\n",
                     "table:1: expected 'character<TAB>id<TAB>U+XXXX<TAB>glyph' or "
                     "'category<TAB>number<TAB>name'"},
        BadTableCase{"SpacesForTabs", "character 0 U+3042 あ\n",
                     "table:1: expected 'character<TAB>id<TAB>U+XXXX<TAB>glyph' or "
                     "'category<TAB>number<TAB>name'"}),
    CaseName());

TEST(NumberingTest, AMissingTableIsAnErrorNotAFreshStart)
{
    const TempFolder folder;
    try {
        // An empty table in place of the error would start again from 0 and give characters new
        // numbers.
        Numbering::ReadFile(folder.Path() / "numbering.txt");
        FAIL() << "no error";
    } catch (const NumberingError& error) {
        EXPECT_THAT(error.what(), HasSubstr("numbering.txt: cannot be read"));
    }
}

// FNV-1a over the code points and category names, to notice any change to numbers already given.
std::uint64_t Digest(const Numbering& numbering, std::size_t characters, std::size_t categories)
{
    std::uint64_t hash = 0xcbf29ce484222325;
    const auto feed = [&](std::uint8_t byte) {
        // XOR comes before the multiplication; the reverse order would be FNV-1 and give another
        // digest.
        hash ^= byte;
        // The product is meant to wrap modulo 2 to the power 64, which is defined for unsigned
        // types.
        hash *= 0x100000001b3;
    };
    // The counter has 16 bits, so characters must be at most 65535 for the loop to end.
    for (std::uint16_t id = 0; id < characters; ++id) {
        const char32_t c = numbering.CodePoint(id);
        // Feeds the code point as four bytes, lowest first, whatever the byte order of the
        // machine: U+3042 goes in as 42 30 00 00.
        for (int shift = 0; shift < 32; shift += 8) {
            feed(static_cast<std::uint8_t>(c >> shift));
        }
    }
    for (std::uint16_t number = 0; number < categories; ++number) {
        // The newline closes each name, so moving a letter from one name to the next changes the
        // digest.
        for (const char byte : numbering.CategoryName(number) + "\n") {
            feed(static_cast<std::uint8_t>(byte));
        }
    }
    return hash;
}

// The committed table: the numbers of the first release (3091 characters, 14 categories) are still what
// they were, and every category the builder makes has a number.
TEST(CommittedNumberingTest, KeepsEveryNumberGivenAndNumbersEveryCategory)
{
    const Numbering numbering = Numbering::ReadFile(std::string(HARUNAMI_SOURCE_DIR) + "/data/numbering.txt");
    // At least, not exactly: the table may grow at its end. The test stops here if it is too
    // short, because Digest looks up every id below the given counts.
    ASSERT_GE(numbering.CharacterCount(), 3091u);
    ASSERT_GE(numbering.CategoryCount(), 14u);
    // Covers only the first 3091 characters and 14 categories, so added rows leave the value
    // alone, while a swapped or altered one changes it.
    EXPECT_EQ(Digest(numbering, 3091, 14), 0xa26b4a096934da3eu);
    // The digest cannot say what moved. These fixed points, up to the last id 3090 and the last
    // category 13, help to narrow it down.
    EXPECT_EQ(numbering.FindCharacter(U'あ'), 0u);
    EXPECT_EQ(numbering.FindCharacter(U'ア'), 46u);
    EXPECT_EQ(numbering.FindCharacter(U'日'), 92u);
    EXPECT_EQ(numbering.FindCharacter(U'廳'), 3090u);
    EXPECT_EQ(numbering.FindCategory("Old JLPT level 1"), 13u);
    const std::vector<std::string> names = PlannedCategoryNames();
    for (std::size_t number = 0; number < names.size(); ++number) {
        // The position in the planned list has to equal the number in the table, so the order of
        // the plan matters and not just its names.
        EXPECT_EQ(numbering.FindCategory(names[number]), number) << names[number];
    }
}

} // namespace
