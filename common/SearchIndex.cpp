// SPDX-License-Identifier: MIT
#include "common/SearchIndex.h"

#include "common/DetailsReader.h"
#include "common/ReadingFormat.h"
#include "common/TextEncoding.h"

#include <algorithm>
#include <map>
#include <optional>

namespace HarunamiCommon {

namespace {

// Katakana sit 0x60 above their hiragana, from small a to small ke.
constexpr char32_t KatakanaOffset = 0x60;

// KanaKey asks this after it has shifted katakana down. The long vowel mark lies outside the
// shifted range and is listed here because words in either script keep it as it is.
bool IsHiragana(char32_t c)
{
    return (c >= 0x3041 && c <= 0x3096) || c == U'ゝ' || c == U'ゞ' || c == U'ー';
}

// A kana text in hiragana without reading marks and spaces, or none when it holds anything but kana.
std::optional<std::string> KanaKey(std::string_view text)
{
    // A text made up only of skipped characters, such as "-", ends with an empty key and not with
    // none, so callers that need a real key also test for empty.
    std::string key;
    std::size_t position = 0;
    while (position < text.size()) {
        char32_t c = DecodeUtf8At(text, position);
        if (c == '.' || c == '-' || c == ' ' || c == U'　') {
            continue;
        }
        // For example カ, 0x30AB, becomes か, 0x304B. The two iteration marks lie the same distance
        // above their hiragana forms, so one offset serves them all.
        if ((c >= 0x30A1 && c <= 0x30F6) || c == U'ヽ' || c == U'ヾ') {
            c -= KatakanaOffset;
        }
        if (!IsHiragana(c)) {
            return std::nullopt;
        }
        key += EncodeUtf8(c);
    }
    return key;
}

// The keys of a stored reading text: each reading whole and, where it has okurigana, without them.
std::vector<std::string> ReadingKeys(std::string_view stored)
{
    std::vector<std::string> keys;
    std::string stem;
    std::string okurigana;
    // Turns the reading gathered so far into keys and clears both parts for the next one. A stem た
    // with okurigana べる gives "た" and "たべる"; without okurigana both texts are equal, and the
    // search through keys drops the second.
    const auto finish = [&] {
        for (const std::string& text : {stem, stem + okurigana}) {
            std::optional<std::string> key = KanaKey(text);
            if (key && !key->empty() && std::find(keys.begin(), keys.end(), *key) == keys.end()) {
                keys.push_back(std::move(*key));
            }
        }
        stem.clear();
        okurigana.clear();
    };
    for (const ReadingPart& part : FormatReading(stored)) {
        switch (part.kind) {
        case ReadingPartKind::Reading:
            stem = part.text;
            break;
        case ReadingPartKind::Okurigana:
            okurigana = part.text;
            break;
        case ReadingPartKind::Separator:
            finish();
            break;
        case ReadingPartKind::Mark:
            break;
        }
    }
    // No separator follows the last reading, so it is finished here. On an empty text this adds
    // nothing, because empty keys are refused.
    finish();
    return keys;
}

// Changes ASCII letters only, whatever the locale, so the bytes of a multi-byte letter pass
// through unharmed.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Words of an English text in lower case: runs of letters and digits; other bytes end a word, while
// bytes past ASCII (as in "Sūtra") belong to it.
std::vector<std::string> EnglishWords(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        // char may be signed, and bytes past ASCII would then be negative and fail the comparison
        // with 0x80.
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || byte >= 0x80) {
            word += LowerAscii(c);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A string that was moved from has no specified content, so it is emptied before the
            // next word is built in it.
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

// Puts exactly one space between words, so texts that differ only in spacing, punctuation or ASCII
// case come out equal. The word order is kept, which is what sets this apart from the sorted word
// lists.
std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// Creates the order that Contains, ContainsAll and the prefix search in FindMeaning depend on.
// Their binary searches would miss words in a list that has not been through here.
std::vector<std::string> SortedUnique(std::vector<std::string> words)
{
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

bool Contains(const std::vector<std::string>& sorted, const std::string& word)
{
    return std::binary_search(sorted.begin(), sorted.end(), word);
}

// Looks at the first count words only, which must not be more than there are. With a count of 0 it
// is true, which FindMeaning uses for a query of a single unfinished word.
bool ContainsAll(const std::vector<std::string>& sorted, const std::vector<std::string>& words,
                 std::size_t count)
{
    return std::all_of(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(count),
                       [&](const std::string& word) { return Contains(sorted, word); });
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Results of several ranks in rank order, each character once, at most limit.
class Ranked
{
public:
    // Makes one empty list per rank, so a rank given to Add must be below ranks.
    Ranked(std::size_t ranks, std::size_t limit) : m_ranks(ranks), m_limit(limit) {}

    // The first call for an entry decides its rank, and later ones are ignored even if their rank
    // is better. Callers must therefore try the best rank first.
    void Add(std::size_t rank, std::size_t entry, SearchResult result)
    {
        if (m_taken.emplace(entry, rank).second) {
            m_ranks[rank].push_back(std::move(result));
        }
    }

    // The limit is applied here and not in Add, because an entry found late may still belong to
    // the first rank and must push out weaker ones found before it. Results are moved out, so this
    // is to be called once.
    std::vector<SearchResult> Take()
    {
        std::vector<SearchResult> results;
        for (std::vector<SearchResult>& rank : m_ranks) {
            for (SearchResult& result : rank) {
                if (results.size() == m_limit) {
                    return results;
                }
                results.push_back(std::move(result));
            }
        }
        return results;
    }

private:
    std::vector<std::vector<SearchResult>> m_ranks;
    std::size_t m_limit;
    std::map<std::size_t, std::size_t> m_taken;
};

} // namespace

// Prepares everything the searches compare with, so that a query is only normalized once and then
// matched against finished keys. Readings and kana glyphs go through KanaKey, meanings and glosses
// through EnglishWords, the same functions Find applies to the query; a change to either thus
// affects both sides alike.
SearchIndex::SearchIndex(std::vector<SearchEntry> characters, std::vector<SearchCategory> categories)
    : m_categories(std::move(categories))
{
    // The searches walk the entries in this order, so results of equal rank come out by id.
    std::sort(characters.begin(), characters.end(),
              [](const SearchEntry& a, const SearchEntry& b) { return a.id < b.id; });
    // Result finds a category by binary search on its id and needs this order.
    std::sort(m_categories.begin(), m_categories.end(),
              [](const SearchCategory& a, const SearchCategory& b) { return a.id < b.id; });
    for (SearchEntry& entry : characters) {
        Indexed indexed;
        if (const std::optional<char32_t> codePoint = DecodeSingleCodePoint(entry.glyph)) {
            indexed.codePoint = *codePoint;
            // Empty for a glyph that is not kana, such as a kanji. That can't match by accident,
            // because Find passes on a kana key only when it is not empty.
            indexed.kanaGlyph = KanaKey(entry.glyph).value_or(std::string());
        }
        indexed.readingKeys = ReadingKeys(entry.onReading);
        for (std::string& key : ReadingKeys(entry.kunReading)) {
            if (std::find(indexed.readingKeys.begin(), indexed.readingKeys.end(), key) ==
                indexed.readingKeys.end()) {
                indexed.readingKeys.push_back(std::move(key));
            }
        }
        std::string_view meaning = entry.meaning;
        // Splits at commas: "eat, food" gives the items "eat" and "food". Without a comma, substr
        // takes all that is left and the loop ends. An empty meaning gives one empty item, which
        // no query equals, since FindMeaning stops when it has no words.
        for (;;) {
            const std::size_t comma = meaning.find(',');
            indexed.meaningItems.push_back(Joined(EnglishWords(meaning.substr(0, comma))));
            if (comma == std::string_view::npos) {
                break;
            }
            meaning.remove_prefix(comma + 1);
        }
        indexed.meaningWords = SortedUnique(EnglishWords(entry.meaning));
        for (const ExampleWord& word : entry.words) {
            // A reading that is not pure kana still adds an empty key, so that position k here and
            // in glossWords always belongs to entry.words[k]. The searches use that position to
            // name the word that matched.
            indexed.wordReadingKeys.push_back(KanaKey(word.reading).value_or(std::string()));
            indexed.glossWords.push_back(SortedUnique(EnglishWords(word.gloss)));
        }
        // The entry is moved last because every step above reads from it, and meaning is a view of
        // its text.
        indexed.entry = std::move(entry);
        m_entries.push_back(std::move(indexed));
    }
}

SearchIndex SearchIndex::Build(IDatabase& database, DetailsReader* details)
{
    // Stays empty without a details reader; entries then have neither glyph nor example words and
    // can be found by reading and meaning only.
    std::map<std::uint16_t, char32_t> codePoints;
    if (details != nullptr) {
        for (const auto& [id, codePoint] : details->CodePoints()) {
            codePoints.emplace(id, codePoint);
        }
    }
    std::vector<SearchCategory> categories;
    std::map<std::uint16_t, std::vector<std::uint16_t>> holding;
    // Counts in 32 bits, since a 16-bit counter would wrap around to 0 before it reached a count
    // of 65536.
    for (std::uint32_t c = 0; c < database.CategoryCount(); ++c) {
        const std::unique_ptr<Category> category = database.LoadCategory(static_cast<std::uint16_t>(c));
        categories.push_back({static_cast<std::uint16_t>(c), category->GetName().value_or(std::string())});
        for (std::uint16_t k = 0; k < category->GetCharacterCount(); ++k) {
            std::vector<std::uint16_t>& ids = holding[category->GetCharacterId(k)];
            // Categories come in rising order, so a character listed twice in one category can
            // only repeat the last id, and looking at the back is enough to keep each id once.
            if (ids.empty() || ids.back() != c) {
                ids.push_back(static_cast<std::uint16_t>(c));
            }
        }
    }
    std::vector<SearchEntry> entries;
    for (std::uint32_t i = 0; i < database.CharacterCount(); ++i) {
        const auto id = static_cast<std::uint16_t>(i);
        if (!database.CharacterExists(id)) {
            continue;
        }
        const std::unique_ptr<Character> character = database.LoadCharacter(id);
        SearchEntry entry;
        entry.id = id;
        // A hit here also means that details is not null, as the map is filled only from it, so
        // the Load below needs no test of its own.
        if (const auto codePoint = codePoints.find(id); codePoint != codePoints.end()) {
            entry.glyph = EncodeUtf8(codePoint->second);
            if (std::optional<CharacterDetails> found = details->Load(id)) {
                entry.words = std::move(found->words);
            }
        }
        entry.onReading = character->GetOnReading().value_or(std::string());
        entry.kunReading = character->GetKunReading().value_or(std::string());
        entry.meaning = character->GetMeaning().value_or(std::string());
        if (const auto found = holding.find(id); found != holding.end()) {
            entry.categoryIds = found->second;
        }
        entries.push_back(std::move(entry));
    }
    return SearchIndex(std::move(entries), std::move(categories));
}

// Copies the texts out of the index, which stays unchanged and can be searched again.
SearchResult SearchIndex::Result(const Indexed& indexed, SearchMatch match, std::string matchedWord) const
{
    SearchResult result;
    result.id = indexed.entry.id;
    result.glyph = indexed.entry.glyph;
    result.onReading = indexed.entry.onReading;
    result.kunReading = indexed.entry.kunReading;
    result.meaning = indexed.entry.meaning;
    for (const std::uint16_t id : indexed.entry.categoryIds) {
        const auto found =
            std::lower_bound(m_categories.begin(), m_categories.end(), id,
                             [](const SearchCategory& c, std::uint16_t wanted) { return c.id < wanted; });
        // lower_bound gives the first category whose id is not smaller, which may be a different
        // one; an id without a category is left out of the result.
        if (found != m_categories.end() && found->id == id) {
            result.categories.push_back(*found);
        }
    }
    result.match = match;
    result.matchedWord = std::move(matchedWord);
    return result;
}

std::vector<SearchResult> SearchIndex::Find(std::string_view query, std::size_t limit) const
{
    while (!query.empty() && (query.front() == ' ' || query.front() == '\t')) {
        query.remove_prefix(1);
    }
    while (!query.empty() && (query.back() == ' ' || query.back() == '\t')) {
        query.remove_suffix(1);
    }
    if (query.empty() || limit == 0) {
        return {};
    }
    // Tried first, so any query of kana alone is searched as a reading. A query like "-" gives an
    // empty key, as KanaKey skips it, and goes on to the tests below.
    if (const std::optional<std::string> kana = KanaKey(query); kana && !kana->empty()) {
        return FindReading(*kana, limit);
    }
    if (IsAscii(query)) {
        return FindMeaning(query, limit);
    }
    // What is left holds something other than kana and ASCII alone, such as 食べる, which is looked
    // up character by character.
    return FindCharacters(query, limit);
}

std::vector<SearchResult> SearchIndex::FindCharacters(std::string_view query, std::size_t limit) const
{
    // With a single rank, results follow the order of the characters in the query, and Ranked
    // drops a character that occurs there twice.
    Ranked ranked(1, limit);
    std::size_t position = 0;
    while (position < query.size()) {
        const char32_t c = DecodeUtf8At(query, position);
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].codePoint == c && c != 0) {
                ranked.Add(0, i, Result(m_entries[i], SearchMatch::Character));
            }
        }
    }
    return ranked.Take();
}

std::vector<SearchResult> SearchIndex::FindReading(const std::string& kana, std::size_t limit) const
{
    // The ranks are the kana itself, a whole reading, the reading of an example word, and the
    // start of a reading. They are tried in that order, and each match ends the work on its entry,
    // so it gets its best rank.
    Ranked ranked(4, limit);
    const std::optional<char32_t> single = DecodeSingleCodePoint(kana);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Indexed& indexed = m_entries[i];
        // The kana itself, in either script.
        if (single && indexed.kanaGlyph == kana) {
            ranked.Add(0, i, Result(indexed, SearchMatch::Character));
            continue;
        }
        if (std::find(indexed.readingKeys.begin(), indexed.readingKeys.end(), kana) !=
            indexed.readingKeys.end()) {
            ranked.Add(1, i, Result(indexed, SearchMatch::Reading));
            continue;
        }
        const auto word = std::find(indexed.wordReadingKeys.begin(), indexed.wordReadingKeys.end(), kana);
        if (word != indexed.wordReadingKeys.end()) {
            // The keys run parallel to entry.words, so the position of the key is also that of the
            // word to show.
            const std::size_t k = static_cast<std::size_t>(word - indexed.wordReadingKeys.begin());
            ranked.Add(2, i, Result(indexed, SearchMatch::WordReading, indexed.entry.words[k].word));
            continue;
        }
        // Lets a reading be found while it is still being typed: "たべ" finds an entry with the key
        // "たべる".
        if (std::any_of(indexed.readingKeys.begin(), indexed.readingKeys.end(),
                        [&](const std::string& key) { return key.starts_with(kana); })) {
            ranked.Add(3, i, Result(indexed, SearchMatch::Reading));
        }
    }
    return ranked.Take();
}

