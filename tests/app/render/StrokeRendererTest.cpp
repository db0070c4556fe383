// SPDX-License-Identifier: MIT
#include "app/render/StrokeRenderer.h"

#include "app/render/DrawingSurface.h"
#include "app/render/MistakePicture.h"
#include "support/GeometryBuilders.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QTest>
#include <initializer_list>
#include <stdexcept>

using namespace Harunami;
using HarunamiCommon::ElementVariant;
using HarunamiCommon::PointF;
using HarunamiCommon::SegmentKind;
using HarunamiCommon::Stroke;
using HarunamiCommon::StrokeSegment;

using HarunamiTest::Bezier;
using HarunamiTest::Line;
using HarunamiTest::MakeStroke;
using HarunamiTest::Move;

namespace {
// Its three channels differ from each other and from the solid pens, brushes and hint colours
// checked against it, so an untouched pixel, a painted one and one with swapped channels can be
// told apart by exact comparison.
const QColor Background(12, 34, 56);

// A variant with a 100 x 100 box: drawn onto a 100 x 100 target, or smoothly into 25 x 25 (whose buffer is
// 100 x 100), its coordinates are the pixel coordinates.
ElementVariant MakeVariant(std::initializer_list<Stroke> strokes)
{
    // The size set here is only a starting value: NothingToFitDrawsNothing calls SetSize again
    // afterwards to replace the 100 x 100 box with an empty one.
    ElementVariant variant;
    variant.SetSize(100, 100);
    for (const Stroke& stroke : strokes) {
        variant.AddStroke(stroke);
    }
    return variant;
}
QImage MakeImage(int width, int height, const QColor& fill = Background)
{
    // RGB32 stores eight bits per channel and no alpha, so pixelColor gives back an opaque colour
    // that can be compared exactly with a QColor built from the same numbers.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}
QColor At(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}
// Pixels that differ from the background colour.
QList<QPoint> ChangedPixels(const QImage& image, const QColor& background = Background)
{
    // Points are gathered row by row, left to right. PathFitsVariantBoxOntoTarget compares the
    // whole list, so it depends on this order. A pixel painted in exactly the background colour
    // counts as unchanged.
    QList<QPoint> changed;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background) {
                changed.append({x, y});
            }
        }
    }
    return changed;
}
QPalette MakePalette(const QColor& window, const QColor& text)
{
    // The colour called window goes into the Base role, not the Window role. The expected hint
    // colours in the tests are mixed from Base and Text, so both must be set here.
    QPalette palette;
    palette.setColor(QPalette::Base, window);
    palette.setColor(QPalette::Text, text);
    return palette;
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies rows to the slot
// of the same name, which then runs once per row. The slots share no members: each builds its own
// variant, image and surface. Most draw inside an inner block and read the image after the surface
// is gone; where an image is read or returned while its surface still lives, Finish() is called
// first.
class StrokeRendererTest : public QObject
{
    Q_OBJECT

private slots:
    void SurfaceKeepsPixelsAndLinesInAnyOrder();
    void SurfaceIgnoresPixelsOutsideTheImage();
    void SurfaceWritesOpaquePixelsInEveryFormat_data();
    void SurfaceWritesOpaquePixelsInEveryFormat();
    void SurfaceBezierIsNeverFilled();
    void SurfaceEllipseStaysInsideItsBounds();

    void PathSnapsPointsToTheGrid_data();
    void PathSnapsPointsToTheGrid();
    void PathFitsVariantBoxOntoTarget();
    void PathMoveLiftsThePen();
    void PathRejectsStrokeOutsideVariant();

    void NothingToFitDrawsNothing_data();
    void NothingToFitDrawsNothing();

    void SmoothStraightStrokeCoversWholeTargetPixels_data();
    void SmoothStraightStrokeCoversWholeTargetPixels();
    void SmoothMoveLeavesAGap();
    void SmoothUsesTargetPositionOnlyWhenFolding_data();
    void SmoothUsesTargetPositionOnlyWhenFolding();
    void SmoothCurvedCharacterBlendsItsEdges();
    void FoldBlendsPartialCoverageFromThePixelBelow_data();
    void FoldBlendsPartialCoverageFromThePixelBelow();

    void HintColourIsHalfwayBetweenWindowAndText_data();
    void HintColourIsHalfwayBetweenWindowAndText();
    void HintDotMarksTheStart_data();
    void HintDotMarksTheStart();
    void HintDrawsAThinLineAndRestoresPenAndBrush();
    void NumberedHintNamesTheStrokeAndPointsItsWay_data();
    void NumberedHintNamesTheStrokeAndPointsItsWay();
    void MistakeShowsTheDrawnStrokeOverTheExpectedOne();
    void MistakeFadesWithItsOpacity_data();
    void MistakeFadesWithItsOpacity();
};

// Lines, single pixels and filled areas are interleaved on one surface, and pixels are also read
// back in between, to show that switching between these kinds of access loses nothing that was
// drawn before.
void StrokeRendererTest::SurfaceKeepsPixelsAndLinesInAnyOrder()
{
    QImage image = MakeImage(20, 20);
    {
        DrawingSurface surface(image);
        surface.SetPen(Qt::red, 1);
        surface.MoveTo({2, 2});
        surface.LineTo({10, 2});
        // The position is the end point given to LineTo, even though the pixel there stays
        // unpainted, so a following line starts exactly where this one ended.
        QCOMPARE(surface.Position(), QPoint(10, 2));
        surface.SetPixel({5, 10}, Qt::green);
        // This read comes while the surface is still in use, so it must already see the line drawn
        // above. The next line is drawn without a new SetPen and must still come out red.
        QCOMPARE(surface.Pixel({5, 2}), QColor(Qt::red));
        surface.MoveTo({2, 15});
        surface.LineTo({10, 15});
        // Three pixels from 15 cover 15 to 17 in both directions, which is why (17, 17) is
        // expected to be blue and (18, 18) to be background.
        surface.FillRect(QRect(15, 15, 3, 3), Qt::blue);
    }
    QCOMPARE(At(image, 5, 2), QColor(Qt::red));
    QCOMPARE(At(image, 5, 10), QColor(Qt::green));
    QCOMPARE(At(image, 5, 15), QColor(Qt::red));
    QCOMPARE(At(image, 17, 17), QColor(Qt::blue));
    QCOMPARE(At(image, 18, 18), Background);
    // A plain pen leaves out the line's last pixel, so joined lines do not paint their joints twice.
    QCOMPARE(At(image, 10, 2), Background);
}

void StrokeRendererTest::SurfaceIgnoresPixelsOutsideTheImage()
{
    QImage image = MakeImage(4, 4);
    DrawingSurface surface(image);
    // Valid coordinates run from 0 to 3, so each point lies one step beyond a different edge.
    // Writing there must do nothing and reading must give an invalid QColor, not a colour from a
    // neighbouring row.
    for (const QPoint outside : {QPoint(-1, 0), QPoint(0, -1), QPoint(4, 0), QPoint(0, 4)}) {
        surface.SetPixel(outside, Qt::white);
        QVERIFY(!surface.Pixel(outside).isValid());
    }
    surface.Finish();
    QVERIFY(ChangedPixels(image).isEmpty());
}

void StrokeRendererTest::SurfaceWritesOpaquePixelsInEveryFormat_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("RGB32") << QImage::Format_RGB32;
    QTest::newRow("ARGB32") << QImage::Format_ARGB32;
    QTest::newRow("ARGB32 premultiplied") << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("RGB888") << QImage::Format_RGB888;
    QTest::newRow("RGB16") << QImage::Format_RGB16;
}

