// SPDX-License-Identifier: MIT
#include "common/Database.h"

#include "support/DatabaseFixture.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace HarunamiCommon;
using namespace DatabaseFixture;

namespace {

// The placement scales by 50 / 10 = 5 and then shifts by (10, 20). So (0, 5) becomes (10, 45) and
// (10, 5) becomes (60, 45). The two points that a line does not use are placed as well, which
// turns (0, 0) into (10, 20).
Element ExpectedComposed()
{
    Element element;
    element.SetId(Sample::kComposed);
    ElementVariant variant;
    variant.SetSize(100, 100);
    // (0, 5) -> (10, 5) of a 10 x 10 box placed at (10, 20) in 50 x 50
    variant.AddStroke(
        MakeStroke({10.0f, 45.0f}, {{SegmentKind::Line, {60.0f, 45.0f}, {10.0f, 20.0f}, {10.0f, 20.0f}}}));
    element.AddVariant(variant);
    return element;
}

// Every answer of the reader is the same whether it comes from the file or from the caches.
class DatabaseLookupTest : public testing::TestWithParam<bool>
{
protected:
    // Runs after the members are constructed, so the database is already open. With the parameter
    // false nothing is cached and the same tests read from the file.
    void SetUp() override
    {
        if (GetParam()) {
            m_database.Preload(nullptr);
        }
    }

    // Must stay above m_database: members are initialized in declaration order, and the database
    // opens this file's path.
    TempFile m_file{SampleWriter().Build()};
    Database m_database{m_file.Path()};
};

INSTANTIATE_TEST_SUITE_P(Reader, DatabaseLookupTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& row) {
                             return row.param ? "Preloaded" : "FromFile";
                         });

} // namespace

// Elements that are empty or past the end, the character marked missing and the records past the
// end all count, since the counts come from the dictionaries. Loops over ids must therefore expect
// loads that fail.
TEST_P(DatabaseLookupTest, CountsIncludeEntriesWithoutRecords)
{
    EXPECT_EQ(m_database.ElementCount(), 4);
    EXPECT_EQ(m_database.CharacterCount(), 4);
    EXPECT_EQ(m_database.CategoryCount(), 3);
}

TEST_P(DatabaseLookupTest, LoadsCharactersWithTheirTexts)
{
    const auto water = m_database.LoadCharacter(Sample::kWater);
    EXPECT_EQ(water->GetId(), Sample::kWater);
    EXPECT_EQ(water->GetElementId(), Sample::kComposed);
    EXPECT_EQ(water->GetOnReading(), "SUI");
    EXPECT_EQ(water->GetKunReading(), "mizu");
    EXPECT_EQ(water->GetMeaning(), "water");

    const auto blank = m_database.LoadCharacter(Sample::kBlank);
    EXPECT_EQ(blank->GetId(), Sample::kBlank);
    EXPECT_EQ(blank->GetElementId(), Sample::kDrawn);
    // An absent text comes back as an empty optional, not as an empty string.
    EXPECT_FALSE(blank->GetOnReading());
    EXPECT_FALSE(blank->GetKunReading());
    EXPECT_FALSE(blank->GetMeaning());
}

// The ids are neither sorted nor made unique: kBlank stands both before and after kWater and is
// returned twice.
TEST_P(DatabaseLookupTest, LoadsCategoriesWithIdsInFileOrder)
{
    const auto numbers = m_database.LoadCategory(Sample::kNumbers);
    EXPECT_EQ(numbers->GetId(), Sample::kNumbers);
    EXPECT_EQ(numbers->GetName(), "Numbers");
    ASSERT_EQ(numbers->GetCharacterCount(), 3);
    EXPECT_EQ(numbers->GetCharacterId(0), Sample::kBlank);
    EXPECT_EQ(numbers->GetCharacterId(1), Sample::kWater);
    EXPECT_EQ(numbers->GetCharacterId(2), Sample::kBlank);

    const auto noName = m_database.LoadCategory(Sample::kNoName);
    EXPECT_EQ(noName->GetId(), Sample::kNoName);
    EXPECT_FALSE(noName->GetName());
    // A category may have neither name nor ids and still load.
    EXPECT_EQ(noName->GetCharacterCount(), 0);
}

