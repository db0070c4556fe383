// SPDX-License-Identifier: MIT
#include "app/canvas/DisplayCanvas.h"

#include "support/CanvasDriver.h"
#include "support/SignalRecorder.h"
#include "support/VariantBuilder.h"
#include "support/WidgetPictures.h"

#include <QTest>
#include <QWidget>
#include <vector>

using Harunami::DisplayCanvas;
using HarunamiCommon::ElementVariant;
using namespace HarunamiTest;

namespace {
// The owner of the canvas: counts its clicks.
class FakeView : public QWidget
{
public:
    // The canvas is created with this widget as its parent, so Qt deletes it with the view and the
    // raw pointer needs no delete. The recorder is already built when the constructor body runs,
    // so it can watch the canvas before anything is clicked.
    FakeView() : canvas(new DisplayCanvas(this))
    {
        resize(120, 120);
        // An 80 x 80 client area inside the frame, the size the fixtures are drawn for.
        const int side = 80 + 2 * canvas->frameWidth();
        // The frame lies on both sides of the client area, so it is added twice. With a frame of 1
        // the canvas is 82 wide and its client area still 80.
        canvas->setGeometry(10, 10, side, side);
        recorder.Watch(canvas, &DisplayCanvas::clicked, QStringLiteral("clicked"));
        show();
    }

    // Every test leaves a picture of where it ended, named after the test and its data row.
    ~FakeView() override { SaveWidgetPicture(*this, PictureName(QStringLiteral("DisplayCanvas"))); }

    // Only clicked is watched, so the number of recorded signals is the number of clicks.
    int Clicks() const { return static_cast<int>(recorder.Signals().size()); }

    DisplayCanvas* canvas;
    SignalRecorder recorder;
};

// One horizontal and one vertical stroke, 40 pixels each on an 80 x 80 client area.
ElementVariant Cross()
{
    // The horizontal stroke comes first and the vertical one second; they cross at (40, 30). The
    // animation tests depend on this order when they check which stroke is growing.
    return MakeVariant(80, 80, {LineStroke({20, 30}, {{60, 30}}), LineStroke({40, 10}, {{40, 50}})});
}

// Ticks until the animation ends; the number of ticks it took.
int TicksToEnd(DisplayCanvas& canvas)
{
    // The cap turns an animation that never ends into a wrong count instead of a hanging test. A
    // canvas that isn't animating gives 0.
    int ticks = 0;
    while (canvas.IsAnimating() && ticks < 100000) {
        canvas.Tick();
        ++ticks;
    }
    return ticks;
}
} // namespace

// Qt Test runs each private slot as a test and calls a slot with the _data suffix first, to supply
// the rows for the test of the same name. The tests build their own view, so no drawing or click
// count carries over.
class DisplayCanvasTest : public QObject
{
    Q_OBJECT

private slots:
    void ReleaseDecidesTheClick_data();
    void ReleaseDecidesTheClick();
    void ReleaseWithoutPressOrWithOtherButtonsSendsNothing();
    void DoubleClickReportsOneClick();
    void ShowVariantDrawsSmoothlyClearingOnlyWhenAsked();
    void AnimationGrowsStrokesAndEndsWithoutRest();
    void StartingAgainRestartsFromAClearedCanvas();
    void StopKeepsTheDrawingAndTicksThenDoNothing();
    void TimerDrivesTheAnimation();
    void ResizedCanvasShowsWhatItShowedLarger_data();
    void ResizedCanvasShowsWhatItShowedLarger();
};