void StrokeRendererTest::SurfaceWritesOpaquePixelsInEveryFormat()
{
    QFETCH(QImage::Format, format);
    QImage image(6, 6, format);
    image.fill(Qt::transparent);
    {
        DrawingSurface surface(image);
        // Translucent colours are written opaque: the surface stands for a screen.
        surface.SetPixel({1, 1}, QColor(0, 255, 0, 40));
        surface.FillRect(QRect(3, 3, 2, 2), QColor(255, 0, 0, 40));
        QCOMPARE(surface.Pixel({1, 1}), QColor(Qt::green));
    }
    // Pure green and pure red use only channel values 0 and 255, which survive the coarser
    // channels of RGB16 unchanged. An in-between shade could not be compared exactly in every
    // format.
    QCOMPARE(image.pixelColor(1, 1), QColor(Qt::green));
    QCOMPARE(image.pixelColor(4, 4), QColor(Qt::red));
    // QColor::rgb() drops the alpha, so this compares the colour channels alone. Formats without
    // alpha read back as opaque black after the transparent fill, and a full comparison would fail
    // for them.
    QCOMPARE(image.pixelColor(2, 2).rgb(), QColor(Qt::transparent).rgb());
}

void StrokeRendererTest::SurfaceBezierIsNeverFilled()
{
    QImage image = MakeImage(60, 60);
    {
        DrawingSurface surface(image);
        surface.SetPen(Qt::white, 1);
        // The brush is set on purpose, since a fill could not show without one. At its middle the
        // curve reaches y = (50 + 0 + 0 + 50) / 8 = 12.5, so (30, 30) lies under the arch, where a
        // filled shape would be white.
        surface.SetBrush(Qt::white);
        surface.MoveTo({5, 50});
        surface.BezierTo({5, 0}, {55, 0}, {55, 50});
        QCOMPARE(surface.Position(), QPoint(55, 50));
    }
    QCOMPARE(At(image, 30, 30), Background);
    // The first control point is straight above the start, so the curve leaves vertically and
    // still covers column 5 one pixel up.
    QCOMPARE(At(image, 5, 49), QColor(Qt::white));
}

