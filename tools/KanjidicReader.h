// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Readings, meanings, grades and frequencies come from KANJIDIC2 (the Electronic Dictionary Research and
// Development Group, https://www.edrdg.org/wiki/index.php/KANJIDIC_Project), licensed under CC BY-SA 4.0.

namespace HarunamiBuilder {

// A dictionary that cannot be read at all; what() names the file and the fault.
class KanjidicError : public std::runtime_error
{
public:
    explicit KanjidicError(const std::string& message) : std::runtime_error(message) {}
};

// What the builder takes from one KANJIDIC2 character entry.
struct KanjidicEntry
{
    char32_t codePoint = 0;
    std::optional<int> grade;             // 1 to 6 school grades, 8 secondary school, 9 and 10 jinmeiyō
    std::optional<int> frequency;         // rank among the 2,500 most used kanji, 1 the most used
    std::optional<int> jlpt;              // old four-level JLPT, 4 the easiest
    int strokeCount = 0;                  // the accepted count; KANJIDIC2 lists common miscounts after it
    std::optional<int> radical;           // classical (Kangxi) radical, 1 to 214
    std::vector<char32_t> variants;       // other forms of the character that the dictionary holds too
    std::vector<std::string> onReadings;  // katakana
    std::vector<std::string> kunReadings; // hiragana, with KANJIDIC2's '.' and '-' marks
    std::vector<std::string> meanings;    // English only
};

// The entries of a dictionary by code point, and one message for each entry that was skipped.
struct KanjidicData
{
    std::map<char32_t, KanjidicEntry> entries;
    std::vector<std::string> skipped;
};

// Reads KANJIDIC2 XML text. Throws KanjidicError when the text is not a KANJIDIC2 document.
KanjidicData ParseKanjidic(std::string_view xmlText);

// Reads a KANJIDIC2 file, gzip-compressed or plain. Throws KanjidicError naming the file.
KanjidicData ReadKanjidicFile(const std::filesystem::path& file);

} // namespace HarunamiBuilder