TEST_P(DatabaseLookupTest, LoadsDrawnAndComposedElements)
{
    const auto drawn = m_database.LoadElement(Sample::kDrawn);
    EXPECT_EQ(drawn->GetId(), Sample::kDrawn);
    // Compares the variants alone, because the id is not part of the encoded drawing; it comes
    // from the place in the dictionary and is checked above.
    EXPECT_EQ(drawn->Variants(), DrawnElement().Variants());
    EXPECT_EQ(*m_database.LoadElement(Sample::kComposed), ExpectedComposed());
}

// One failing call with the message expected before and after a preload. The two differ where the
// caches no longer know why a record could not be read.
struct LookupFailure
{
    const char* name;
    std::function<void(Database&)> call;
    std::string fromFile;
    std::string preloaded;
};

void PrintTo(const LookupFailure& row, std::ostream* out)
{
    *out << row.name;
}

class DatabaseLookupFailureTest : public testing::TestWithParam<LookupFailure>
{};

// Makes the failing call on both sides of a preload within one database. The load of kWater after
// each failure shows that the error leaves no bad state behind, such as a stream that stays
// failed.
TEST_P(DatabaseLookupFailureTest, ThrowsItsMessageAndLeavesTheReaderUsable)
{
    const LookupFailure& row = GetParam();
    TempFile file(SampleWriter().Build());
    Database database(file.Path());
    EXPECT_EQ(LoadError([&] { row.call(database); }), row.fromFile);
    EXPECT_EQ(database.LoadCharacter(Sample::kWater)->GetMeaning(), "water");
    database.Preload(nullptr);
    EXPECT_EQ(LoadError([&] { row.call(database); }), row.preloaded);
    EXPECT_EQ(database.LoadCharacter(Sample::kWater)->GetMeaning(), "water");
}

// Out-of-range ids and the character marked missing give the same text both times. A character or
// element past the end, or an element of size zero, is "Unable to load" from the file but "does
// not exist" after a preload, which passes over such entries without failing. Categories are not
// cached, so their message stays the same.
INSTANTIATE_TEST_SUITE_P(
    Messages, DatabaseLookupFailureTest,
    testing::Values(
        LookupFailure{"CharacterIdAtCount", [](Database& d) { d.LoadCharacter(d.CharacterCount()); },
                      "Character id out of range", "Character id out of range"},
        LookupFailure{"CharacterIdLast", [](Database& d) { d.LoadCharacter(0xFFFF); },
                      "Character id out of range", "Character id out of range"},
        LookupFailure{"CharacterMarkedMissing", [](Database& d) { d.LoadCharacter(Sample::kMissing); },
                      "Character does not exist", "Character does not exist"},
        LookupFailure{"CharacterPastTheEnd", [](Database& d) { d.LoadCharacter(Sample::kCharacterPastEnd); },
                      "Unable to load character", "Character does not exist"},
        LookupFailure{"ElementIdAtCount", [](Database& d) { d.LoadElement(d.ElementCount()); },
                      "Element id out of range", "Element id out of range"},
        LookupFailure{"ElementPastTheEnd", [](Database& d) { d.LoadElement(Sample::kElementPastEnd); },
                      "Unable to load element", "Element does not exist"},
        LookupFailure{"ElementOfSizeZero", [](Database& d) { d.LoadElement(Sample::kElementEmpty); },
                      "Unable to load element", "Element does not exist"},
        LookupFailure{"CategoryIdAtCount", [](Database& d) { d.LoadCategory(d.CategoryCount()); },
                      "No such category", "No such category"},
        LookupFailure{"CategoryPastTheEnd", [](Database& d) { d.LoadCategory(Sample::kCategoryPastEnd); },
                      "Unable to load category", "Unable to load category"}),
    [](const testing::TestParamInfo<LookupFailure>& row) { return row.param.name; });

