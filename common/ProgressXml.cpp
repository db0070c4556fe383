// SPDX-License-Identifier: MIT
#include "common/ProgressXml.h"

#include <deque>
#include <limits>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace HarunamiCommon {

namespace {
// The same names serve for finding elements and for creating them, and the match is
// case-sensitive: after a change here, entries in existing files would no longer be found.
constexpr const char* ProgressName = "Progress";
constexpr const char* LearnedName = "Learned";
constexpr const char* UntestedName = "Untested";
constexpr const char* CharacterName = "Character";

// Appends fail only when memory runs out.
pugi::xml_node Checked(pugi::xml_node node)
{
    if (!node) {
        throw std::bad_alloc();
    }
    return node;
}

bool IsNamed(pugi::xml_node node, const char* name)
{
    return node.type() == pugi::node_element && std::string_view(node.name()) == name;
}

std::optional<std::uint16_t> IdAttribute(pugi::xml_node node, const char* element, const char* attribute)
{
    if (!IsNamed(node, element)) {
        return std::nullopt;
    }
    const pugi::xml_attribute value = node.attribute(attribute);
    // A missing attribute has to be told apart here: pugixml gives an empty text as its value,
    // which ReadId would read as the usable id 0.
    return value ? ReadId(value.value()) : std::nullopt;
}

std::optional<std::uint16_t> CategoryIdOf(pugi::xml_node node)
{
    return IdAttribute(node, ProgressName, "categoryId");
}

// A character the store reads into a list and writes back from it; every other child of a list stays.
std::optional<std::uint16_t> CharacterIdOf(pugi::xml_node node)
{
    return IdAttribute(node, CharacterName, "id");
}

// The member pointer says which list is filled, so one loop serves both. A null list, as child()
// returns for a missing element, has no children and adds nothing.
void ReadList(pugi::xml_node list, CategoryProgress& category, void (CategoryProgress::*add)(std::uint16_t))
{
    for (const pugi::xml_node node : list.children()) {
        if (const std::optional<std::uint16_t> id = CharacterIdOf(node)) {
            (category.*add)(*id);
        }
    }
}

// The list of a Progress element, made where it is missing: Learned first, Untested after it.
pugi::xml_node ListElement(pugi::xml_node progress, const char* name)
{
    if (const pugi::xml_node list = progress.child(name)) {
        return list;
    }
    if (std::string_view(name) == LearnedName) {
        return Checked(progress.prepend_child(LearnedName));
    }
    // Untested needs Learned as its anchor, so the function calls itself once to find or make that
    // list first.
    return Checked(progress.insert_child_after(UntestedName, ListElement(progress, LearnedName)));
}

template <typename IdAt> void WriteList(pugi::xml_node list, std::uint16_t count, IdAt idAt)
{
    // Most saves follow a change in one category: the other lists are left as they are.
    std::vector<std::pair<std::uint16_t, pugi::xml_node>> existing;
    for (const pugi::xml_node node : list.children()) {
        if (const std::optional<std::uint16_t> id = CharacterIdOf(node)) {
            existing.emplace_back(*id, node);
        }
    }
    // The count is compared first, which also keeps the index into existing within bounds. Order
    // matters: 3, 5 in the file against 5, 3 in the progress counts as a change.
    bool same = existing.size() == count;
    for (std::uint16_t position = 0; same && position < count; ++position) {
        same = existing[position].first == idAt(position);
    }
    if (same) {
        return;
    }
    // The element of a character that stays is moved rather than made anew, so that what a newer version
    // wrote on it stays too; the characters go after the entries the store does not read.
    std::unordered_map<std::uint16_t, std::deque<pugi::xml_node>> byId;
    for (const auto& [id, node] : existing) {
        // A file may hold an id twice, so each id has a queue of its elements in file order.
        byId[id].push_back(node);
    }
    for (std::uint16_t position = 0; position < count; ++position) {
        const std::uint16_t id = idAt(position);
        std::deque<pugi::xml_node>& nodes = byId[id];
        if (!nodes.empty()) {
            // Each move goes to the end of the list, so handling the positions in turn produces
            // their order. With 3, 5, 7 in the file and 5, 9 wanted, 5 moves behind 7, 9 is
            // appended, and 3 and 7 are removed below.
            Checked(list.append_move(nodes.front()));
            nodes.pop_front();
            continue;
        }
        pugi::xml_node character = Checked(list.append_child(CharacterName));
        if (!character.append_attribute("id").set_value(static_cast<unsigned int>(id))) {
            throw std::bad_alloc();
        }
    }
    // What is still queued left the list or was a surplus repeat. Entries without a usable id
    // never entered byId and so survive.
    for (const auto& [id, nodes] : byId) {
        for (const pugi::xml_node node : nodes) {
            list.remove_child(node);
        }
    }
}

// Moves what the store does not write from a second Progress of a category into the first, and removes the
// second: its lists were merged into the first entry when the user was read.
void MergeDuplicate(pugi::xml_node user, pugi::xml_node first, pugi::xml_node duplicate)
{
    for (const pugi::xml_attribute attribute : duplicate.attributes()) {
        // On a clash the first element's value wins; categoryId is always such a clash, since both
        // elements carry it.
        if (!first.attribute(attribute.name()) && !first.append_copy(attribute)) {
            throw std::bad_alloc();
        }
    }
    // child() finds the first list of each name, the same one ReadProgress reads. A further list
    // of that name is moved over whole, like any unknown element.
    const pugi::xml_node learned = duplicate.child(LearnedName);
    const pugi::xml_node untested = duplicate.child(UntestedName);
    for (pugi::xml_node node = duplicate.first_child(); node;) {
        // The sibling is fetched before the move, because afterwards node has its neighbours in
        // the other parent.
        const pugi::xml_node next = node.next_sibling();
        if (node == learned || node == untested) {
            pugi::xml_node into = ListElement(first, node.name());
            for (pugi::xml_node entry = node.first_child(); entry;) {
                const pugi::xml_node following = entry.next_sibling();
                // Characters with a usable id stay behind and go with the duplicate; WriteList
                // sets those from the progress afterwards.
                if (!CharacterIdOf(entry)) {
                    Checked(into.append_move(entry));
                }
                entry = following;
            }
        } else {
            Checked(first.append_move(node));
        }
        node = next;
    }
    user.remove_child(duplicate);
}
} // namespace