// The rows pin down the edges of the click area. The client pixels run from 0 to 79, yet a release
// at 80 still clicks and one at 81 does not. On the left there is no such slack: -1 is already
// outside.
void DisplayCanvasTest::ReleaseDecidesTheClick_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("clicked");

    QTest::newRow("inside") << QPoint(30, 30) << QPoint(31, 33) << true;
    QTest::newRow("top left corner") << QPoint(0, 0) << QPoint(0, 0) << true;
    QTest::newRow("released on the right edge") << QPoint(30, 30) << QPoint(80, 30) << true;
    QTest::newRow("released on the bottom edge") << QPoint(30, 30) << QPoint(30, 80) << true;
    QTest::newRow("released past the right edge") << QPoint(30, 30) << QPoint(81, 30) << false;
    QTest::newRow("released past the bottom edge") << QPoint(30, 30) << QPoint(30, 81) << false;
    QTest::newRow("released left of the canvas") << QPoint(5, 30) << QPoint(-1, 30) << false;
    QTest::newRow("dragged out and released far away") << QPoint(30, 30) << QPoint(200, -40) << false;
}

// Where the button is released decides the click, not where it was pressed or which way the mouse
// went. The second release, in the middle of the canvas, would add a click if the first had left
// the press pending, even in the rows where the first release fell outside.
void DisplayCanvasTest::ReleaseDecidesTheClick()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(bool, clicked);
    FakeView view;
    DisplayCanvas& canvas = *view.canvas;

    QTest::mousePress(&canvas, Qt::LeftButton, {}, At(canvas, press.x(), press.y()));
    QTest::mouseMove(&canvas, At(canvas, release.x(), release.y()));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, release.x(), release.y()));

    QCOMPARE(view.Clicks(), clicked ? 1 : 0);
    // The press is used up by its release.
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, 40, 40));
    QCOMPARE(view.Clicks(), clicked ? 1 : 0);
}

// The first release has no press before it; the other two are complete clicks with the wrong
// button. One check at the end covers all three, since any of them would raise the count above 0.
void DisplayCanvasTest::ReleaseWithoutPressOrWithOtherButtonsSendsNothing()
{
    FakeView view;
    DisplayCanvas& canvas = *view.canvas;
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, 40, 40));
    QTest::mouseClick(&canvas, Qt::RightButton, {}, At(canvas, 40, 40));
    QTest::mouseClick(&canvas, Qt::MiddleButton, {}, At(canvas, 40, 40));
    QCOMPARE(view.Clicks(), 0);
}

// The plain click accounts for the one signal. The double-click event and the release that follows
// it must add nothing, or a quick second click would count twice.
void DisplayCanvasTest::DoubleClickReportsOneClick()
{
    FakeView view;
    DisplayCanvas& canvas = *view.canvas;
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, At(canvas, 40, 40));
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, At(canvas, 40, 40));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, 40, 40));
    QCOMPARE(view.Clicks(), 1);
}

// Three calls show both values of the clearing flag: the first draws on a cleared canvas, the
// second adds a stroke beside the old one, and the third removes the first stroke again while
// drawing the second.
void DisplayCanvasTest::ShowVariantDrawsSmoothlyClearingOnlyWhenAsked()
{
    FakeView view;
    DisplayCanvas& canvas = *view.canvas;
    canvas.ShowVariant(MakeVariant(80, 80, {LineStroke({10, 20}, {{70, 20}})}), true);
    // The row tested is 21, one below the stroke's y of 20, and it must be exactly black; a
    // half-blended edge pixel there would fail.
    QCOMPARE(Shown(canvas, 40, 21), QColor(Qt::black));
    QCOMPARE(Shown(canvas, 40, 60), Background(canvas));

    canvas.ShowVariant(MakeVariant(80, 80, {LineStroke({10, 60}, {{70, 60}})}), false);
    QCOMPARE(Shown(canvas, 40, 21), QColor(Qt::black));
    QCOMPARE(Shown(canvas, 40, 61), QColor(Qt::black));
    SaveWidgetPicture(view, PictureName(QStringLiteral("DisplayCanvas-both-strokes")));

    canvas.ShowVariant(MakeVariant(80, 80, {LineStroke({10, 60}, {{70, 60}})}), true);
    QCOMPARE(Shown(canvas, 40, 21), Background(canvas));
    QCOMPARE(Shown(canvas, 40, 61), QColor(Qt::black));
}