std::vector<SearchResult> SearchIndex::FindMeaning(std::string_view query, std::size_t limit) const
{
    const std::vector<std::string> words = EnglishWords(query);
    // A query such as "?" has no words. Stopping here also makes words.back() and words.size() - 1
    // below valid.
    if (words.empty()) {
        return {};
    }
    // Compared with one whole item of the meaning, in word order: "to eat" ranks first for an
    // entry with just that item, while the next rank takes the words in any order and from
    // different items.
    const std::string whole = Joined(words);
    Ranked ranked(4, limit);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Indexed& indexed = m_entries[i];
        if (std::find(indexed.meaningItems.begin(), indexed.meaningItems.end(), whole) !=
            indexed.meaningItems.end()) {
            ranked.Add(0, i, Result(indexed, SearchMatch::Meaning));
            continue;
        }
        if (ContainsAll(indexed.meaningWords, words, words.size())) {
            ranked.Add(1, i, Result(indexed, SearchMatch::Meaning));
            continue;
        }
        bool found = false;
        // All words must occur in the gloss of one example word, and the first such word is the
        // one reported.
        for (std::size_t k = 0; k < indexed.glossWords.size() && !found; ++k) {
            if (ContainsAll(indexed.glossWords[k], words, words.size())) {
                ranked.Add(2, i, Result(indexed, SearchMatch::WordGloss, indexed.entry.words[k].word));
                found = true;
            }
        }
        if (found) {
            continue;
        }
        // The last word as typed so far: the start of a meaning word.
        const std::string& last = words.back();
        // In a sorted list the words that start with last follow directly from the first word not
        // less than it, so looking at that one is enough: in "drink", "food" a last word "fo"
        // leads to "food". The words before it must match whole.
        const auto start = std::lower_bound(indexed.meaningWords.begin(), indexed.meaningWords.end(), last);
        if (start != indexed.meaningWords.end() && start->starts_with(last) &&
            ContainsAll(indexed.meaningWords, words, words.size() - 1)) {
            ranked.Add(3, i, Result(indexed, SearchMatch::Meaning));
        }
    }
    return ranked.Take();
}

} // namespace HarunamiCommon
