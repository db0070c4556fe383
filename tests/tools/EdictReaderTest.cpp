// SPDX-License-Identifier: MIT
#include "tools/EdictReader.h"

#include "BuilderTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace HarunamiBuilder;
using testing::HasSubstr;

namespace {

// Lines shaped like EDICT's: its header, common and other words, a kana word, a word with two readings,
// and lines that are no entries.
const std::string Lines =
    "　？？？ /EDICT, EDICT_SUB(P), EDICT2 Japanese-English Electronic Dictionary Files/\n"
    "学生 [がくせい] /(n) student (esp. a university student)/(P)/\n"
    "学割 [がくわり] /(n,adj-no) (abbr) student discount/(P)/\n"
    "学割り [がくわり] /(n,adj-no) (abbr) student discount/(P)/\n"
    "学僧 [がくそう] /(n) learned priest/\n"
    "すごい /(adj-i) (1) (uk) terrible/dreadful/(P)/\n"
    "日本 [にほん] /(n) Japan/(P)/\n"
    "日本 [にっぽん] /(n) Japan/(P)/\n"
    "a line without glosses\n"
    "水 [みず /(n) water/(P)/\n"
    "\n";

// Five words come out of eleven lines. 学僧 lacks the (P) mark, the second 日本 repeats a word already
// kept with its first reading, and すごい has no bracketed reading, so the word itself stands in for
// it.
TEST(EdictReaderTest, KeepsCommonWordsWithReadingAndFirstGlossEachWordOnce)
{
    const EdictData data = ParseEdict(Lines);
    std::vector<std::string> words;
    for (const EdictWord& word : data.commonWords) {
        words.push_back(word.word + " [" + word.reading + "] " + word.gloss);
    }
    EXPECT_EQ(words, (std::vector<std::string>{
                         "学生 [がくせい] student (esp. a university student)",
                         "学割 [がくわり] student discount",
                         "学割り [がくわり] student discount",
                         "すごい [すごい] terrible",
                         "日本 [にほん] Japan",
                     }));
    // Six lines yield no word but two count as skipped: the one without glosses and the one whose
    // reading bracket is never closed. Being uncommon or a repeat does not count.
    EXPECT_EQ(data.skippedLines, 2u);
}

struct GlossCase
{
    const char* name;
    // The part of an entry after its first slash, with the later glosses and the closing slash
    // still on it.
    const char* glosses;
    const char* expected;
};

// Test listings show the row by its name.
void PrintTo(const GlossCase& row, std::ostream* out)
{
    *out << row.name;
}

class FirstGlossTest : public testing::TestWithParam<GlossCase>
{};

// For "(n,vs) (1) (uk) study/learning/" three groups are dropped from the front and the text is
// cut at the next slash, which leaves "study".
TEST_P(FirstGlossTest, DropsTheTagsBeforeIt)
{
    EXPECT_EQ(FirstGloss(GetParam().glosses), GetParam().expected);
}

// Parentheses alone do not make a tag: "(academic)" stays because it belongs to the gloss. When
// nothing but tags is there, the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Glosses, FirstGlossTest,
    testing::Values(GlossCase{"PartOfSpeech", "(n) water/(P)/", "water"},
                    GlossCase{"SeveralTagsAndASenseNumber", "(n,vs) (1) (uk) study/learning/", "study"},
                    GlossCase{"VerbClass", "(v5k-s,vi) to go/", "to go"},
                    GlossCase{"FieldInBraces", "(n) {food} tofu/", "tofu"},
                    GlossCase{"Dialect", "(n) (ksb:) thanks/", "thanks"},
                    GlossCase{"ParenthesesThatBelongToTheGloss", "(n) (academic) degree/",
                              "(academic) degree"},
                    GlossCase{"NoTags", "Japan/", "Japan"}, GlossCase{"OnlyTags", "(n) (P)/", ""}),
    CaseName());

TEST(EdictReaderTest, ReadsTheFileInEucJpAndSkipsLinesWithBytesThatAreNot)
{
    const TempFolder folder;
    // The broken line is joined on after encoding, since its first two bytes must reach the file
    // as they are. The good line behind it shows that reading goes on after a bad one.
    const std::string bytes =
        EucJp(Lines) + "\xFF\xFE [x] /(n) broken/(P)/\n" + EucJp("水 [みず] /(n) water/(P)/\n");
    const EdictData data = ReadEdictFile(folder.Write("edict", bytes));
    // The five words of Lines and 水. The malformed 水 line in Lines was not kept, so this one is no
    // repeat. The skipped lines likewise grow from 2 to 3.
    ASSERT_EQ(data.commonWords.size(), 6u);
    EXPECT_EQ(data.commonWords.back().word, "水");
    EXPECT_EQ(data.commonWords.back().reading, "みず");
    EXPECT_EQ(data.skippedLines, 3u);
}

// A missing file fails on opening; an existing file fails when reading it finds no common word.
// Both messages must carry the file's name.
TEST(EdictReaderTest, AFileThatCannotBeEdictIsAnErrorNamingIt)
{
    const TempFolder folder;
    EXPECT_THAT([&] { ReadEdictFile(folder.Path() / "none"); },
                testing::ThrowsMessage<EdictError>(HasSubstr("none: cannot be opened")));
    EXPECT_THAT([&] { ReadEdictFile(folder.Write("kanjidic2.xml", "<kanjidic2/>\n")); },
                testing::ThrowsMessage<EdictError>(HasSubstr("kanjidic2.xml: no common words")));
}

} // namespace