std::optional<std::uint16_t> ReadId(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    std::uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // value is at most 65535 before this step, so the result is at most 655359 and cannot
        // overflow 32 bits. For 65536 it goes from 6553 to 65536 and the id is refused.
        value = value * 10u + static_cast<std::uint32_t>(*text - '0');
        // Any more digits only make it larger.
        if (value > std::numeric_limits<std::uint16_t>::max()) {
            return std::nullopt;
        }
    }
    // "-0" still reads as 0, while "-5" is no id.
    if (negative && value != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

void ReadProgress(pugi::xml_node user, UserProgress& progress, const ProgressExtensions& extensions)
{
    // Entries are gathered here first, so that duplicates are merged before progress receives any
    // of them. Progress elements for 4, 2, 4 give two entries, 4 then 2.
    std::vector<CategoryProgress> read;
    for (const pugi::xml_node node : user.children()) {
        const std::optional<std::uint16_t> id = CategoryIdOf(node);
        if (!id) {
            continue;
        }
        CategoryProgress category;
        category.SetCategoryId(*id);
        ReadList(node.child(LearnedName), category, &CategoryProgress::AddLearned);
        ReadList(node.child(UntestedName), category, &CategoryProgress::AddUntested);
        for (const auto& extension : extensions) {
            extension->ReadCategory(node, category);
        }
        bool merged = false;
        for (CategoryProgress& earlier : read) {
            if (earlier.GetCategoryId() == *id) {
                earlier.MergeFrom(category);
                merged = true;
                break;
            }
        }
        if (!merged) {
            read.push_back(std::move(category));
        }
    }
    for (const CategoryProgress& category : read) {
        progress.AddCategory(category);
    }
    for (const auto& extension : extensions) {
        extension->ReadUser(user, progress);
    }
}

void WriteProgress(pugi::xml_node user, UserProgress& progress, std::uint16_t categoryCount,
                   const ProgressExtensions& extensions)
{
    for (const auto& extension : extensions) {
        extension->WriteUser(user, progress, categoryCount);
    }
    // Indexed by category id; a null handle means that no Progress element was found for it.
    std::vector<pugi::xml_node> elements(categoryCount);
    for (pugi::xml_node node = user.first_child(); node;) {
        // Fetched first because MergeDuplicate may remove node from the user.
        const pugi::xml_node next = node.next_sibling();
        const std::optional<std::uint16_t> id = CategoryIdOf(node);
        // The bound protects the index into elements and also leaves categories the database lacks
        // untouched.
        if (id && *id < categoryCount) {
            if (elements[*id]) {
                // Merging is finished before any list is written, so the loop below works on a
                // single element per category.
                MergeDuplicate(user, elements[*id], node);
            } else {
                elements[*id] = node;
            }
        }
        node = next;
    }
    for (std::uint16_t id = 0; id < categoryCount; ++id) {
        pugi::xml_node element = elements[id];
        if (!element) {
            // New elements go to the end and existing ones keep their place: with a count of 3 and
            // 2, 7, 0 in the file, the order becomes 2, 7, 0, 1.
            element = Checked(user.append_child(ProgressName));
            if (!element.append_attribute("categoryId").set_value(static_cast<unsigned int>(id))) {
                throw std::bad_alloc();
            }
        }
        const CategoryProgress& category = progress.GetCategory(id);
        // ListElement runs even when a list is empty, so each category written ends up with both
        // Learned and Untested.
        WriteList(ListElement(element, LearnedName), category.GetLearnedCount(),
                  [&category](std::uint16_t position) { return category.GetLearned(position); });
        WriteList(ListElement(element, UntestedName), category.GetUntestedCount(),
                  [&category](std::uint16_t position) { return category.GetUntested(position); });
        for (const auto& extension : extensions) {
            // Extensions come last because they may rely on both lists being up to date.
            extension->WriteCategory(element, category);
        }
    }
}

} // namespace HarunamiCommon
