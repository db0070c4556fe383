// SPDX-License-Identifier: MIT
#include "common/ReadingFormat.h"

#include <gtest/gtest.h>

using namespace HarunamiCommon;

namespace {

// Checks how stored readings are turned into text for display. In the stored form a dot parts the
// reading from its okurigana, a hyphen marks a join to another word and "、" separates readings.
// The table compares whole strings from ReadingAsPlainText, and the last test looks at the typed
// parts that FormatReading returns.
struct NotationCase
{
    const char* name;
    const char* stored;
    const char* plain;
};

// Test listings show the row by its name.
void PrintTo(const NotationCase& row, std::ostream* out)
{
    *out << row.name;
}

class ReadingFormatTest : public testing::TestWithParam<NotationCase>
{};

TEST_P(ReadingFormatTest, ShowsTheOkuriganaApartAndTheJoinsReadably)
{
    EXPECT_EQ(ReadingAsPlainText(GetParam().stored), GetParam().plain);
}

// Just the first dot splits a reading, so "あ.い.だ" keeps "いだ" together in one pair of brackets.
// Empty readings vanish along with their separators, leaving none at either end or doubled in the
// middle.
INSTANTIATE_TEST_SUITE_P(
    Notations, ReadingFormatTest,
    testing::Values(
        NotationCase{"Okurigana", "ひと.つ", "ひと(つ)"}, NotationCase{"NoOkurigana", "ひと", "ひと"},
        NotationCase{"FollowsAWordWithOkurigana", "-おお.いに", "～おお(いに)"},
        NotationCase{"FollowedByAWord", "つ.ける-", "つ(ける)～"},
        NotationCase{"SuffixWithoutOkurigana", "-び", "～び"},
        NotationCase{"SeveralReadings", "ひ、-び、-か", "ひ、～び、～か"},
        NotationCase{"OnReadings", "ニチ、ジツ", "ニチ、ジツ"}, NotationCase{"KanaRomaji", "shi", "shi"},
        NotationCase{"Empty", "", ""}, NotationCase{"SecondDotIsDropped", "あ.い.だ", "あ(いだ)"},
        NotationCase{"DotFirst", ".つ", "(つ)"}, NotationCase{"MarkAlone", "-", "～"},
        NotationCase{"EmptyReadingsBetweenSeparators", "、ひと.つ、、ふた.つ、", "ひと(つ)、ふた(つ)"}),
    [](const testing::TestParamInfo<NotationCase>& row) { return std::string(row.param.name); });

TEST(ReadingPartsTest, TellsTheReadingFromTheOkuriganaTheMarksAndTheSeparators)
{
    using Kind = ReadingPartKind;
    // The okurigana part carries no brackets, unlike the plain text, so a caller can set it apart
    // in its own way. The hyphens arrive already changed to "～".
    EXPECT_EQ(FormatReading("-おお.いに、つ.ける-"), (std::vector<ReadingPart>{{Kind::Mark, "～"},
                                                                               {Kind::Reading, "おお"},
                                                                               {Kind::Okurigana, "いに"},
                                                                               {Kind::Separator, "、"},
                                                                               {Kind::Reading, "つ"},
                                                                               {Kind::Okurigana, "ける"},
                                                                               {Kind::Mark, "～"}}));
    EXPECT_TRUE(FormatReading("").empty());
}

} // namespace
