// SPDX-License-Identifier: MIT
#include "tools/DetailsBuilder.h"

#include "common/DetailsWriter.h"
#include "common/TextEncoding.h"
#include "tools/RadicalTable.h"

namespace HarunamiBuilder {

using HarunamiCommon::CharacterDetails;

// Used both to build the details and to check them later, so a change here alters what
// CheckDetails expects, and files built before it may then fail.
CharacterDetails PlannedDetails(std::uint16_t id, const PlannedCharacter& character,
                                std::uint16_t drawnStrokeCount)
{
    CharacterDetails details;
    details.id = id;
    details.codePoint = character.codePoint;
    details.strokeCount = character.dictionaryStrokeCount;
    // The dictionary's count wins. The drawing fills in only when there is none: no dictionary
    // count and 3 drawn strokes give 3, while 0 drawn leaves the field empty.
    if (!details.strokeCount && drawnStrokeCount > 0) {
        details.strokeCount = drawnStrokeCount;
    }
    details.grade = character.grade;
    details.oldJlptLevel = character.oldJlpt;
    details.jlptLevel = character.jlpt;
    details.frequencyRank = character.frequency;
    if (character.radical) {
        // Number and glyph are set together or not at all, so a radical without a known glyph
        // leaves both empty.
        if (const std::optional<char32_t> glyph = RadicalGlyph(*character.radical)) {
            details.radicalNumber = character.radical;
            details.radicalGlyph = HarunamiCommon::EncodeUtf8(*glyph);
        }
    }
    for (const char32_t variant : character.variants) {
        details.variants.push_back(HarunamiCommon::EncodeUtf8(variant));
    }
    return details;
}

DetailsResult BuildDetailsImage(const CategoryPlan& plan, const BuildResult& database,
                                const std::map<char32_t, std::vector<HarunamiCommon::ExampleWord>>& words)
{
    HarunamiCommon::DetailsWriter writer;
    DetailsResult result;
    for (std::size_t i = 0; i < plan.characters.size(); ++i) {
        // The counts are indexed by id like the plan. A list shorter than the plan makes at()
        // throw instead of reading past its end.
        const std::uint16_t drawn = database.drawnStrokeCounts.at(i);
        if (drawn == 0) {
            continue;
        }
        const PlannedCharacter& character = plan.characters[i];
        CharacterDetails details = PlannedDetails(static_cast<std::uint16_t>(i), character, drawn);
        // A character with no chosen words keeps an empty list and still gets its details.
        if (const auto found = words.find(character.codePoint); found != words.end()) {
            details.words = found->second;
        }
        result.words += details.words.size();
        ++result.characters;
        writer.Add(details);
    }
    result.image = writer.Build();
    return result;
}

} // namespace HarunamiBuilder
