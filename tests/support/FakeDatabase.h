// SPDX-License-Identifier: MIT
#pragma once

#include "common/IDatabase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace HarunamiTest {

// The database of the tests, data side and program alike: records of its own, failures to throw, and
// optionally a database behind it (a real reader over a file) that answers everything else. No Qt.
class FakeDatabase final : public HarunamiCommon::IDatabase
{
public:
    // The kinds of record a load asks for.
    enum class Record
    {
        Character,
        Element,
        Category,
    };

    // A database of its own records only, counting categoryCount categories.
    explicit FakeDatabase(std::uint16_t categoryCount = 0);
    // A database in front of behind, which answers what this one has no record and no failure for.
    explicit FakeDatabase(std::unique_ptr<HarunamiCommon::IDatabase> behind);
    // The same in front of a database that outlives this one (one opened once for many tests).
    explicit FakeDatabase(HarunamiCommon::IDatabase& behind);
    ~FakeDatabase() override;
    FakeDatabase(const FakeDatabase&) = delete;
    FakeDatabase& operator=(const FakeDatabase&) = delete;

    // Records of its own, by id.
    std::map<std::uint16_t, HarunamiCommon::Character> characters;
    std::map<std::uint16_t, HarunamiCommon::Element> elements;
    std::map<std::uint16_t, HarunamiCommon::Category> categories;

    // Loads of this record throw DatabaseLoadException with message.
    void Fail(Record kind, std::uint16_t id, std::string message);
    // Runs before every load, with what is loaded: it may throw what a damaged file would, or look around.
    std::function<void(Record, std::uint16_t)> beforeLoad;
    // Runs when the database is destroyed.
    std::function<void()> onDestroyed;
    // Loads asked for so far, of each kind.
    int Loads(Record kind) const;

    bool ElementExists(std::uint16_t id) override;
    std::unique_ptr<HarunamiCommon::Element> LoadElement(std::uint16_t id) override;
    bool CharacterExists(std::uint16_t id) override;
    std::unique_ptr<HarunamiCommon::Character> LoadCharacter(std::uint16_t id) override;
    std::unique_ptr<HarunamiCommon::Category> LoadCategory(std::uint16_t id) override;
    std::uint16_t CharacterCount() const override;
    std::uint16_t ElementCount() const override;
    std::uint16_t CategoryCount() const override;
    void Preload(HarunamiCommon::IProgress* progress) override;

private:
    // Counts the load, runs the hook and throws a failure set for it.
    void BeforeLoad(Record kind, std::uint16_t id);
    // The database behind; throws "Character does not exist" as a reader does when there is none.
    HarunamiCommon::IDatabase& Behind(const char* missing) const;

    std::unique_ptr<HarunamiCommon::IDatabase> m_owned;
    HarunamiCommon::IDatabase* m_behind = nullptr;
    std::uint16_t m_categoryCount = 0;
    std::map<std::pair<Record, std::uint16_t>, std::string> m_failures;
    std::map<Record, int> m_loads;
};

} // namespace HarunamiTest
