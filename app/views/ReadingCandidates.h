// SPDX-License-Identifier: MIT
#pragma once

#include "app/views/RandomGenerator.h"
#include "common/Character.h"
#include "common/IDatabase.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Harunami {

// Radio buttons in each group of the reading page: the right reading and four others.
inline constexpr std::size_t CandidatesPerGroup = 5;

// Draws in a row that add no candidate (no such character, or a reading already in the group) after which a
// group stops growing. Only a database with fewer than five different readings of a kind gets there.
inline constexpr unsigned MaxFruitlessDraws = 1000;

// The texts offered for the two readings; an empty text stands for "no reading".
struct ReadingCandidates
{
    std::vector<std::string> on;
    std::vector<std::string> kun;
};

// The writing system of a character. The readings differ with it: a kana's ON reading is its romaji, a
// kanji's is in katakana, and only kanji have KUN readings.
enum class Script : std::uint8_t
{
    Kanji,
    Hiragana,
    Katakana,
};

// The script of every character id of a database, known from its categories: the members of a category
// whose name begins with "Hiragana" or "Katakana" are kana of that script, every other id is a kanji.
class CharacterScripts
{
public:
    // Reads every category once. A category that cannot be read is passed over: its kana count as kanji.
    explicit CharacterScripts(HarunamiCommon::IDatabase& database);

    // Kanji for an id that no kana category holds, also one past the database's ids.
    Script ScriptOf(std::uint16_t id) const;
    // The ids of a script in ascending order; those of kanji include ids without a character.
    const std::vector<std::uint16_t>& Ids(Script script) const;
    // Every id of the database's character dictionary, in ascending order.
    const std::vector<std::uint16_t>& AllIds() const { return m_all; }

private:
    std::vector<Script> m_scripts;
    std::array<std::vector<std::uint16_t>, 3> m_ids;
    std::vector<std::uint16_t> m_all;
};

// The right reading of each kind of character and readings of other characters of its script drawn with
// generator, each group of different texts (compared byte by byte), the right one at a random position. ON
// readings are drawn first, then KUN readings. A group that the characters of its script cannot fill (kana
// have no KUN readings) goes on with characters of the whole database. A group holds fewer than
// CandidatesPerGroup texts only when neither has enough different readings: each draw stops when all of
// its characters have been drawn without a new text, or after MaxFruitlessDraws draws in a row without one.
// Throws DatabaseLoadException when a drawn character cannot be read.
ReadingCandidates BuildReadingCandidates(HarunamiCommon::IDatabase& database,
                                         const HarunamiCommon::Character& character,
                                         RandomGenerator& generator, const CharacterScripts& scripts);

// The same, reading the scripts from the database's categories first.
ReadingCandidates BuildReadingCandidates(HarunamiCommon::IDatabase& database,
                                         const HarunamiCommon::Character& character,
                                         RandomGenerator& generator);

} // namespace Harunami
