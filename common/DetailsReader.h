// SPDX-License-Identifier: MIT
#pragma once

#include "common/CharacterDetails.h"
#include "common/Sqlite.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace HarunamiCommon {

// The details file is missing, is not a details file or is damaged. The program goes on with what
// `database` has and says that details are unavailable; what() says why, for a log or a tooltip.
class DetailsUnavailableException : public std::runtime_error
{
public:
    explicit DetailsUnavailableException(const std::string& reason)
        : std::runtime_error("Details unavailable: " + reason)
    {}
};

// Reads the details file, opened for reading only. One thread only.
class DetailsReader
{
public:
    // Opens the file and checks that it is a details file. Throws DetailsUnavailableException.
    explicit DetailsReader(const std::string& fileName);

    // The details of a character; none when the file has none for that id. Throws
    // DetailsUnavailableException when the file turns out damaged.
    std::optional<CharacterDetails> Load(std::uint16_t id);

    // The code point of every character the file describes, by id in ascending order.
    // Throws DetailsUnavailableException.
    std::vector<std::pair<std::uint16_t, char32_t>> CodePoints();

private:
    SqliteConnection m_connection;
    SqliteStatement m_character;
    SqliteStatement m_words;
};

} // namespace HarunamiCommon
