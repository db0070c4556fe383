// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace HarunamiBuilder {

// A numbering table that cannot be read, or a build that would change a number; what() says which line
// or number.
class NumberingError : public std::runtime_error
{
public:
    explicit NumberingError(const std::string& message) : std::runtime_error(message) {}
};

// The character ids and category numbers the database gives out. Learners' progress in config.xml is
// stored by these numbers, so the table only grows: a number once given keeps its character or category
// for good, and a new one gets the next free number.
//
// Text form, one entry a line, appended at the end as numbers are given:
//   character<TAB>id<TAB>U+65E5<TAB>日
//   category<TAB>number<TAB>Grade 1
// Lines that are empty or start with '#' are comments.
class Numbering
{
public:
    Numbering() = default;

    // Reads the text of a table; name is how messages call it. Throws NumberingError naming the line.
    static Numbering Parse(std::string_view text, const std::string& name);
    // Reads a table file. Throws NumberingError, also when the file is missing: starting a fresh
    // numbering would renumber every learner's progress.
    static Numbering ReadFile(const std::filesystem::path& file);

    std::size_t CharacterCount() const { return m_codePoints.size(); }
    std::size_t CategoryCount() const { return m_categoryNames.size(); }
    char32_t CodePoint(std::uint16_t id) const { return m_codePoints.at(id); }
    const std::string& CategoryName(std::uint16_t number) const { return m_categoryNames.at(number); }

    std::optional<std::uint16_t> FindCharacter(char32_t codePoint) const;
    std::optional<std::uint16_t> FindCategory(std::string_view name) const;

    // The id of a character, or the next free one for a character the table does not have yet.
    // Throws NumberingError when the 16-bit ids run out.
    std::uint16_t CharacterId(char32_t codePoint);
    // The number of a category, or the next free one for a new category.
    std::uint16_t CategoryNumber(const std::string& name);

    // Entries given out since the table was read or made.
    std::size_t AddedCharacters() const { return m_codePoints.size() - m_readCharacters; }
    std::size_t AddedCategories() const { return m_categoryNames.size() - m_readCategories; }
    // The text the table was read from with the lines of those entries appended, in the order they were
    // given; the text read stays byte for byte as it was.
    std::string ExtendedText() const;

private:
    std::vector<char32_t> m_codePoints;
    std::map<char32_t, std::uint16_t> m_characterIds;
    std::vector<std::string> m_categoryNames;
    std::map<std::string, std::uint16_t, std::less<>> m_categoryNumbers;
    std::size_t m_readCharacters = 0;
    std::size_t m_readCategories = 0;
    std::string m_readText;
    std::string m_appended;
};

} // namespace HarunamiBuilder