void DisplayCanvasTest::AnimationGrowsStrokesAndEndsWithoutRest()
{
    FakeView view;
    DisplayCanvas& canvas = *view.canvas;
    // Animated strokes take the palette's text colour, while ShowVariant draws in black, so the
    // two kinds of drawing are compared with different colours.
    const QColor ink = canvas.palette().color(QPalette::Text);
    canvas.ShowVariant(Cross(), true);

    canvas.StartAnimation(Cross(), 10);
    QVERIFY(canvas.IsAnimating());
    // The smooth drawing is gone: the animation starts on a cleared canvas.
    QCOMPARE(Shown(canvas, 40, 30), Background(canvas));

    // The stroke gains a point per tick from x = 20, so 20 ticks bring it to about x = 40: pixel
    // 30 is inked and pixel 50 is not yet.
    for (int tick = 0; tick < 20; ++tick) {
        canvas.Tick();
    }
    QCOMPARE(Shown(canvas, 30, 30), ink);
    QCOMPARE(Shown(canvas, 50, 30), Background(canvas));

    // 40 points: 39 ticks to grow, one to move on, 50 to rest, 39 again and the one that ends it.
    QCOMPARE(TicksToEnd(canvas), 39 + 1 + 50 + 39 + 1 - 20);
    // The animation object is gone once it ends, so Animation() may be dereferenced only while
    // IsAnimating() holds.
    QVERIFY(canvas.Animation() == nullptr);
    // The animated drawing stays, in the 2-pixel pen: the row below the line is still background.
    QCOMPARE(Shown(canvas, 50, 30), ink);
    // This pixel lies on the vertical stroke alone, so it shows that the second stroke was drawn
    // as well.
    QCOMPARE(Shown(canvas, 40, 45), ink);
    QCOMPARE(Shown(canvas, 50, 28), Background(canvas));
}

void DisplayCanvasTest::StartingAgainRestartsFromAClearedCanvas()
{
    FakeView view;
    DisplayCanvas& canvas = *view.canvas;
    canvas.StartAnimation(Cross(), 10);
    // The first stroke takes 39 ticks to grow and one to move on. Tick 60 is therefore 20 ticks
    // into the rest of 50, where the stroke index is already 1.
    for (int tick = 0; tick < 60; ++tick) {
        canvas.Tick();
    }
    QCOMPARE(canvas.Animation()->StrokeIndex(), 1u);

    canvas.StartAnimation(Cross(), 10);

    QCOMPARE(canvas.Animation()->StrokeIndex(), 0u);
    QCOMPARE(canvas.Animation()->PointIndex(), 0u);
    // The first stroke had been drawn in full through this pixel, so background here shows that
    // the restart wiped it.
    QCOMPARE(Shown(canvas, 30, 30), Background(canvas));
}

// After 20 ticks the first stroke is half drawn. Stopping must leave it so: the inked half stays,
// the other half stays empty, and a further Tick() finds no animation to advance.
void DisplayCanvasTest::StopKeepsTheDrawingAndTicksThenDoNothing()
{
    FakeView view;
    DisplayCanvas& canvas = *view.canvas;
    const QColor ink = canvas.palette().color(QPalette::Text);
    canvas.StartAnimation(Cross(), 10);
    for (int tick = 0; tick < 20; ++tick) {
        canvas.Tick();
    }

    canvas.StopAnimation();
    canvas.Tick();

    QVERIFY(!canvas.IsAnimating());
    QCOMPARE(Shown(canvas, 30, 30), ink);
    QCOMPARE(Shown(canvas, 50, 30), Background(canvas));
    // Stopping twice is harmless.
    canvas.StopAnimation();
}

