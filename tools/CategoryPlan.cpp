// SPDX-License-Identifier: MIT
#include "tools/CategoryPlan.h"

#include "common/TextEncoding.h"
#include "tools/CodePointName.h"
#include "tools/KanaTable.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <span>
#include <tuple>

namespace HarunamiBuilder {

namespace {

using Membership = std::function<bool(const KanjidicEntry&)>;

// A category as the builder makes it: a kana table in its order, or the kanji that pass a test.
struct CategoryDefinition
{
    std::string name;
    // Empty for a kanji category. The span does not own its kana, so the tables behind it must
    // outlive the definition.
    std::span<const Kana> kana;
    // The word that begins the meaning of each kana in the category; empty for kanji.
    std::string_view script;
    // Empty for a kana category, so it must be tested before it is called.
    Membership member;
};

// In the order the categories were first numbered: new ones are added at the end.
std::vector<CategoryDefinition> Definitions(const JlptLevels& jlpt)
{
    // A name the numbering does not know gets the next free number in this order, so inserting one
    // in the middle would change the numbers that a fresh table hands out.
    std::vector<CategoryDefinition> definitions;
    definitions.push_back({"Hiragana", BasicHiragana(), "hiragana", {}});
    definitions.push_back({"Katakana", BasicKatakana(), "katakana", {}});
    for (int grade = 1; grade <= 6; ++grade) {
        // The grade is captured by value, as the loop variable is gone by the time the test runs.
        // An entry without a grade passes none of these tests.
        definitions.push_back({"Grade " + std::to_string(grade), {}, {}, [grade](const KanjidicEntry& e) {
                                   return e.grade == grade;
                               }});
    }
    definitions.push_back({"Secondary school", {}, {}, [](const KanjidicEntry& e) { return e.grade == 8; }});
    definitions.push_back(
        {"Jinmeiyo", {}, {}, [](const KanjidicEntry& e) { return e.grade == 9 || e.grade == 10; }});
    for (int level = 4; level >= 1; --level) {
        definitions.push_back(
            {"Old JLPT level " + std::to_string(level), {}, {}, [level](const KanjidicEntry& e) {
                 return e.jlpt == level;
             }});
    }
    definitions.push_back({"Hiragana, voiced and small", VoicedAndSmallHiragana(), "hiragana", {}});
    definitions.push_back({"Katakana, voiced and small", VoicedAndSmallKatakana(), "katakana", {}});
    for (int level = 5; level >= 1; --level) {
        definitions.push_back(
            {"JLPT N" + std::to_string(level), {}, {}, [&jlpt, level](const KanjidicEntry& e) {
                 const auto found = jlpt.levels.find(e.codePoint);
                 return found != jlpt.levels.end() && found->second == level;
             }});
    }
    return definitions;
}

bool TaughtBefore(const KanjidicEntry* a, const KanjidicEntry* b)
{
    const auto key = [](const KanjidicEntry* e) {
        // A missing frequency counts as the largest int, so a kanji with rank 900 and 20 strokes
        // still comes before an unranked one with 2 strokes. The code point settles the remaining
        // ties, which keeps the order, and so the ids given to new characters, the same on each
        // run.
        return std::make_tuple(e->frequency.value_or(std::numeric_limits<int>::max()), e->strokeCount,
                               e->codePoint);
    };
    return key(a) < key(b);
}

// Leaves the dictionary's fields empty; the build tells kana from kanji by the missing stroke
// count.
PlannedCharacter KanaCharacter(const Kana& kana, std::string_view script)
{
    PlannedCharacter character;
    character.codePoint = kana.codePoint;
    character.onReading = kana.romaji;
    // Script "hiragana" with romaji "a" gives "hiragana a", or "hiragana small a" for the small
    // form.
    character.meaning = std::string(script) + (kana.small ? " small " : " ") + std::string(kana.romaji);
    return character;
}

PlannedCharacter KanjiCharacter(const KanjidicEntry& entry, const JlptLevels& jlpt)
{
    PlannedCharacter character;
    character.codePoint = entry.codePoint;
    // Each text is held to MaxTextBytes, so a long list loses its last items and not its first.
    character.onReading = JoinWithin(entry.onReadings, "、");
    character.kunReading = JoinWithin(entry.kunReadings, "、");
    character.meaning = JoinWithin(entry.meanings, ", ");
    character.dictionaryStrokeCount = entry.strokeCount;
    character.grade = entry.grade;
    character.frequency = entry.frequency;
    character.oldJlpt = entry.jlpt;
    // A kanji that the lists do not name keeps an empty level.
    if (const auto level = jlpt.levels.find(entry.codePoint); level != jlpt.levels.end()) {
        character.jlpt = level->second;
    }
    character.radical = entry.radical;
    character.variants = entry.variants;
    return character;
}

} // namespace

// With limit 10 and separator ", ", the items "abc", "defg" and "h" give "abc, defg": 3 + 2 + 4 =
// 9 bytes fit, but 9 + 2 + 1 = 12 do not.
std::string JoinWithin(const std::vector<std::string>& items, std::string_view separator, std::size_t limit)
{
    std::string text;
    bool first = true;
    for (const std::string& item : items) {
        // A flag marks the first item, because the text may still be empty after an empty first
        // item.
        if (first) {
            first = false;
            text = HarunamiCommon::Utf8Prefix(item, limit);
            // A shorter result means the item was cut. Stopping here matters, since a cut at a
            // whole character can leave a few free bytes that a short item would otherwise fill.
            if (text.size() < item.size()) {
                break;
            }
            continue;
        }
        if (text.size() + separator.size() + item.size() > limit) {
            // Stopping, and not trying shorter items further on, keeps the result an unbroken
            // start of the list.
            break;
        }
        text.append(separator).append(item);
    }
    return text;
}

std::vector<std::string> PlannedCategoryNames()
{
    // The names do not depend on the levels, and the membership tests are never called here, so an
    // empty set is enough.
    const JlptLevels noLevels;
    std::vector<std::string> names;
    for (const CategoryDefinition& definition : Definitions(noLevels)) {
        names.push_back(definition.name);
    }
    return names;
}

// Works in two passes. The first walks the definitions, gets ids from the numbering and collects
// characters and categories by number; the second lays them out in number order, so that an index
// in the plan equals the id.
CategoryPlan MakeCategoryPlan(const std::map<char32_t, KanjidicEntry>& dictionary, const JlptLevels& jlpt,
                              Numbering& numbering)
{
    CategoryPlan plan;
    std::map<std::uint16_t, PlannedCharacter> characters;
    std::map<std::uint16_t, PlannedCategory> categories;
    for (const CategoryDefinition& definition : Definitions(jlpt)) {
        PlannedCategory category{definition.name, {}};
        for (const Kana& kana : definition.kana) {
            const std::uint16_t id = numbering.CharacterId(kana.codePoint);
            // A character in several categories keeps one entry, made the first time it is met,
            // while each category lists its id.
            characters.try_emplace(id, KanaCharacter(kana, definition.script));
            category.characterIds.push_back(id);
        }
        if (definition.member) {
            // The pointers stay valid because the dictionary is not changed while they are in use.
            std::vector<const KanjidicEntry*> members;
            for (const auto& [codePoint, entry] : dictionary) {
                if (definition.member(entry)) {
                    members.push_back(&entry);
                }
            }
            // Sorting comes before the ids are requested, so new characters are numbered in
            // teaching order.
            std::sort(members.begin(), members.end(), TaughtBefore);
            for (const KanjidicEntry* entry : members) {
                const std::uint16_t id = numbering.CharacterId(entry->codePoint);
                characters.try_emplace(id, KanjiCharacter(*entry, jlpt));
                category.characterIds.push_back(id);
            }
        }
        categories.emplace(numbering.CategoryNumber(definition.name), std::move(category));
    }

    // The count includes categories added above, so a gap can only be a name that the table holds
    // and the definitions no longer make.
    for (std::size_t number = 0; number < numbering.CategoryCount(); ++number) {
        const auto found = categories.find(static_cast<std::uint16_t>(number));
        if (found == categories.end()) {
            throw NumberingError(
                "category " + std::to_string(number) + " \"" +
                numbering.CategoryName(static_cast<std::uint16_t>(number)) +
                "\" is numbered but no longer made; learners' progress is stored by category "
                "number, so a numbered category is never renamed or removed");
        }
        plan.categories.push_back(std::move(found->second));
    }
    for (std::size_t id = 0; id < numbering.CharacterCount(); ++id) {
        const auto found = characters.find(static_cast<std::uint16_t>(id));
        if (found != characters.end()) {
            plan.characters.push_back(std::move(found->second));
        } else {
            // If ids 0 to 2 are numbered and id 1 is in no category, index 1 gets this
            // placeholder. Without it, id 2 would slide to index 1.
            PlannedCharacter numberedOnly;
            numberedOnly.codePoint = numbering.CodePoint(static_cast<std::uint16_t>(id));
            numberedOnly.numberedOnly = true;
            plan.characters.push_back(std::move(numberedOnly));
        }
    }
    // Category members are drawn from the dictionary alone, so a listed character it lacks would
    // otherwise vanish without notice.
    for (const auto& [codePoint, level] : jlpt.levels) {
        if (!dictionary.contains(codePoint)) {
            plan.warnings.push_back("JLPT N" + std::to_string(level) + " lists " +
                                    DescribeCodePoint(codePoint) + ", which KANJIDIC2 lacks: left out");
        }
    }
    return plan;
}

} // namespace HarunamiBuilder
