// SPDX-License-Identifier: MIT
#include "common/PolylineToolkit.h"

#include "support/GeometryBuilders.h"

#include <gtest/gtest.h>

using namespace HarunamiCommon;

using HarunamiTest::Bezier;
using HarunamiTest::Line;
using HarunamiTest::MakeStroke;
using HarunamiTest::Move;

namespace {} // namespace

// Checks the geometry helpers one by one with coordinates small enough to work out by hand.
// Strokes from the builders are flattened into polylines, and polylines are measured, boxed,
// mapped, centred and resampled. Results are compared exactly where the arithmetic allows it and
// within a tolerance elsewhere. The edge cases are empty input, zero length, unknown segment kinds
// and indexes past the end.
TEST(PolylineToolkitTest, FlattenTurnsLinesAndMovesIntoPoints)
{
    const Stroke stroke = MakeStroke({1, 1}, {Line(5, 1), Move(5, 9), Line(8, 9)});
    EXPECT_EQ(FlattenStroke(stroke, 32), (Polyline{{1, 1}, {5, 1}, {5, 9}, {8, 9}}));
}

TEST(PolylineToolkitTest, FlattenSamplesBezierEndingExactlyAtItsEndPoint)
{
    const Stroke stroke = MakeStroke({0, 0}, {Bezier({10, 40}, {50, 40}, {60, 0})});
    const Polyline p = FlattenStroke(stroke, 32);
    // 32 steps give 33 points, as the start point is included.
    ASSERT_EQ(p.Size(), 33u);
    EXPECT_EQ(p[0], (PointF{0, 0}));
    EXPECT_EQ(p[32], (PointF{60, 0}));
    // Halfway, the four points weigh 1, 3, 3 and 1 eighths: x = (0 + 30 + 150 + 60) / 8 = 30 and y
    // = (0 + 120 + 120 + 0) / 8 = 30.
    EXPECT_FLOAT_EQ(p[16].x, 30.0f);
    EXPECT_FLOAT_EQ(p[16].y, 30.0f);
}

TEST(PolylineToolkitTest, FlattenIgnoresUnknownSegmentKinds)
{
    // Kind 7 adds no point, not even its end point (9, 9), and the line after it is still drawn.
    const Stroke stroke = MakeStroke({0, 0}, {{static_cast<SegmentKind>(7), {9, 9}, {}, {}}, Line(3, 4)});
    EXPECT_EQ(FlattenStroke(stroke, 8), (Polyline{{0, 0}, {3, 4}}));
}

TEST(PolylineToolkitTest, BezierPointWithoutSamplesIsOrigin)
{
    EXPECT_EQ(BezierPoint({1, 1}, {2, 2}, {3, 3}, {4, 4}, 0, 0), (PointF{0, 0}));
    EXPECT_EQ(BezierPoint({1, 1}, {2, 2}, {3, 3}, {4, 4}, -3, 1), (PointF{0, 0}));
}

TEST(PolylineToolkitTest, LengthSumsDistances)
{
    // 5 for the 3-4-5 diagonal plus 6 straight up.
    EXPECT_FLOAT_EQ(PolylineLength({{0, 0}, {3, 4}, {3, 10}}), 11.0f);
    EXPECT_EQ(PolylineLength({{5, 5}}), 0.0f);
    EXPECT_EQ(PolylineLength({}), 0.0f);
}

// The box lists the position first and then the size, in 16-bit values.
struct BoxCase
{
    const char* name;
    Polyline points;
    Rect16 box;
};

void PrintTo(const BoxCase& row, std::ostream* out)
{
    *out << row.name;
}

class BoundingBoxTest : public testing::TestWithParam<BoxCase>
{};

TEST_P(BoundingBoxTest, TruncatesAndWraps)
{
    EXPECT_EQ(PolylineBoundingBox(GetParam().points), GetParam().box);
}

