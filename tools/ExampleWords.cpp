// SPDX-License-Identifier: MIT
#include "tools/ExampleWords.h"

#include "common/TextEncoding.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace HarunamiBuilder {

using HarunamiCommon::ExampleWord;
using HarunamiCommon::MaxExampleWords;

namespace {

// Past KANJIDIC2's 2,500 ranks: a kanji without one.
constexpr int Unranked = 10000;

bool IsKana(char32_t c)
{
    return (c >= 0x3041 && c <= 0x30FF) || c == U'ー';
}

bool IsKanji(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF) || c == U'々';
}

// DecodeUtf8At moves the position past the character it reads; the loop has no step of its own.
std::vector<char32_t> CodePoints(std::string_view text)
{
    std::vector<char32_t> codePoints;
    std::size_t position = 0;
    while (position < text.size()) {
        codePoints.push_back(HarunamiCommon::DecodeUtf8At(text, position));
    }
    return codePoints;
}

// One word that could serve as an example for a character, with what is needed to rank it.
struct Candidate
{
    std::size_t containedIn; // other common words that contain the word
    int rarity;
    std::size_t length;
    std::size_t order;

    // The smallest key is the best: found in many other words, then with familiar companions, then
    // short, then early in the list. The count is made signed before it is negated, since an
    // unsigned one would wrap. The order differs for each word, so there are no ties.
    auto Key() const { return std::make_tuple(-static_cast<long long>(containedIn), rarity, length, order); }
};

} // namespace

// Works in three passes: pick the usable words, count how many longer words contain each one, then
// rank the candidates of each wanted character. A character with no usable word has no entry in
// the result.
std::map<char32_t, std::vector<ExampleWord>>
ChooseExampleWords(const std::vector<EdictWord>& words, const std::map<char32_t, KanjidicEntry>& dictionary,
                   const std::set<char32_t>& characters)
{
    // Words of kanji and kana only: no Latin letters, digits or symbols (１日 beside 一日).
    std::vector<std::size_t> usable;
    // Has a slot for each word, usable or not, so both lists share one index.
    std::vector<std::vector<char32_t>> spelled(words.size());
    std::unordered_map<std::string, std::size_t> containedIn;
    for (std::size_t i = 0; i < words.size(); ++i) {
        spelled[i] = CodePoints(words[i].word);
        if (spelled[i].size() >= 2 && std::all_of(spelled[i].begin(), spelled[i].end(),
                                                  [](char32_t c) { return IsKana(c) || IsKanji(c); })) {
            usable.push_back(i);
            containedIn.emplace(words[i].word, 0);
        }
    }
    // Each common word counts once for every shorter common word inside it.
    for (const std::size_t i : usable) {
        // Tries every run of two or more characters. For 日本人 the starts are 0, 3, 6 and 9, giving
        // 日本 and 本人, and each gains one if it is a usable word itself. The full word is ruled out
        // by its size.
        const std::string& word = words[i].word;
        std::vector<std::string> inside;
        std::vector<std::size_t> starts;
        for (std::size_t at = 0; at < word.size();) {
            starts.push_back(at);
            HarunamiCommon::DecodeUtf8At(word, at);
        }
        // The end of the word closes the last run; without it no part could include the final
        // character.
        starts.push_back(word.size());
        for (std::size_t from = 0; from + 1 < starts.size(); ++from) {
            for (std::size_t to = from + 2; to < starts.size(); ++to) {
                // A part found twice in the same word is kept once, so a single long word cannot
                // raise a count by more than one.
                std::string part = word.substr(starts[from], starts[to] - starts[from]);
                if (part.size() < word.size() && containedIn.contains(part) &&
                    std::find(inside.begin(), inside.end(), part) == inside.end()) {
                    inside.push_back(std::move(part));
                }
            }
        }
        for (const std::string& part : inside) {
            ++containedIn[part];
        }
    }

    // Kana count as 0 and so never make a word rarer. A kanji that is not in the dictionary, or
    // has no frequency there, ranks behind those that have one.
    const auto rank = [&](char32_t c) {
        if (IsKana(c)) {
            return 0;
        }
        const auto entry = dictionary.find(c);
        return entry != dictionary.end() && entry->second.frequency ? *entry->second.frequency : Unranked;
    };
    std::map<char32_t, std::vector<Candidate>> candidates;
    for (const std::size_t order : usable) {
        const std::vector<char32_t>& word = spelled[order];
        for (std::size_t i = 0; i < word.size(); ++i) {
            const char32_t c = word[i];
            // A character written twice in a word (日日) makes one candidate.
            if (!characters.contains(c) || std::find(word.begin(), word.begin() + i, c) != word.begin() + i) {
                continue;
            }
            // The least common companion decides: others ranked 40 and 900 give 900. The character
            // itself is left out, as its rank would be the same for all its candidates.
            int rarity = 0;
            for (const char32_t other : word) {
                if (other != c) {
                    rarity = std::max(rarity, rank(other));
                }
            }
            candidates[c].push_back({containedIn.at(words[order].word), rarity, word.size(), order});
        }
    }
    std::map<char32_t, std::vector<ExampleWord>> chosen;
    for (auto& [c, list] : candidates) {
        // Only the places that will be used are sorted, and a list shorter than the limit is taken
        // whole.
        const auto count = std::min(list.size(), MaxExampleWords);
        std::partial_sort(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count), list.end(),
                          [](const Candidate& a, const Candidate& b) { return a.Key() < b.Key(); });
        std::vector<ExampleWord>& examples = chosen[c];
        for (std::size_t i = 0; i < count; ++i) {
            const EdictWord& word = words[list[i].order];
            examples.push_back({word.word, word.reading, word.gloss});
        }
    }
    return chosen;
}

} // namespace HarunamiBuilder
