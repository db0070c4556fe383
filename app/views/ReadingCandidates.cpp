// SPDX-License-Identifier: MIT
#include "app/views/ReadingCandidates.h"

#include "app/views/CharacterRecords.h"
#include "common/Exceptions.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

namespace Harunami {

namespace {
using Reading = const std::optional<std::string>& (HarunamiCommon::Character::*)() const;

std::size_t IndexOf(Script script)
{
    return static_cast<std::size_t>(script);
}

std::optional<Script> KanaScriptOf(const HarunamiCommon::Category& category)
{
    // The builder's kana categories: "Hiragana", "Katakana" and the like with their voiced and small kana.
    const std::string_view name =
        category.GetName() ? std::string_view(*category.GetName()) : std::string_view();
    if (name.starts_with("Hiragana")) {
        return Script::Hiragana;
    }
    if (name.starts_with("Katakana")) {
        return Script::Katakana;
    }
    return std::nullopt;
}

// Adds readings of characters drawn from pool until the group is full. Once every character of the pool has
// been drawn without giving a new text nothing new can come; MaxFruitlessDraws draws in a row without one
// stop it as well.
void DrawInto(std::vector<std::string>& group, HarunamiCommon::IDatabase& database, Reading reading,
              RandomGenerator& generator, const std::vector<std::uint16_t>& pool)
{
    std::vector<bool> spent(pool.size(), false);
    std::size_t spentCount = 0;
    const auto spend = [&](std::size_t position) {
        if (!spent[position]) {
            spent[position] = true;
            ++spentCount;
        }
    };
    unsigned fruitless = 0;
    while (group.size() < CandidatesPerGroup && fruitless < MaxFruitlessDraws && spentCount < pool.size()) {
        // One past the last entry may be drawn; it names no character, so it is drawn again like a missing
        // entry. Over every id of the database this is exactly the draw of an id one past the last.
        const std::uint32_t position = generator.NextBelow(static_cast<std::uint32_t>(pool.size() + 1));
        if (position == pool.size()) {
            ++fruitless;
            continue;
        }
        const std::uint16_t id = pool[position];
        if (!database.CharacterExists(id)) {
            spend(position);
            ++fruitless;
            continue;
        }
        const std::unique_ptr<HarunamiCommon::Character> other = LoadCharacterRecord(database, id);
        std::string text = ((*other).*reading)().value_or(std::string());
        spend(position);
        if (std::find(group.begin(), group.end(), text) != group.end()) {
            ++fruitless;
            continue;
        }
        const std::uint32_t insertAt = generator.NextBelow(static_cast<std::uint32_t>(group.size() + 1));
        group.insert(group.begin() + insertAt, std::move(text));
        fruitless = 0;
    }
}

std::vector<std::string> BuildGroup(HarunamiCommon::IDatabase& database,
                                    const HarunamiCommon::Character& character, Reading reading,
                                    RandomGenerator& generator, const CharacterScripts& scripts)
{
    std::vector<std::string> group{(character.*reading)().value_or(std::string())};
    group.reserve(CandidatesPerGroup);
    const std::vector<std::uint16_t>& sameScript = scripts.Ids(scripts.ScriptOf(character.GetId()));
    DrawInto(group, database, reading, generator, sameScript);
    if (group.size() < CandidatesPerGroup && sameScript.size() < scripts.AllIds().size()) {
        DrawInto(group, database, reading, generator, scripts.AllIds());
    }
    return group;
}
} // namespace

CharacterScripts::CharacterScripts(HarunamiCommon::IDatabase& database)
    : m_scripts(database.CharacterCount(), Script::Kanji)
{
    for (std::uint16_t categoryId = 0; categoryId < database.CategoryCount(); ++categoryId) {
        std::unique_ptr<HarunamiCommon::Category> category;
        try {
            category = database.LoadCategory(categoryId);
        } catch (const HarunamiCommon::DatabaseLoadException&) {
            continue;
        }
        const std::optional<Script> script = category ? KanaScriptOf(*category) : std::nullopt;
        if (!script) {
            continue;
        }
        for (std::uint16_t i = 0; i < category->GetCharacterCount(); ++i) {
            const std::uint16_t id = category->GetCharacterId(i);
            // A kana category may name ids past the dictionary in a damaged file; they have no character.
            if (id < m_scripts.size() && m_scripts[id] == Script::Kanji) {
                m_scripts[id] = *script;
            }
        }
    }
    m_all.reserve(m_scripts.size());
    for (std::size_t id = 0; id < m_scripts.size(); ++id) {
        m_ids[IndexOf(m_scripts[id])].push_back(static_cast<std::uint16_t>(id));
        m_all.push_back(static_cast<std::uint16_t>(id));
    }
}

Script CharacterScripts::ScriptOf(std::uint16_t id) const
{
    return id < m_scripts.size() ? m_scripts[id] : Script::Kanji;
}

const std::vector<std::uint16_t>& CharacterScripts::Ids(Script script) const
{
    return m_ids[IndexOf(script)];
}

ReadingCandidates BuildReadingCandidates(HarunamiCommon::IDatabase& database,
                                         const HarunamiCommon::Character& character,
                                         RandomGenerator& generator, const CharacterScripts& scripts)
{
    ReadingCandidates candidates;
    candidates.on =
        BuildGroup(database, character, &HarunamiCommon::Character::GetOnReading, generator, scripts);
    candidates.kun =
        BuildGroup(database, character, &HarunamiCommon::Character::GetKunReading, generator, scripts);
    return candidates;
}

ReadingCandidates BuildReadingCandidates(HarunamiCommon::IDatabase& database,
                                         const HarunamiCommon::Character& character,
                                         RandomGenerator& generator)
{
    return BuildReadingCandidates(database, character, generator, CharacterScripts(database));
}

} // namespace Harunami
