// SPDX-License-Identifier: MIT
#include "common/StrokeVerdict.h"

#include "common/Database.h"
#include "common/PolylineToolkit.h"
#include "common/StrokeMatching.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace HarunamiCommon;

namespace {
// Points per stroke after resampling, for the reference as well as the drawn line.
constexpr std::uint32_t Samples = 128;
// Lies at the origin, so canvas pixels need no offset. With this width MatchStroke's position
// limit is 0.09 * 300 = 27 pixels, which the shifts below are measured against.
constexpr Rect16 Canvas{0, 0, 300, 300};

// The real database built with the program, opened once; null when there is none.
Database* RealDatabase()
{
    // The initialiser runs on the first call only, and its result is kept even when it is null, so
    // a file that appears later is not noticed. The static pointer owns the database; callers
    // share it and must not delete it.
    static const std::unique_ptr<Database> database = []() -> std::unique_ptr<Database> {
        const char* variable = std::getenv("HARUNAMI_DATABASE");
        // An environment variable that is set but empty counts as unset and falls back to the path
        // compiled in.
        const std::string path = variable != nullptr && *variable != '\0' ? variable : HARUNAMI_DATABASE_FILE;
        // Tests whether the file can be opened before a Database is made from it, so that an
        // absent file leads to skipped tests instead of an attempt to open it.
        if (!std::ifstream(path).good()) {
            return nullptr;
        }
        auto opened = std::make_unique<Database>(path);
        opened->Preload(nullptr);
        return opened;
    }();
    return database.get();
}

// Variant 1 of the first character whose meaning is exactly meaning.
std::optional<ElementVariant> Drawing(Database& database, const std::string& meaning)
{
    for (std::uint16_t id = 0; id < database.CharacterCount(); ++id) {
        // Ids can have gaps, so existence is checked before loading. The meaning must be equal as
        // a whole: "water" does not find a character whose meaning only contains that word.
        if (database.CharacterExists(id) && database.LoadCharacter(id)->GetMeaning() == meaning) {
            // The loaded element is a temporary that ends with this statement, so the variant is
            // handed back by value.
            return database.LoadElement(database.LoadCharacter(id)->GetElementId())->GetVariant(0);
        }
    }
    return std::nullopt;
}

// The learner's pen following a stroke on the canvas, at whole-pixel mouse positions.
Polyline Trace(const ElementVariant& variant, std::uint16_t stroke)
{
    Polyline path = FlattenStroke(variant.GetStroke(stroke), 48);
    // Each axis has its own scale, canvas size over variant size. For a 109-unit drawing that is
    // 300 / 109, about 2.75, so x = 50 lands at 137.6 and is cut to 137 below. The variant's width
    // and height must not be zero.
    MapPolyline(path, Canvas.x, Canvas.y, static_cast<float>(Canvas.width) / variant.GetWidth(),
                static_cast<float>(Canvas.height) / variant.GetHeight());
    for (PointF& p : path) {
        p = {std::trunc(p.x), std::trunc(p.y)};
    }
    return path;
}

// The index of the first point at which the path has covered share of its length.
std::size_t PointAtShare(const Polyline& path, float share)
{
    // The path needs at least one point, since the fallback subtracts 1 from its size. With points
    // at x = 0, 10, 20 and 30 and a share of 0.5 the target is 15; the sum is 10 at index 1 and 20
    // at index 2, so 2 is returned.
    const float target = share * PolylineLength(path);
    float covered = 0.0f;
    for (std::size_t i = 1; i < path.Size(); ++i) {
        covered += Detail::Distance(path[i - 1], path[i]);
        if (covered >= target) {
            return i;
        }
    }
    // Reached by a path of one point, or when rounding leaves the sum just short of the target.
    return path.Size() - 1;
}

// Turns the points from first to last (inclusive) by degrees around the point at pivot.
Polyline Turned(const Polyline& path, std::size_t first, std::size_t last, std::size_t pivot, float degrees)
{
    // Since y grows downwards on the canvas, positive degrees turn clockwise as seen on screen. At
    // 30 degrees a point 100 pixels to the right of the pivot moves to about 87 right and 50 down.
    const float angle = degrees * 3.14159265f / 180.0f;
    const PointF centre = path[pivot];
    Polyline turned = path;
    // Reads from path and writes to turned, so no point is turned twice. The pivot may lie inside
    // the range, as it maps onto itself.
    for (std::size_t i = first; i <= last; ++i) {
        const float x = path[i].x - centre.x;
        const float y = path[i].y - centre.y;
        turned[i] = {centre.x + x * std::cos(angle) - y * std::sin(angle),
                     centre.y + x * std::sin(angle) + y * std::cos(angle)};
    }
    return turned;
}

Polyline Shifted(const Polyline& path, float dx, float dy)
{
    Polyline shifted = path;
    for (PointF& p : shifted) {
        p = {p.x + dx, p.y + dy};
    }
    return shifted;
}

// Ways the learner gets a stroke wrong, applied to a trace of it.
Polyline AsTraced(const Polyline& path)
{
    return path;
}
Polyline UpAndLeft(const Polyline& path)
{
    // Each axis moves by 25, which alone is within the 27 pixel limit, but the distance is about
    // 35, so the stroke counts as misplaced.
    return Shifted(path, -25, -25);
}
Polyline PastTheLeftEdge(const Polyline& path)
{
    // Puts the first point at x = -20 wherever the stroke began, and leaves the height alone. That
    // is why the expected hint has no vertical part.
    return Shifted(path, -path[0].x - 20, 0);
}
Polyline FirstHalf(const Polyline& path)
{
    // The end of the range is exclusive, so the point that reaches the half is left out and the
    // piece is a little shorter than half. Its length ratio is then well under the 0.6 that
    // MatchStroke asks for.
    return Polyline(
        std::vector<PointF>(path.begin(), path.begin() + static_cast<long>(PointAtShare(path, 0.5f))));
}
Polyline TwiceAsLong(const Polyline& path)
{
    Polyline longer = path;
    const PointF start = path[0];
    for (PointF& p : longer) {
        // Doubles each point's offset from the start, which keeps the start and the shape while
        // the length ratio drops to 0.5.
        p = {start.x + 2 * (p.x - start.x), start.y + 2 * (p.y - start.y)};
    }
    return longer;
}
Polyline Reversed(const Polyline& path)
{
    Polyline reversed = path;
    // The same points give the same box and length, so only the direction tells this from a good
    // trace.
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}
Polyline EndBent(const Polyline& path)
{
    // Only the last 30 percent of the length is turned, around the point where it begins, so the
    // line stays connected.
    const std::size_t pivot = PointAtShare(path, 0.7f);
    return Turned(path, pivot, path.Size() - 1, pivot, 40);
}
Polyline StartBent(const Polyline& path)
{
    const std::size_t pivot = PointAtShare(path, 0.3f);
    // The mirror case of EndBent: the first 30 percent swings and the rest stays where it was.
    return Turned(path, 0, pivot, pivot, 40);
}
Polyline EndSwungDown(const Polyline& path)
{
    // Turns the whole path around its first point, so the start remains in place and the far end
    // moves most.
    return Turned(path, 0, path.Size() - 1, 0, 30);
}
Polyline Click(const Polyline& path)
{
    // One point has no length, so it can be judged only as too short.
    return Polyline{path[0]};
}

struct VerdictCase
{
    std::string name;
    std::string meaning;
    // The stroke whose trace is drawn. asked is the one it is judged as; the two differ in the
    // wrong-order cases. Both count from 0, and asked may lie past the last stroke.
    std::uint16_t drawn;
    std::size_t asked;
    // Applied to the trace in canvas pixels, after scaling and cutting to whole pixels.
    std::function<Polyline(const Polyline&)> change;
    // Its score is not compared (it must be MatchStroke's), nor its part (see the test of parts).
    StrokeVerdict expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// VerdictCase.
void PrintTo(const VerdictCase& c, std::ostream* os)
{
    *os << c.name;
}

StrokeVerdict Expect(StrokeReason reason, std::size_t asked)
{
    // Fields not set here keep their defaults, and the tests compare them too. A verdict that
    // fills in a field its reason does not use therefore fails.
    StrokeVerdict verdict;
    verdict.reason = reason;
    verdict.strokeIndex = asked;
    return verdict;
}
// The move is the correction for the learner, not the error: positive x means go right and
// positive y means go down. A stroke drawn too far up and left thus expects 1, 1.
StrokeVerdict ExpectMisplaced(std::size_t asked, StrokeEnd end, int moveX, int moveY)
{
    StrokeVerdict verdict = Expect(StrokeReason::Misplaced, asked);
    verdict.end = end;
    verdict.moveX = moveX;
    verdict.moveY = moveY;
    return verdict;
}
// other is the stroke that the drawn line really resembles, asked the one that was due.
StrokeVerdict ExpectOrder(std::size_t asked, std::size_t other)
{
    StrokeVerdict verdict = Expect(StrokeReason::WrongOrder, asked);
    verdict.otherStroke = other;
    return verdict;
}

class StrokeVerdictTest : public testing::TestWithParam<VerdictCase>
{};

// Real strokes of 三 (three level bars, the last the longest) and 水 (its second stroke turns and falls).
TEST_P(StrokeVerdictTest, TellsWhyAndWhere)
{
    Database* database = RealDatabase();
    // Without a database the test is reported as skipped, and GTEST_SKIP returns before the
    // pointer is used.
    if (database == nullptr) {
        GTEST_SKIP() << "no database";
    }
    const VerdictCase& c = GetParam();
    const std::optional<ElementVariant> variant = Drawing(*database, c.meaning);
    ASSERT_TRUE(variant.has_value()) << c.meaning;
    const StrokeTemplateSet templates(*variant, Canvas, Samples);
    const Polyline drawn = c.change(Trace(*variant, c.drawn));

    const StrokeVerdict verdict = JudgeDrawnStroke(templates, drawn, c.asked);
    // Compares the bits, not the values: 0.0 and -0.0 would pass as equal floats, and a NaN would
    // never equal itself. The verdict must repeat the matcher's result, not come close to it.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(verdict.score),
              std::bit_cast<std::uint32_t>(templates.MatchStroke(drawn, c.asked)));
    EXPECT_EQ(verdict.score == 1.0f, c.expected.reason == StrokeReason::Accepted) << verdict.score;
    // Copies the expected score, from and to over the actual ones, so that one comparison covers
    // the remaining fields, including any added to the type later.
    StrokeVerdict compared = verdict;
    compared.score = c.expected.score;
    compared.from = c.expected.from;
    compared.to = c.expected.to;
    EXPECT_EQ(compared, c.expected) << DescribeVerdict(verdict) << " (" << verdict.from << " to "
                                    << verdict.to << ")";
}

// from and to are shares of the stroke's length between 0 and 1.
StrokeVerdict ExpectPart(std::size_t asked, float from, float to)
{
    StrokeVerdict verdict = Expect(StrokeReason::ShapeDiffers, asked);
    verdict.from = from;
    verdict.to = to;
    return verdict;
}

// The part found covers the bend, at 70 % or 30 % of the length, and little else: the stroke's corner at
// about 40 % may join in, since whole-pixel steps spread the drawn length a little differently.
TEST(StrokeVerdictPartTest, BentEndAndBentStartAreFoundWhereTheyAre)
{
    Database* database = RealDatabase();
    if (database == nullptr) {
        GTEST_SKIP() << "no database";
    }
    const std::optional<ElementVariant> water = Drawing(*database, "water");
    ASSERT_TRUE(water.has_value());
    const StrokeTemplateSet templates(*water, Canvas, Samples);
    // Index 1 is the second stroke, the one with the corner.
    const Polyline trace = Trace(*water, 1);

    const StrokeVerdict end = JudgeDrawnStroke(templates, EndBent(trace), 1);
    EXPECT_EQ(end.reason, StrokeReason::ShapeDiffers);
    EXPECT_LT(end.score, 1.0f);
    // The bend begins at 0.7, so the part may start at most a tenth of the length early. It must
    // also reach nearly to the end of the stroke.
    EXPECT_GE(end.from, 0.6f);
    EXPECT_GE(end.to, 0.95f);
    EXPECT_EQ(DescribeVerdict(end), "The curve at the end does not match");

    const StrokeVerdict start = JudgeDrawnStroke(templates, StartBent(trace), 1);
    EXPECT_EQ(start.reason, StrokeReason::ShapeDiffers);
    EXPECT_LE(start.from, 0.05f);
    // The turned piece ends at 0.3. The bound of 0.5 leaves room for the corner to be included,
    // but still keeps the part within the first half.
    EXPECT_LE(start.to, 0.5f);
    EXPECT_EQ(DescribeVerdict(start), "The curve at the start does not match");
}

// Indexes are zero-based here. In the wrong-order row the trace of stroke 2 is judged as stroke 1,
// so the verdict names 2 as the other stroke. In the last row 三 has strokes 0 to 2, and asking for
// 3 must give its own reason although the drawing itself is good.
INSTANTIATE_TEST_SUITE_P(
    RealStrokes, StrokeVerdictTest,
    testing::Values(
        VerdictCase{"TracedIsAccepted", "three", 1, 1, AsTraced, Expect(StrokeReason::Accepted, 1)},
        VerdictCase{"TracedTurningStrokeIsAccepted", "water", 1, 1, AsTraced,
                    Expect(StrokeReason::Accepted, 1)},
        VerdictCase{"UpAndLeftMovesTheStartDownAndRight", "three", 1, 1, UpAndLeft,
                    ExpectMisplaced(1, StrokeEnd::Start, 1, 1)},
        VerdictCase{"TurningStrokeUpAndLeft", "water", 1, 1, UpAndLeft,
                    ExpectMisplaced(1, StrokeEnd::Start, 1, 1)},
        // Coordinates below 0 wrap the box to the far side; the ends still say which way to go.
        VerdictCase{"PastTheLeftEdgeMovesRight", "three", 0, 0, PastTheLeftEdge,
                    ExpectMisplaced(0, StrokeEnd::Start, 1, 0)},
        // Turned 30° about its start, the bar's end drops: the start is in place, the end goes up.
        VerdictCase{"EndSwungDownMovesTheEndUp", "three", 2, 2, EndSwungDown,
                    ExpectMisplaced(2, StrokeEnd::End, 0, -1)},
        // Half a stroke also has its box centre elsewhere; the length is what to tell.
        VerdictCase{"HalfLengthIsTooShort", "water", 1, 1, FirstHalf, Expect(StrokeReason::TooShort, 1)},
        VerdictCase{"HalfBarIsTooShort", "three", 2, 2, FirstHalf, Expect(StrokeReason::TooShort, 2)},
        VerdictCase{"TwiceAsLongIsTooLong", "three", 2, 2, TwiceAsLong, Expect(StrokeReason::TooLong, 2)},
        VerdictCase{"ClickIsTooShort", "three", 0, 0, Click, Expect(StrokeReason::TooShort, 0)},
        VerdictCase{"ReversedBarIsBackwards", "three", 0, 0, Reversed, Expect(StrokeReason::Backwards, 0)},
        VerdictCase{"ReversedTurningStrokeIsBackwards", "water", 1, 1, Reversed,
                    Expect(StrokeReason::Backwards, 1)},
        VerdictCase{"ThirdDrawnAsSecondIsWrongOrder", "three", 2, 1, AsTraced, ExpectOrder(1, 2)},
        VerdictCase{"FirstDrawnAgainAsThird", "three", 0, 2, AsTraced, ExpectOrder(2, 0)},
        VerdictCase{"BentEndDiffersInTheLastPart", "water", 1, 1, EndBent,
                    Expect(StrokeReason::ShapeDiffers, 1)},
        VerdictCase{"NoStrokeAfterTheLast", "three", 2, 3, AsTraced, Expect(StrokeReason::NoSuchStroke, 3)}),
    [](const testing::TestParamInfo<VerdictCase>& row) { return row.param.name; });

// Over every stroke of a few hundred real characters, traced and spoilt in several ways and asked as itself
// and as its neighbour, the verdict's score is MatchStroke's to the bit, and it accepts exactly at 1.0.
TEST(StrokeVerdictSweepTest, ScoreIsMatchStrokesBitForBit)
{
    Database* database = RealDatabase();
    if (database == nullptr) {
        GTEST_SKIP() << "no database";
    }
    const std::vector<std::function<Polyline(const Polyline&)>> changes{
        AsTraced,
        UpAndLeft,
        FirstHalf,
        TwiceAsLong,
        Reversed,
        EndBent,
        StartBent,
        EndSwungDown,
        Click,
        [](const Polyline& path) {
            // A shaky hand: a few pixels off, point by point.
            Polyline shaky = path;
            // Moves a point by at most 3 pixels across and 2 down or up. The sines make the wobble
            // differ from point to point yet repeat exactly on each run, so a failure can be
            // reproduced.
            for (std::size_t i = 0; i < shaky.Size(); ++i) {
                shaky[i] = {shaky[i].x + 3.0f * std::sin(0.7f * static_cast<float>(i)),
                            shaky[i].y + 2.0f * std::cos(1.3f * static_cast<float>(i))};
            }
            return shaky;
        },
        [](const Polyline& path) { return Shifted(path, 9, -6); }};
    std::size_t characters = 0;
    std::size_t judged = 0;
    std::size_t accepted = 0;
    // Looks at each ninth id to keep the run short. An id that does not exist is passed over, not
    // replaced by its neighbour.
    for (std::uint16_t id = 0; id < database->CharacterCount(); id += 9) {
        if (!database->CharacterExists(id)) {
            continue;
        }
        const std::unique_ptr<Element> element =
            database->LoadElement(database->LoadCharacter(id)->GetElementId());
        // The element is held in a named pointer for the whole pass, because this reference and
        // the work below rely on it staying alive.
        const ElementVariant& variant = element->GetVariant(0);
        const StrokeTemplateSet templates(variant, Canvas, Samples);
        for (std::uint16_t stroke = 0; stroke < variant.GetStrokeCount(); ++stroke) {
            const Polyline trace = Trace(variant, stroke);
            for (const auto& change : changes) {
                const Polyline drawn = change(trace);
                // For the last stroke, the index plus one lies past the end, so the sweep also
                // covers requests for a stroke that does not exist.
                for (const std::size_t asked : {std::size_t{stroke}, std::size_t{stroke} + 1}) {
                    const StrokeVerdict verdict = JudgeDrawnStroke(templates, drawn, asked);
                    const float score = templates.MatchStroke(drawn, asked);
                    // An ASSERT ends the sweep at the first mismatch, instead of printing one
                    // message for each of the many combinations.
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(verdict.score),
                              std::bit_cast<std::uint32_t>(score))
                        << "character " << id << " stroke " << stroke << " asked " << asked;
                    ASSERT_EQ(verdict.reason == StrokeReason::Accepted, score == 1.0f)
                        << "character " << id << " stroke " << stroke << " asked " << asked;
                    ++judged;
                    accepted += score == 1.0f ? 1 : 0;
                }
            }
        }
        ++characters;
    }
    // Guards against a sweep that passes because it checked almost nothing. More than 300
    // characters at steps of 9 need a database of at least 2701 ids.
    EXPECT_GT(characters, 300u);
    // Both sides of the gate were exercised.
    EXPECT_GT(accepted, judged / 20);
    // Each stroke gives 11 changes times 2 questions, so 22 verdicts. If just the plain trace and
    // the small shift passed as their own stroke, that would be 2 of 22, about 9 percent, which
    // lies between the two bounds.
    EXPECT_LT(accepted, judged / 2);
}

