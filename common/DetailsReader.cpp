// SPDX-License-Identifier: MIT
#include "common/DetailsReader.h"

#include "common/TextEncoding.h"

#include <limits>

namespace HarunamiCommon {

namespace {

// Reads character details from an SQLite file, once its application id shows that it is a details
// file. Two statements prepared at construction serve every Load, one for the character's row and
// one for its example words, while CodePoints prepares its own on each call. Numbers and code
// points are range-checked on the way out, and SQLite errors leave as DetailsUnavailableException.
SqliteConnection OpenDetailsFile(const std::string& fileName)
{
    SqliteConnection connection = SqliteConnection::OpenReadOnly(fileName);
    SqliteStatement applicationId = connection.Prepare("PRAGMA application_id");
    if (!applicationId.Step() || applicationId.OptionalInteger(0) != DetailsApplicationId) {
        throw DetailsUnavailableException(fileName + ": not a details file");
    }
    return connection;
}

// NULL, negative values and values too large for int all give none, while 0 is kept.
std::optional<int> SmallNumber(const SqliteStatement& statement, int column)
{
    const std::optional<std::int64_t> value = statement.OptionalInteger(column);
    if (!value || *value < 0 || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

// Accepts 1 to 0x10FFFF without the surrogates 0xD800 to 0xDFFF, which are not characters on their
// own.
std::optional<char32_t> ScalarValue(const std::optional<std::int64_t>& value)
{
    if (!value || *value <= 0 || *value > 0x10FFFF || (*value >= 0xD800 && *value <= 0xDFFF)) {
        return std::nullopt;
    }
    return static_cast<char32_t>(*value);
}

// One glyph for each well-formed character of the text.
std::vector<std::string> Glyphs(std::string_view text)
{
    std::vector<std::string> glyphs;
    std::size_t position = 0;
    // DecodeUtf8At moves position past what it read, which both ends the loop and gives the
    // glyph's length. Malformed bytes are passed over without a glyph.
    while (position < text.size()) {
        const std::size_t start = position;
        if (DecodeUtf8At(text, position) < StrayByte) {
            glyphs.emplace_back(text.substr(start, position - start));
        }
    }
    return glyphs;
}

// The query has its limit as literal text, so the constant and the LIMIT must be changed together.
static_assert(MaxExampleWords == 8, "the words query below takes this many");

} // namespace

// The connection is declared before the statements and so is open when they are prepared. The
// function-level try also covers these initialisers, which a try in the body would not.
DetailsReader::DetailsReader(const std::string& fileName)
try : m_connection(OpenDetailsFile(fileName)),
    m_character(m_connection.Prepare("SELECT code_point, strokes, grade, jlpt_old, jlpt, frequency, radical, "
                                     "radical_glyph, variants FROM characters WHERE id = ?1")),
    m_words(m_connection.Prepare(
        "SELECT word, reading, gloss FROM words WHERE character_id = ?1 ORDER BY position LIMIT 8")) {
} catch (const SqliteError& error) {
    throw DetailsUnavailableException(fileName + ": " + error.what());
}

std::optional<CharacterDetails> DetailsReader::Load(std::uint16_t id)
{
    try {
        // An earlier call may have returned or thrown with the statement still on a row, and
        // SQLite refuses to bind until it is reset.
        m_character.Reset();
        m_character.Bind(1, static_cast<std::int64_t>(id));
        if (!m_character.Step()) {
            return std::nullopt;
        }
        CharacterDetails details;
        details.id = id;
        const std::optional<char32_t> codePoint = ScalarValue(m_character.OptionalInteger(0));
        // A bad code point fails the whole load, whereas a bad number below only leaves its own
        // field empty.
        if (!codePoint) {
            throw DetailsUnavailableException("character " + std::to_string(id) + " has no valid code point");
        }
        details.codePoint = *codePoint;
        details.strokeCount = SmallNumber(m_character, 1);
        details.grade = SmallNumber(m_character, 2);
        details.oldJlptLevel = SmallNumber(m_character, 3);
        details.jlptLevel = SmallNumber(m_character, 4);
        details.frequencyRank = SmallNumber(m_character, 5);
        details.radicalNumber = SmallNumber(m_character, 6);
        details.radicalGlyph = m_character.Text(7);
        details.variants = Glyphs(m_character.Text(8));
        // Only after the last column is read, since a reset gives up the current row.
        m_character.Reset();

        m_words.Reset();
        m_words.Bind(1, static_cast<std::int64_t>(id));
        while (m_words.Step()) {
            details.words.push_back({m_words.Text(0), m_words.Text(1), m_words.Text(2)});
        }
        m_words.Reset();
        return details;
    } catch (const SqliteError& error) {
        throw DetailsUnavailableException(error.what());
    }
}

std::vector<std::pair<std::uint16_t, char32_t>> DetailsReader::CodePoints()
{
    try {
        SqliteStatement all = m_connection.Prepare("SELECT id, code_point FROM characters ORDER BY id");
        std::vector<std::pair<std::uint16_t, char32_t>> codePoints;
        while (all.Step()) {
            const std::optional<std::int64_t> id = all.OptionalInteger(0);
            const std::optional<char32_t> codePoint = ScalarValue(all.OptionalInteger(1));
            // Unlike Load, this skips a bad row and goes on. An id such as 70000 is dropped,
            // because the cast would turn it into 4464, another character's id.
            if (id && *id >= 0 && *id <= std::numeric_limits<std::uint16_t>::max() && codePoint) {
                codePoints.emplace_back(static_cast<std::uint16_t>(*id), *codePoint);
            }
        }
        return codePoints;
    } catch (const SqliteError& error) {
        throw DetailsUnavailableException(error.what());
    }
}

} // namespace HarunamiCommon
