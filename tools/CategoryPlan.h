// SPDX-License-Identifier: MIT
#pragma once

#include "tools/KanjidicReader.h"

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
};

// The longest texts a database string field holds, in bytes.
inline constexpr std::size_t MaxTextBytes = 255;

// Items joined with a separator, ending before the first item that would pass limit bytes;
// a first item that alone is too long is cut at a whole UTF-8 character instead.
std::string JoinWithin(const std::vector<std::string>& items, std::string_view separator,
                       std::size_t limit = MaxTextBytes);

// The categories Hiragana, Katakana, Grade 1 … Grade 6, Secondary school, Jinmeiyo and Old JLPT level 4 … 1
// with their members: kana in gojūon order, kanji by frequency rank (unranked last), stroke count and
// code point. Character ids follow the first appearance of each character in that category order.
CategoryPlan MakeCategoryPlan(const std::map<char32_t, KanjidicEntry>& dictionary);

} // namespace HarunamiBuilder
