// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

namespace HarunamiFuzz {

// Runs a whole database file image through the reader the way the program does: opens it, loads every
// character, element and category from the file, preloads, and loads everything again from the cache.
// DatabaseLoadException is the reader's way to refuse damaged data; any other exception, a preload that
// reports its progress out of order, or records that differ between file and cache escape as failures.
void RunDatabaseImage(std::span<const std::uint8_t> image);

} // namespace HarunamiFuzz
