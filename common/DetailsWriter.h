// SPDX-License-Identifier: MIT
#pragma once

#include "common/CharacterDetails.h"
#include "common/Sqlite.h"

#include <cstdint>
#include <vector>

namespace HarunamiCommon {

// Builds the image of a details file in memory, for the builder and for tests.
class DetailsWriter
{
public:
    DetailsWriter();

    // Adds a character by its id; a second entry for an id throws SqliteError.
    void Add(const CharacterDetails& details);
    // The file's bytes.
    std::vector<std::uint8_t> Build();

private:
    SqliteConnection m_connection;
    SqliteStatement m_addCharacter;
    SqliteStatement m_addWord;
};

} // namespace HarunamiCommon
