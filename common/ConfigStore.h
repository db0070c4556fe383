// SPDX-License-Identifier: MIT
#pragma once

#include "common/Clock.h"
#include "common/IConfigStore.h"
#include "common/IDatabase.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace HarunamiCommon {

// Whether two user names are the same ignoring letter case (UTF-8 texts, letters folded by the C library's
// current locale); deciding who the current user is compares names this way, finding a user compares exactly.
bool UserNamesEqualIgnoringCase(std::string_view first, std::string_view second);

// The progress store: config.xml parsed once, queried and edited in memory, written back whole on each save.
// Saving writes a temporary file beside config.xml and renames it over, so a failed save loses nothing.
class ConfigStore final : public IConfigStore
{
public:
    // The name of the file the program keeps in its working directory.
    static constexpr const char* FileName = "config.xml";
    // Hands out the database; may throw DatabaseLoadException.
    using DatabaseAccessor = std::function<IDatabase&()>;

    // Loads the file, whose absolute location is fixed now; asks the database only for its category count.
    // Throws ConfigException when the file is missing, not writable, not a config file, or the database
    // fails.
    ConfigStore(const std::filesystem::path& file, const DatabaseAccessor& database);
    // The same with a database that is already open.
    ConfigStore(const std::filesystem::path& file, IDatabase& database);
    // Writes nothing.
    ~ConfigStore() override;
    ConfigStore(const ConfigStore&) = delete;
    ConfigStore& operator=(const ConfigStore&) = delete;

    // The operations of IConfigStore, as described there.
    std::unique_ptr<UserProgress> OpenUser(std::string_view name) override;
    bool AddUser(std::string_view name) override;
    bool DeleteUser(std::string_view name) override;
    bool SaveProgress(UserProgress& progress) override;
    std::uint16_t GetUserCount() const override;
    std::string GetUserName(std::uint16_t index) const override;
    std::string GetCurrentUser() const override;

    // The absolute location every save goes to.
    const std::filesystem::path& GetLocation() const;
    // The clock that reviews are read and scheduled by; the system's unless a test sets another.
    void SetClock(Clock clock);

private:
    struct Document;

    void ReadUsers();
    // Changes the current user in memory and in the document; an empty name means none.
    void SetCurrentUser(std::string_view name);
    bool Save();

    std::unique_ptr<Document> m_document;
    std::vector<std::string> m_users;
    std::string m_currentUser;
    IDatabase* m_database = nullptr;
    Clock m_clock = SystemClock();
};

} // namespace HarunamiCommon