void StrokeRendererTest::SurfaceEllipseStaysInsideItsBounds()
{
    QImage image = MakeImage(20, 20);
    {
        DrawingSurface surface(image);
        surface.SetPen(Qt::white, 1);
        surface.SetBrush(Qt::white);
        surface.Ellipse(QRect(5, 5, 8, 8));
    }
    // Uniting one-pixel rectangles gives the smallest box around everything painted. The first
    // union starts from a null QRect, which simply yields the other rectangle.
    const QRect painted = [&] {
        QRect box;
        for (const QPoint p : ChangedPixels(image)) {
            box |= QRect(p, QSize(1, 1));
        }
        return box;
    }();
    // Equality checks both directions: the outline may not spill over the bounds, pen included,
    // and it must also reach all four sides. The box covers pixels 5 to 12 each way.
    QCOMPARE(painted, QRect(5, 5, 8, 8));
    QCOMPARE(At(image, 9, 9), QColor(Qt::white));
}

void StrokeRendererTest::PathSnapsPointsToTheGrid_data()
{
    // The rows follow trunc(coordinate / grid) * grid + offset. For 37.9 on grid 4 plus 4, 37.9 /
    // 4 = 9.475 gives 9, and 9 * 4 + 4 = 40. The 3.9 row separates truncation from rounding, which
    // would give 8 instead of 4, and the 40.0 row shows that a value already on the grid stays
    // there before the offset.
    QTest::addColumn<float>("coordinate");
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("expected");
    QTest::newRow("37.9 on grid 4 plus 4 -> 40") << 37.9f << 4 << 4 << 40;
    QTest::newRow("3.9 on grid 4 plus 4 -> 4") << 3.9f << 4 << 4 << 4;
    QTest::newRow("40.0 on grid 4 plus 4 -> 44") << 40.0f << 4 << 4 << 44;
    QTest::newRow("37.9 on grid 4 plus 2 -> 38") << 37.9f << 4 << 2 << 38;
    QTest::newRow("37.9 on grid 1 -> 37") << 37.9f << 1 << 0 << 37;
}

void StrokeRendererTest::PathSnapsPointsToTheGrid()
{
    QFETCH(float, coordinate);
    QFETCH(int, grid);
    QFETCH(int, offset);
    QFETCH(int, expected);
    // Using the same value for x and y puts the first painted pixel at (expected, expected), so
    // one row of data checks both axes. The line ends near x = 90, well past column 60 where its
    // thickness is checked.
    const ElementVariant variant =
        MakeVariant({MakeStroke({coordinate, coordinate}, {Line(90.5f, coordinate)})});
    QImage image = MakeImage(100, 100);
    {
        DrawingSurface surface(image);
        surface.SetPen(Qt::white, 1);
        DrawStrokePath(surface, QRect(0, 0, 100, 100), variant, 0, grid, offset, offset);
    }
    QCOMPARE(At(image, expected, expected), QColor(Qt::white));
    // The pixel to the left must be untouched, which pins the snapped x exactly; the checks in
    // column 60 do the same for y and show that the line is one pixel thick.
    QCOMPARE(At(image, expected - 1, expected), Background);
    QCOMPARE(At(image, 60, expected), QColor(Qt::white));
    QCOMPARE(At(image, 60, expected - 1), Background);
    QCOMPARE(At(image, 60, expected + 1), Background);
}

void StrokeRendererTest::PathFitsVariantBoxOntoTarget()
{
    // Box 100 x 100 onto 50 x 25 at (10, 20): x halves, y quarters, then the target's origin is added.
    const ElementVariant variant = MakeVariant({MakeStroke({40, 40}, {Line(40, 96)})});
    QImage image = MakeImage(80, 60);
    {
        DrawingSurface surface(image);
        surface.SetPen(Qt::white, 1);
        DrawStrokePath(surface, QRect(10, 20, 50, 25), variant, 0, 1, 0, 0);
    }
    // The x is 40 / 2 + 10 = 30. The y runs from 40 / 4 + 20 = 30 to 96 / 4 + 20 = 44, and row 44
    // is left out because a plain pen skips the last pixel. Going from top to bottom matches the
    // order of ChangedPixels.
    QList<QPoint> expected;
    for (int y = 30; y < 44; ++y) {
        expected.append({30, y});
    }
    QCOMPARE(ChangedPixels(image), expected);
}

void StrokeRendererTest::PathMoveLiftsThePen()
{
    // The pen is up between x = 30 and x = 60, and the probes at 20, 45 and 75 fall in the first
    // line, the gap and the second line.
    const ElementVariant variant =
        MakeVariant({MakeStroke({10, 50}, {Line(30, 50), Move(60, 50), Line(90, 50)})});
    QImage image = MakeImage(100, 100);
    {
        DrawingSurface surface(image);
        surface.SetPen(Qt::white, 1);
        DrawStrokePath(surface, QRect(0, 0, 100, 100), variant, 0, 1, 0, 0);
    }
    QCOMPARE(At(image, 20, 50), QColor(Qt::white));
    QCOMPARE(At(image, 45, 50), Background);
    QCOMPARE(At(image, 75, 50), QColor(Qt::white));
}

