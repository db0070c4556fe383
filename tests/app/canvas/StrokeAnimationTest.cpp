// SPDX-License-Identifier: MIT
#include "app/canvas/StrokeAnimation.h"

#include "app/render/DrawingSurface.h"
#include "support/VariantBuilder.h"

#include <QTest>
#include <cmath>
#include <vector>

using Harunami::DrawingSurface;
using Harunami::StrokeAnimation;
using HarunamiCommon::ElementVariant;
using HarunamiCommon::PointF;
using HarunamiCommon::SegmentKind;
using HarunamiCommon::Stroke;
using namespace HarunamiTest;

// Checks how a StrokeAnimation turns a variant into pixel paths and then plays them tick by tick.
// The constructor does the fitting and resampling, Step() moves the counters, and DrawFrame() adds
// the state they describe to a surface, so the tests build, step and draw in that order. Counters
// bundles the three positions the animation reports, so that one comparison covers a whole tick.
// The metatypes let the data rows carry variants and points through QFETCH.
Q_DECLARE_METATYPE(HarunamiCommon::ElementVariant)
Q_DECLARE_METATYPE(HarunamiCommon::PointF)

namespace {

// Two horizontal strokes 50 pixels long on a 100 x 100 target.
ElementVariant TwoFiftyPixelLines()
{
    // Each line becomes a path of 50 points with indexes 0 to 49, so growing from the first point
    // to the last takes 49 steps, not 50.
    return MakeVariant(100, 100, {LineStroke({10, 20}, {{60, 20}}), LineStroke({10, 60}, {{60, 60}})});
}

struct Counters
{
    std::uint32_t stroke;
    std::uint32_t point;
    std::uint32_t pause;
};

Counters Of(const StrokeAnimation& animation)
{
    return {animation.StrokeIndex(), animation.PointIndex(), animation.Pause()};
}

bool operator==(const Counters& a, const Counters& b)
{
    return a.stroke == b.stroke && a.point == b.point && a.pause == b.pause;
}

// QCOMPARE finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// Counters. QTest frees the returned string.
char* toString(const Counters& c)
{
    return QTest::toString(
        QStringLiteral("stroke %1, point %2, pause %3").arg(c.stroke).arg(c.point).arg(c.pause));
}
} // namespace

class StrokeAnimationTest : public QObject
{
    Q_OBJECT

private slots:
    void PathsAreFittedAndResampled_data();
    void PathsAreFittedAndResampled();
    void FiftyPixelStrokeGrowsIn49TicksThenRests50();
    void VariantWithoutStrokesEndsAtFirstTick();
    void FrameDrawsTheCurrentStrokeUpToTheCurrentPoint();
    void DamagedGeometryNeitherCrashesNorExplodes();
};

// Every row holds a single stroke and gives the point count and both ends expected after fitting.
void StrokeAnimationTest::PathsAreFittedAndResampled_data()
{
    QTest::addColumn<ElementVariant>("variant");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<int>("points");
    QTest::addColumn<PointF>("first");
    QTest::addColumn<PointF>("last");

    QTest::newRow("50-pixel line: one point per pixel")
        << MakeVariant(100, 100, {LineStroke({10, 20}, {{60, 20}})}) << QRect(0, 0, 100, 100) << 50
        << PointF{10, 20} << PointF{60, 20};
    // x: 0 × 100/200 + 5 = 5. y: 5 × 100/50 + 10 = 20 and 35 × 2 + 10 = 80. The fitted line is 60
    // pixels long, hence 60 points: the count follows the length on the target, not in the box.
    QTest::newRow("box 200 x 50 onto 100 x 100 at (5, 10): x halved, y doubled")
        << MakeVariant(200, 50, {LineStroke({0, 5}, {{0, 35}})}) << QRect(5, 10, 100, 100) << 60
        << PointF{5, 20} << PointF{5, 80};
    QTest::newRow("2.5-pixel path of 3 points resampled to 2")
        << MakeVariant(100, 100, {LineStroke({0, 0}, {{1, 0}, {2.5f, 0}})}) << QRect(0, 0, 100, 100) << 2
        << PointF{0, 0} << PointF{2.5f, 0};
    QTest::newRow("1-pixel line keeps its two points")
        << MakeVariant(100, 100, {LineStroke({4, 4}, {{5, 4}})}) << QRect(0, 0, 100, 100) << 2 << PointF{4, 4}
        << PointF{5, 4};

    // The control polygon is about 0.71 + 0.5 + 0.71 = 1.91 pixels long and a Bézier curve is
    // never longer than that, so this one stays below the 2-pixel limit.
    Stroke tinyCurve;
    tinyCurve.SetStart({10, 10});
    tinyCurve.AddSegment({SegmentKind::Bezier, {10.5f, 10.5f}, {11, 10.5f}, {11.5f, 10}});
    QTest::newRow("curve shorter than 2 pixels keeps its 129 flattened points")
        << MakeVariant(100, 100, {tinyCurve}) << QRect(0, 0, 100, 100) << 129 << PointF{10, 10}
        << PointF{11.5f, 10};
}

