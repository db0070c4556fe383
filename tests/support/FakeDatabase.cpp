// SPDX-License-Identifier: MIT
#include "support/FakeDatabase.h"

#include "common/Exceptions.h"

#include <algorithm>

namespace HarunamiTest {

using HarunamiCommon::DatabaseLoadException;

// Answers every load in a fixed order: the count goes up, the hook runs, a failure set for the
// record is thrown, then the record in this object's own map is copied out, and only after that is
// the database behind asked. The existence checks and the counts skip the first three steps, so a
// record set to fail still exists and is still counted. With no database behind, a load that finds
// no record of its own throws DatabaseLoadException.
FakeDatabase::FakeDatabase(std::uint16_t categoryCount) : m_categoryCount(categoryCount) {}

// m_owned is declared before m_behind, so it already holds the database when its pointer is read
// here; the members must keep that order.
FakeDatabase::FakeDatabase(std::unique_ptr<HarunamiCommon::IDatabase> behind)
    : m_owned(std::move(behind)), m_behind(m_owned.get())
{}

FakeDatabase::FakeDatabase(HarunamiCommon::IDatabase& behind) : m_behind(&behind) {}

FakeDatabase::~FakeDatabase()
{
    if (onDestroyed) {
        onDestroyed();
    }
}

void FakeDatabase::Fail(Record kind, std::uint16_t id, std::string message)
{
    m_failures[{kind, id}] = std::move(message);
}

int FakeDatabase::Loads(Record kind) const
{
    const auto it = m_loads.find(kind);
    return it != m_loads.end() ? it->second : 0;
}

void FakeDatabase::BeforeLoad(Record kind, std::uint16_t id)
{
    // Counted first, so loads that the hook or a set failure ends with an exception are included.
    // A throw from the hook also comes before any set failure.
    ++m_loads[kind];
    if (beforeLoad) {
        beforeLoad(kind, id);
    }
    if (const auto failure = m_failures.find({kind, id}); failure != m_failures.end()) {
        throw DatabaseLoadException(failure->second);
    }
}

HarunamiCommon::IDatabase& FakeDatabase::Behind(const char* missing) const
{
    if (m_behind == nullptr) {
        throw DatabaseLoadException(missing);
    }
    return *m_behind;
}

bool FakeDatabase::ElementExists(std::uint16_t id)
{
    return elements.contains(id) || (m_behind != nullptr && m_behind->ElementExists(id));
}

std::unique_ptr<HarunamiCommon::Element> FakeDatabase::LoadElement(std::uint16_t id)
{
    BeforeLoad(Record::Element, id);
    if (const auto it = elements.find(id); it != elements.end()) {
        return std::make_unique<HarunamiCommon::Element>(it->second);
    }
    return Behind("Element does not exist").LoadElement(id);
}

bool FakeDatabase::CharacterExists(std::uint16_t id)
{
    return characters.contains(id) || (m_behind != nullptr && m_behind->CharacterExists(id));
}

std::unique_ptr<HarunamiCommon::Character> FakeDatabase::LoadCharacter(std::uint16_t id)
{
    BeforeLoad(Record::Character, id);
    if (const auto it = characters.find(id); it != characters.end()) {
        return std::make_unique<HarunamiCommon::Character>(it->second);
    }
    return Behind("Character does not exist").LoadCharacter(id);
}

std::unique_ptr<HarunamiCommon::Category> FakeDatabase::LoadCategory(std::uint16_t id)
{
    BeforeLoad(Record::Category, id);
    if (const auto it = categories.find(id); it != categories.end()) {
        return std::make_unique<HarunamiCommon::Category>(it->second);
    }
    return Behind("Category does not exist").LoadCategory(id);
}

std::uint16_t FakeDatabase::CharacterCount() const
{
    // The highest id plus one, not the number of records: ids 0 and 7 give 8, which leaves the
    // gaps for loads to report as not existing.
    const std::uint16_t own =
        characters.empty() ? 0 : static_cast<std::uint16_t>(characters.rbegin()->first + 1);
    return std::max(own, m_behind != nullptr ? m_behind->CharacterCount() : std::uint16_t{0});
}

std::uint16_t FakeDatabase::ElementCount() const
{
    const std::uint16_t own = elements.empty() ? 0 : static_cast<std::uint16_t>(elements.rbegin()->first + 1);
    return std::max(own, m_behind != nullptr ? m_behind->ElementCount() : std::uint16_t{0});
}

std::uint16_t FakeDatabase::CategoryCount() const
{
    // The count given at construction holds only while categories is empty. With 5 given and one
    // category at id 2 the result is 3, unless the database behind counts more.
    const std::uint16_t own =
        categories.empty() ? m_categoryCount : static_cast<std::uint16_t>(categories.rbegin()->first + 1);
    return std::max(own, m_behind != nullptr ? m_behind->CategoryCount() : std::uint16_t{0});
}

void FakeDatabase::Preload(HarunamiCommon::IProgress* progress)
{
    if (m_behind != nullptr) {
        m_behind->Preload(progress);
    }
}

} // namespace HarunamiTest
