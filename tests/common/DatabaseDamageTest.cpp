// SPDX-License-Identifier: MIT
#include "common/Database.h"
#include "support/DatabaseFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>

using namespace HarunamiCommon;
using namespace DatabaseFixture;

namespace {

// A damaged record filed as id 1 of its kind, after a sound record 0 of each kind.
struct DamagedRecord
{
    // Becomes the suffix of the test's name, so it must be unique among the rows and made of
    // letters, digits or underscores.
    const char* name;
    RecordKind kind;
    Bytes record;
    std::string message;
};

void PrintTo(const DamagedRecord& row, std::ostream* out)
{
    *out << row.name;
}

// The sound records take id 0 of their own kinds, so the damaged one gets id 1 whichever kind it
// is.
DatabaseWriter WriterWith(const DamagedRecord& row)
{
    DatabaseWriter writer;
    writer.AddElement(EncodeElementPayload(DrawnElement()));
    writer.AddCharacter(0, "SUI", "mizu", "water");
    writer.AddCategory("Numbers", {0});
    writer.AddRecord(row.kind, row.record);
    return writer;
}

void LoadRecord(Database& database, RecordKind kind, std::uint16_t id)
{
    switch (kind) {
    case RecordKind::Element:
        database.LoadElement(id);
        break;
    case RecordKind::Character:
        database.LoadCharacter(id);
        break;
    case RecordKind::Category:
        database.LoadCategory(id);
        break;
    }
}

class DatabaseDamagedRecordTest : public testing::TestWithParam<DamagedRecord>
{};

} // namespace

// Loads the damaged record before and after a preload and expects the same message both times: a
// preload must neither hide the damage nor change how it is reported.
TEST_P(DatabaseDamagedRecordTest, IsReportedAsUnloadableAndSparesTheRest)
{
    const DamagedRecord& row = GetParam();
    TempFile file(WriterWith(row).Build());
    Database database(file.Path());

    EXPECT_EQ(LoadError([&] { LoadRecord(database, row.kind, 1); }), row.message);
    // Existence only asks whether the bytes can be read; the damage shows when they are parsed.
    if (row.kind == RecordKind::Element) {
        EXPECT_TRUE(database.ElementExists(1));
    } else if (row.kind == RecordKind::Character) {
        EXPECT_TRUE(database.CharacterExists(1));
    }
    // Id 0 of each kind must still load after the failure. An empty string from LoadError means
    // that nothing was thrown.
    for (const RecordKind kind : {RecordKind::Element, RecordKind::Character, RecordKind::Category}) {
        EXPECT_EQ(LoadError([&] { LoadRecord(database, kind, 0); }), "");
    }

    const std::string preloadError = LoadError([&] { database.Preload(nullptr); });
    // Preload reads elements and characters but no categories, so it succeeds beside a damaged
    // category and fails with the row's message for the other two kinds.
    EXPECT_EQ(preloadError, row.kind == RecordKind::Category ? "" : row.message);
    EXPECT_EQ(LoadError([&] { LoadRecord(database, row.kind, 1); }), row.message);
    EXPECT_EQ(database.LoadCharacter(0)->GetMeaning(), "water");
}

namespace {

const Bytes kVariantHead = {0, 1, 10, 0, 10, 0};       // drawn, no strokes, 10 x 10
const Bytes kStrokeHead = {0, 0, 0, 0, 0, 0, 0, 0, 0}; // no segments, from (0, 0)

// Keeps the parts in the order given. A braced part such as {2} is one byte of value 2, while
// Bytes(23, 0) in parentheses is 23 zero bytes.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

// A character record is a two-byte element id, then on reading, kun reading and meaning, each
// behind a length byte.
DamagedRecord CharacterRow(const char* name, Bytes record)
{
    return {name, RecordKind::Character, std::move(record), "Unable to load character"};
}

// A category record is a length byte and the name, a two-byte id count, then two bytes for each
// id.
DamagedRecord CategoryRow(const char* name, Bytes record)
{
    return {name, RecordKind::Category, std::move(record), "Unable to load category"};
}

// An element record starts with its variant count. A drawn variant is a six-byte head and its
// strokes; a stroke is a nine-byte head and its segments.
DamagedRecord ElementRow(const char* name, Bytes record)
{
    return {name, RecordKind::Element, std::move(record), "Unable to load element"};
}

Bytes Composed(const ElementPlacement& slot1)
{
    return AssembleElementPayload({EncodeComposedVariant(10, 10, {slot1, kUnused, kUnused, kUnused})});
}

} // namespace