void StrokeAnimationTest::PathsAreFittedAndResampled()
{
    QFETCH(ElementVariant, variant);
    QFETCH(QRect, target);
    QFETCH(int, points);
    QFETCH(PointF, first);
    QFETCH(PointF, last);

    const StrokeAnimation animation(variant, target, Qt::black, 2);

    QCOMPARE(animation.Paths().size(), 1u);
    const HarunamiCommon::Polyline& path = animation.Paths()[0];
    QCOMPARE(path.Size(), static_cast<std::size_t>(points));
    // For an expected 0 the fuzzy float comparison in QCOMPARE accepts only 0 itself. The end
    // point gets a tolerance instead, which leaves room for rounding in the resampling.
    QCOMPARE(path[0].x, first.x);
    QCOMPARE(path[0].y, first.y);
    QVERIFY(std::fabs(path[path.Size() - 1].x - last.x) < 1e-3f);
    QVERIFY(std::fabs(path[path.Size() - 1].y - last.y) < 1e-3f);
    QCOMPARE(Of(animation), (Counters{0, 0, 0}));
}

// Follows the counters through all 150 ticks: 49 to grow, 1 to change strokes, 50 to rest, 49 to
// grow again, and the last, which returns false.
void StrokeAnimationTest::FiftyPixelStrokeGrowsIn49TicksThenRests50()
{
    StrokeAnimation animation(TwoFiftyPixelLines(), QRect(0, 0, 100, 100), Qt::black, 2);
    QCOMPARE(animation.Paths()[0].Size(), 50u);

    for (std::uint32_t tick = 1; tick <= 49; ++tick) {
        QVERIFY(animation.Step());
        QCOMPARE(Of(animation), (Counters{0, tick, 0}));
    }
    // The 50th tick moves on to the second stroke and starts the rest.
    QVERIFY(animation.Step());
    QCOMPARE(Of(animation), (Counters{1, 0, 50}));
    for (std::uint32_t rest = 1; rest <= 50; ++rest) {
        QVERIFY(animation.Step());
        // Runs from 49 down to 0. The tick that reaches 0 leaves the point at 0, so growth begins
        // one tick later.
        QCOMPARE(Of(animation), (Counters{1, 0, 50 - rest}));
    }
    // Then the second stroke grows; once complete, the next tick ends it all without a rest.
    for (std::uint32_t tick = 1; tick <= 49; ++tick) {
        QVERIFY(animation.Step());
        QCOMPARE(Of(animation), (Counters{1, tick, 0}));
    }
    QVERIFY(!animation.Step());
}

void StrokeAnimationTest::VariantWithoutStrokesEndsAtFirstTick()
{
    // Paths() would have no element 0 here, so Step() has to report the end before it looks at a
    // current stroke.
    StrokeAnimation animation(MakeVariant(100, 100, {}), QRect(0, 0, 50, 50), Qt::black, 2);
    QVERIFY(!animation.Step());
}

void StrokeAnimationTest::FrameDrawsTheCurrentStrokeUpToTheCurrentPoint()
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    DrawingSurface surface(image);
    surface.SetPen(Qt::red, 1);
    // DrawFrame() draws in the animation's own colour and must hand the caller's pen back
    // afterwards.
    const QPen previous = surface.Pen();
    StrokeAnimation animation(TwoFiftyPixelLines(), QRect(0, 0, 100, 100), Qt::black, 2);

    for (int tick = 0; tick < 20; ++tick) {
        QVERIFY(animation.Step());
        animation.DrawFrame(surface);
    }
    QCOMPARE(surface.Pen(), previous);
    surface.Finish();
    // After 20 ticks the stroke reaches point 20, at x = 10 + 20 × 50/49, about 30: column 25 is
    // inked and column 40 is not yet.
    QCOMPARE(image.pixelColor(25, 20), QColor(Qt::black));
    QCOMPARE(image.pixelColor(40, 20), QColor(Qt::white));

    // Finished strokes stay from earlier frames; resting frames add nothing.
    for (int tick = 20; tick < 60; ++tick) {
        QVERIFY(animation.Step());
        animation.DrawFrame(surface);
    }
    surface.Finish();
    QCOMPARE(image.pixelColor(55, 20), QColor(Qt::black));
    // Tick 50 switched to the second stroke and ticks 51 to 60 are rest, so even its starting
    // point must still be unpainted.
    QCOMPARE(image.pixelColor(10, 60), QColor(Qt::white));
}

// Only the path limits and survival are checked; the image is never read, so it needs no fill.
void StrokeAnimationTest::DamagedGeometryNeitherCrashesNorExplodes()
{
    QImage image(40, 40, QImage::Format_RGB32);
    DrawingSurface surface(image);
    // A box of width 0 maps to infinite or undefined coordinates; a huge one to a path far too long.
    const std::vector<ElementVariant> variants{
        MakeVariant(0, 100, {LineStroke({0, 0}, {{50, 50}}), LineStroke({10, 0}, {{10, 40}})}),
        MakeVariant(1, 1, {LineStroke({0, 0}, {{1e30f, 0}})}),
    };
    for (const ElementVariant& variant : variants) {
        StrokeAnimation animation(variant, QRect(0, 0, 40, 40), Qt::black, 2);
        for (const HarunamiCommon::Polyline& path : animation.Paths()) {
            QVERIFY(!path.Empty());
            QVERIFY(path.Size() <= StrokeAnimation::kMaxPathPoints);
        }
        // A path may hold up to kMaxPathPoints points, so the tick limit keeps the test short
        // where the animation would run on.
        for (int tick = 0; tick < 200 && animation.Step(); ++tick) {
            animation.DrawFrame(surface);
        }
    }
}

QTEST_MAIN(StrokeAnimationTest)
#include "StrokeAnimationTest.moc"
