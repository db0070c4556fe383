// SPDX-License-Identifier: MIT
#pragma once

#include "common/Clock.h"
#include "common/FileVersion.h"
#include "common/IConfigStore.h"
#include "common/IDatabase.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace HarunamiCommon {

class IProgressExtension;

// The progress store: config.xml parsed once, queried and edited in memory, written back whole on each save.
// Saving writes a temporary file beside config.xml and renames it over, so a failed save loses nothing.
// What the store does not use (other elements and attributes, progress of categories the database does not
// have, ids that do not fit) is written back as it was read.
class ConfigStore final : public IConfigStore
{
public:
    // The name of the file the program keeps in its working directory.
    static constexpr const char* FileName = "config.xml";
    // Hands out the database; may throw DatabaseLoadException.
    using DatabaseAccessor = std::function<IDatabase&()>;

    // Loads the file, whose absolute location is fixed now; asks the database only for its category count.
    // Removes the temporary files that killed saves left beside it. Throws ConfigException when the file is
    // missing, not writable, not a config file, or the database fails.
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
    bool IsCurrentUser(std::string_view name) const override;
    bool ChangedOnDisk() const override;
    std::filesystem::path KeepOtherVersion() override;
    void SetChangedOnDiskQuestion(ChangedOnDiskQuestion question) override;
    void SaveCopyTo(UserProgress& progress, const std::filesystem::path& file) override;
    std::error_code CheckCanSave() const override;

    // Adds a unit that keeps content of its own with each user's progress; OpenUser and SaveProgress call
    // it as they read and write the Progress elements.
    void AddProgressExtension(std::unique_ptr<IProgressExtension> extension);

    // The absolute location every save goes to.
    const std::filesystem::path& GetLocation() const override;
    // The clock that reviews are read and scheduled by; the system's unless a test sets another.
    void SetClock(Clock clock);

private:
    struct Document;

    void ReadUsers();
    // Changes the current user in memory and in the document; an empty name means none.
    void SetCurrentUser(std::string_view name);
    // Writes the user's progress into the document, completed for every database category.
    void UpdateUser(UserProgress& progress);
    bool Save();
    // Writes the whole document to a file and returns the stamp of what it wrote.
    FileStamp WriteDocument(const std::filesystem::path& target);

    std::unique_ptr<Document> m_document;
    std::vector<std::string> m_users;
    std::string m_currentUser;
    IDatabase* m_database = nullptr;
    Clock m_clock = SystemClock();
    // The units with content of their own in a user's element, the reviews first; after the clock, which
    // the reviews read.
    std::vector<std::unique_ptr<IProgressExtension>> m_extensions;
    ChangedOnDiskQuestion m_changedOnDiskQuestion;
};

} // namespace HarunamiCommon