TEST(StrokeVerdictEdgeTest, DegenerateReferenceGivesARejectingVerdict)
{
    // A zero-sized box (damaged data) or a reference stroke without length: nothing can pass, nothing fails.
    ElementVariant zeroBox;
    // A width of zero leaves no scale from the variant to the canvas.
    zeroBox.SetSize(0, 109);
    Stroke bar;
    bar.SetStart({20, 50});
    bar.AddSegment({SegmentKind::Line, {80, 50}, {}, {}});
    // The only stroke here, so asking for index 1 below is a request past the end, while the other
    // variant has a real stroke there.
    zeroBox.AddStroke(bar);
    ElementVariant point;
    point.SetSize(109, 109);
    Stroke still;
    // Start and end coincide, so there is no length to compare with and no direction.
    still.SetStart({50, 50});
    still.AddSegment({SegmentKind::Line, {50, 50}, {}, {}});
    point.AddStroke(still);
    point.AddStroke(bar);
    // About 62 pixels long. The bar in the second variant is about 165 pixels on this canvas, a
    // ratio near 0.38, so that normal reference has to reject it as well.
    const Polyline drawn{{100, 110}, {140, 110}, {150, 130}};
    for (const ElementVariant* variant : {&zeroBox, &point}) {
        const StrokeTemplateSet templates(*variant, Canvas, Samples);
        for (std::size_t asked = 0; asked < 2; ++asked) {
            const StrokeVerdict verdict = JudgeDrawnStroke(templates, drawn, asked);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(verdict.score),
                      std::bit_cast<std::uint32_t>(templates.MatchStroke(drawn, asked)));
            EXPECT_NE(verdict.reason, StrokeReason::Accepted);
            // An empty sentence is what an accepted stroke gets, so a rejection must always have
            // something to say.
            EXPECT_FALSE(DescribeVerdict(verdict).empty());
        }
    }
}

