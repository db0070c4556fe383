// SPDX-License-Identifier: MIT
#pragma once

#include "common/Exceptions.h"
#include "common/UserProgress.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace HarunamiCommon {

// Whether two user names are the same ignoring letter case (UTF-8 texts, letters folded by the C library's
// current locale). No two users may be named alike this way; finding a user compares exactly.
bool UserNamesEqualIgnoringCase(std::string_view first, std::string_view second);

// A user name without the white space around it (spaces, tabs, line breaks, no-break and ideographic
// spaces); names are stored and compared so, and one of white space only is no name.
std::string_view TrimUserName(std::string_view name);

// What a save does when config.xml was changed on disk by someone else since the store read or last wrote it.
enum class ChangedOnDiskChoice
{
    KeepOtherVersionAndSave, // the other version is kept as config.xml.bak-<time>, then the save goes on
    DoNotSave,               // nothing is written; the changes wait in memory for the next save
};

// Asked before such a save with the file's location.
using ChangedOnDiskQuestion = std::function<ChangedOnDiskChoice(const std::filesystem::path& file)>;

// The users and their progress kept in config.xml. Names are 8-bit texts; an empty name stands for none.
// Operations that write the file throw ConfigSaveException, whose message is "Unable to save config", when
// writing fails.
class IConfigStore
{
public:
    virtual ~IConfigStore() = default;
    // The progress of the user with exactly this name, owned by the caller; null for an empty or unknown
    // name. Makes the user current (in memory; the file follows with the next save).
    virtual std::unique_ptr<UserProgress> OpenUser(std::string_view name) = 0;
    // Adds a user without progress, the name trimmed, and saves; false for an empty name or one that exists
    // already, also in other letter case.
    virtual bool AddUser(std::string_view name) = 0;
    // Removes the user with exactly this name and saves; false when there is none.
    virtual bool DeleteUser(std::string_view name) = 0;
    // Writes the user's progress for every database category, completing it with empty entries, and saves;
    // false when nothing was written because the learner chose not to overwrite a changed file.
    virtual bool SaveProgress(UserProgress& progress) = 0;
    // Number of users, in file order.
    virtual std::uint16_t GetUserCount() const = 0;
    // The name at an index; throws std::out_of_range at or past the count.
    virtual std::string GetUserName(std::uint16_t index) const = 0;
    // The current user's name, empty when there is none.
    virtual std::string GetCurrentUser() const = 0;

    // Whether the user of this name is the current user. With users whose names differ only in letter case,
    // only one of them is.
    virtual bool IsCurrentUser(std::string_view name) const
    {
        return !name.empty() && UserNamesEqualIgnoringCase(name, GetCurrentUser());
    }
    // Whether config.xml on disk is another version than the one the store read or last wrote.
    virtual bool ChangedOnDisk() const { return false; }
    // Keeps the version on disk as config.xml.bak-<time> and lets the next save overwrite it without asking.
    // Returns the copy's location, empty when there was no file to keep. Throws ConfigSaveException when
    // the copy cannot be written.
    virtual std::filesystem::path KeepOtherVersion() { return {}; }
    // What a save asks when the file changed on disk; without a question the other version is kept and the
    // save goes on.
    virtual void SetChangedOnDiskQuestion(ChangedOnDiskQuestion) {}
    // Writes the user's progress as SaveProgress does, but into another file, for a save that cannot go to
    // config.xml; config.xml and what the store knows of it stay as they are. Throws ConfigSaveException.
    virtual void SaveCopyTo(UserProgress&, const std::filesystem::path& file)
    {
        throw ConfigSaveException("Unable to save config", file,
                                  std::make_error_code(std::errc::not_supported));
    }
    // Whether a save could replace config.xml now; else the system's reason, for telling the learner at
    // start that progress will not be kept.
    virtual std::error_code CheckCanSave() const { return {}; }
    // The file every save goes to; empty when the store keeps no file.
    virtual const std::filesystem::path& GetLocation() const
    {
        static const std::filesystem::path none;
        return none;
    }
};

} // namespace HarunamiCommon
