// SPDX-License-Identifier: MIT
#include "tools/CategoryPlan.h"

#include "common/TextEncoding.h"
#include "tools/CodePointName.h"
#include "tools/KanaTable.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <tuple>

namespace HarunamiBuilder {

namespace {

using Membership = std::function<bool(const KanjidicEntry&)>;

struct KanjiCategory
{
    std::string name;
    Membership member;
};

std::vector<KanjiCategory> KanjiCategories()
{
    std::vector<KanjiCategory> categories;
    for (int grade = 1; grade <= 6; ++grade) {
        categories.push_back(
            {"Grade " + std::to_string(grade), [grade](const KanjidicEntry& e) { return e.grade == grade; }});
    }
    categories.push_back({"Secondary school", [](const KanjidicEntry& e) { return e.grade == 8; }});
    categories.push_back({"Jinmeiyo", [](const KanjidicEntry& e) { return e.grade == 9 || e.grade == 10; }});
    for (int level = 4; level >= 1; --level) {
        categories.push_back({"Old JLPT level " + std::to_string(level),
                              [level](const KanjidicEntry& e) { return e.jlpt == level; }});
    }
    return categories;
}

bool TaughtBefore(const KanjidicEntry* a, const KanjidicEntry* b)
{
    const auto key = [](const KanjidicEntry* e) {
        return std::make_tuple(e->frequency.value_or(std::numeric_limits<int>::max()), e->strokeCount,
                               e->codePoint);
    };
    return key(a) < key(b);
}

class PlanBuilder
{
public:
    // The id of a character, adding it on its first appearance.
    std::uint16_t IdOf(char32_t codePoint, const std::function<PlannedCharacter()>& make)
    {
        const auto found = m_ids.find(codePoint);
        if (found != m_ids.end()) {
            return found->second;
        }
        // Ids are 16-bit and the dictionary's entry count is too, so 65535 characters at most.
        if (m_plan.characters.size() >= std::numeric_limits<std::uint16_t>::max()) {
            throw std::length_error("more characters than a database can hold");
        }
        const auto id = static_cast<std::uint16_t>(m_plan.characters.size());
        m_plan.characters.push_back(make());
        m_ids.emplace(codePoint, id);
        return id;
    }

    void AddCategory(PlannedCategory category) { m_plan.categories.push_back(std::move(category)); }

    CategoryPlan Take() { return std::move(m_plan); }

private:
    CategoryPlan m_plan;
    std::map<char32_t, std::uint16_t> m_ids;
};

PlannedCategory KanaCategory(PlanBuilder& builder, std::string name, std::string_view script,
                             std::span<const Kana> table)
{
    PlannedCategory category{std::move(name), {}};
    for (const Kana& kana : table) {
        category.characterIds.push_back(builder.IdOf(kana.codePoint, [&] {
            return PlannedCharacter{kana.codePoint,
                                    std::string(kana.romaji),
                                    {},
                                    std::string(script) + " " + std::string(kana.romaji),
                                    std::nullopt};
        }));
    }
    return category;
}

} // namespace

std::string JoinWithin(const std::vector<std::string>& items, std::string_view separator, std::size_t limit)
{
    std::string text;
    bool first = true;
    for (const std::string& item : items) {
        if (first) {
            first = false;
            text = HarunamiCommon::Utf8Prefix(item, limit);
            if (text.size() < item.size()) {
                break;
            }
            continue;
        }
        if (text.size() + separator.size() + item.size() > limit) {
            break;
        }
        text.append(separator).append(item);
    }
    return text;
}

CategoryPlan MakeCategoryPlan(const std::map<char32_t, KanjidicEntry>& dictionary)
{
    PlanBuilder builder;
    builder.AddCategory(KanaCategory(builder, "Hiragana", "hiragana", BasicHiragana()));
    builder.AddCategory(KanaCategory(builder, "Katakana", "katakana", BasicKatakana()));
    for (const KanjiCategory& kanjiCategory : KanjiCategories()) {
        std::vector<const KanjidicEntry*> members;
        for (const auto& [codePoint, entry] : dictionary) {
            if (kanjiCategory.member(entry)) {
                members.push_back(&entry);
            }
        }
        std::sort(members.begin(), members.end(), TaughtBefore);
        PlannedCategory category{kanjiCategory.name, {}};
        for (const KanjidicEntry* entry : members) {
            category.characterIds.push_back(builder.IdOf(entry->codePoint, [entry] {
                return PlannedCharacter{entry->codePoint, JoinWithin(entry->onReadings, "、"),
                                        JoinWithin(entry->kunReadings, "、"),
                                        JoinWithin(entry->meanings, ", "), entry->strokeCount};
            }));
        }
        builder.AddCategory(std::move(category));
    }
    return builder.Take();
}

} // namespace HarunamiBuilder