// Most rows promise more than their bytes hold. {1, 0, 5, 'a', 'b'} announces a text of five bytes
// and has two; {0, 2, 0, 1, 0} announces two ids and has one. The Bezier row has 23 bytes after
// the segment kind, one short of three 8-byte points. PlacesItself is complete, but it is filed as
// id 1 and places element 1, so its load has to fail instead of following itself without end.
INSTANTIATE_TEST_SUITE_P(
    Records, DatabaseDamagedRecordTest,
    testing::Values(
        CharacterRow("CharacterElementIdCut", {0x01}), CharacterRow("CharacterWithoutTexts", {1, 0}),
        CharacterRow("OnReadingLongerThanTheRecord", {1, 0, 5, 'a', 'b'}),
        CharacterRow("KunReadingLongerThanTheRecord", {1, 0, 0, 3, 'a'}),
        CharacterRow("MeaningLongerThanTheRecord", {1, 0, 0, 0, 1}),
        CharacterRow("MeaningLengthMissing", {1, 0, 0, 0}),
        CategoryRow("NameLongerThanTheRecord", {4, 'a', 0, 0}), CategoryRow("CategoryCountMissing", {0}),
        CategoryRow("CategoryCountCut", {0, 1}), CategoryRow("IdsPastTheRecord", {0, 2, 0, 1, 0}),
        CategoryRow("IdCountFarPastTheRecord", {0, 0xFF, 0xFF, 1, 0}),
        ElementRow("VariantCountPastTheRecord", Join({{2}, kVariantHead})),
        ElementRow("VariantHeaderCut", {1, 0, 1, 10, 0, 10}),
        ElementRow("StrokeCountPastTheRecord", Join({{1, 2, 1, 10, 0, 10, 0}, kStrokeHead})),
        ElementRow("SegmentCountPastTheRecord",
                   Join({{1, 1, 1, 10, 0, 10, 0}, {2, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}})),
        ElementRow("BezierPointsCut",
                   Join({{1, 1, 1, 10, 0, 10, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0}, {1}, Bytes(23, 0)})),
        ElementRow("ComposedRecordCut",
                   [] {
                       Bytes record = Composed(ElementPlacement{0, 1, 0, 0, 0, 0});
                       // The record is encoded whole first, so the one byte taken off its end is
                       // what makes it too short.
                       record.pop_back();
                       return record;
                   }()),
        ElementRow("PlacesItself", Composed(ElementPlacement{1, 1, 0, 0, 10, 10}))),
    [](const testing::TestParamInfo<DamagedRecord>& row) { return row.param.name; });

namespace {

// What a load gave: the record, or the message it failed with.
struct Outcome
{
    std::optional<Element> element;
    std::optional<HarunamiCommon::Character> character;
    // Optional so that a category without ids, an empty list, differs from no category at all.
    std::optional<std::vector<std::uint16_t>> categoryIds;
    std::optional<std::string> categoryName;
    std::string error;
};

bool SameCharacter(const HarunamiCommon::Character& a, const HarunamiCommon::Character& b)
{
    return a.GetId() == b.GetId() && a.GetElementId() == b.GetElementId() &&
           a.GetOnReading() == b.GetOnReading() && a.GetKunReading() == b.GetKunReading() &&
           a.GetMeaning() == b.GetMeaning();
}

// Turns a throwing load into a value, so that the results of two databases can be compared field
// by field. After a success just the fields of the requested kind are set.
Outcome Load(Database& database, RecordKind kind, std::uint16_t id)
{
    Outcome outcome;
    outcome.error = LoadError([&] {
        switch (kind) {
        case RecordKind::Element:
            // Copies the element out, because the object returned by the load is gone after this
            // statement.
            outcome.element = *database.LoadElement(id);
            break;
        case RecordKind::Character:
            outcome.character = *database.LoadCharacter(id);
            break;
        case RecordKind::Category: {
            const auto category = database.LoadCategory(id);
            // A category without a name is stored as an empty text here, so the comparison does
            // not tell those two apart.
            outcome.categoryName = category->GetName().value_or("");
            // Must come before the loop: a category with no ids then still yields a list, though
            // an empty one.
            outcome.categoryIds.emplace();
            for (std::uint16_t i = 0; i < category->GetCharacterCount(); ++i) {
                outcome.categoryIds->push_back(category->GetCharacterId(i));
            }
            break;
        }
        }
    });
    return outcome;
}

// A cut-off file can only lose records: each load gives what the whole file gives, or fails with
// the message of its kind.
void ExpectSameOrUnloadable(const Outcome& whole, const Outcome& cut, RecordKind kind)
{
    // Categories have the same text in this map and the next, as they have no separate message for
    // a missing record.
    static const std::map<RecordKind, std::string> kUnloadable = {
        {RecordKind::Element, "Unable to load element"},
        {RecordKind::Character, "Unable to load character"},
        {RecordKind::Category, "Unable to load category"}};
    static const std::map<RecordKind, std::string> kMissing = {
        {RecordKind::Element, "Element does not exist"},
        {RecordKind::Character, "Character does not exist"},
        {RecordKind::Category, "Unable to load category"}};
    // These errors follow from the id and the dictionary count alone. The cut files compared here
    // have intact dictionaries, so the cut must repeat such an error exactly.
    static const std::set<std::string> kIdRange = {"Element id out of range", "Character id out of range",
                                                   "No such category"};
    if (!cut.error.empty()) {
        // If the whole file loads a character, "Unable to load character" is accepted from the
        // cut. If the whole file says "Character id out of range", that same text is the one
        // accepted answer.
        const bool expected = cut.error == whole.error ||
                              (!kIdRange.contains(whole.error) &&
                               (cut.error == kUnloadable.at(kind) || cut.error == kMissing.at(kind)));
        EXPECT_TRUE(expected) << "unexpected \"" << cut.error << "\" where the whole file gives \""
                              << whole.error << "\"";
        return;
    }
    // The cut file loaded the record, so the whole file must have loaded it too, with equal
    // contents.
    EXPECT_EQ(whole.error, "");
    EXPECT_EQ(cut.element, whole.element);
    EXPECT_EQ(cut.categoryIds, whole.categoryIds);
    EXPECT_EQ(cut.categoryName, whole.categoryName);
    EXPECT_EQ(cut.character.has_value(), whole.character.has_value());
    if (cut.character && whole.character) {
        EXPECT_TRUE(SameCharacter(*cut.character, *whole.character));
    }
}

} // namespace

