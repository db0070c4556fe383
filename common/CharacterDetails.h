// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace HarunamiCommon {

// A word that uses a character: written form, kana reading and first English gloss.
struct ExampleWord
{
    std::string word;
    std::string reading;
    std::string gloss;

    bool operator==(const ExampleWord&) const = default;
};

// What the details file says of one character, beside its readings and meaning in `database`.
struct CharacterDetails
{
    std::uint16_t id = 0;
    char32_t codePoint = 0;
    std::optional<int> strokeCount;
    std::optional<int> grade; // school grades 1 to 6, 8 the rest of the jōyō kanji, 9 and 10 jinmeiyō
    std::optional<int> oldJlptLevel;  // the four-level JLPT before 2010: 4 the easiest to 1
    std::optional<int> jlptLevel;     // 5 for N5, the easiest, to 1 for N1
    std::optional<int> frequencyRank; // among the 2,500 most used kanji, 1 the most used
    std::optional<int> radicalNumber; // classical radical, 1 to 214
    std::string radicalGlyph;
    std::vector<std::string> variants; // other forms of the character, one glyph each
    std::vector<ExampleWord> words;    // commonest and shortest first

    bool operator==(const CharacterDetails&) const = default;
};

// The name of the details file beside `database`.
inline constexpr const char* DetailsFileName = "details.sqlite";

// Marks an SQLite file as Harunami's details file (its header's application id).
inline constexpr std::int32_t DetailsApplicationId = 0x48724E6D;

// The layout of the details file that the writer makes and the reader reads.
inline constexpr int DetailsFormatVersion = 1;

// The most example words a character has.
inline constexpr std::size_t MaxExampleWords = 8;

} // namespace HarunamiCommon
