// SPDX-License-Identifier: MIT
#include "tools/SvgPathParser.h"

#include "BuilderTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace HarunamiBuilder;
using HarunamiCommon::PointF;
using HarunamiCommon::SegmentKind;
using HarunamiCommon::Stroke;
using HarunamiCommon::StrokeSegment;

namespace {
// Checks the parser that turns SVG path data into a Stroke, a start point followed by line, move
// and curve segments in absolute coordinates. Three small builders write the expected segments,
// and one table pairs path texts with the stroke they must give. A second table pairs faulty texts
// with a part of the error they must raise. The closing tests cover the greatest number of
// segments and a real KanjiVG stroke, whose decimal values need a tolerant comparison.
StrokeSegment Line(float x, float y)
{
    return {SegmentKind::Line, {x, y}, {}, {}};
}
// Stands for a later moveto inside a path; the first one becomes the stroke's start and gives no
// segment.
StrokeSegment Move(float x, float y)
{
    return {SegmentKind::Move, {x, y}, {}, {}};
}
// Takes the two control points and then the end point, all absolute, even where the path text uses
// relative commands.
StrokeSegment Curve(PointF a, PointF b, PointF c)
{
    return {SegmentKind::Bezier, a, b, c};
}

// One path text with the stroke expected from it. The start is kept apart from the segments, as it
// is in Stroke.
struct PathCase
{
    const char* name;
    const char* data;
    PointF start;
    std::vector<StrokeSegment> segments;
};

// Test listings show the row by its name.
void PrintTo(const PathCase& row, std::ostream* out)
{
    *out << row.name;
}

class SvgPathParserTest : public testing::TestWithParam<PathCase>
{};

// Values are binary fractions, so each parsed point must match exactly.
TEST_P(SvgPathParserTest, ParsesIntoStartAndSegments)
{
    const PathCase& c = GetParam();
    const Stroke stroke = ParseSvgPath(c.data);
    EXPECT_EQ(stroke.GetStart(), c.start);
    EXPECT_EQ(stroke.Segments(), c.segments);
}

// A smooth curve mirrors the previous second control point in the current point: with (3, 4)
// before the end (5, 5), the new first control is (7, 6). After a line there is nothing to mirror,
// so the current point itself is used. Extra number pairs after a moveto are lines, relative if
// the moveto was. Closing a path adds a line back to the start of the subpath and makes that the
// current point, so in the last row l2 2 after the close leads from (1, 1) to (3, 3).
INSTANTIATE_TEST_SUITE_P(
    Paths, SvgPathParserTest,
    testing::Values(
        PathCase{"AbsoluteLineAndCurve",
                 "M10,20L30,40C1,2,3,4,5,6",
                 {10, 20},
                 {Line(30, 40), Curve({1, 2}, {3, 4}, {5, 6})}},
        PathCase{"RelativeCommandsAddToCurrentPoint",
                 "m10 20 l5 5 c1 1 2 2 3 3",
                 {10, 20},
                 {Line(15, 25), Curve({16, 26}, {17, 27}, {18, 28})}},
        PathCase{"HorizontalAndVerticalLines",
                 "M1 2H5V7h-2v-3",
                 {1, 2},
                 {Line(5, 2), Line(5, 7), Line(3, 7), Line(3, 4)}},
        PathCase{"SmoothCurveReflectsPreviousControlPoint",
                 "M0 0C1 2 3 4 5 5S9 8 10 10",
                 {0, 0},
                 {Curve({1, 2}, {3, 4}, {5, 5}), Curve({7, 6}, {9, 8}, {10, 10})}},
        PathCase{"RelativeSmoothCurve",
                 "M0 0c1 2 3 4 5 5s4 3 5 5",
                 {0, 0},
                 {Curve({1, 2}, {3, 4}, {5, 5}), Curve({7, 6}, {9, 8}, {10, 10})}},
        PathCase{"SmoothCurveAfterSmoothCurveReflectsItsControl",
                 "M0 0S2 2 4 0S8 -2 8 0",
                 {0, 0},
                 {Curve({0, 0}, {2, 2}, {4, 0}), Curve({6, -2}, {8, -2}, {8, 0})}},
        PathCase{"SmoothCurveAfterLineStartsAtCurrentPoint",
                 "M0 0L4 4S6 8 8 8",
                 {0, 0},
                 {Line(4, 4), Curve({4, 4}, {6, 8}, {8, 8})}},
        PathCase{"ImplicitLinesAfterMoveto",
                 "M0 0 1 1,2 2L3 3 4 4",
                 {0, 0},
                 {Line(1, 1), Line(2, 2), Line(3, 3), Line(4, 4)}},
        PathCase{"ImplicitLinesAfterRelativeMovetoAreRelative", "m1 1 2 2", {1, 1}, {Line(3, 3)}},
        PathCase{"ImplicitRelativeCurvesStartFromEachEnd",
                 "M0 0c1 1 2 2 3 3 1 1 2 2 3 3",
                 {0, 0},
                 {Curve({1, 1}, {2, 2}, {3, 3}), Curve({4, 4}, {5, 5}, {6, 6})}},
        PathCase{"NumbersRunTogether", "M1.5-2.5e1L.5.5", {1.5f, -25}, {Line(0.5f, 0.5f)}},
        PathCase{"SignsExponentsAndTrailingDot", "M+1e1,-2.5E-1L3e+0 4.", {10, -0.25f}, {Line(3, 4)}},
        PathCase{"SpaceAndCommasAroundEverything", "  M 1 , 2\n\tL\t3,4  ", {1, 2}, {Line(3, 4)}},
        PathCase{"LaterSubpathBecomesMove", "M1 1L2 2M5 5L6 6", {1, 1}, {Line(2, 2), Move(5, 5), Line(6, 6)}},
        PathCase{"RelativeMoveInsidePathIsRelative",
                 "M1 1l1 1m2 2l1 0",
                 {1, 1},
                 {Line(2, 2), Move(4, 4), Line(5, 4)}},
        PathCase{"ClosePathLinesBackToSubpathStart",
                 "M1 1L5 1L5 5Z",
                 {1, 1},
                 {Line(5, 1), Line(5, 5), Line(1, 1)}},
        PathCase{"CommandAfterClosePathStartsAtSubpathStart",
                 "M1 1L5 1zl2 2M8 8h1z",
                 {1, 1},
                 {Line(5, 1), Line(1, 1), Line(3, 3), Move(8, 8), Line(9, 8), Line(8, 8)}}),
    CaseName());

// A path text the parser must refuse, with a part of the message it must give.
struct BadPathCase
{
    const char* name;
    const char* data;
    const char* message;
};

// Test listings show the row by its name.
void PrintTo(const BadPathCase& row, std::ostream* out)
{
    *out << row.name;
}

class SvgPathParserErrorTest : public testing::TestWithParam<BadPathCase>
{};

TEST_P(SvgPathParserErrorTest, ThrowsNamingTheFaultAndItsOffset)
{
    const BadPathCase& c = GetParam();
    try {
        ParseSvgPath(c.data);
        FAIL() << "no error for '" << c.data << "'";
    } catch (const SvgPathError& error) {
        // A partial match, because some rows leave out the offset and name only the fault.
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
}

// Offsets count from 0 and point to where reading stopped: in M0 0L1x 1 the x is at 6. An exponent
// needs digits, so M1e 2 reads the number 1 and then misses the second coordinate at offset 2. The
// range is that of float: 1e39 would fit a double and is still refused. The last row holds numbers
// that each fit, but 3e38 + 3e38 passes the float limit of about 3.4e38, so sums of relative
// coordinates are checked as well.
INSTANTIATE_TEST_SUITE_P(
    BadPaths, SvgPathParserErrorTest,
    testing::Values(
        BadPathCase{"Empty", "", "the path data is empty at offset 0"},
        BadPathCase{"OnlySpace", " \n ", "the path data is empty"},
        BadPathCase{"StartsWithLine", "L1 1", "must start with a moveto (M or m) at offset 0"},
        BadPathCase{"StartsWithNumber", "1 1", "must start with a moveto"},
        BadPathCase{"MissingCoordinate", "M1", "a number is expected at offset 2"},
        BadPathCase{"CurveShortOfPoints", "M0 0C1 1 2 2", "a number is expected at offset 12"},
        BadPathCase{"LetterInsideCoordinatePair", "M0 0L1x 1", "a number is expected at offset 6"},
        BadPathCase{"UnknownCommandLetter", "M0 0L1 1x", "unsupported path command 'x' at offset 8"},
        BadPathCase{"ArcIsNotSupported", "M0 0A1 1 0 0 1 2 2", "unsupported path command 'A' at offset 4"},
        BadPathCase{"QuadraticIsNotSupported", "M0 0q1 1 2 2", "unsupported path command 'q'"},
        BadPathCase{"NumbersAfterClosePath", "M0 0L1 1Z 3 3", "closepath takes no numbers at offset 10"},
        BadPathCase{"TrailingComma", "M0 0L1 1,", "a number is expected after ','"},
        BadPathCase{"DoubleComma", "M0,,0", "a number is expected after ',' at offset 3"},
        BadPathCase{"CommaBeforeCommand", "M0 0,L1 1", "a number is expected after ','"},
        BadPathCase{"LoneDot", "M. 1", "a number is expected at offset 1"},
        BadPathCase{"LoneSign", "M- 1", "a number is expected at offset 1"},
        BadPathCase{"ExponentWithoutDigits", "M1e 2", "a number is expected at offset 2"},
        BadPathCase{"PastFloatRange", "M1e39 0", "the number '1e39' is out of range at offset 1"},
        BadPathCase{"PastDoubleRange", "M0 -1e999", "the number '-1e999' is out of range"},
        BadPathCase{"RelativeSumPastFloatRange", "M3e38 0l3e38 0", "a coordinate is out of range"}),
    CaseName());

TEST(SvgPathParserLimitTest, AcceptsTwoHundredFiftyFiveSegmentsAndNoMore)
{
    // The moveto gives only the start point, so each l1 0 added below counts as exactly one
    // segment.
    std::string data = "M0 0";
    for (int i = 0; i < 255; ++i) {
        data += "l1 0";
    }
    EXPECT_EQ(ParseSvgPath(data).GetSegmentCount(), 255u);
    // The 256th segment must raise an error; dropping it silently would lose part of the stroke.
    EXPECT_THROW(ParseSvgPath(data + "l1 0"), SvgPathError);
}

TEST(SvgPathParserKanjiVgTest, ReadsAKanjiVgStrokeToSinglePrecision)
{
    // The second stroke of 日 as KanjiVG draws it.
    const Stroke stroke = ParseSvgPath(
        "M33.48,26c0.8-0.05,37.67-3.01,40.77-3.25c3.19-0.25,5,1.75,5,4.25c0,4-0.22,40.84-0.23,56");
    // Compared exactly, since these numbers stand in the text as they are and involve no sums.
    EXPECT_EQ(stroke.GetStart(), (PointF{33.48f, 26.0f}));
    // Three relative curves, each starting from the end of the one before.
    ASSERT_EQ(stroke.GetSegmentCount(), 3u);
    const StrokeSegment& second = stroke.GetSegment(1);
    EXPECT_EQ(second.kind, SegmentKind::Bezier);
    // The first curve ends at x = 33.48 + 40.77 = 74.25, and the second one's control point lies
    // 3.19 beyond it, at 77.44. Such decimals have no exact binary form, so the sums are compared
    // with EXPECT_FLOAT_EQ, which allows for rounding in the last places.
    EXPECT_FLOAT_EQ(second.a.x, 33.48f + 40.77f + 3.19f);
    EXPECT_FLOAT_EQ(second.a.y, 26.0f - 3.25f - 0.25f);
    EXPECT_FLOAT_EQ(second.c.x, 33.48f + 40.77f + 5.0f);
    // Here the second curve ends, at 26 - 3.25 + 4.25 = 27.
    EXPECT_FLOAT_EQ(second.c.y, 26.0f - 3.25f + 4.25f);
    // Adds the third curve's 56 to that 27, giving 83; an error in either earlier end point would
    // carry through to this value.
    EXPECT_FLOAT_EQ(stroke.GetSegment(2).c.y, 26.0f - 3.25f + 4.25f + 56.0f);
}

} // namespace
