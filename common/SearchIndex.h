// SPDX-License-Identifier: MIT
#pragma once

#include "common/CharacterDetails.h"
#include "common/IDatabase.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace HarunamiCommon {

class DetailsReader;

// A category a search result stands in.
struct SearchCategory
{
    std::uint16_t id = 0;
    std::string name;

    bool operator==(const SearchCategory&) const = default;
};

// A character as the index knows it: the database's texts, the glyph and example words from the details
// file, the numbers of the categories holding it.
struct SearchEntry
{
    std::uint16_t id = 0;
    std::string glyph;
    std::string onReading;
    std::string kunReading;
    std::string meaning;
    std::vector<std::uint16_t> categoryIds;
    std::vector<ExampleWord> words;
};

// What matched a query.
enum class SearchMatch
{
    Character,   // the query holds the character itself
    Reading,     // one of its readings
    WordReading, // the reading of one of its example words
    Meaning,     // the words of its meaning
    WordGloss,   // the words of an example word's gloss
};

struct SearchResult
{
    std::uint16_t id = 0;
    std::string glyph;
    std::string onReading;
    std::string kunReading;
    std::string meaning;
    std::vector<SearchCategory> categories;
    SearchMatch match = SearchMatch::Character;
    std::string matchedWord; // the example word that matched, for WordReading and WordGloss
};

// Finds characters by the character itself, by kana reading or by English meaning word, all in memory.
class SearchIndex
{
public:
    SearchIndex(std::vector<SearchEntry> characters, std::vector<SearchCategory> categories);

    // The index of every character the database holds, with the glyphs and example words of the details
    // file (none without one: characters are then found by reading and meaning only). Throws
    // DatabaseLoadException, or DetailsUnavailableException when the details file fails.
    static SearchIndex Build(IDatabase& database, DetailsReader* details);

    // The characters a query finds, best first, at most limit of them:
    // - a query in kana (hiragana or katakana alike; '.', '-' and spaces ignored) finds readings: the whole
    //   reading or the part before the okurigana, then example words read so, then readings that start
    //   with it; a single kana also finds that kana first;
    // - a query in ASCII finds meanings: the whole meaning item, then every word of the query among the
    //   meaning's words, then among an example word's gloss, then the last word as the start of one;
    // - any other query finds each character it holds, in its order.
    // Within one kind of match, characters come in id order, which is teaching order.
    std::vector<SearchResult> Find(std::string_view query, std::size_t limit = 200) const;

    std::size_t CharacterCount() const { return m_entries.size(); }

private:
    struct Indexed
    {
        SearchEntry entry;
        char32_t codePoint = 0;
        std::string kanaGlyph; // the glyph in hiragana, for a kana
        std::vector<std::string> readingKeys;
        std::vector<std::string> wordReadingKeys;
        std::vector<std::string> meaningItems;
        std::vector<std::string> meaningWords;
        std::vector<std::vector<std::string>> glossWords; // one list per example word
    };

    SearchResult Result(const Indexed& indexed, SearchMatch match, std::string matchedWord = {}) const;
    std::vector<SearchResult> FindCharacters(std::string_view query, std::size_t limit) const;
    std::vector<SearchResult> FindReading(const std::string& kana, std::size_t limit) const;
    std::vector<SearchResult> FindMeaning(std::string_view query, std::size_t limit) const;

    std::vector<Indexed> m_entries;
    std::vector<SearchCategory> m_categories;
};

} // namespace HarunamiCommon
