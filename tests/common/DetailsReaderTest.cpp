// SPDX-License-Identifier: MIT
#include "common/DetailsReader.h"

#include "common/DetailsWriter.h"
#include "support/DatabaseFixture.h"

#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace HarunamiCommon;
using DatabaseFixture::Bytes;
using DatabaseFixture::TempFile;
using testing::HasSubstr;

namespace {

// Checks that character details written to an SQLite image read back unchanged, and that a bad
// file leads to one exception type. Two sample characters, one with all its details and one nearly
// bare, are built into an image that the tests write to disk and open with the reader. The damage
// tests alter, cut or replace that image and expect either results or DetailsUnavailableException.
// Another test compares the file and its folder before and after reading.
CharacterDetails Water()
{
    CharacterDetails water;
    water.id = 135;
    water.codePoint = U'水';
    water.strokeCount = 4;
    water.grade = 1;
    water.oldJlptLevel = 4;
    water.jlptLevel = 5;
    water.frequencyRank = 223;
    water.radicalNumber = 85;
    water.radicalGlyph = "水";
    water.variants = {"氵", "𣱱"};
    water.words = {{"水道", "すいどう", "water supply"}, {"大水", "おおみず", "flood"}};
    return water;
}

// Leaves the remaining fields at their defaults, so the round trip also covers absent values and
// an empty word list.
CharacterDetails Kana()
{
    CharacterDetails ga;
    ga.id = 3091;
    ga.codePoint = U'が';
    ga.strokeCount = 5;
    return ga;
}

// Builds a fresh image per call, so a test may alter its copy without affecting others.
Bytes SampleImage()
{
    DetailsWriter writer;
    writer.Add(Water());
    writer.Add(Kana());
    return writer.Build();
}

TEST(DetailsReaderTest, ReadsBackWhatWasWrittenAndNothingForOtherIds)
{
    // Declared before the reader, so it is destroyed after it.
    const TempFile file(SampleImage());
    DetailsReader reader(file.Path());
    EXPECT_EQ(reader.Load(135), Water());
    EXPECT_EQ(reader.Load(3091), Kana()) << "no words, no grade, no radical";
    // Both ends of the 16-bit id range are absent from the sample; an unknown id gives nullopt,
    // not an exception.
    EXPECT_EQ(reader.Load(0), std::nullopt);
    EXPECT_EQ(reader.Load(65535), std::nullopt);
    EXPECT_EQ(reader.CodePoints(),
              (std::vector<std::pair<std::uint16_t, char32_t>>{{135, U'水'}, {3091, U'が'}}));
    // Loading again gives the same: the statements are reused.
    EXPECT_EQ(reader.Load(135), Water());
}

TEST(DetailsReaderTest, KeepsTheFileAsItWasAndMakesNoFileBesideIt)
{
    // A folder of the test's own, so that other tests' files do not come and go in it.
    std::string pattern = testing::TempDir() + "harunami-details-XXXXXX";
    // mkdtemp replaces the XXXXXX inside the string's own buffer, so pattern holds the real folder
    // name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    const std::filesystem::path file = folder / DetailsFileName;
    const Bytes image = SampleImage();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the reader opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    {
        DetailsReader reader(file.string());
        reader.Load(135);
        reader.CodePoints();
        // Listed while the reader is still open and has run its queries, when SQLite's side files
        // would be present.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{DetailsFileName}) << "no journal, no lock file";
    }
    std::ifstream in(file, std::ios::binary);
    // Compared after the reader is gone, so a write made on closing would be noticed too.
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), image);
    std::filesystem::remove_all(folder);
}

// The file with one byte changed, or cut short.
Bytes Changed(std::size_t offset, std::uint8_t value)
{
    Bytes bytes = SampleImage();
    // at() throws if the offset lies outside the image.
    bytes.at(offset) = value;
    return bytes;
}

Bytes CutTo(std::size_t size)
{
    Bytes bytes = SampleImage();
    // A size above the image's own would pad it with zeros instead of cutting it, so callers must
    // pass a smaller one.
    bytes.resize(size);
    return bytes;
}

// An SQLite file of someone else's, with a characters table of its own.
Bytes ForeignDatabase()
{
    SqliteConnection connection = SqliteConnection::OpenInMemory();
    connection.Execute("CREATE TABLE characters (id INTEGER PRIMARY KEY, code_point INTEGER)");
    // 27700 is U+6C34, the code point of character 135 in the sample, so the lookup would find a
    // plausible row if the table name alone were trusted.
    connection.Execute("INSERT INTO characters VALUES (135, 27700)");
    return connection.Serialize();
}

