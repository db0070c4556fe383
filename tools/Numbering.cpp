// SPDX-License-Identifier: MIT
#include "tools/Numbering.h"

#include "common/TextEncoding.h"
#include "tools/CodePointName.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>

namespace HarunamiBuilder {

namespace {

// Ids and numbers are 16-bit, and a dictionary holds at most 65535 entries.
constexpr std::size_t MaxEntries = std::numeric_limits<std::uint16_t>::max();

// Returns at least one field, even for an empty line, so fields[0] may be read unchecked. Empty
// fields are kept: a trailing tab gives a last empty field, which counts towards the number of
// fields. The views point into the line.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) {
            return fields;
        }
        line.remove_prefix(tab + 1);
    }
}

// Accepts digits of the base and nothing else: no sign, blank or prefix. Empty text and numbers
// too large for size_t give no value. Leading zeros are allowed, so "007" is 7.
std::optional<std::size_t> Number(std::string_view text, int base = 10)
{
    std::size_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Sizes of 6 to 8 mean four to six hex digits after "U+", from "U+65E5" to "U+10FFFF". Surrogates
// and larger values give no value.
std::optional<char32_t> CodePointField(std::string_view text)
{
    if (!text.starts_with("U+") || text.size() < 6 || text.size() > 8) {
        return std::nullopt;
    }
    const std::optional<std::size_t> value = Number(text.substr(2), 16);
    if (!value || *value > 0x10FFFF || (*value >= 0xD800 && *value <= 0xDFFF)) {
        return std::nullopt;
    }
    return static_cast<char32_t>(*value);
}

// Gives messages the form "file:line: fault".
[[noreturn]] void Fail(const std::string& name, std::size_t line, const std::string& what)
{
    throw NumberingError(name + ":" + std::to_string(line) + ": " + what);
}

// Must write what Parse reads: four fields with tabs between them. The first blank in the
// description becomes the tab between code point and glyph, so id 5 for 日 gives the fields
// character, 5, U+65E5 and 日.
std::string CharacterLine(std::size_t id, char32_t codePoint)
{
    std::string described = DescribeCodePoint(codePoint); // "U+65E5 日"
    described[described.find(' ')] = '\t';
    return "character\t" + std::to_string(id) + "\t" + described + "\n";
}

} // namespace

// Reads the table line by line and checks that ids and category numbers each run 0, 1, 2 and so on
// in file order. The two kinds are counted apart and may be mixed. The first fault throws, so no
// half-read table is returned.
Numbering Numbering::Parse(std::string_view text, const std::string& name)
{
    Numbering numbering;
    // Keeps the text as it was read, with comments, blank lines and line endings, so that
    // ExtendedText can return it unchanged. This must come before the loop, which eats up the
    // view.
    numbering.m_readText = text;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final line feed, end is npos, and npos + 1 would wrap to 0 and remove nothing,
        // so the loop would never finish.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        // Allows for CRLF files, where the carriage return would otherwise become part of the
        // glyph or the name.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::vector<std::string_view> fields = SplitFields(line);
        // The number of fields must match exactly, so a stray tab in a name makes the line invalid
        // instead of cutting the name short.
        const bool character = fields[0] == "character" && fields.size() == 4;
        const bool category = fields[0] == "category" && fields.size() == 3;
        const std::optional<std::size_t> parsed = character || category ? Number(fields[1]) : std::nullopt;
        if (!parsed) {
            Fail(name, lineNumber,
                 "expected 'character<TAB>id<TAB>U+XXXX<TAB>glyph' or 'category<TAB>number<TAB>name'");
        }
        const std::size_t number = *parsed;
        if (character) {
            // An id must equal the count so far, which makes it the index into m_codePoints as
            // well. A deleted or moved line therefore shows up as an error and doesn't silently
            // shift the ids after it.
            if (number != numbering.m_codePoints.size()) {
                Fail(name, lineNumber,
                     "character id " + std::to_string(number) + " where id " +
                         std::to_string(numbering.m_codePoints.size()) + " comes next");
            }
            const std::optional<char32_t> codePoint = CodePointField(fields[2]);
            if (!codePoint) {
                Fail(name, lineNumber, "bad code point '" + std::string(fields[2]) + "'");
            }
            // The glyph repeats what the code point says. Comparing the two catches a line where
            // just one of them was edited.
            if (fields[3] != HarunamiCommon::EncodeUtf8(*codePoint)) {
                Fail(name, lineNumber,
                     "'" + std::string(fields[3]) + "' is not the character " + std::string(fields[2]));
            }
            // Two ids for one character would leave its lookup ambiguous, so a repeat is an error
            // even with the right next id.
            if (const auto known = numbering.FindCharacter(*codePoint)) {
                Fail(name, lineNumber,
                     DescribeCodePoint(*codePoint) + " already has id " + std::to_string(*known));
            }
            // The highest id given is 65534, as the check comes before the entry is added. The
            // number equals the count by now, so the cast to 16 bits below loses nothing.
            if (numbering.m_codePoints.size() == MaxEntries) {
                Fail(name, lineNumber, "more than " + std::to_string(MaxEntries) + " character ids");
            }
            numbering.m_characterIds.emplace(*codePoint, static_cast<std::uint16_t>(number));
            numbering.m_codePoints.push_back(*codePoint);
        } else {
            if (number != numbering.m_categoryNames.size()) {
                Fail(name, lineNumber,
                     "category number " + std::to_string(number) + " where number " +
                         std::to_string(numbering.m_categoryNames.size()) + " comes next");
            }
            const std::string categoryName(fields[2]);
            if (categoryName.empty()) {
                Fail(name, lineNumber, "category " + std::to_string(number) + " has no name");
            }
            if (const auto known = numbering.FindCategory(categoryName)) {
                Fail(name, lineNumber,
                     "the category \"" + categoryName + "\" already has number " + std::to_string(*known));
            }
            if (numbering.m_categoryNames.size() == MaxEntries) {
                Fail(name, lineNumber, "more than " + std::to_string(MaxEntries) + " categories");
            }
            numbering.m_categoryNumbers.emplace(categoryName, static_cast<std::uint16_t>(number));
            numbering.m_categoryNames.push_back(categoryName);
        }
    }
    // Remembers where the read entries end; ids from these counts on are given out later by
    // CharacterId and CategoryNumber.
    numbering.m_readCharacters = numbering.m_codePoints.size();
    numbering.m_readCategories = numbering.m_categoryNames.size();
    return numbering;
}