// Covers the ids whose loads throw: out of range, marked missing, past the end and of size zero.
// Each must give false here, with and without a preload.
TEST_P(DatabaseLookupTest, ExistsAnswersWithoutThrowing)
{
    EXPECT_TRUE(m_database.CharacterExists(Sample::kWater));
    EXPECT_TRUE(m_database.CharacterExists(Sample::kBlank));
    EXPECT_FALSE(m_database.CharacterExists(Sample::kMissing));
    EXPECT_FALSE(m_database.CharacterExists(Sample::kCharacterPastEnd));
    EXPECT_FALSE(m_database.CharacterExists(m_database.CharacterCount()));
    EXPECT_FALSE(m_database.CharacterExists(0xFFFF));

    EXPECT_TRUE(m_database.ElementExists(Sample::kDrawn));
    EXPECT_TRUE(m_database.ElementExists(Sample::kComposed));
    EXPECT_FALSE(m_database.ElementExists(Sample::kElementPastEnd));
    EXPECT_FALSE(m_database.ElementExists(Sample::kElementEmpty));
    EXPECT_FALSE(m_database.ElementExists(m_database.ElementCount()));
}

TEST(DatabaseOpenTest, MissingFileCannotBeOpened)
{
    EXPECT_EQ(LoadError([] { Database("/nonexistent/harunami/database"); }), "Unable to open database");
}

struct OpenFailure
{
    const char* name;
    // A function, so the bytes are built when the test runs and not when the rows are set up.
    std::function<Bytes()> image;
    std::string message;
};

void PrintTo(const OpenFailure& row, std::ostream* out)
{
    *out << row.name;
}

class DatabaseOpenFailureTest : public testing::TestWithParam<OpenFailure>
{};

// The constructor reads the header and the dictionaries, so these faults must show at the open and
// not at a later load.
TEST_P(DatabaseOpenFailureTest, ReportsWhatCouldNotBeRead)
{
    TempFile file(GetParam().image());
    EXPECT_EQ(LoadError([&] { Database database(file.Path()); }), GetParam().message);
}

namespace {

Bytes SampleImage()
{
    return SampleWriter().Build();
}

// Works on its own copy of the image and overwrites bytes without changing the length. The caller
// must make sure that at plus the number of bytes stays within the image, as nothing here checks
// it.
Bytes Patched(Bytes image, std::size_t at, std::initializer_list<std::uint8_t> bytes)
{
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    return image;
}

} // namespace

// The header holds three little-endian offsets, at bytes 0, 4 and 8, for the element, character
// and category dictionaries. A dictionary is a two-byte count followed by entries of six bytes: a
// four-byte offset and a two-byte size. HeaderOnly points all three offsets at byte 12, where the
// file ends, so not even a count can be read.
INSTANTIATE_TEST_SUITE_P(
    Messages, DatabaseOpenFailureTest,
    testing::Values(OpenFailure{"EmptyFile", [] { return Bytes{}; }, "Unable to read database header"},
                    OpenFailure{"ElevenByteHeader", [] { return Bytes(11, 0); },
                                "Unable to read database header"},
                    OpenFailure{"HeaderOnly", [] { return Bytes{12, 0, 0, 0, 12, 0, 0, 0, 12, 0, 0, 0}; },
                                "Unable to read dictionary"},
                    OpenFailure{"ElementDictionaryPastTheEnd",
                                [] {
                                    // Moves the element dictionary to offset 65535, past the end
                                    // of the sample.
                                    return Patched(SampleImage(), 0, {0xFF, 0xFF, 0, 0});
                                },
                                "Unable to read dictionary"},
                    OpenFailure{"CharacterDictionaryPastTheEnd",
                                [] {
                                    return Patched(SampleImage(), 4, {0xFF, 0xFF, 0, 0});
                                },
                                "Unable to read dictionary"},
                    OpenFailure{"CategoryDictionaryPastTheEnd",
                                [] {
                                    // 0x7FFFFFFF is the largest offset that still fits a signed
                                    // 32-bit number.
                                    return Patched(SampleImage(), 8, {0xFF, 0xFF, 0xFF, 0x7F});
                                },
                                "Unable to read dictionary"},
                    OpenFailure{"CountLargerThanTheEntriesThere",
                                [] {
                                    // empty element and character dictionaries; the category one claims 3
                                    // entries, holds 2
                                    Bytes image{12, 0, 0, 0, 12, 0, 0, 0, 14, 0, 0, 0, 0, 0, 3, 0};
                                    // Adds 12 bytes, which is two entries. The claimed three would
                                    // need 18, so the last one is missing as a whole.
                                    image.resize(image.size() + 12, 0);
                                    return image;
                                },
                                "Unable to read dictionary"},
                    OpenFailure{"LastEntryCutShort",
                                [] {
                                    // header and an element dictionary of one entry missing its last byte
                                    return Bytes{12, 0, 0, 0, 12, 0, 0, 0, 12, 0, 0, 0, 1, 0, 20, 0, 0, 0, 1};
                                },
                                "Unable to read dictionary"}),
    [](const testing::TestParamInfo<OpenFailure>& row) { return row.param.name; });

