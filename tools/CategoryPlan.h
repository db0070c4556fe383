// SPDX-License-Identifier: MIT
#pragma once

#include "tools/JlptLists.h"
#include "tools/KanjidicReader.h"
#include "tools/Numbering.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace HarunamiBuilder {

// A character the database is to hold: its id is its index in the plan.
struct PlannedCharacter
{
    char32_t codePoint = 0;
    std::string onReading;
    std::string kunReading;
    std::string meaning;
    std::optional<int> dictionaryStrokeCount; // KANJIDIC2's count; none for kana
    // Numbered once but in no category now: the id stays, without a character.
    bool numberedOnly = false;
    // What KANJIDIC2 and the JLPT lists say of a kanji; none for kana.
    std::optional<int> grade;
    std::optional<int> frequency;
    std::optional<int> oldJlpt; // 4 to 1
    std::optional<int> jlpt;    // 5 (N5) to 1 (N1)
    std::optional<int> radical;
    std::vector<char32_t> variants;
};

// A category with its character ids in teaching order.
struct PlannedCategory
{
    std::string name;
    std::vector<std::uint16_t> characterIds;
};

// Every character and category of the database, in id order.
struct CategoryPlan
{
    std::vector<PlannedCharacter> characters;
    std::vector<PlannedCategory> categories;
    std::vector<std::string> warnings; // listed characters the dictionary lacks, left out
};

// The longest texts a database string field holds, in bytes.
inline constexpr std::size_t MaxTextBytes = 255;

// Items joined with a separator, ending before the first item that would pass limit bytes;
// a first item that alone is too long is cut at a whole UTF-8 character instead.
std::string JoinWithin(const std::vector<std::string>& items, std::string_view separator,
                       std::size_t limit = MaxTextBytes);

// The names of the categories the builder makes, in the order they were first numbered: Hiragana,
// Katakana, Grade 1 … Grade 6, Secondary school, Jinmeiyo, Old JLPT level 4 … 1, Hiragana, voiced and
// small, Katakana, voiced and small, JLPT N5 … N1.
std::vector<std::string> PlannedCategoryNames();

// The categories with their members: kana in gojūon order, kanji by frequency rank (unranked last), stroke
// count and code point. Ids and category numbers come from the numbering, which gives a new character
// (in that category order) or category the next free number. A character the numbering holds but no
// category does keeps its id as an empty entry. Throws NumberingError when a numbered category is no
// longer made: category numbers are never renamed or reused.
CategoryPlan MakeCategoryPlan(const std::map<char32_t, KanjidicEntry>& dictionary, const JlptLevels& jlpt,
                              Numbering& numbering);

} // namespace HarunamiBuilder