// Tries each length from an empty file to the full image. Cuts in the header or the dictionaries
// must stop the open; later cuts must open and are then compared with the whole file id by id,
// before and after a preload.
TEST(DatabaseTruncationTest, EveryCutOfTheFileLoadsWhatSurvivesAndReportsTheRest)
{
    const Bytes image = SampleWriter().Build();
    TempFile wholeFile(image);
    Database whole(wholeFile.Path());
    // Records start where the last dictionary ends.
    const std::size_t dictionariesEnd =
        12 + 3 * 2 + 6 * (std::size_t{whole.ElementCount()} + whole.CharacterCount() + whole.CategoryCount());
    const std::vector<std::pair<RecordKind, std::uint16_t>> kinds = {
        {RecordKind::Element, whole.ElementCount()},
        {RecordKind::Character, whole.CharacterCount()},
        {RecordKind::Category, whole.CategoryCount()}};

    // The last round uses the full length, where nothing is lost.
    for (std::size_t length = 0; length <= image.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length) + " of " + std::to_string(image.size()));
        TempFile file(Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length)));
        // Empty until the open succeeds, because the constructor may throw. Declared after the
        // file, so the reader is destroyed first.
        std::optional<Database> cut;
        const std::string openError = LoadError([&] { cut.emplace(file.Path()); });
        if (length < 12) {
            EXPECT_EQ(openError, "Unable to read database header");
            continue;
        }
        // The end is 12 header bytes, 2 for each count and 6 for each entry. With 4 elements, 4
        // characters and 3 categories that is 12 + 6 + 66 = 84, so lengths 12 to 83 stop here.
        if (length < dictionariesEnd) {
            EXPECT_EQ(openError, "Unable to read dictionary");
            continue;
        }
        // Has to be an ASSERT, since the code below dereferences the optional.
        ASSERT_EQ(openError, "");

        for (const auto& [kind, count] : kinds) {
            // Runs up to and including count, so the first id out of range is compared as well.
            for (std::uint16_t id = 0; id <= count; ++id) {
                SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + " id " + std::to_string(id));
                const Outcome fromFile = Load(*cut, kind, id);
                ExpectSameOrUnloadable(Load(whole, kind, id), fromFile, kind);
                // Existence never throws, and what does not exist cannot be loaded.
                const bool exists = kind == RecordKind::Element     ? cut->ElementExists(id)
                                    : kind == RecordKind::Character ? cut->CharacterExists(id)
                                                                    : true;
                // Checked in one direction: a record that exists may still fail to load.
                // Categories are set to true above and so skip this.
                if (!exists) {
                    EXPECT_NE(fromFile.error, "");
                }
            }
        }

        const std::string preloadError = LoadError([&] { cut->Preload(nullptr); });
        static const std::set<std::string> kPreloadErrors = {"", "Unable to load element",
                                                             "Unable to load character"};
        EXPECT_TRUE(kPreloadErrors.contains(preloadError)) << preloadError;
        // The same comparison again, now answered from the caches if the preload succeeded and
        // from the file if it failed.
        for (const auto& [kind, count] : kinds) {
            for (std::uint16_t id = 0; id <= count; ++id) {
                ExpectSameOrUnloadable(Load(whole, kind, id), Load(*cut, kind, id), kind);
            }
        }
    }
}
