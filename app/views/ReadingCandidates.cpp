// SPDX-License-Identifier: MIT
#include "app/views/ReadingCandidates.h"

#include "app/views/CharacterRecords.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace Harunami {

namespace {
using Reading = const std::optional<std::string>& (HarunamiCommon::Character::*)() const;

std::vector<std::string> BuildGroup(HarunamiCommon::IDatabase& database,
                                    const HarunamiCommon::Character& character, Reading reading,
                                    RandomGenerator& generator)
{
    std::vector<std::string> group{(character.*reading)().value_or(std::string())};
    group.reserve(CandidatesPerGroup);
    unsigned fruitless = 0;
    while (group.size() < CandidatesPerGroup && fruitless < MaxFruitlessDraws) {
        // One past the last id may be drawn; it never exists, so it is drawn again like a missing entry.
        const std::uint32_t range = std::uint32_t{database.CharacterCount()} + 1;
        const auto id = static_cast<std::uint16_t>(generator.NextBelow(range));
        if (!database.CharacterExists(id)) {
            ++fruitless;
            continue;
        }
        const std::unique_ptr<HarunamiCommon::Character> other = LoadCharacterRecord(database, id);
        std::string text = ((*other).*reading)().value_or(std::string());
        if (std::find(group.begin(), group.end(), text) != group.end()) {
            ++fruitless;
            continue;
        }
        const std::uint32_t position = generator.NextBelow(static_cast<std::uint32_t>(group.size() + 1));
        group.insert(group.begin() + position, std::move(text));
        fruitless = 0;
    }
    return group;
}
} // namespace

ReadingCandidates BuildReadingCandidates(HarunamiCommon::IDatabase& database,
                                         const HarunamiCommon::Character& character,
                                         RandomGenerator& generator)
{
    ReadingCandidates candidates;
    candidates.on = BuildGroup(database, character, &HarunamiCommon::Character::GetOnReading, generator);
    candidates.kun = BuildGroup(database, character, &HarunamiCommon::Character::GetKunReading, generator);
    return candidates;
}

} // namespace Harunami
