// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

namespace HarunamiFuzz {

// Number of categories of the database the store is given.
inline constexpr std::uint16_t kConfigCategoryCount = 14;

// Runs a config.xml image through the progress store in a scratch folder: loads it, opens every user,
// changes their progress, saves some of them, adds and deletes a user, and loads the result again.
// ConfigException is the store's way to refuse a damaged file when loading. Anything else escapes as a
// failure: a save that fails, a saved file that does not load, or one that gives back other users, another
// current user or other progress than was saved.
void RunConfigImage(std::span<const std::uint8_t> image);

} // namespace HarunamiFuzz