struct SentenceCase
{
    std::string name;
    // Written by hand instead of coming from JudgeDrawnStroke, so these cases need no database and
    // are never skipped.
    StrokeVerdict verdict;
    std::string expected;
};
void PrintTo(const SentenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class VerdictSentenceTest : public testing::TestWithParam<SentenceCase>
{};

TEST_P(VerdictSentenceTest, SaysItShortly)
{
    EXPECT_EQ(DescribeVerdict(GetParam().verdict), GetParam().expected);
}

// Stored indexes are zero-based: asked 2 and other 3 read as "stroke 4" and "stroke 3". An other
// stroke below the asked one was drawn before, hence "again". A part need not touch 0 or 1 exactly
// to count as start or end: 0.7 to 0.98 is the end, 0.4 to 0.6 the middle, while 0.1 to 0.9 covers
// so much that the whole shape is named.
INSTANTIATE_TEST_SUITE_P(
    Verdicts, VerdictSentenceTest,
    testing::Values(
        SentenceCase{"Accepted", Expect(StrokeReason::Accepted, 0), ""},
        SentenceCase{"StartUpAndLeft", ExpectMisplaced(0, StrokeEnd::Start, -1, -1),
                     "Start further up and to the left"},
        SentenceCase{"StartRight", ExpectMisplaced(0, StrokeEnd::Start, 1, 0), "Start further to the right"},
        SentenceCase{"EndDown", ExpectMisplaced(4, StrokeEnd::End, 0, 1), "End further down"},
        SentenceCase{"EndDownAndRight", ExpectMisplaced(4, StrokeEnd::End, 1, 1),
                     "End further down and to the right"},
        SentenceCase{"TooShort", Expect(StrokeReason::TooShort, 1), "Too short"},
        SentenceCase{"TooLong", Expect(StrokeReason::TooLong, 1), "Too long"},
        SentenceCase{"Backwards", Expect(StrokeReason::Backwards, 1), "Drawn backwards"},
        // Strokes are counted from 1 for the learner.
        SentenceCase{"LaterStroke", ExpectOrder(2, 3), "That is stroke 4; stroke 3 comes first"},
        SentenceCase{"EarlierStroke", ExpectOrder(2, 0), "That is stroke 1 again; stroke 3 comes next"},
        SentenceCase{"PartAtTheEnd", ExpectPart(0, 0.7f, 0.98f), "The curve at the end does not match"},
        SentenceCase{"PartAtTheStart", ExpectPart(0, 0.0f, 0.3f), "The curve at the start does not match"},
        SentenceCase{"PartInTheMiddle", ExpectPart(0, 0.4f, 0.6f), "The curve in the middle does not match"},
        SentenceCase{"WholeShape", ExpectPart(0, 0.1f, 0.9f), "The shape does not match"},
        SentenceCase{"NoSuchStroke", Expect(StrokeReason::NoSuchStroke, 5),
                     "The character has no more strokes"}),
    [](const testing::TestParamInfo<SentenceCase>& row) { return row.param.name; });

} // namespace
