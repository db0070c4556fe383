// SPDX-License-Identifier: MIT
#include "common/DetailsWriter.h"

namespace HarunamiCommon {

namespace {
// Collects character records in an in-memory SQLite database and hands out the database's
// serialized bytes. The constructor creates the tables and opens a transaction before it prepares
// the two insert statements, since SQLite can only prepare them against existing tables. Add
// inserts inside that open transaction; Build commits it, takes the bytes and opens the next one,
// so more characters can follow a Build.
SqliteConnection MakeSchema()
{
    SqliteConnection connection = SqliteConnection::OpenInMemory();
    // PRAGMA takes no parameters, so the application id and format version are part of its fixed text.
    static_assert(DetailsApplicationId == 1215450733 && DetailsFormatVersion == 1);
    connection.Execute("PRAGMA application_id = 1215450733");
    connection.Execute("PRAGMA user_version = 1");
    // This comes before BEGIN because SQLite cannot change the journal mode inside a transaction.
    // With the journal off there is no rollback, so inserts cannot be undone.
    connection.Execute("PRAGMA journal_mode = OFF");
    connection.Execute("CREATE TABLE characters ("
                       " id INTEGER PRIMARY KEY,"
                       " code_point INTEGER NOT NULL,"
                       " strokes INTEGER,"
                       " grade INTEGER,"
                       " jlpt_old INTEGER,"
                       " jlpt INTEGER,"
                       " frequency INTEGER,"
                       " radical INTEGER,"
                       " radical_glyph TEXT NOT NULL,"
                       " variants TEXT NOT NULL)");
    // WITHOUT ROWID stores the rows in primary key order, which keeps one character's words
    // together and sorted by position.
    connection.Execute("CREATE TABLE words ("
                       " character_id INTEGER NOT NULL,"
                       " position INTEGER NOT NULL,"
                       " word TEXT NOT NULL,"
                       " reading TEXT NOT NULL,"
                       " gloss TEXT NOT NULL,"
                       " PRIMARY KEY (character_id, position)) WITHOUT ROWID");
    connection.Execute("BEGIN");
    return connection;
}

// An absent value becomes NULL, which keeps it distinct from a stored 0.
void BindOptional(SqliteStatement& statement, int parameter, const std::optional<int>& value)
{
    if (value) {
        statement.Bind(parameter, static_cast<std::int64_t>(*value));
    } else {
        statement.BindNull(parameter);
    }
}
} // namespace

// The connection is declared before the statements in the class, so it is built first and
// destroyed last.
DetailsWriter::DetailsWriter()
    : m_connection(MakeSchema()),
      m_addCharacter(m_connection.Prepare("INSERT INTO characters (id, code_point, strokes, grade, jlpt_old, "
                                          "jlpt, frequency, radical, radical_glyph, variants) "
                                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")),
      m_addWord(m_connection.Prepare(
          "INSERT INTO words (character_id, position, word, reading, gloss) VALUES (?1, ?2, ?3, ?4, ?5)"))
{}

void DetailsWriter::Add(const CharacterDetails& details)
{
    // The variants are joined without a separator: "a" and "b" are stored as "ab", and no variants
    // as an empty text, which NOT NULL accepts.
    std::string variants;
    for (const std::string& variant : details.variants) {
        variants += variant;
    }
    // SQLite refuses new bindings on a statement that was stepped and not reset.
    m_addCharacter.Reset();
    m_addCharacter.Bind(1, static_cast<std::int64_t>(details.id));
    m_addCharacter.Bind(2, static_cast<std::int64_t>(details.codePoint));
    BindOptional(m_addCharacter, 3, details.strokeCount);
    BindOptional(m_addCharacter, 4, details.grade);
    BindOptional(m_addCharacter, 5, details.oldJlptLevel);
    BindOptional(m_addCharacter, 6, details.jlptLevel);
    BindOptional(m_addCharacter, 7, details.frequencyRank);
    BindOptional(m_addCharacter, 8, details.radicalNumber);
    m_addCharacter.Bind(9, details.radicalGlyph);
    m_addCharacter.Bind(10, variants);
    m_addCharacter.Step();
    // Positions count from 0 in list order, so three words get 0, 1 and 2.
    for (std::size_t position = 0; position < details.words.size(); ++position) {
        const ExampleWord& word = details.words[position];
        m_addWord.Reset();
        m_addWord.Bind(1, static_cast<std::int64_t>(details.id));
        m_addWord.Bind(2, static_cast<std::int64_t>(position));
        m_addWord.Bind(3, word.word);
        m_addWord.Bind(4, word.reading);
        m_addWord.Bind(5, word.gloss);
        m_addWord.Step();
    }
}

std::vector<std::uint8_t> DetailsWriter::Build()
{
    m_connection.Execute("COMMIT");
    std::vector<std::uint8_t> image = m_connection.Serialize();
    m_connection.Execute("BEGIN");
    return image;
}

} // namespace HarunamiCommon
