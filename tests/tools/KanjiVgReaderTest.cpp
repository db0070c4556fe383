// SPDX-License-Identifier: MIT
#include "tools/KanjiVgReader.h"

#include "BuilderTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using namespace HarunamiBuilder;
using HarunamiCommon::ElementVariant;
using HarunamiCommon::PointF;

namespace {

// Checks how a KanjiVG drawing becomes an ElementVariant: path elements turn into strokes in
// document order, inside a box of 109 by 109. Most tests build a drawing by passing path elements
// like these two through KanjiVgSvg and then parse the text directly. Others write it to a
// temporary folder first, to see that file errors carry the path. The second path here sits inside
// a group, so the reader has to look below the top level to find it.
const std::string TwoStrokes = R"(<path id="kvg:04e8c-s1" kvg:type="㇐" d="M30.5,30.5c8,1,38,-1,48,-2"/>
<g><path id="kvg:04e8c-s2" kvg:type="㇐" d="M15.5,80.25L93.5,77"/></g>)";

TEST(KanjiVgReaderTest, EveryPathInDocumentOrderIsOneStrokeInTheKanjiVgBox)
{
    const ElementVariant variant = ParseKanjiVgSvg(KanjiVgSvg(TwoStrokes));
    EXPECT_EQ(variant.GetWidth(), 109u);
    EXPECT_EQ(variant.GetHeight(), 109u);
    ASSERT_EQ(variant.GetStrokeCount(), 2u);
    EXPECT_EQ(variant.GetStroke(0).GetStart(), (PointF{30.5f, 30.5f}));
    // The curve is relative to the start of the stroke: 30.5 + 48 = 78.5 and 30.5 - 2 = 28.5.
    EXPECT_EQ(variant.GetStroke(0).GetSegment(0).c, (PointF{78.5f, 28.5f}));
    EXPECT_EQ(variant.GetStroke(1).GetStart(), (PointF{15.5f, 80.25f}));
    EXPECT_EQ(variant.GetStroke(1).GetSegment(0).a, (PointF{93.5f, 77.0f}));
}

struct BadSvgCase
{
    const char* name;
    std::string text;
    const char* message;
};

// Test listings show the row by its name.
void PrintTo(const BadSvgCase& row, std::ostream* out)
{
    *out << row.name;
}

class KanjiVgReaderErrorTest : public testing::TestWithParam<BadSvgCase>
{};

TEST_P(KanjiVgReaderErrorTest, RejectsTheDrawingSayingWhy)
{
    try {
        ParseKanjiVgSvg(GetParam().text);
        FAIL() << "no error";
    } catch (const KanjiVgError& error) {
        // Only a part of the message has to match, so a row can leave out whatever text surrounds
        // the fault it is about.
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

// Strokes are numbered from 1, so a bad path appended to TwoStrokes is reported as stroke 3. The
// offset in BadPathData counts within that path's own data: M1 1L2 is six characters long, and the
// missing number is noticed at its end, offset 6. The NotSvg row holds a valid path, which shows
// that the root element decides.
INSTANTIATE_TEST_SUITE_P(
    BadDrawings, KanjiVgReaderErrorTest,
    testing::Values(
        BadSvgCase{"CutShort", KanjiVgSvg(TwoStrokes).substr(0, 600), "not well-formed XML"},
        BadSvgCase{"NotSvg", "<html><path d='M1 1L2 2'/></html>", "not an SVG drawing"},
        BadSvgCase{"NoPaths", KanjiVgSvg(""), "the drawing has no strokes"},
        BadSvgCase{"PathWithoutData", KanjiVgSvg(TwoStrokes + "<path id='x'/>"), "stroke 3 has no path data"},
        BadSvgCase{"BadPathData", KanjiVgSvg(TwoStrokes + "<path d='M1 1L2'/>"),
                   "stroke 3: a number is expected at offset 6"},
        BadSvgCase{"StrokeThatDrawsNothing", KanjiVgSvg("<path d='M1 1'/>"), "stroke 1 draws nothing"}),
    CaseName());

TEST(KanjiVgReaderTest, AcceptsTwoHundredFiftyFiveStrokesAndNoMore)
{
    std::string paths;
    for (int i = 0; i < 255; ++i) {
        paths += "<path d='M1 1L2 2'/>";
    }
    EXPECT_EQ(ParseKanjiVgSvg(KanjiVgSvg(paths)).GetStrokeCount(), 255u);
    // One more path makes 256 strokes, which must be refused as an error, not cut down to 255.
    EXPECT_THROW(ParseKanjiVgSvg(KanjiVgSvg(paths + "<path d='M1 1L2 2'/>")), KanjiVgError);
}

TEST(KanjiVgReaderTest, FileErrorsNameTheFile)
{
    const TempFolder folder;
    const auto bad = folder.Write("04e8c.svg", KanjiVgSvg("<path d='M1 1 Q'/>"));
    EXPECT_THROW(
        {
            try {
                ReadKanjiVgFile(bad);
            } catch (const KanjiVgError& error) {
                // rfind with position 0 can match only at the very start, so a result of 0 means
                // that the message begins with the path and the stroke number.
                EXPECT_EQ(std::string(error.what()).rfind(bad.string() + ": stroke 1: ", 0), 0u)
                    << error.what();
                // The exception is thrown on after its text has been checked; without this
                // EXPECT_THROW would see a statement that throws nothing and fail.
                throw;
            }
        },
        KanjiVgError);
    const auto missing = folder.Path() / "065e5.svg";
    EXPECT_THROW(
        {
            try {
                ReadKanjiVgFile(missing);
            } catch (const KanjiVgError& error) {
                EXPECT_EQ(std::string(error.what()), missing.string() + ": cannot be opened");
                throw;
            }
        },
        KanjiVgError);
    EXPECT_EQ(ReadKanjiVgFile(folder.Write("04e00.svg", KanjiVgSvg(TwoStrokes))).GetStrokeCount(), 2u);
}

TEST(KanjiVgReaderTest, FileNamesAreFiveLowerCaseHexDigits)
{
    // Code points of four digits get a leading zero, as 65E5 does here; 20B9F below already has
    // five.
    EXPECT_EQ(KanjiVgFileName(U'日'), "065e5.svg");
    EXPECT_EQ(KanjiVgFileName(U'あ'), "03042.svg");
    EXPECT_EQ(KanjiVgFileName(U'𠮟'), "20b9f.svg");
}

} // namespace