void DisplayCanvasTest::TimerDrivesTheAnimation()
{
    FakeView view;
    DisplayCanvas& canvas = *view.canvas;
    // No Tick() is called here, so only the canvas's own timer can move the animation. The stroke
    // is just 4 pixels long to keep the wait short; QTRY runs the event loop until the condition
    // holds or 10 seconds pass.
    canvas.StartAnimation(MakeVariant(80, 80, {LineStroke({20, 30}, {{24, 30}})}), 10);
    QTRY_VERIFY_WITH_TIMEOUT(!canvas.IsAnimating(), 10000);
    QCOMPARE(Shown(canvas, 22, 30), canvas.palette().color(QPalette::Text));
}

void DisplayCanvasTest::ResizedCanvasShowsWhatItShowedLarger_data()
{
    QTest::addColumn<QString>("shown");
    // Qt Test turns the plain string literals into QString values for this column.
    QTest::newRow("the drawing") << "drawing";
    QTest::newRow("an animation halfway through its first stroke") << "animating";
    QTest::newRow("an animation that has ended") << "ended";
    QTest::newRow("a cleared canvas") << "cleared";
}

void DisplayCanvasTest::ResizedCanvasShowsWhatItShowedLarger()
{
    QFETCH(QString, shown);
    FakeView view;
    DisplayCanvas& canvas = *view.canvas;
    const QColor ink =
        shown == QLatin1String("drawing") ? QColor(Qt::black) : canvas.palette().color(QPalette::Text);
    // Each row starts from the smooth drawing. The "drawing" row stops here, and the others
    // replace it with an animation.
    canvas.ShowVariant(Cross(), true);
    if (shown != QLatin1String("drawing")) {
        canvas.StartAnimation(Cross(), 10);
        // For "ended" and "cleared", TicksToEnd itself runs the animation to its end while the
        // count is being computed. The loop below then sees that nothing is animating and adds no
        // tick; only "animating" ticks in the loop, 20 times.
        const int ticks = shown == QLatin1String("animating") ? 20 : TicksToEnd(canvas);
        for (int tick = 0; tick < ticks && canvas.IsAnimating(); ++tick) {
            canvas.Tick();
        }
    }
    if (shown == QLatin1String("cleared")) {
        canvas.Clear();
    }

    // Twice the side: the same picture at twice its size, with a pen twice as wide.
    view.resize(240, 240);
    // The frame keeps its width, so all of the added 80 pixels go to the client area: 80 becomes
    // 160, and the pen grows from 2 to 4.
    canvas.resize(canvas.size() + QSize(80, 80));
    QCOMPARE(canvas.ClientSide(), 160);
    QCOMPARE(canvas.PenWidth(), 4.0);
    const bool drawn = shown != QLatin1String("cleared");
    // The across stroke, from (20, 30) to (60, 30) at the designed size, begins at (40, 60) now.
    QCOMPARE(Shown(canvas, 60, 60), drawn ? ink : Background(canvas));
    // This is the point (50, 30) of the designed size. The half-grown stroke ends near x = 40
    // there, about 80 now, so it has not reached this pixel.
    QCOMPARE(Shown(canvas, 100, 60),
             shown == QLatin1String("animating") || !drawn ? Background(canvas) : ink);
    // The point lies off both strokes, at (30, 45) in designed coordinates, so it must stay empty
    // whatever is shown.
    QCOMPARE(Shown(canvas, 60, 90), Background(canvas));
    if (shown == QLatin1String("animating")) {
        // It goes on from where it was, at the new size.
        QVERIFY(canvas.IsAnimating());
        QCOMPARE(canvas.Animation()->StrokeIndex(), 0u);
        canvas.Tick();
        QCOMPARE(Shown(canvas, 60, 60), ink);
    }
    SaveWidgetPicture(view, PictureName(QStringLiteral("DisplayCanvas")));
}

// QTEST_MAIN supplies main(). The test class is declared in this .cpp with Q_OBJECT, so its moc
// output has to be included after it.
QTEST_MAIN(DisplayCanvasTest)
#include "DisplayCanvasTest.moc"