INSTANTIATE_TEST_SUITE_P(
    PolylineToolkit, BoundingBoxTest,
    testing::Values(BoxCase{"Fractions", {{1.7f, 2.2f}, {5.9f, 3.1f}}, {1, 2, 4, 0}},
                    BoxCase{"NegativeMinimumWraps", {{-3.5f, 10}, {20, 12}}, {65533, 10, 23, 2}},
                    BoxCase{"SinglePoint", {{7.9f, 8.1f}}, {7, 8, 0, 0}},
                    BoxCase{"EmptyGivesZeroes", {}, {0, 0, 0, 0}},
                    BoxCase{"BeyondSixteenBitsKeepsLowBits", {{70000, 0}, {70001, 1}}, {4464, 0, 1, 1}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PolylineToolkitTest, MapToRectScalesEachAxisOnItsOwn)
{
    ElementVariant v;
    v.SetSize(100, 200);
    // x = 10 + 40 / 100 * 50 = 30 and y = 20 + 100 / 200 * 100 = 70.
    const PointF p = MapToRect({40, 100}, 10, 20, 50, 100, v);
    EXPECT_FLOAT_EQ(p.x, 30.0f);
    EXPECT_FLOAT_EQ(p.y, 70.0f);
}

TEST(PolylineToolkitTest, MapPolylineScalesThenOffsets)
{
    Polyline p{{1, 2}, {3, 4}};
    MapPolyline(p, 10, 20, 2, 3);
    EXPECT_EQ(p, (Polyline{{12, 26}, {16, 32}}));
}

TEST(PolylineToolkitTest, CentreMovesMeanToOrigin)
{
    Polyline p{{0, 0}, {4, 2}, {8, 10}};
    CentrePolyline(p);
    // The mean is (4, 4), taken over the points and not over the length of the line.
    EXPECT_EQ(p, (Polyline{{-4, -4}, {0, -2}, {4, 6}}));
    Polyline empty;
    CentrePolyline(empty);
    EXPECT_TRUE(empty.Empty());
}

TEST(PolylineToolkitTest, ResampleStraightLineGivesUnitSpacing)
{
    // 128 points leave 127 gaps, so a length of 127 puts them one unit apart.
    const Polyline out = ResamplePolyline({{0, 0}, {127, 0}}, 128);
    ASSERT_EQ(out.Size(), 128u);
    for (std::size_t i = 0; i < out.Size(); ++i) {
        EXPECT_NEAR(out[i].x, static_cast<float>(i), 1e-3f) << i;
        EXPECT_EQ(out[i].y, 0.0f);
    }
    EXPECT_EQ(out[127], (PointF{127, 0}));
}

TEST(PolylineToolkitTest, ResampleSkipsZeroLengthPieces)
{
    // The repeated points add no length, so 20 units over 4 gaps make steps of 5 and the third
    // point falls on the corner. Interpolating inside a zero-length piece would divide by zero.
    const Polyline out = ResamplePolyline({{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}}, 5);
    ASSERT_EQ(out.Size(), 5u);
    EXPECT_EQ(out[0], (PointF{0, 0}));
    EXPECT_EQ(out[2], (PointF{10, 0}));
    EXPECT_EQ(out[4], (PointF{10, 10}));
}

TEST(PolylineToolkitTest, ResampleOfNothingToMeasureIsEmpty)
{
    EXPECT_TRUE(ResamplePolyline({{3, 3}}, 128).Empty());
    EXPECT_TRUE(ResamplePolyline({{3, 3}, {3, 3}, {3, 3}}, 128).Empty());
    EXPECT_TRUE(ResamplePolyline({}, 128).Empty());
    EXPECT_TRUE(ResamplePolyline({{0, 0}, {10, 0}}, 0).Empty());
}

TEST(PolylineToolkitTest, PolylineIndexIsRangeChecked)
{
    Polyline p{{1, 1}};
    EXPECT_THROW(p[1], std::out_of_range);
    const Stroke s;
    EXPECT_THROW(s.GetSegment(0), std::out_of_range);
}