void StrokeRendererTest::PathRejectsStrokeOutsideVariant()
{
    const ElementVariant variant = MakeVariant({MakeStroke({10, 50}, {Line(30, 50)})});
    QImage image = MakeImage(100, 100);
    DrawingSurface surface(image);
    // This unusual pen serves as a marker: after both calls have thrown, the surface must still
    // hold it, so a failed call may not leave a hint pen behind.
    surface.SetPen(Qt::red, 3);
    // The variant has one stroke, so index 1 is the first one out of range, which also catches a
    // check that is off by one.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                             DrawStrokePath(surface, QRect(0, 0, 100, 100), variant, 1, 1, 0, 0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, DrawStrokeHint(surface, QRect(0, 0, 100, 100), variant, 1,
                                                               MakePalette(Qt::white, Qt::black)));
    QCOMPARE(surface.Pen().color(), QColor(Qt::red));
    QCOMPARE(surface.Pen().width(), 3);
}

void StrokeRendererTest::NothingToFitDrawsNothing_data()
{
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QSize>("box");
    QTest::newRow("target without width") << QRect(5, 5, 0, 40) << QSize(100, 100);
    QTest::newRow("target without height") << QRect(5, 5, 40, 0) << QSize(100, 100);
    // A QRect built from two corners has width right - left + 1, here 10 - 30 + 1 = -19. A test
    // for zero alone would let this negative width through.
    QTest::newRow("target right left of left") << QRect(QPoint(30, 5), QPoint(10, 40)) << QSize(100, 100);
    QTest::newRow("variant box without width") << QRect(5, 5, 40, 40) << QSize(0, 100);
    QTest::newRow("variant box without height") << QRect(5, 5, 40, 40) << QSize(100, 0);
}

void StrokeRendererTest::NothingToFitDrawsNothing()
{
    QFETCH(QRect, target);
    QFETCH(QSize, box);
    // The stroke itself is drawable, so an empty image can only come from the target or the box. A
    // box side of zero leaves no scale from variant to target, and the drawing functions must stop
    // before working one out.
    ElementVariant variant = MakeVariant({MakeStroke({0, 10}, {Line(90, 0), Line(10, 90)})});
    variant.SetSize(static_cast<std::uint16_t>(box.width()), static_cast<std::uint16_t>(box.height()));
    QImage image = MakeImage(50, 50);
    {
        DrawingSurface surface(image);
        surface.SetPen(Qt::white, 1);
        // All three ways of drawing run on the same surface and the image is checked once
        // afterwards, so a stray pixel from one of them fails the row.
        DrawStrokePath(surface, target, variant, 0, 1, 0, 0);
        RenderVariantSmooth(surface, target, variant, Qt::white, 2);
        DrawStrokeHint(surface, target, variant, 0, MakePalette(Qt::white, Qt::black));
    }
    QVERIFY(ChangedPixels(image).isEmpty());
}

void StrokeRendererTest::SmoothStraightStrokeCoversWholeTargetPixels_data()
{
    QTest::addColumn<int>("penWidth");
    // These are target rows, found by dividing buffer rows by 4: rows 36 to 39 all fold into row
    // 9, and rows 36 to 43 into rows 9 and 10. The pen's edges fall on block borders, so full
    // colour is expected without blended rows beside it.
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("lastRow");
    // y = 37.9 lands on buffer row trunc(37.9 / 4) * 4 + 2 * penWidth; the pen spans 4 * penWidth rows around
    // it.
    QTest::newRow("pen 1: buffer rows 36-39") << 1 << 9 << 9;
    QTest::newRow("pen 2: buffer rows 36-43") << 2 << 9 << 10;
}

void StrokeRendererTest::SmoothStraightStrokeCoversWholeTargetPixels()
{
    QFETCH(int, penWidth);
    QFETCH(int, firstRow);
    QFETCH(int, lastRow);
    const ElementVariant variant = MakeVariant({MakeStroke({10.5f, 37.9f}, {Line(70.2f, 37.9f)})});
    QImage image = MakeImage(25, 25);
    {
        DrawingSurface surface(image);
        RenderVariantSmooth(surface, QRect(0, 0, 25, 25), variant, Qt::white, penWidth);
    }
    // The line spans about 10.5 / 4 = 2.6 to 70.2 / 4 = 17.6 in target columns. Columns 4 to 16
    // stay clear of its ends, where a block may be only partly covered.
    for (int x = 4; x <= 16; ++x) {
        QCOMPARE(At(image, x, firstRow - 1), Background);
        for (int y = firstRow; y <= lastRow; ++y) {
            QCOMPARE(At(image, x, y), QColor(Qt::white));
        }
        QCOMPARE(At(image, x, lastRow + 1), Background);
    }
    // The ends get some slack in x, because blended pixels are allowed there, but none in y.
    for (const QPoint p : ChangedPixels(image)) {
        QVERIFY2(p.y() >= firstRow && p.y() <= lastRow && p.x() >= 1 && p.x() <= 19,
                 qPrintable(QStringLiteral("(%1, %2) changed").arg(p.x()).arg(p.y())));
    }
}

