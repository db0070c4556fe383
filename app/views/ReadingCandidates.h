// SPDX-License-Identifier: MIT
#pragma once

#include "app/views/RandomGenerator.h"
#include "common/Character.h"
#include "common/IDatabase.h"

#include <cstddef>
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

// The right reading of each kind of character and readings of other characters drawn from the whole
// database with generator, each group of different texts (compared byte by byte), the right one at a
// random position. ON readings are drawn first, then KUN readings. A group holds fewer than
// CandidatesPerGroup texts only when MaxFruitlessDraws draws in a row found nothing new.
// Throws DatabaseLoadException when a drawn character cannot be read.
ReadingCandidates BuildReadingCandidates(HarunamiCommon::IDatabase& database,
                                         const HarunamiCommon::Character& character,
                                         RandomGenerator& generator);

} // namespace Harunami
