// SPDX-License-Identifier: MIT
#include "common/StrokeMatching.h"

#include "common/PolylineToolkit.h"
#include "support/GeometryBuilders.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace HarunamiCommon;

using HarunamiTest::Bezier;
using HarunamiTest::Line;
using HarunamiTest::MakeStroke;
using HarunamiTest::Move;

namespace {
constexpr std::uint32_t Samples = 128;

ElementVariant MakeVariant(std::uint16_t width, std::uint16_t height, const std::vector<Stroke>& strokes)
{
    ElementVariant variant;
    variant.SetSize(width, height);
    for (const Stroke& stroke : strokes) {
        variant.AddStroke(stroke);
    }
    return variant;
}

// Strokes in the shape of a 109-unit character drawing: a dot, a horizontal stroke, a turning stroke, a
// vertical stroke ending in a hook, and a long falling stroke to the left.
const std::vector<Stroke>& CharacterStrokes()
{
    static const std::vector<Stroke> strokes{
        MakeStroke({48, 10}, {Bezier({52, 13}, {56, 17}, {58, 23})}),
        MakeStroke({18, 34}, {Bezier({32, 33}, {70, 31}, {91, 32})}),
        MakeStroke({24, 46}, {Bezier({40, 45}, {68, 44}, {82, 44}), Bezier({84, 56}, {83, 66}, {81, 76})}),
        MakeStroke({54, 40}, {Bezier({55, 60}, {55, 82}, {54, 96}), Bezier({51, 99}, {47, 97}, {42, 92})}),
        MakeStroke({44, 56}, {Bezier({40, 72}, {30, 86}, {12, 97})}),
    };
    return strokes;
}

// What the input canvas records while the learner follows a stroke: the pen's path in canvas pixels, densely
// sampled, optionally at whole-pixel mouse positions.
Polyline Trace(const Stroke& stroke, const ElementVariant& variant, Rect16 canvas, bool wholePixels)
{
    Polyline path = FlattenStroke(stroke, 48);
    MapPolyline(path, canvas.x, canvas.y, static_cast<float>(canvas.width) / variant.GetWidth(),
                static_cast<float>(canvas.height) / variant.GetHeight());
    if (wholePixels) {
        for (PointF& p : path) {
            p = {std::trunc(p.x), std::trunc(p.y)};
        }
    }
    return path;
}

Polyline Shifted(const Polyline& polyline, float dx, float dy)
{
    Polyline shifted = polyline;
    for (PointF& p : shifted) {
        p = {p.x + dx, p.y + dy};
    }
    return shifted;
}
} // namespace

// Every stroke of a character, traced over its reference on a lesson-sized canvas, is accepted at its own
// index and at no other.
struct TraceCase
{
    std::string name;
    Rect16 canvas;
    bool wholePixels;
};
void PrintTo(const TraceCase& c, std::ostream* os)
{
    *os << c.name;
}

class TracedCharacterTest : public testing::TestWithParam<TraceCase>
{};

