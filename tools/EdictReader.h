// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Example words come from EDICT (the Electronic Dictionary Research and Development Group,
// https://www.edrdg.org/wiki/index.php/JMdict-EDICT_Dictionary_Project), used under the EDRDG licence,
// CC BY-SA 4.0.

namespace HarunamiBuilder {

// A dictionary that cannot be read at all; what() names the file and the fault.
class EdictError : public std::runtime_error
{
public:
    explicit EdictError(const std::string& message) : std::runtime_error(message) {}
};

// One common word: its written form, its kana reading and its first English gloss, without the tags.
struct EdictWord
{
    std::string word;
    std::string reading;
    std::string gloss;
};

// The common words (those EDICT marks "(P)") in file order, each written form once, and how many lines
// could not be read.
struct EdictData
{
    std::vector<EdictWord> commonWords;
    std::size_t skippedLines = 0;
};

// The first gloss of an entry's text without its leading tags: "(n,vs) (1) study/learning" gives "study".
std::string FirstGloss(std::string_view glosses);

// Reads EDICT lines ("語 [ご] /(n) word/(P)/", or without the reading for a kana word) in UTF-8.
EdictData ParseEdict(std::string_view text);

// Reads an EDICT file in its own encoding, EUC-JP. Throws EdictError naming the file.
EdictData ReadEdictFile(const std::filesystem::path& file);

} // namespace HarunamiBuilder
