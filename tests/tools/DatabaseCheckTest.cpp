// SPDX-License-Identifier: MIT
#include "tools/DatabaseCheck.h"

#include "BuilderTestSupport.h"
#include "common/Database.h"
#include "common/DatabaseWriter.h"
#include "common/DetailsWriter.h"
#include "tools/DetailsBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace HarunamiBuilder;
using HarunamiCommon::DatabaseWriter;
using HarunamiCommon::Element;
using HarunamiCommon::ElementVariant;
using HarunamiCommon::RecordKind;
using HarunamiCommon::SegmentKind;
using HarunamiCommon::Stroke;
using testing::HasSubstr;

namespace {

// Builds small databases and details files in memory, writes them to a temporary folder and runs
// CheckDatabase and CheckDetails over them. A fault value picks one deviation from the plan of two
// kanji; Image and CheckDetailsOf apply it while writing, so the plan stays fixed and the files
// are what differ. The parameterised suites pair a fault with text that must occur in the report's
// failures, while the None cases must give no failures. Those texts quote ids, names and counts
// set in the helpers, so a change to a helper means changing the expected messages too.
PlannedCharacter Kanji(char32_t codePoint, const char* on, const char* kun, const char* meaning, int strokes)
{
    PlannedCharacter character;
    character.codePoint = codePoint;
    character.onReading = on;
    character.kunReading = kun;
    character.meaning = meaning;
    character.dictionaryStrokeCount = strokes;
    character.grade = 1;
    character.radical = 72;
    return character;
}

// 日 and 月 in one category, as KANJIDIC2 has them.
CategoryPlan TwoKanjiPlan()
{
    CategoryPlan plan;
    plan.characters = {Kanji(U'日', "ニチ", "ひ", "day", 4), Kanji(U'月', "ゲツ", "つき", "month", 4)};
    // The numbers are ids, and an id is a position in characters: 0 is 日, 1 is 月. Image adds its
    // characters in the same order so that both sides mean the same kanji.
    plan.categories = {{"Grade 1", {0, 1}}};
    return plan;
}

// Encodes an element with a single variant in a square box, one straight line per stroke, so the
// stroke count and the box size are the two things a caller can vary.
std::vector<std::uint8_t> Drawing(int strokes, std::uint16_t box = 109)
{
    ElementVariant variant;
    variant.SetSize(box, box);
    for (int i = 0; i < strokes; ++i) {
        Stroke stroke;
        // Starts lie one unit apart so that no two strokes are alike: with 3 strokes they begin at
        // y 10, 11 and 12 and all end at (90, 10), which fits a box of 100 as well as one of 109.
        stroke.SetStart({10.0f, 10.0f + static_cast<float>(i)});
        stroke.AddSegment({SegmentKind::Line, {90.0f, 10.0f}, {}, {}});
        variant.AddStroke(std::move(stroke));
    }
    Element element;
    element.AddVariant(std::move(variant));
    return HarunamiCommon::EncodeElementPayload(element);
}

// The ways a database can differ from its plan; None is the database the plan describes.
enum class Fault
{
    None,
    // Character 1 is missing and its category does not list it, which the check accepts. The next
    // value leaves the id in the category, which it does not.
    LeftOutCharacter,
    CategoryListsMissingCharacter,
    CategoryOutOfOrder,
    CategoryRenamed,
    ExtraCategory,
    MeaningChanged,
    ElementUndecodable,
    ForeignBox,
    ExtraCharacter,
};

// Writes the database for TwoKanjiPlan with the one fault asked for. The order of the calls
// matters: the first character becomes id 0 and the second id 1, and the category refers to them
// by these numbers.
std::vector<std::uint8_t> Image(Fault fault)
{
    DatabaseWriter writer;
    // The drawing has four strokes, as the plan says, so with ForeignBox the box of 100 instead of
    // 109 is the only thing wrong with 日.
    writer.AddCharacter(writer.AddElement(Drawing(4, fault == Fault::ForeignBox ? 100 : 109)), "ニチ", "ひ",
                        "day");
    if (fault == Fault::LeftOutCharacter || fault == Fault::CategoryListsMissingCharacter) {
        // The missing entry still takes up id 1, so the database keeps as many ids as the plan and
        // the fault shows as a missing character, not as a wrong count.
        writer.AddMissingCharacter();
    } else {
        // Three strokes where KANJIDIC2 counts four: reported, not failed.
        const std::uint16_t element = fault == Fault::ElementUndecodable
                                          ? writer.AddRecord(RecordKind::Element, {1, 3, 1, 109})
                                          : writer.AddElement(Drawing(3));
        writer.AddCharacter(element, "ゲツ", "つき", fault == Fault::MeaningChanged ? "moon" : "month");
    }
    if (fault == Fault::ExtraCharacter) {
        // Becomes id 2, one past the plan's last id. It borrows element 0, so no further drawing
        // is needed.
        writer.AddCharacter(0, "", "", "");
    }
    // The reversed list holds the same two ids as the plan, so a check that compared just the
    // sizes would miss it. CategoryListsMissingCharacter takes the last branch and keeps id 1 in
    // the list.
    const std::vector<std::uint16_t> ids = fault == Fault::LeftOutCharacter ? std::vector<std::uint16_t>{0}
                                           : fault == Fault::CategoryOutOfOrder
                                               ? std::vector<std::uint16_t>{1, 0}
                                               : std::vector<std::uint16_t>{0, 1};
    writer.AddCategory(fault == Fault::CategoryRenamed ? "Grade One" : "Grade 1", ids);
    if (fault == Fault::ExtraCategory) {
        writer.AddCategory("Grade 2", {});
    }
    return writer.Build();
}

// The folder is declared before the database and so is destroyed after it; the file's folder
// outlives the object that reads it.
CheckReport Check(Fault fault)
{
    const TempFolder folder;
    const std::vector<std::uint8_t> image = Image(fault);
    // The size is passed along because the image is binary: taken as a C string it would end at
    // its first zero byte.
    const auto file = folder.Write("database", {reinterpret_cast<const char*>(image.data()), image.size()});
    HarunamiCommon::Database database(file.string());
    return CheckDatabase(database, TwoKanjiPlan());
}

TEST(DatabaseCheckTest, PassesTheDatabaseItsPlanDescribesAndReportsStrokeCounts)
{
    const CheckReport report = Check(Fault::None);
    EXPECT_TRUE(report.failures.empty()) << testing::PrintToString(report.failures);
    EXPECT_EQ(report.characters, 2u);
    EXPECT_EQ(report.leftOut, 0u);
    EXPECT_EQ(report.elements, 2u);
    EXPECT_EQ(report.categories, 1u);
    // 日 is drawn with 4 strokes and counted with 4; 月 is drawn with 3 and counted with 4. That
    // makes one mismatch, which is reported without becoming a failure.
    EXPECT_EQ(report.strokeCountMismatches, 1u);
    EXPECT_EQ(report.mismatchExamples,
              std::vector<std::string>{"U+6708 月: 3 strokes drawn, KANJIDIC2 counts 4"});
}

TEST(DatabaseCheckTest, ACharacterLeftOutOfItsCategoriesIsNoFailure)
{
    const CheckReport report = Check(Fault::LeftOutCharacter);
    EXPECT_TRUE(report.failures.empty()) << testing::PrintToString(report.failures);
    EXPECT_EQ(report.characters, 1u);
    // The id that AddMissingCharacter wrote is counted here and not under characters, so the two
    // numbers add up to the plan's 2.
    EXPECT_EQ(report.leftOut, 1u);
}

struct FaultCase
{
    const char* name;
    Fault fault;
    // Needs to be just a part of one failure, so a row can quote the telling piece and leave out
    // the rest.
    const char* message;
};

// Test listings show the row by its name.
void PrintTo(const FaultCase& row, std::ostream* out)
{
    *out << row.name;
}

class DatabaseCheckFaultTest : public testing::TestWithParam<FaultCase>
{};

// Contains lets other failures stand beside the expected one, so a row does not claim that its
// fault causes a single message.
TEST_P(DatabaseCheckFaultTest, FailsNamingTheRecord)
{
    const CheckReport report = Check(GetParam().fault);
    EXPECT_THAT(report.failures, testing::Contains(HasSubstr(GetParam().message)));
}

// None and LeftOutCharacter have no row because they must pass; the tests above cover them. A new
// fault needs a value in the enum, its change in Image and a row here.
INSTANTIATE_TEST_SUITE_P(
    Faults, DatabaseCheckFaultTest,
    testing::Values(
        FaultCase{"CategoryListsMissingCharacter", Fault::CategoryListsMissingCharacter,
                  "category 0 \"Grade 1\" lists character 1, which does not exist"},
        FaultCase{"CategoryOutOfOrder", Fault::CategoryOutOfOrder,
                  "category 0 \"Grade 1\" holds 2 characters, not the planned 2 in teaching order"},
        FaultCase{"CategoryRenamed", Fault::CategoryRenamed,
                  "category 0 \"Grade One\" should be named \"Grade 1\""},
        FaultCase{"ExtraCategory", Fault::ExtraCategory, "the database has 2 categories, the plan 1"},
        FaultCase{"ExtraCharacter", Fault::ExtraCharacter, "the database has 3 character ids, the plan 2"},
        FaultCase{"MeaningChanged", Fault::MeaningChanged,
                  "character 1 (U+6708 月): texts \"ゲツ\" / \"つき\" / \"moon\" differ from KANJIDIC2's"},
        FaultCase{"ElementUndecodable", Fault::ElementUndecodable, "element 1: Unable to load element"},
        FaultCase{"ForeignBox", Fault::ForeignBox,
                  "character 0 (U+65E5 日): its drawing is 100 x 100 with 4 strokes"}),
    CaseName());

// The ways a details file can differ from its database and plan.
enum class DetailsFault
{
    None,
    Missing,
    StrokesChanged,
    RadicalGlyphChanged,
    WordWithoutTheCharacter,
    // The details file is complete here and the database is the one at fault: it leaves out
    // character 1, for which details are still written.
    ForAnIdWithoutACharacter,
};

DetailsCheckReport CheckDetailsOf(DetailsFault fault)
{
    const CategoryPlan plan = TwoKanjiPlan();
    HarunamiCommon::DetailsWriter writer;
    // The last argument is the number of strokes drawn, which has to match what Image draws: 4 for
    // 日 and 3 for 月. For 月 the dictionary's 4 would not fit the drawing.
    HarunamiCommon::CharacterDetails day = PlannedDetails(0, plan.characters[0], 4);
    day.words = {{"日本", "にほん", "Japan"}, {"今日", "きょう", "today"}};
    if (fault == DetailsFault::WordWithoutTheCharacter) {
        // 本 does not contain 日, unlike the two words before it, so this is the word the check must
        // reject.
        day.words.push_back({"本", "ほん", "book"});
    }
    if (fault == DetailsFault::StrokesChanged) {
        // Changed after PlannedDetails has filled in the expected values, so this field alone
        // departs from them.
        day.strokeCount = 5;
    }
    if (fault == DetailsFault::RadicalGlyphChanged) {
        day.radicalGlyph = "月";
    }
    writer.Add(day);
    // Without this record 月 is still in the plan and the database, but the details say nothing
    // about it.
    if (fault != DetailsFault::Missing) {
        writer.Add(PlannedDetails(1, plan.characters[1], 3));
    }
    const TempFolder folder;
    const std::vector<std::uint8_t> image =
        Image(fault == DetailsFault::ForAnIdWithoutACharacter ? Fault::LeftOutCharacter : Fault::None);
    const auto file = folder.Write("database", {reinterpret_cast<const char*>(image.data()), image.size()});
    const std::vector<std::uint8_t> details = writer.Build();
    const auto detailsFile =
        folder.Write("details.sqlite", {reinterpret_cast<const char*>(details.data()), details.size()});
    HarunamiCommon::Database database(file.string());
    HarunamiCommon::DetailsReader reader(detailsFile.string());
    return CheckDetails(reader, database, plan);
}

TEST(DetailsCheckTest, PassesDetailsThatMatchTheDatabaseAndPlan)
{
    const DetailsCheckReport report = CheckDetailsOf(DetailsFault::None);
    EXPECT_TRUE(report.failures.empty()) << testing::PrintToString(report.failures);
    EXPECT_EQ(report.characters, 2u);
    // The two words both belong to 日. 月 has none, which is no failure, so characters is 2 while
    // this is 1.
    EXPECT_EQ(report.charactersWithWords, 1u);
    EXPECT_EQ(report.words, 2u);
}

struct DetailsFaultCase
{
    const char* name;
    DetailsFault fault;
    const char* message;
};

// Test listings show the row by its name.
void PrintTo(const DetailsFaultCase& row, std::ostream* out)
{
    *out << row.name;
}

class DetailsCheckFaultTest : public testing::TestWithParam<DetailsFaultCase>
{};

// Each row builds its own files through CheckDetailsOf, so the rows share no state and can run in
// any order.
TEST_P(DetailsCheckFaultTest, FailsNamingTheCharacter)
{
    EXPECT_THAT(CheckDetailsOf(GetParam().fault).failures, testing::Contains(HasSubstr(GetParam().message)));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DetailsCheckFaultTest,
    testing::Values(DetailsFaultCase{"Missing", DetailsFault::Missing, "character 1 (U+6708 月): no details"},
                    DetailsFaultCase{"StrokesChanged", DetailsFault::StrokesChanged,
                                     "character 0 (U+65E5 日): details say strokes 5 instead of 4"},
                    DetailsFaultCase{"RadicalGlyphChanged", DetailsFault::RadicalGlyphChanged,
                                     "details say radical glyph \"月\" instead of \"日\""},
                    DetailsFaultCase{
                        "WordWithoutTheCharacter", DetailsFault::WordWithoutTheCharacter,
                        "character 0 (U+65E5 日): the example word \"本\" [ほん] \"book\" does not fit it"},
                    DetailsFaultCase{"ForAnIdWithoutACharacter", DetailsFault::ForAnIdWithoutACharacter,
                                     "character 1 (U+6708 月): details for an id without a character"}),
    CaseName());

} // namespace
