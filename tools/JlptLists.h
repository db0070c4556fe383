// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The JLPT N5 to N1 kanji lists come from the npm package kanji (Ezzat Chamudi, MPL-2.0), compiled from
// Jonathan Waller's JLPT kanji lists (tanos.co.uk) and Peter van der Woude's JLPT Study (jlptstudy.net).

namespace HarunamiBuilder {

// A list that cannot be read; what() names the file and the fault.
class JlptListError : public std::runtime_error
{
public:
    explicit JlptListError(const std::string& message) : std::runtime_error(message) {}
};

// The level of each listed kanji (5 for N5, the easiest, to 1 for N1), and one message for each entry
// that was skipped.
struct JlptLevels
{
    std::map<char32_t, int> levels;
    std::vector<std::string> skipped;
};

// The file name of a level's list in the package's data folder: "jlpt.n5.json" for N5.
std::string JlptListFileName(int level);

// The characters of one list: a JSON array of one-character strings. Throws JlptListError.
std::vector<char32_t> ParseJlptList(std::string_view jsonText);

// Reads the five lists of a folder. A kanji listed twice keeps its easier level and gets a message.
// Throws JlptListError naming the file.
JlptLevels ReadJlptLists(const std::filesystem::path& folder);

} // namespace HarunamiBuilder