void StrokeRendererTest::SmoothMoveLeavesAGap()
{
    const ElementVariant variant =
        MakeVariant({MakeStroke({10, 40}, {Line(30, 40), Move(60, 40), Line(90, 40)})});
    QImage image = MakeImage(25, 25);
    {
        DrawingSurface surface(image);
        RenderVariantSmooth(surface, QRect(0, 0, 25, 25), variant, Qt::white, 2);
    }
    // The drawn parts end near 30 / 4 = 7.5 and begin again near 60 / 4 = 15. Columns 10 to 13
    // leave room for the wide pen at both ends and must be untouched in every row.
    for (int y = 0; y < 25; ++y) {
        for (int x = 10; x <= 13; ++x) {
            QCOMPARE(At(image, x, y), Background);
        }
    }
    QCOMPARE(At(image, 5, 10), QColor(Qt::white));
    QCOMPARE(At(image, 19, 10), QColor(Qt::white));
}

void StrokeRendererTest::SmoothUsesTargetPositionOnlyWhenFolding_data()
{
    QTest::addColumn<QPoint>("origin");
    // The first origin keeps the 25 x 25 target wholly inside the 40 x 40 image; the second cuts
    // off its left and top parts, so clipping is tested too.
    QTest::newRow("inside the surface") << QPoint(7, 5);
    QTest::newRow("partly left of and above the surface") << QPoint(-6, -3);
}

void StrokeRendererTest::SmoothUsesTargetPositionOnlyWhenFolding()
{
    QFETCH(QPoint, origin);
    // A curve and a slightly slanted line give many partly covered pixels. These would change if
    // the target's position took part in snapping points to the buffer.
    const ElementVariant variant = MakeVariant(
        {MakeStroke({10, 10}, {Bezier({20, 90}, {80, 90}, {90, 10})}), MakeStroke({5, 50}, {Line(95, 55)})});
    QImage reference = MakeImage(25, 25);
    QImage placed = MakeImage(40, 40);
    {
        DrawingSurface surface(reference);
        RenderVariantSmooth(surface, QRect(0, 0, 25, 25), variant, Qt::black, 1);
    }
    {
        DrawingSurface surface(placed);
        RenderVariantSmooth(surface, QRect(origin, QSize(25, 25)), variant, Qt::black, 1);
    }
    // Without this check the comparison below would also pass if nothing had been drawn in either
    // image.
    QVERIFY(!ChangedPixels(reference).isEmpty());
    for (int y = 0; y < placed.height(); ++y) {
        for (int x = 0; x < placed.width(); ++x) {
            // Each pixel is traced back to the reference. With origin (-6, -3), pixel (0, 0) must
            // equal reference pixel (6, 3), while column 19 maps to 25, just outside, and must
            // still be background. Blended pixels can match exactly because both images start with
            // the same fill.
            const QPoint inReference = QPoint(x, y) - origin;
            const QColor expected = reference.rect().contains(inReference)
                                        ? At(reference, inReference.x(), inReference.y())
                                        : Background;
            QCOMPARE(At(placed, x, y), expected);
        }
    }
}

void StrokeRendererTest::SmoothCurvedCharacterBlendsItsEdges()
{
    // A curve drawn black on white: its core is black, its edges grey, and the grey comes only from blending.
    const ElementVariant variant =
        MakeVariant({MakeStroke({10, 20}, {Bezier({30, 100}, {70, 100}, {90, 20})})});
    QImage image = MakeImage(25, 25, Qt::white);
    {
        DrawingSurface surface(image);
        RenderVariantSmooth(surface, QRect(0, 0, 25, 25), variant, Qt::black, 2);
    }
    int black = 0;
    int grey = 0;
    for (const QPoint p : ChangedPixels(image, Qt::white)) {
        const QColor c = At(image, p.x(), p.y());
        // Blending black into white changes the three channels alike, so a tint would mean they
        // were weighted differently.
        QCOMPARE(c.red(), c.green());
        QCOMPARE(c.green(), c.blue());
        // The conditional picks which counter to raise. White pixels never get here, so every
        // pixel that is not pure black counts as grey.
        ++(c.red() == 0 ? black : grey);
    }
    QVERIFY(black > 10);
    QVERIFY(grey > 10);
}