TEST_P(TracedCharacterTest, EachStrokeMatchesOnlyItsOwnReference)
{
    const TraceCase& c = GetParam();
    const ElementVariant variant = MakeVariant(109, 109, CharacterStrokes());
    const StrokeTemplateSet templates(variant, c.canvas, Samples);
    for (std::uint16_t drawn = 0; drawn < variant.GetStrokeCount(); ++drawn) {
        const Polyline trace = Trace(variant.GetStroke(drawn), variant, c.canvas, c.wholePixels);
        for (std::uint16_t reference = 0; reference < variant.GetStrokeCount(); ++reference) {
            const float score = templates.MatchStroke(trace, reference);
            if (drawn == reference) {
                EXPECT_EQ(score, 1.0f) << "stroke " << drawn;
            } else {
                EXPECT_LT(score, 1.0f) << "stroke " << drawn << " as stroke " << reference;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Canvases, TracedCharacterTest,
                         testing::Values(TraceCase{"Lesson240Exact", {0, 0, 240, 240}, false},
                                         TraceCase{"Lesson240MousePixels", {0, 0, 240, 240}, true},
                                         TraceCase{"Wide320x200MousePixels", {0, 0, 320, 200}, true},
                                         TraceCase{"Small120MousePixels", {0, 0, 120, 120}, true},
                                         TraceCase{"OffsetCanvas", {15, 25, 240, 240}, true}),
                         [](const testing::TestParamInfo<TraceCase>& row) { return row.param.name; });

// The gates before the shape test. The canvas is 300 x 200 and the variant box the same, so a variant point
// is a canvas point; the reference is a straight line of 127 pixels, which resamples to whole-pixel points.
struct GateCase
{
    std::string name;
    PointF referenceFrom;
    PointF referenceTo;
    Polyline drawn;
    float expected;
};
void PrintTo(const GateCase& c, std::ostream* os)
{
    *os << c.name;
}

class MatchGateTest : public testing::TestWithParam<GateCase>
{};

TEST_P(MatchGateTest, ScoresAsExpected)
{
    const GateCase& c = GetParam();
    const ElementVariant variant =
        MakeVariant(300, 200, {MakeStroke(c.referenceFrom, {Line(c.referenceTo.x, c.referenceTo.y)})});
    const StrokeTemplateSet templates(variant, {0, 0, 300, 200}, Samples);
    EXPECT_EQ(templates.MatchStroke(c.drawn, 0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Gates, MatchGateTest,
    testing::Values(
        // The position limit is 0.09 * 300 = 27 pixels, taken from the width for vertical offsets too.
        GateCase{"TwentyRightGoesOn", {80, 100}, {207, 100}, {{100, 100}, {227, 100}}, 1.0f},
        GateCase{"ThirtyRightIsRejected", {80, 100}, {207, 100}, {{110, 100}, {237, 100}}, -1.0f},
        GateCase{
            "TwentyDownGoesOnThoughBeyondHeightShare", {80, 100}, {207, 100}, {{80, 120}, {207, 120}}, 1.0f},
        GateCase{"TwentySevenUpIsOnTheLimit", {80, 100}, {207, 100}, {{80, 73}, {207, 73}}, 1.0f},
        GateCase{"TwentyEightDownIsRejected", {80, 100}, {207, 100}, {{80, 128}, {207, 128}}, -1.0f},
        GateCase{"TwentyDiagonallyIsRejected", {80, 100}, {207, 100}, {{100, 120}, {227, 120}}, -1.0f},
        GateCase{"LeftOfCanvasWrapsAndIsRejected", {0, 100}, {127, 100}, {{-3, 100}, {124, 100}}, -1.0f},
        GateCase{"AboveCanvasWrapsAndIsRejected", {150, 0}, {150, 127}, {{150, -3}, {150, 124}}, -1.0f},
        // Length: the shorter over the longer, rejected below 0.6.
        GateCase{"HalfLengthIsRejected", {80, 100}, {207, 100}, {{112, 100}, {175.5f, 100}}, -1.0f},
        GateCase{"DoubleLengthIsRejected", {80, 100}, {207, 100}, {{16.5f, 100}, {270.5f, 100}}, -1.0f},
        GateCase{"JustOverSixTenthsGoesOn", {80, 100}, {207, 100}, {{104.5f, 100}, {182.5f, 100}}, 1.0f},
        GateCase{"JustUnderSixTenthsIsRejected", {80, 100}, {207, 100}, {{106, 100}, {181, 100}}, -1.0f},
        // Shape: a single range running backwards has a negative cross sum.
        GateCase{"ReversedStraightStrokeScoresZero", {80, 100}, {207, 100}, {{207, 100}, {80, 100}}, 0.0f},
        GateCase{"ClickIsRejected", {80, 100}, {207, 100}, {{143, 100}}, -1.0f},
        GateCase{
            "RepeatedClickIsRejected", {80, 100}, {207, 100}, {{143, 100}, {143, 100}, {143, 100}}, -1.0f},
        GateCase{"NothingDrawnIsRejected", {80, 100}, {207, 100}, {}, -1.0f}),
    [](const testing::TestParamInfo<GateCase>& row) { return row.param.name; });

TEST(StrokeMatchingTest, PositionLimitIsExclusive)
{
    // 0.09 * 1000 rounds to exactly 90 in single precision, so a centre exactly 90 pixels away is on the
    // limit.
    const ElementVariant variant = MakeVariant(1000, 300, {MakeStroke({80, 150}, {Line(207, 150)})});
    const StrokeTemplateSet templates(variant, {0, 0, 1000, 300}, Samples);
    EXPECT_EQ(templates.MatchStroke(Polyline{{80, 60}, {207, 60}}, 0), 1.0f);
    EXPECT_EQ(templates.MatchStroke(Polyline{{80, 59}, {207, 59}}, 0), -1.0f);
}

TEST(StrokeMatchingTest, StrokeBeyondTheCharacterIsRejected)
{
    const ElementVariant variant = MakeVariant(109, 109, CharacterStrokes());
    const StrokeTemplateSet templates(variant, {0, 0, 240, 240}, Samples);
    const Polyline trace = Trace(variant.GetStroke(4), variant, {0, 0, 240, 240}, false);
    ASSERT_EQ(templates.MatchStroke(trace, 4), 1.0f);
    EXPECT_EQ(templates.MatchStroke(trace, 5), -1.0f);
    EXPECT_EQ(templates.MatchStroke(trace, std::numeric_limits<std::size_t>::max()), -1.0f);
}

TEST(StrokeMatchingTest, BentSecondPartFailsWithTheFirstRangesCorrelation)
{
    // Reference: 60 pixels right, then 60 down. Drawn: the same first 60 pixels, then 60 at 45 degrees. The
    // second part moves the drawn stroke's centroid, so the identical first part no longer correlates enough.
    const ElementVariant variant =
        MakeVariant(300, 300, {MakeStroke({100, 100}, {Line(160, 100), Line(160, 160)})});
    const StrokeTemplateSet templates(variant, {0, 0, 300, 300}, Samples);
    ASSERT_EQ(templates.GetStrokes()[0].boundaries, (std::vector<std::uint32_t>{0, 63}));

    const float leg = 60.0f / std::sqrt(2.0f);
    const Polyline drawn{{100, 100}, {160, 100}, {160 + leg, 100 + leg}};
    const float score = templates.MatchStroke(drawn, 0);
    EXPECT_NEAR(score, 0.94f, 0.01f);

    const Polyline exact{{100, 100}, {160, 100}, {160, 160}};
    EXPECT_EQ(templates.MatchStroke(exact, 0), 1.0f);
    EXPECT_EQ(templates.MatchStroke(Shifted(exact, 12, -9), 0), 1.0f);
}

TEST(StrokeMatchingTest, TemplateSetKeepsVariantCanvasAndBoxes)
{
    const ElementVariant variant = MakeVariant(100, 50,
                                               {MakeStroke({10.7f, 20.2f}, {Line(50.3f, 30.9f)}),
                                                MakeStroke({5, 5}, {Bezier({5, 45}, {95, 45}, {95, 5})})});
    const StrokeTemplateSet templates(variant, {10, 20, 200, 100}, Samples);
    EXPECT_EQ(templates.GetSampleCount(), Samples);
    EXPECT_EQ(templates.GetVariantWidth(), 100);
    EXPECT_EQ(templates.GetVariantHeight(), 50);
    EXPECT_EQ(templates.GetCanvasRect(), (Rect16{10, 20, 200, 100}));
    // (10.7, 20.2)-(50.3, 30.9) maps to (31.4, 60.4)-(110.6, 81.8): truncated, before resampling.
    // The curve's box spans the flattened points, whose lowest reaches 0.75 of the way to the controls.
    ASSERT_EQ(templates.GetBoxes().size(), 2u);
    EXPECT_EQ(templates.GetBoxes()[0], (Rect16{31, 60, 79, 21}));
    EXPECT_EQ(templates.GetBoxes()[1], (Rect16{20, 30, 180, 60}));

    ASSERT_EQ(templates.GetStrokes().size(), 2u);
    for (const TemplateStroke& stroke : templates.GetStrokes()) {
        ASSERT_EQ(stroke.points.Size(), Samples);
        float sumX = 0.0f;
        float sumY = 0.0f;
        for (const PointF& p : stroke.points) {
            sumX += p.x;
            sumY += p.y;
        }
        EXPECT_NEAR(sumX / static_cast<float>(Samples), 0.0f, 1e-3f);
        EXPECT_NEAR(sumY / static_cast<float>(Samples), 0.0f, 1e-3f);
    }
}

TEST(StrokeMatchingTest, TooFewSamplesAreRefused)
{
    const ElementVariant variant = MakeVariant(109, 109, CharacterStrokes());
    EXPECT_THROW(StrokeTemplateSet(variant, {0, 0, 240, 240}, 0), std::invalid_argument);
    EXPECT_THROW(StrokeTemplateSet(variant, {0, 0, 240, 240}, 1), std::invalid_argument);
}

TEST(StrokeMatchingTest, DegenerateReferenceRejectsEverything)
{
    // A zero-sized box (damaged data) or a stroke without length leaves nothing to compare with.
    const ElementVariant zeroBox = MakeVariant(0, 109, CharacterStrokes());
    const ElementVariant pointStroke = MakeVariant(109, 109, {MakeStroke({50, 50}, {Line(50, 50)})});
    const Polyline drawn{{100, 110}, {140, 110}};
    EXPECT_EQ(StrokeTemplateSet(zeroBox, {0, 0, 240, 240}, Samples).MatchStroke(drawn, 1), -1.0f);
    EXPECT_EQ(StrokeTemplateSet(pointStroke, {0, 0, 240, 240}, Samples).MatchStroke(drawn, 0), -1.0f);
}

TEST(StrokeMatchingTest, FlattenMapsPointsAndRecordsWhereEachSegmentStarts)
{
    const ElementVariant variant = MakeVariant(100, 50, {});
    const Stroke stroke = MakeStroke({1, 2}, {Line(11, 2),
                                              Bezier({11, 12}, {21, 12}, {21, 2}),
                                              {static_cast<SegmentKind>(9), {7, 7}, {}, {}},
                                              Move(30, 40)});
    const TemplateStroke flattened = FlattenTemplateStroke(stroke, variant, {10, 20, 200, 100});
    // Start, the line's end, 32 curve points, nothing for the unknown kind, the move's target.
    ASSERT_EQ(flattened.points.Size(), 35u);
    EXPECT_EQ(flattened.boundaries, (std::vector<std::uint32_t>{0, 1, 33, 33}));
    EXPECT_EQ(flattened.points[0], (PointF{12, 24}));
    EXPECT_EQ(flattened.points[1], (PointF{32, 24}));
    EXPECT_EQ(flattened.points[17], (PointF{42, 24 + 2 * 7.5f}));
    EXPECT_EQ(flattened.points[33], (PointF{52, 24}));
    EXPECT_EQ(flattened.points[34], (PointF{70, 100}));
}

// Boundaries after resampling to 128 points.
struct BoundaryCase
{
    std::string name;
    Stroke stroke;
    std::vector<std::uint32_t> expected;
};
void PrintTo(const BoundaryCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResampleBoundaryTest : public testing::TestWithParam<BoundaryCase>
{};

TEST_P(ResampleBoundaryTest, RecordsTheLastPointBeforeEachAdvance)
{
    const BoundaryCase& c = GetParam();
    const ElementVariant variant = MakeVariant(300, 300, {c.stroke});
    const TemplateStroke flattened = FlattenTemplateStroke(c.stroke, variant, {0, 0, 300, 300});
    const TemplateStroke resampled = ResampleWithBoundaries(flattened, Samples);
    EXPECT_EQ(resampled.points, ResamplePolyline(flattened.points, Samples));
    EXPECT_EQ(resampled.boundaries, c.expected);
    EXPECT_EQ(StrokeTemplateSet(variant, {0, 0, 300, 300}, Samples).GetStrokes()[0].boundaries, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, ResampleBoundaryTest,
    testing::Values(
        BoundaryCase{
            "OneBezierIsOneRange", MakeStroke({20, 200}, {Bezier({60, 100}, {140, 100}, {180, 200})}), {0}},
        // Step 120 / 127: 63 points fall on the first line, the last at 59.53.
        BoundaryCase{
            "TwoLinesAtRightAngle", MakeStroke({100, 100}, {Line(160, 100), Line(160, 160)}), {0, 63}},
        // Flattened pieces of 1/64 of the length, just over 1.98 steps: the second boundary falls on the
        // first point emitted, one sample in. The input's boundary values (0 and 32) play no part.
        BoundaryCase{"TwoEqualStraightBeziers",
                     MakeStroke({20, 150}, {Bezier({60, 150}, {100, 150}, {140, 150}),
                                            Bezier({140, 190}, {140, 230}, {140, 270})}),
                     {0, 1}},
        // Curves that start fast have longer first pieces: here two samples fall before the first advance.
        BoundaryCase{"TwoEqualCurvesFastAtTheStart",
                     MakeStroke({20, 150}, {Bezier({70, 130}, {90, 130}, {140, 150}),
                                            Bezier({190, 170}, {210, 170}, {260, 150})}),
                     {0, 2}},
        // An eased curve's first flattened pieces are shorter than a step: advances without a point emitted
        // since the last boundary record nothing.
        BoundaryCase{"SlowStartRecordsAtTheFirstEmission",
                     MakeStroke({20, 100}, {Bezier({20, 100}, {100, 100}, {100, 100}), Line(100, 180)}),
                     {0, 1}},
        BoundaryCase{
            "ThreeLines", MakeStroke({0, 0}, {Line(127, 0), Line(127, 127), Line(0, 127)}), {0, 42, 84}},
        // A move is a straight piece to the matcher.
        BoundaryCase{
            "LineMoveLine", MakeStroke({0, 10}, {Line(127, 10), Move(127, 137), Line(0, 137)}), {0, 42, 84}}),
    [](const testing::TestParamInfo<BoundaryCase>& row) { return row.param.name; });

TEST(StrokeMatchingTest, ResampleOfNothingHasNoBoundaries)
{
    const TemplateStroke single{{{5, 5}}, {}};
    const TemplateStroke still{{{5, 5}, {5, 5}}, {0}};
    EXPECT_EQ(ResampleWithBoundaries(single, Samples), TemplateStroke{});
    EXPECT_EQ(ResampleWithBoundaries(still, Samples), TemplateStroke{});
}

// Ranged dot products.
struct RangeDotCase
{
    std::string name;
    Polyline a;
    Polyline b;
    std::uint32_t first;
    std::uint32_t count;
    std::uint32_t sampleCount;
    float expected;
};
void PrintTo(const RangeDotCase& c, std::ostream* os)
{
    *os << c.name;
}

class RangeDotTest : public testing::TestWithParam<RangeDotCase>
{};

TEST_P(RangeDotTest, SumsTheRangeOrRefuses)
{
    const RangeDotCase& c = GetParam();
    EXPECT_EQ(RangeDot(c.a, c.b, c.first, c.count, c.sampleCount), c.expected);
}

const Polyline FourA{{1, 2}, {3, 4}, {5, 6}, {7, 8}};
const Polyline FourB{{1, 0}, {0, 1}, {2, 2}, {-1, -1}};

INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeDotTest,
    testing::Values(RangeDotCase{"WholeList", FourA, FourB, 0, 4, 4, 1.0f + 4.0f + 22.0f - 15.0f},
                    RangeDotCase{"MiddleRange", FourA, FourB, 1, 2, 4, 4.0f + 22.0f},
                    RangeDotCase{"EmptyRangeIsZero", FourA, FourB, 2, 0, 4, 0.0f},
                    RangeDotCase{"EmptyRangeAtTheEndIsZero", FourA, FourB, 4, 0, 4, 0.0f},
                    RangeDotCase{"SizesDiffer", FourA, Polyline{{1, 0}, {0, 1}, {2, 2}}, 0, 2, 4, -1.0f},
                    RangeDotCase{"PastTheSampleCount", FourA, FourB, 2, 3, 4, -1.0f},
                    RangeDotCase{"PastShortListsWithinTheSampleCount", FourA, FourB, 2, 3, 5, -1.0f},
                    RangeDotCase{"CountThatWouldWrapTheEnd", FourA, FourB, 2, 0xFFFFFFFFu, 4, -1.0f},
                    RangeDotCase{"FirstPastTheEnd", FourA, FourB, 5, 0, 4, -1.0f}),
    [](const testing::TestParamInfo<RangeDotCase>& row) { return row.param.name; });

TEST(StrokeMatchingTest, CorrelateJudgesRangeByRange)
{
    // Two ranges of the centred reference: two points left of the centroid, two right of it.
    const TemplateStroke reference{{{-3, 0}, {-1, 0}, {1, 0}, {3, 0}}, {0, 2}};
    EXPECT_EQ(CorrelateStroke(reference, Polyline{{-3, 0}, {-1, 0}, {1, 0}, {3, 0}}, 4), 1.0f);
    EXPECT_EQ(CorrelateStroke(reference, Polyline{{-6, 0}, {-2, 0}, {2, 0}, {6, 0}}, 4), 1.0f);
    // The second range points away from its reference.
    EXPECT_EQ(CorrelateStroke(reference, Polyline{{-3, 0}, {-1, 0}, {-1, 1}, {-3, 1}}, 4), 0.0f);
    // The first range is off by 45 degrees: its correlation, cos 45°, is the score.
    const float score = CorrelateStroke(reference, Polyline{{-3, 3}, {-1, 1}, {1, 0}, {3, 0}}, 4);
    EXPECT_NEAR(score, std::sqrt(0.5f), 1e-6f);
    // Different point counts compare nothing.
    EXPECT_EQ(CorrelateStroke(reference, Polyline{{-3, 0}, {-1, 0}, {1, 0}}, 4), 0.0f);
    // Without boundaries there is no range to fail.
    EXPECT_EQ(CorrelateStroke(TemplateStroke{{{1, 0}, {-1, 0}}, {}}, Polyline{{-1, 0}, {1, 0}}, 2), 1.0f);
}
