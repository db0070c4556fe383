// SPDX-License-Identifier: MIT
#pragma once

#include "common/UserProgress.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace HarunamiCommon {

// The users and their progress kept in config.xml. Names are 8-bit texts; an empty name stands for none.
// Operations that write the file throw ConfigException "Unable to save config" when writing fails.
class IConfigStore
{
public:
    virtual ~IConfigStore() = default;
    // The progress of the user with exactly this name, owned by the caller; null for an empty or unknown
    // name. Makes the user current (in memory; the file follows with the next save).
    virtual std::unique_ptr<UserProgress> OpenUser(std::string_view name) = 0;
    // Adds a user without progress and saves; false for an empty name or one that exists already.
    virtual bool AddUser(std::string_view name) = 0;
    // Removes the user with exactly this name and saves; false when there is none.
    virtual bool DeleteUser(std::string_view name) = 0;
    // Writes the user's progress for every database category, completing it with empty entries, and saves.
    virtual bool SaveProgress(UserProgress& progress) = 0;
    // Number of users, in file order.
    virtual std::uint16_t GetUserCount() const = 0;
    // The name at an index; throws std::out_of_range at or past the count.
    virtual std::string GetUserName(std::uint16_t index) const = 0;
    // The current user's name, empty when there is none.
    virtual std::string GetCurrentUser() const = 0;
};

} // namespace HarunamiCommon