// A details file from before the word table, or whose words table has other columns.
Bytes WithoutWords()
{
    SqliteConnection connection = SqliteConnection::OpenInMemory();
    // With this id set the file gets past the "not a details file" check, and the failure comes
    // from the absent words table instead.
    connection.Execute("PRAGMA application_id = 1215450733");
    connection.Execute(
        "CREATE TABLE characters (id INTEGER PRIMARY KEY, code_point INTEGER NOT NULL, strokes, "
        "grade, jlpt_old, jlpt, frequency, radical, radical_glyph, variants)");
    return connection.Serialize();
}

struct DamageCase
{
    const char* name;
    // Held as a function so that the image is built when the test runs, not when the cases are
    // listed.
    std::function<Bytes()> image; // none: no file at all
    const char* reason;
};

// Test listings show the row by its name.
void PrintTo(const DamageCase& row, std::ostream* out)
{
    *out << row.name;
}

class DetailsDamageTest : public testing::TestWithParam<DamageCase>
{};

// Whatever is wrong, opening or loading says details are unavailable, and nothing else escapes.
TEST_P(DetailsDamageTest, SaysDetailsAreUnavailable)
{
    std::optional<TempFile> file;
    // Used as it is when the case has no image; otherwise the temporary file's path replaces it.
    std::string path = testing::TempDir() + "harunami-no-details.sqlite";
    if (GetParam().image) {
        file.emplace(GetParam().image());
        path = file->Path();
    }
    try {
        // Opening and all reads share one try block, because damage may go unnoticed until a query
        // touches the affected page. An exception of another type is not caught here and fails the
        // test.
        DetailsReader reader(path);
        reader.Load(135);
        reader.Load(3091);
        reader.CodePoints();
        FAIL() << "no error";
    } catch (const DetailsUnavailableException& error) {
        EXPECT_THAT(error.what(), HasSubstr("Details unavailable: "));
        EXPECT_THAT(error.what(), HasSubstr(GetParam().reason));
    }
}

// The reasons show how far each file gets. SQLite accepts a zero-length file as an empty database,
// so that case fails at the details check, whereas 4096 bytes of 'x' are refused as no database.
// Cutting to 5000 leaves one full 4096-byte page and part of the next. The names become part of
// the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Damage, DetailsDamageTest,
    testing::Values(DamageCase{"Missing", nullptr, "unable to open database file"},
                    DamageCase{"Empty", [] { return Bytes(); }, "not a details file"},
                    DamageCase{"NotSqlite", [] { return Bytes(4096, 'x'); }, "file is not a database"},
                    DamageCase{"HeaderDamaged", [] { return Changed(0, 'X'); }, "file is not a database"},
                    DamageCase{"CutShort", [] { return CutTo(5000); }, "malformed"},
                    DamageCase{"AnotherProgramsDatabase", ForeignDatabase, "not a details file"},
                    DamageCase{"NoWordsTable", WithoutWords, "no such table: words"}),
    [](const testing::TestParamInfo<DamageCase>& row) { return std::string(row.param.name); });

// Every page of the file overwritten in turn: each read either works or says details are unavailable.
TEST(DetailsReaderTest, APageOfGarbageAnywhereGivesDetailsOrUnavailableNeverACrash)
{
    const Bytes good = SampleImage();
    constexpr std::size_t PageSize = 4096;
    // Without whole pages the loop below would leave the tail of the file untested.
    ASSERT_EQ(good.size() % PageSize, 0u);
    std::size_t unavailable = 0;
    for (std::size_t page = 0; page < good.size() / PageSize; ++page) {
        Bytes bytes = good;
        for (std::size_t i = 0; i < PageSize; ++i) {
            // 37 is odd, so each run of 256 bytes holds every byte value once; adding the page
            // number shifts the pattern from page to page.
            bytes[page * PageSize + i] = static_cast<std::uint8_t>(i * 37 + page);
        }
        const TempFile file(bytes);
        try {
            DetailsReader reader(file.Path());
            reader.CodePoints();
            // 7 is not in the sample, so a lookup that finds nothing is also tried on the damaged
            // file.
            for (const std::uint16_t id : {std::uint16_t{135}, std::uint16_t{3091}, std::uint16_t{7}}) {
                reader.Load(id);
            }
        } catch (const DetailsUnavailableException&) {
            ++unavailable;
        }
    }
    // Guards against a loop that damages nothing: the first page carries the SQLite header, so
    // overwriting it must be noticed.
    EXPECT_GT(unavailable, 0u);
}

} // namespace