// The smallest file that opens: 12 header bytes and one count of zero, read three times.
TEST(DatabaseOpenTest, DictionariesMayBeEmptyAndShared)
{
    // All three header offsets name the same empty dictionary.
    TempFile file(Bytes{12, 0, 0, 0, 12, 0, 0, 0, 12, 0, 0, 0, 0, 0});
    Database database(file.Path());
    EXPECT_EQ(database.ElementCount(), 0);
    EXPECT_EQ(database.CharacterCount(), 0);
    EXPECT_EQ(database.CategoryCount(), 0);
    EXPECT_EQ(LoadError([&] { database.LoadElement(0); }), "Element id out of range");
    RecordingProgress progress;
    database.Preload(&progress);
    // A range is reported even with nothing to load, but no position follows it.
    EXPECT_EQ(progress.ranges, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 0}}));
    EXPECT_TRUE(progress.positions.empty());
}

// The range ends at 8, for 4 elements and 4 characters, while the positions stop at 7. Entries
// without a record take a position too, and categories take none.
TEST(DatabasePreloadTest, ReportsRangeThenEveryPositionInOrder)
{
    TempFile file(SampleWriter().Build());
    Database database(file.Path());
    RecordingProgress progress;
    database.Preload(&progress);
    EXPECT_EQ(progress.ranges, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 8}}));
    EXPECT_EQ(progress.positions, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(DatabasePreloadTest, EmptyElementDictionaryPreloadsOnlyCharacters)
{
    DatabaseWriter writer;
    // Element 0 is not in this file. Loading a character does not look up its element, so the
    // preload still succeeds.
    writer.AddCharacter(0, "a", "b", "c");
    writer.AddMissingCharacter();
    writer.AddCharacter(0, "d", "e", "f");
    TempFile file(writer.Build());
    Database database(file.Path());
    RecordingProgress progress;
    database.Preload(&progress);
    EXPECT_EQ(progress.ranges, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 3}}));
    EXPECT_EQ(progress.positions, (std::vector<std::uint32_t>{0, 1, 2}));
    // The missing character before it keeps its place, so this record is still found under id 2
    // and not moved down to 1.
    EXPECT_EQ(database.LoadCharacter(2)->GetOnReading(), "d");
    EXPECT_FALSE(database.ElementExists(0));
}

// Cuts the file under an open, preloaded reader to show which answers come from memory.
TEST(DatabasePreloadTest, CachedRecordsNoLongerNeedTheFileButCategoriesDo)
{
    const Bytes image = SampleWriter().Build();
    TempFile file(image);
    Database database(file.Path());
    database.Preload(nullptr);
    // Leaves just the header, so a read of any record now fails.
    std::filesystem::resize_file(file.Path(), 12);

    EXPECT_EQ(database.LoadCharacter(Sample::kWater)->GetKunReading(), "mizu");
    EXPECT_EQ(*database.LoadElement(Sample::kComposed), ExpectedComposed());
    EXPECT_TRUE(database.CharacterExists(Sample::kBlank));
    EXPECT_TRUE(database.ElementExists(Sample::kDrawn));
    // The category count is still in memory, so the id passes as valid and the failure comes from
    // reading the record.
    EXPECT_EQ(LoadError([&] { database.LoadCategory(Sample::kNumbers); }), "Unable to load category");
}

