// SPDX-License-Identifier: MIT
#pragma once

#include "common/DetailsReader.h"
#include "common/IDatabase.h"
#include "tools/CategoryPlan.h"

#include <cstddef>
#include <string>
#include <vector>

namespace HarunamiBuilder {

// What checking a database against its plan found.
struct CheckReport
{
    std::vector<std::string> failures; // empty when the database holds what the plan says
    std::size_t characters = 0;        // characters that load
    std::size_t leftOut = 0;           // planned ids without a character
    std::size_t elements = 0;          // elements that decode
    std::size_t categories = 0;
    std::size_t strokeCountMismatches = 0; // drawn stroke count differs from KANJIDIC2's
    std::vector<std::string> mismatchExamples;
    double preloadMilliseconds = 0.0;
};

// How many stroke-count mismatches a report names.
inline constexpr std::size_t MismatchExampleCount = 10;

// Preloads the database, loads every category and checks each id in it, loads every character and compares
// its texts with the plan, decodes every element, and compares each drawing's stroke count with KANJIDIC2's.
// Stroke-count differences are reported but are no failure: KanjiVG and KANJIDIC2 count a few kanji
// differently.
CheckReport CheckDatabase(HarunamiCommon::IDatabase& database, const CategoryPlan& plan);

// What checking a details file against its database and plan found.
struct DetailsCheckReport
{
    std::vector<std::string> failures;
    std::size_t characters = 0;          // characters with details
    std::size_t charactersWithWords = 0; // of them, those with example words
    std::size_t words = 0;
};

// Checks that every character of the database, and nothing else, has details, that they are what the
// plan says (the stroke count of kana is the drawing's), and that every example word contains its
// character and has a reading and a gloss.
DetailsCheckReport CheckDetails(HarunamiCommon::DetailsReader& details, HarunamiCommon::IDatabase& database,
                                const CategoryPlan& plan);

} // namespace HarunamiBuilder