// A missing file is an error and not an empty table, because starting afresh would number the
// characters anew from 0.
Numbering Numbering::ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw NumberingError(file.string() +
                             ": cannot be read; without the numbering table every character id could move");
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throw NumberingError(file.string() + ": cannot be read");
    }
    return Parse(text, file.string());
}

// Looks up without assigning, so an unknown character gives no value and leaves the table as it
// is.
std::optional<std::uint16_t> Numbering::FindCharacter(char32_t codePoint) const
{
    const auto found = m_characterIds.find(codePoint);
    return found == m_characterIds.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::uint16_t> Numbering::FindCategory(std::string_view name) const
{
    const auto found = m_categoryNumbers.find(name);
    return found == m_categoryNumbers.end() ? std::nullopt : std::optional(found->second);
}

// Returns the known id or gives out the next free one, so repeated calls agree. New ids depend on
// the order in which new characters are asked for, so callers need a stable order to get the same
// table again.
std::uint16_t Numbering::CharacterId(char32_t codePoint)
{
    if (const auto known = FindCharacter(codePoint)) {
        return *known;
    }
    // Checked before anything changes, so the numbering is still usable after the throw.
    if (m_codePoints.size() == MaxEntries) {
        throw NumberingError("more characters than a database can number: " + DescribeCodePoint(codePoint) +
                             " would need id " + std::to_string(MaxEntries));
    }
    // The count before the push is the new id, so it has to be taken first.
    const auto id = static_cast<std::uint16_t>(m_codePoints.size());
    m_codePoints.push_back(codePoint);
    m_characterIds.emplace(codePoint, id);
    // Lines are added in the order in which ids are given out, which is the order Parse demands
    // when the text is read again.
    m_appended += CharacterLine(id, codePoint);
    return id;
}

// Works like CharacterId with a count of its own, so a category and a character may carry the same
// number.
std::uint16_t Numbering::CategoryNumber(const std::string& name)
{
    if (const auto known = FindCategory(name)) {
        return *known;
    }
    if (m_categoryNames.size() == MaxEntries) {
        throw NumberingError("more categories than a database can number: \"" + name + "\"");
    }
    const auto number = static_cast<std::uint16_t>(m_categoryNames.size());
    m_categoryNames.push_back(name);
    m_categoryNumbers.emplace(name, number);
    m_appended += "category\t" + std::to_string(number) + "\t" + name + "\n";
    return number;
}

// The text as read, followed by lines for what was added since. If nothing was added, the result
// is the same byte for byte, so writing it back changes nothing.
std::string Numbering::ExtendedText() const
{
    std::string text = m_readText;
    // Without this line feed, the first new line would run on from a last line that has none. An
    // empty table needs none, and with nothing to add the text is left as it was.
    if (!text.empty() && text.back() != '\n' && !m_appended.empty()) {
        text += '\n';
    }
    return text + m_appended;
}

} // namespace HarunamiBuilder