void StrokeRendererTest::FoldBlendsPartialCoverageFromThePixelBelow_data()
{
    // The painted points are pixels of one 4 x 4 buffer block, which folds into a single target
    // pixel. The result depends on which of them are painted, not just on how many.
    QTest::addColumn<QList<QPoint>>("painted");
    QTest::addColumn<QColor>("below");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("expected");
    const QList<QPoint> corners{{0, 0}, {3, 0}, {0, 3}, {3, 3}};
    QList<QPoint> all;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            all.append({x, y});
        }
    }
    // Corners weigh 0.03 each: coverage 0.12, so 255 - 255 * 0.12 = 224.4 and 40 + 215 * 0.12 = 65.8.
    QTest::newRow("corners, black over white")
        << corners << QColor(Qt::white) << QColor(Qt::black) << QColor(224, 224, 224);
    // Results are cut off, not rounded: 60 + 195 * 0.12 = 83.4 gives 83, and 100 + 155 * 0.12 =
    // 118.6 gives 118. Rounding would make the last channel 119.
    QTest::newRow("corners, white over dark")
        << corners << QColor(40, 60, 100) << QColor(Qt::white) << QColor(65, 83, 118);
    // The four middle pixels weigh 0.091 each: 0.364, so 100 + 100 * 0.364 = 136.4.
    QTest::newRow("middle, channels apart")
        << QList<QPoint>{{1, 1}, {2, 1}, {1, 2}, {2, 2}} << QColor(100, 200, 0) << QColor(200, 100, 240)
        << QColor(136, 163, 87);
    // Full coverage must give exactly the drawn colour, so the weights have to add up to 1.
    // Corners take 0.12 and the middle 0.364, which leaves 0.516 for the eight remaining edge
    // pixels.
    QTest::newRow("whole block sets the colour")
        << all << QColor(40, 60, 100) << QColor(1, 2, 3) << QColor(1, 2, 3);
    QTest::newRow("nothing painted leaves the pixel")
        << QList<QPoint>{} << QColor(40, 60, 100) << QColor(Qt::white) << QColor(40, 60, 100);
}

void StrokeRendererTest::FoldBlendsPartialCoverageFromThePixelBelow()
{
    QFETCH(QList<QPoint>, painted);
    QFETCH(QColor, below);
    QFETCH(QColor, colour);
    QFETCH(QColor, expected);
    QImage buffer = Detail::CreateSmoothBuffer(1, 1);
    // The buffer has four pixels per target pixel in each direction, so the points from 0 to 3 in
    // the data fill exactly one block.
    QCOMPARE(buffer.size(), QSize(4, 4));
    {
        DrawingSurface bufferSurface(buffer);
        for (const QPoint p : painted) {
            bufferSurface.SetPixel(p, colour);
        }
    }
    QImage image = MakeImage(3, 3);
    {
        DrawingSurface surface(image);
        // The pixel below has to be written before folding, since the partial coverage is mixed
        // with what the surface already holds there. The position has unequal coordinates, so
        // swapping x and y would show.
        surface.SetPixel({1, 2}, below);
        Detail::FoldSmoothBuffer(surface, {1, 2}, buffer, colour);
    }
    QCOMPARE(At(image, 1, 2), expected);
    // Once its value is checked, the folded pixel is set back to the background, so any pixel
    // still reported was changed outside the one-pixel target.
    image.setPixelColor(1, 2, Background);
    QVERIFY(ChangedPixels(image).isEmpty());
}

void StrokeRendererTest::HintColourIsHalfwayBetweenWindowAndText_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("black on white") << QColor(Qt::white) << QColor(Qt::black) << QColor(127, 127, 127);
    QTest::newRow("white on black") << QColor(Qt::black) << QColor(Qt::white) << QColor(127, 127, 127);
    // Each channel is averaged on its own and halves are cut off: (10 + 101) / 2 = 55.5 gives 55,
    // (20 + 0) / 2 = 10, and (30 + 255) / 2 = 142.5 gives 142.
    QTest::newRow("channels apart") << QColor(10, 20, 30) << QColor(101, 0, 255) << QColor(55, 10, 142);
}

void StrokeRendererTest::HintColourIsHalfwayBetweenWindowAndText()
{
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(QColor, expected);
    QCOMPARE(HintColour(MakePalette(window, text)), expected);
}

void StrokeRendererTest::HintDotMarksTheStart_data()
{
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QList<QPoint>>("inDot");
    QTest::addColumn<QList<QPoint>>("outsideDot");
    // The stroke runs down and right from its start, clear of the pixels checked.
    QTest::newRow("start (0, 0): a quarter of the dot")
        << QPointF(0, 0) << QList<QPoint>{{0, 0}, {3, 0}, {0, 3}, {2, 1}, {1, 2}}
        << QList<QPoint>{{4, 0}, {0, 4}, {4, 1}, {1, 4}};
    // The start is cut to (50, 50) and the dot covers 46 to 53 in both directions, four pixels on
    // either side of the border before pixel 50. The corner (46, 46) of that box must stay white,
    // which shows that the dot is round.
    QTest::newRow("start (50.9, 50.2): 8 pixels across")
        << QPointF(50.9, 50.2) << QList<QPoint>{{46, 50}, {53, 50}, {50, 46}, {50, 53}}
        << QList<QPoint>{{45, 50}, {54, 50}, {50, 45}, {46, 46}};
}

