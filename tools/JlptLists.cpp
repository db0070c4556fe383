// SPDX-License-Identifier: MIT
#include "tools/JlptLists.h"

#include "common/TextEncoding.h"
#include "tools/CodePointName.h"
#include "tools/FileText.h"

#include <optional>

namespace HarunamiBuilder {

namespace {

// Just enough JSON for an array of strings.
class ListParser
{
public:
    // The parser keeps a view and copies nothing, so the text must outlive it.
    explicit ListParser(std::string_view text) : m_text(text) {}

    // Accepts one array and nothing but blanks after it. [] gives an empty result, while ["日",]
    // fails because a comma must be followed by another quoted entry.
    std::vector<char32_t> Parse()
    {
        std::vector<char32_t> characters;
        Expect('[');
        if (!Take(']')) {
            do {
                characters.push_back(Character());
            } while (Take(','));
            Expect(']');
        }
        SkipSpace();
        if (m_at != m_text.size()) {
            Fail("text after the list");
        }
        return characters;
    }

private:
    char32_t Character()
    {
        // Blanks are skipped before the offset is saved, so that a bad entry is reported at its
        // opening quote.
        const std::size_t start = (SkipSpace(), m_at);
        Expect('"');
        std::string text;
        while (m_at < m_text.size() && m_text[m_at] != '"') {
            if (m_text[m_at] == '\\') {
                Fail("an escaped character");
            }
            text += m_text[m_at++];
        }
        // The loop also stops at the end of the text, and an unclosed string then fails here.
        Expect('"');
        const std::optional<char32_t> codePoint = HarunamiCommon::DecodeSingleCodePoint(text);
        if (!codePoint) {
            // Moves back to the start of the entry, since Fail reports the current position.
            m_at = start;
            Fail("an entry that is not one character: \"" + text + "\"");
        }
        return *codePoint;
    }

    void SkipSpace()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\r' ||
                                        m_text[m_at] == '\n')) {
            ++m_at;
        }
    }

    // Skips blanks even when the character doesn't match, but steps past the character only on a
    // match.
    bool Take(char c)
    {
        SkipSpace();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    void Expect(char c)
    {
        if (!Take(c)) {
            Fail(std::string("'") + c + "' expected");
        }
    }

    // The offset counts bytes from 0, so a kanji before the fault adds its three UTF-8 bytes.
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw JlptListError(what + " at offset " + std::to_string(m_at));
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

std::string JlptListFileName(int level)
{
    return "jlpt.n" + std::to_string(level) + ".json";
}

std::vector<char32_t> ParseJlptList(std::string_view jsonText)
{
    return ListParser(jsonText).Parse();
}

JlptLevels ReadJlptLists(const std::filesystem::path& folder)
{
    JlptLevels result;
    // Easiest level first, because emplace leaves an existing entry alone. A kanji in both the N4
    // and N2 lists is stored as 4, and the N2 entry only adds a message.
    for (int level = 5; level >= 1; --level) {
        const std::filesystem::path file = folder / JlptListFileName(level);
        const std::string text = ReadFileText<JlptListError>(file);
        std::vector<char32_t> characters;
        // Parser errors give just an offset, so the path is added here. ReadFileText stays outside
        // the try because its messages name the file already.
        try {
            characters = ParseJlptList(text);
        } catch (const JlptListError& error) {
            throw JlptListError(file.string() + ": " + error.what());
        }
        for (const char32_t codePoint : characters) {
            const auto [at, added] = result.levels.emplace(codePoint, level);
            if (!added) {
                result.skipped.push_back(file.string() + ": " + DescribeCodePoint(codePoint) +
                                         " is listed for N" + std::to_string(at->second) +
                                         " already and stays there");
            }
        }
    }
    return result;
}

} // namespace HarunamiBuilder