// Callers may change or destroy what they get. A shared object would let one caller's edit reach
// another caller or a later load.
TEST(DatabasePreloadTest, HandsOutCopiesIndependentOfTheCache)
{
    TempFile file(SampleWriter().Build());
    Database database(file.Path());
    database.Preload(nullptr);

    auto first = database.LoadCharacter(Sample::kWater);
    auto second = database.LoadCharacter(Sample::kWater);
    EXPECT_NE(first.get(), second.get());
    first->SetMeaning("changed");
    // Destroys the first copy before the second is read, so the second must not depend on its
    // lifetime.
    first.reset();
    EXPECT_EQ(second->GetMeaning(), "water");
    EXPECT_EQ(database.LoadCharacter(Sample::kWater)->GetMeaning(), "water");

    auto element = database.LoadElement(Sample::kDrawn);
    element->SetId(99);
    // Changes the list of variants and not just the id, so a cached element that shared its
    // variants with the copy would be noticed below.
    element->AddVariant(ElementVariant{});
    element.reset();
    const auto again = database.LoadElement(Sample::kDrawn);
    EXPECT_EQ(again->GetId(), Sample::kDrawn);
    EXPECT_EQ(again->Variants(), DrawnElement().Variants());
}

// The second preload must do the full work again, reporting 8 positions, and leave each record
// under its own id. Results appended after the old ones would break that.
TEST(DatabasePreloadTest, PreloadingAgainRefillsTheCaches)
{
    TempFile file(SampleWriter().Build());
    Database database(file.Path());
    database.Preload(nullptr);
    RecordingProgress progress;
    database.Preload(&progress);
    EXPECT_EQ(progress.positions.size(), 8u);
    EXPECT_EQ(database.LoadCharacter(Sample::kBlank)->GetId(), Sample::kBlank);
    EXPECT_EQ(database.LoadElement(Sample::kDrawn)->Variants(), DrawnElement().Variants());
}

TEST(DatabasePreloadTest, FailedPreloadLeavesTheReaderOnTheFileAndALaterPreloadFilesRecordsByTheirIds)
{
    // Element 2 places element 1, whose record lies just past the end of the file at first.
    const Bytes drawn = EncodeElementPayload(DrawnElement());
    DatabaseWriter writer;
    writer.AddElement(drawn);
    // Reserves id 1 with the right size but a placeholder offset, since the end of the file is not
    // known before the image is built.
    writer.AddRawEntry(RecordKind::Element, 0, static_cast<std::uint16_t>(drawn.size()));
    writer.AddElement(AssembleElementPayload({EncodeComposedVariant(
        100, 100, {kUnused, ElementPlacement{1, 2, 10, 20, 50, 50}, kUnused, kUnused})}));
    writer.AddCharacter(2, "SUI", "mizu", "water");
    writer.AddCharacter(1, "ICHI", "hito", "one");
    Bytes image = writer.Build();
    const auto end = static_cast<std::uint32_t>(image.size());
    // Byte 20 is the offset field of element 1: 12 header bytes, 2 for the count and 6 for the
    // entry of element 0. Just the low two bytes of end are written, so the image must stay below
    // 65536 bytes.
    image = Patched(image, 20, {static_cast<std::uint8_t>(end), static_cast<std::uint8_t>(end >> 8), 0, 0});
    TempFile file(image);
    Database database(file.Path());

    // An entry past the end would not fail a preload by itself. It fails here because element 2
    // lies within the file and needs element 1.
    EXPECT_EQ(LoadError([&] { database.Preload(nullptr); }), "Unable to load element");
    // "Unable to load" and not "does not exist" shows that the reader still answers from the file
    // and not from half-filled caches.
    EXPECT_EQ(LoadError([&] { database.LoadElement(1); }), "Unable to load element");
    EXPECT_EQ(database.LoadCharacter(1)->GetMeaning(), "one");

    // The bytes land exactly at the offset patched in above. The open reader has to find them
    // without being opened again.
    file.Append(drawn);
    database.Preload(nullptr);
    // Anything kept from the failed preload would shift the records that follow, so both
    // characters are checked under their ids.
    EXPECT_EQ(database.LoadCharacter(0)->GetMeaning(), "water");
    EXPECT_EQ(database.LoadCharacter(1)->GetMeaning(), "one");
    EXPECT_EQ(database.LoadElement(1)->Variants(), DrawnElement().Variants());
    const auto composed = database.LoadElement(2);
    // Compares the variant alone, as ExpectedComposed carries the sample's id and this element is
    // number 2.
    EXPECT_EQ(composed->GetVariant(0), ExpectedComposed().GetVariant(0));
    // Served from the cache now: the file can go.
    std::filesystem::resize_file(file.Path(), 12);
    EXPECT_EQ(database.LoadElement(1)->GetId(), 1);
}