void StrokeRendererTest::HintDotMarksTheStart()
{
    QFETCH(QPointF, start);
    QFETCH(QList<QPoint>, inDot);
    QFETCH(QList<QPoint>, outsideDot);
    const PointF from{static_cast<float>(start.x()), static_cast<float>(start.y())};
    // The line goes 40 units both ways, so even from (50.9, 50.2) it stays inside the 100 x 100
    // box. It has the same colour as the dot, so a checked pixel lying on it would prove nothing
    // about the dot.
    const ElementVariant variant = MakeVariant({MakeStroke(from, {Line(from.x + 40, from.y + 40)})});
    QImage image = MakeImage(100, 100, Qt::white);
    {
        DrawingSurface surface(image);
        DrawStrokeHint(surface, QRect(0, 0, 100, 100), variant, 0, MakePalette(Qt::white, Qt::black));
    }
    for (const QPoint p : inDot) {
        QCOMPARE(At(image, p.x(), p.y()), QColor(127, 127, 127));
    }
    for (const QPoint p : outsideDot) {
        QCOMPARE(At(image, p.x(), p.y()), QColor(Qt::white));
    }
}

void StrokeRendererTest::HintDrawsAThinLineAndRestoresPenAndBrush()
{
    const ElementVariant variant =
        MakeVariant({MakeStroke({10, 10}, {Line(10, 40)}), MakeStroke({20.7f, 80.9f}, {Line(90.2f, 80.9f)})});
    QImage image = MakeImage(100, 100);
    {
        DrawingSurface surface(image);
        // Pen and brush get values that the hint does not use, so the comparisons after the call
        // can tell restored settings from leftovers.
        surface.SetPen(Qt::red, 5, PenShape::Round);
        surface.SetBrush(Qt::green);
        DrawStrokeHint(surface, QRect(0, 0, 100, 100), variant, 1,
                       MakePalette(QColor(0, 0, 200), QColor(200, 100, 0)));
        QCOMPARE(surface.Pen().color(), QColor(Qt::red));
        QCOMPARE(surface.Pen().width(), 5);
        QCOMPARE(surface.Brush().color(), QColor(Qt::green));
    }
    // The window (0, 0, 200) and the text (200, 100, 0) average to (100, 50, 100). The line lies
    // in row 80 because 80.9 is cut off, and column 60 is far from the dot at the start.
    const QColor hint(100, 50, 100);
    QCOMPARE(At(image, 60, 80), hint);
    QCOMPARE(At(image, 60, 79), Background);
    QCOMPARE(At(image, 60, 81), Background);
    // Only the asked stroke is hinted.
    QCOMPARE(At(image, 10, 20), Background);
}

void StrokeRendererTest::NumberedHintNamesTheStrokeAndPointsItsWay_data()
{
    QTest::addColumn<bool>("rightwards");
    QTest::newRow("a stroke to the right") << true;
    QTest::newRow("a stroke to the left") << false;
}

void StrokeRendererTest::NumberedHintNamesTheStrokeAndPointsItsWay()
{
    QFETCH(bool, rightwards);
    const float from = rightwards ? 25.0f : 75.0f;
    const float to = rightwards ? 75.0f : 25.0f;
    const ElementVariant variant = MakeVariant({MakeStroke({from, 50}, {Line(to, 50)})});
    const QPalette palette = MakePalette(Qt::white, Qt::black);
    // The variant is filled with copies of one stroke and the last copy is hinted, so the images
    // for 1 and 12 can differ only through the stroke's number. The count must be at least 1,
    // because count - 1 would otherwise wrap to 65535.
    const auto draw = [&](std::uint16_t count) {
        ElementVariant many;
        many.SetSize(100, 100);
        for (std::uint16_t i = 0; i < count; ++i) {
            many.AddStroke(variant.GetStroke(0));
        }
        QImage image = MakeImage(100, 100, Qt::white);
        DrawingSurface surface(image);
        DrawNumberedStrokeHint(surface, QRect(0, 0, 100, 100), many, static_cast<std::uint16_t>(count - 1),
                               palette);
        // The image is returned while the surface still exists, so the drawing must be completed
        // explicitly here.
        surface.Finish();
        return image;
    };
    const QImage first = draw(1);
    const QImage twelfth = draw(12);
    const QColor hint = HintColour(palette);
    // The arrow head stands across the line near the end, not near the start.
    const int side = rightwards ? 1 : -1;
    // For a stroke to the right these are columns 68 and 32, and for one to the left they swap.
    // Rows 47 and 52 lie off the line at row 50, so only the arrow head can colour them.
    const int nearEnd = 50 + side * 18;
    const int nearStart = 50 - side * 18;
    QCOMPARE(At(first, nearEnd, 47), hint);
    QCOMPARE(At(first, nearEnd, 52), hint);
    QCOMPARE(At(first, nearStart, 47), QColor(Qt::white));
    // The number stands behind the starting dot, and says which stroke it is.
    const QRect behind = rightwards ? QRect(0, 35, 20, 30) : QRect(80, 35, 20, 30);
    // The searched area stops short of the starting dot, which is centred on x = 25 or x = 75 and
    // reaches about four pixels. Ink found here therefore belongs to the number, and a difference
    // between the two images means that the number changed.
    int inked = 0;
    bool differs = false;
    for (int y = behind.top(); y <= behind.bottom(); ++y) {
        for (int x = behind.left(); x <= behind.right(); ++x) {
            inked += At(first, x, y) != QColor(Qt::white) ? 1 : 0;
            differs = differs || At(first, x, y) != At(twelfth, x, y);
        }
    }
    QVERIFY2(inked > 10, qPrintable(QString::number(inked)));
    QVERIFY(differs);
    // Nothing of it lands between the number and the stroke's other end but the line and the arrow.
    QCOMPARE(At(first, 50, 40), QColor(Qt::white));
}

