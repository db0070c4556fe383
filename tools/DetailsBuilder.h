// SPDX-License-Identifier: MIT
#pragma once

#include "common/CharacterDetails.h"
#include "tools/CategoryPlan.h"
#include "tools/DatabaseBuilder.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace HarunamiBuilder {

// A details file image and what went into it.
struct DetailsResult
{
    std::vector<std::uint8_t> image;
    std::size_t characters = 0;
    std::size_t words = 0;
};

// What the details file says of a planned character: KANJIDIC2's stroke count, or the drawing's for
// kana; the radical's glyph; the variants as glyphs; no words yet.
HarunamiCommon::CharacterDetails PlannedDetails(std::uint16_t id, const PlannedCharacter& character,
                                                std::uint16_t drawnStrokeCount);

// The details of every character the database holds (ids without a character have none), with the
// example words chosen for it.
DetailsResult BuildDetailsImage(const CategoryPlan& plan, const BuildResult& database,
                                const std::map<char32_t, std::vector<HarunamiCommon::ExampleWord>>& words);

} // namespace HarunamiBuilder