void StrokeRendererTest::MistakeShowsTheDrawnStrokeOverTheExpectedOne()
{
    // Expected: across from (20, 50) to (80, 50). Drawn: down through its middle.
    const ElementVariant variant = MakeVariant({MakeStroke({20, 50}, {Line(80, 50)})});
    // Target and box are both 100 x 100, so the drawn points and the stroke's coordinates share
    // one scale and cross at (50, 50).
    HarunamiCommon::Polyline drawn;
    for (int y = 20; y <= 80; y += 2) {
        drawn.Append({50.0f, static_cast<float>(y)});
    }
    const QPalette palette = MakePalette(Qt::white, Qt::black);
    const MistakePicture picture(drawn, variant, 0, QRect(0, 0, 100, 100), 6.0, palette);
    QImage image = MakeImage(100, 100, Qt::white);
    {
        // The painter lives in its own block because it has to end before the image is read. Full
        // opacity allows the colours to be compared exactly.
        QPainter painter(&image);
        picture.Paint(painter, 1.0);
    }
    const QColor red = MistakePicture::DrawnColour();
    const QColor light = MistakePicture::ExpectedColour(palette);
    QCOMPARE(At(image, 50, 30), red);
    // The learner's stroke lies on top where the two cross.
    QCOMPARE(At(image, 50, 50), red);
    QCOMPARE(At(image, 35, 50), light);
    // A dot where the expected stroke begins and an arrow past its end, darker than the stroke.
    const QColor dot = At(image, 20, 50);
    QVERIFY(dot != light && dot != QColor(Qt::white) && dot.blue() > dot.red());
    // The exact colour of the dot is not known to the test, so it is sampled at the start and the
    // arrow is compared with the sample. The point (72, 46) lies above the line and (81, 50) just
    // past its end at x = 80.
    QCOMPARE(At(image, 72, 46), dot);
    QCOMPARE(At(image, 81, 50), dot);
    QCOMPARE(At(image, 35, 44), QColor(Qt::white));
    // Everything painted lies within the bounds given for repainting.
    for (const QPoint p : ChangedPixels(image, Qt::white)) {
        // A caller that repaints only the bounds would leave remains on the screen if a single
        // pixel fell outside them.
        QVERIFY(picture.Bounds().contains(p));
    }
    QVERIFY(light.lightness() > 150);
}

void StrokeRendererTest::MistakeFadesWithItsOpacity_data()
{
    QTest::addColumn<qreal>("opacity");
    QTest::newRow("gone") << 0.0;
    QTest::newRow("half") << 0.5;
    QTest::newRow("whole") << 1.0;
}

void StrokeRendererTest::MistakeFadesWithItsOpacity()
{
    QFETCH(qreal, opacity);
    const ElementVariant variant = MakeVariant({MakeStroke({20, 50}, {Line(80, 50)})});
    HarunamiCommon::Polyline drawn;
    drawn.Append({50, 20});
    drawn.Append({50, 80});
    const MistakePicture picture(drawn, variant, 0, QRect(0, 0, 100, 100), 6.0,
                                 MakePalette(Qt::white, Qt::black));
    QImage image = MakeImage(100, 100, Qt::white);
    {
        QPainter painter(&image);
        picture.Paint(painter, opacity);
    }
    const QColor red = MistakePicture::DrawnColour();
    // Over white, a channel moves from 255 towards its full value in step with the opacity: a full
    // value of 55 at 0.5 gives 255 - 200 * 0.5 = 155.
    const auto expect = [opacity](int full) { return qRound(255 + (full - 255) * opacity); };
    const QColor shown = At(image, 50, 30);
    // A difference of 2 is allowed because blending in eight-bit channels rounds along the way.
    // The colour's name is printed on failure.
    QVERIFY2(std::abs(shown.red() - expect(red.red())) <= 2 &&
                 std::abs(shown.green() - expect(red.green())) <= 2,
             qPrintable(shown.name()));
    // At zero opacity the tolerance above is too generous, so the whole image must be exactly
    // white.
    if (opacity == 0.0) {
        QVERIFY(ChangedPixels(image, Qt::white).isEmpty());
    }
}

// The macro supplies main() with an application object, which drawing text needs. The moc include
// after it is required because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(StrokeRendererTest)
#include "StrokeRendererTest.moc"
