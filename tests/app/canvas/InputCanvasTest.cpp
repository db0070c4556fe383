// SPDX-License-Identifier: MIT
#include "app/canvas/InputCanvas.h"

#include "app/render/MistakePicture.h"
#include "app/render/StrokeRenderer.h"
#include "support/CanvasDriver.h"
#include "support/SignalRecorder.h"
#include "support/VariantBuilder.h"
#include "support/WidgetPictures.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QVariantAnimation>
#include <QWidget>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using Harunami::InputCanvas;
using HarunamiCommon::PointF;
using HarunamiCommon::Polyline;
using namespace HarunamiTest;

namespace {
// Stands in for the view that owns the canvas: records the canvas's signals and judges each finished stroke
// as the view does, dropping it when the judge says no. The guide lines are off unless a test turns them on,
// so that every pixel off the ink is background.
class FakeView : public QWidget
{
public:
    // The handlers are connected before the view is shown, so no stroke can finish unjudged. The
    // canvas is a child of the view, and Qt deletes it with the view.
    FakeView() : canvas(new InputCanvas(this))
    {
        resize(200, 200);
        // The 170 pixels include the frame, so the client area is smaller by twice the frame
        // width. Tests that need the exact size ask for ClientRect() or ClientSide().
        canvas->setGeometry(10, 10, 170, 170);
        canvas->SetGuideLinesShown(false);
        recorder.Watch(canvas, &InputCanvas::strokeFinished, QStringLiteral("finished"));
        recorder.Watch(canvas, &InputCanvas::strokeKept, QStringLiteral("kept"));
        // The hook runs before the judge, so a test sees the canvas while the stroke is still
        // stored. A rejected stroke is removed from inside the signal handler, before the canvas
        // goes on to draw it, and no "kept" signal follows.
        recorder.OnSignal(QStringLiteral("finished"), [this] {
            if (onFinished) {
                onFinished();
            }
            if (!keep(canvas->CopyCurrentStroke())) {
                canvas->RemoveLastStroke();
            }
        });
        recorder.OnSignal(QStringLiteral("kept"), [this] {
            if (onKept) {
                onKept();
            }
        });
        show();
    }

    // Every test leaves a picture of where it ended, named after the test and its data row.
    ~FakeView() override { SaveWidgetPicture(*this, PictureName(QStringLiteral("InputCanvas"))); }

    // The names come in the order the signals arrived, so a test can check the sequence as well as
    // the number.
    QStringList Signals() const { return recorder.Names(); }

    InputCanvas* canvas;
    SignalRecorder recorder;
    // Strokes are kept unless a test replaces this judge. It is consulted when a stroke finishes,
    // so it can be changed even while the button is held.
    std::function<bool(const Polyline&)> keep = [](const Polyline&) { return true; };
    // Both hooks start empty and are tested before use, since calling an empty std::function
    // throws.
    std::function<void()> onFinished;
    std::function<void()> onKept;
};

const QColor kInk = Qt::black;

// Horizontal strokes at the given height, from x = 20 to x = 140; their middle is (80, y).
void DrawHorizontal(InputCanvas& canvas, int y)
{
    // The middle point is given explicitly, so the stored stroke is exactly these three points and
    // tests can compare it with a literal Polyline.
    DragStroke(canvas, {{20, y}, {80, y}, {140, y}});
}
} // namespace

// The tests look at the canvas in two ways: BackBuffer() holds the kept strokes, while Shown() and
// grab() also see what is painted over them, such as the live line, a hint or a mistake. Where the
// two may differ, the test checks both.
class InputCanvasTest : public QObject
{
    Q_OBJECT

private slots:
    void MistakeLiesOverTheCanvasUntilItGoes_data();
    void MistakeLiesOverTheCanvasUntilItGoes();
    void KeptStrokeIsStoredNotifiedAndDrawn();
    void LiveLinePaintedPieceByPieceIsTheWholeLine();
    void NotificationsBracketTheDrawingIntoTheBackBuffer();
    void RejectedStrokeVanishesWhileEarlierOnesStay();
    void UndoAfterThreeStrokesRedrawsTwoFromScratch();
    void HintStaysUntilAStrokeIsKeptOrUndone_data();
    void HintStaysUntilAStrokeIsKeptOrUndone();
    void PressWithoutMoveStoresOnePointStroke();
    void PointsDraggedOutsideAreKept();
    void DoublePressStartsANewStroke();
    void ReleaseWithoutPressOrOtherButtonsIsIgnored();
    void ClearStrokesWipesTheCanvasButKeepsTheCurrentStroke();
    void ClearWipesTheBackBufferButNotTheStrokes();
    void ClearWhileDisabledKeepsTheWindowColour();
    void ManyKeptStrokesStillSynchronise();
    void BackBufferFollowsTheClientAndStrokesScaleWithIt();
    void CanvasLargerThanTheScreenDrawsAllOfIt();
    void PenGrowsWithTheSide_data();
    void PenGrowsWithTheSide();
    void GuideLinesLieUnderTheInk_data();
    void GuideLinesLieUnderTheInk();
};

// Checks that keeping a stroke changes nothing the learner sees, then that a second stroke is
// added to the first, with both signals sent for each and the current stroke being the newer one.
void InputCanvasTest::KeptStrokeIsStoredNotifiedAndDrawn()
{
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    // A wavy stroke: the live line while the button is held, then the same stroke kept.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, At(canvas, 20, 40));
    // The moves run from x = 23 to 140 in steps of 3, which makes 40 of them, and y swings between
    // 37 and 43.
    for (int x = 23; x <= 140; x += 3) {
        QTest::mouseMove(&canvas, At(canvas, x, 40 + (x % 7) - 3));
    }
    // The picture is taken with the button still down, to be compared pixel for pixel with the
    // canvas after the release. Any difference between drawing the live line and drawing the kept
    // stroke would show as a jump.
    const QImage live = canvas.grab().toImage();
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, 140, 40));
    QCOMPARE(canvas.grab().toImage(), live);
    QCOMPARE(canvas.StrokeCount(), 1u);
    // One point from the press and 40 from the moves. The release at (140, 40) adds none, although
    // the last move ended at (140, 37).
    QCOMPARE(canvas.CopyCurrentStroke().Size(), 41u);

    DrawHorizontal(canvas, 80);

    QCOMPARE(view.Signals(), (QStringList{"finished", "kept", "finished", "kept"}));
    QCOMPARE(canvas.StrokeCount(), 2u);
    QCOMPARE(canvas.CopyCurrentStroke(), (Polyline{{20, 80}, {80, 80}, {140, 80}}));
    QCOMPARE(Shown(canvas, 80, 80), kInk);
    QCOMPARE(Shown(canvas, 80, 60), Background(canvas));
}

void InputCanvasTest::LiveLinePaintedPieceByPieceIsTheWholeLine()
{
    FakeView view;
    // The test reads the real screen further down, so the window has to be visible first.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    InputCanvas& canvas = *view.canvas;
    // A long zigzag that crosses itself, each move painted on its own, as the learner's mouse is.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, At(canvas, 15, 15));
    for (int i = 1; i <= 90; ++i) {
        // The steps of 37, wrapped at 140, throw x back and forth: 52, 89, 126, then 23. Meanwhile
        // y drifts down with a jitter of 9, so new pieces keep crossing old ones.
        const int x = 15 + (i * 37) % 140;
        const int y = 15 + i + (i % 2) * 9;
        QTest::mouseMove(&canvas, At(canvas, x, y));
        // Handling events after each move makes it a paint of its own. Without this Qt would merge
        // the updates into one, and the piecewise painting would go untested.
        QCoreApplication::processEvents();
    }
    // What the screen shows is what one paint of the whole line shows.
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(view.winId())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    // grab() paints the entire line at once, which is the reference. Both images are brought to
    // the same format so that the comparison is about colours alone.
    const QImage whole = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The screen image covers the view's whole window, so the canvas is cut out of it by its
    // position in the view.
    QCOMPARE(screen.copy(canvas.geometry()), whole);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, 15, 15));
}

// Fixes the order within one release: the stroke is stored, "finished" is sent, the stroke is
// drawn into the back buffer, "kept" is sent. The owner can thus read and reject a stroke before
// it has left any ink in the buffer.
void InputCanvasTest::NotificationsBracketTheDrawingIntoTheBackBuffer()
{
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    QColor atFinished;
    QColor atKept;
    std::size_t countAtFinished = 0;
    Polyline currentAtFinished;
    view.onFinished = [&] {
        atFinished = canvas.BackBuffer().pixelColor(80, 40);
        countAtFinished = canvas.StrokeCount();
        currentAtFinished = canvas.CopyCurrentStroke();
    };
    view.onKept = [&] { atKept = canvas.BackBuffer().pixelColor(80, 40); };

    DrawHorizontal(canvas, 40);

    QCOMPARE(countAtFinished, 1u);
    QCOMPARE(currentAtFinished, (Polyline{{20, 40}, {80, 40}, {140, 40}}));
    QCOMPARE(atFinished, Background(canvas));
    QCOMPARE(atKept, kInk);
}

// A rejected stroke has only ever been a live line, so dropping it must uncover a clean background
// without disturbing the strokes already in the buffer.
void InputCanvasTest::RejectedStrokeVanishesWhileEarlierOnesStay()
{
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    DrawHorizontal(canvas, 30);

    // While the button is held the live line shows.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, At(canvas, 20, 90));
    QTest::mouseMove(&canvas, At(canvas, 140, 90));
    QCOMPARE(Shown(canvas, 80, 90), kInk);

    // The judge changes after the first stroke was kept and before this release, so only the
    // second stroke is refused.
    view.keep = [](const Polyline&) { return false; };
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, 140, 90));

    QCOMPARE(view.Signals(), (QStringList{"finished", "kept", "finished"}));
    QCOMPARE(canvas.StrokeCount(), 1u);
    // Removing a stroke also empties the current stroke; it does not fall back to the one before.
    QVERIFY(canvas.CopyCurrentStroke().Empty());
    QCOMPARE(Shown(canvas, 80, 90), Background(canvas));
    QCOMPARE(Shown(canvas, 80, 30), kInk);
}

void InputCanvasTest::UndoAfterThreeStrokesRedrawsTwoFromScratch()
{
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    for (const int y : {30, 60, 90}) {
        DrawHorizontal(canvas, y);
    }
    QCOMPARE(Shown(canvas, 80, 90), kInk);

    // This is Undo called directly, not through the judge: the stroke was already kept and drawn,
    // so it has to disappear from the back buffer too.
    canvas.RemoveLastStroke();

    QCOMPARE(canvas.StrokeCount(), 2u);
    QVERIFY(canvas.CopyCurrentStroke().Empty());
    QCOMPARE(Shown(canvas, 80, 30), kInk);
    QCOMPARE(Shown(canvas, 80, 60), kInk);
    // The buffer and the shown picture are checked separately, since a stroke left in the buffer
    // would come back with the next paint.
    QCOMPARE(canvas.BackBuffer().pixelColor(80, 90), Background(canvas));
    QCOMPARE(Shown(canvas, 80, 90), Background(canvas));
}

// Each row is one way for the mistake to end. The test then expects the same result from all four:
// it is no longer shown and its dismissal is reported once.
void InputCanvasTest::MistakeLiesOverTheCanvasUntilItGoes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("faded out") << "fade";
    QTest::newRow("a new stroke begun") << "press";
    QTest::newRow("the strokes cleared") << "clear";
    QTest::newRow("the canvas resized") << "resize";
}

void InputCanvasTest::MistakeLiesOverTheCanvasUntilItGoes()
{
    QFETCH(QString, how);
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    view.recorder.Watch(&canvas, &InputCanvas::mistakeDismissed, QStringLiteral("dismissed"));
    const QRect client = canvas.ClientRect();
    // The variant is made for the canvas's present client size, so its coordinates are canvas
    // pixels and need no scaling.
    const auto variant =
        MakeVariant(static_cast<std::uint16_t>(client.width()), static_cast<std::uint16_t>(client.height()),
                    {LineStroke({20, 30}, {{140, 30}})});
    DrawHorizontal(canvas, 30);
    // A deep copy, so that later drawing into the buffer can't alter the picture it is compared
    // with.
    const QImage kept = canvas.BackBuffer().copy();
    Polyline drawn;
    drawn.Append({80, 60});
    drawn.Append({80, 140});

    // Index 0 picks the expected stroke, the horizontal one at y = 30. The stroke taken for wrong
    // is the vertical one at x = 80, which was never stored on the canvas.
    canvas.ShowMistake(drawn, variant, 0);
    QVERIFY(canvas.MistakeShown());
    // The mistake is painted over the buffer and not into it, so it can go without the kept
    // strokes being redrawn.
    QCOMPARE(canvas.BackBuffer(), kept);
    QCOMPARE(Shown(canvas, 80, 100), Harunami::MistakePicture::DrawnColour());
    // The expected stroke is drawn over the learner's kept one, which shows again once the mistake goes.
    QVERIFY(Shown(canvas, 60, 30) != kInk);

    // Setting the animation's time to its full length ends the fade at once, so the test need not
    // wait for it.
    if (how == QLatin1String("fade")) {
        canvas.MistakeFade().setCurrentTime(InputCanvas::MistakeMilliseconds);
    } else if (how == QLatin1String("press")) {
        // Only the press matters for dismissing the mistake. The one-point stroke it leaves at
        // (30, 150) is kept by the default judge but lies away from the pixels checked below.
        QTest::mousePress(&canvas, Qt::LeftButton, {}, At(canvas, 30, 150));
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, 30, 150));
    } else if (how == QLatin1String("clear")) {
        canvas.ClearStrokes();
    } else {
        canvas.resize(canvas.size() - QSize(10, 10));
    }
    QVERIFY(!canvas.MistakeShown());
    // Exactly one: a mistake that ends early must not be reported again by its fade.
    QCOMPARE(view.Signals().count(QStringLiteral("dismissed")), 1);
    QCOMPARE(Shown(canvas, 80, 100), Background(canvas));
    // The other two rows can't expect ink here. Clearing removes the stroke, and shrinking the
    // canvas by 10 pixels moves it from y = 30 to about 28.
    if (how == QLatin1String("fade") || how == QLatin1String("press")) {
        QCOMPARE(Shown(canvas, 60, 30), kInk);
    }
}

// A rejected stroke leaves the hint for another try; a kept stroke or an Undo takes it away.
void InputCanvasTest::HintStaysUntilAStrokeIsKeptOrUndone_data()
{
    QTest::addColumn<bool>("keepNext");
    QTest::addColumn<bool>("undoAfter");
    QTest::addColumn<bool>("hintStays");

    QTest::newRow("next stroke kept") << true << false << false;
    QTest::newRow("next stroke rejected") << false << false << true;
    QTest::newRow("next stroke rejected, then Undo") << false << true << false;
}

void InputCanvasTest::HintStaysUntilAStrokeIsKeptOrUndone()
{
    QFETCH(bool, keepNext);
    QFETCH(bool, undoAfter);
    QFETCH(bool, hintStays);
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    const QRect client = canvas.ClientRect();
    // Stroke 1 lies where the learner draws it below; the hint shows stroke 2, vertical at x = 150.
    const auto variant =
        MakeVariant(static_cast<std::uint16_t>(client.width()), static_cast<std::uint16_t>(client.height()),
                    {LineStroke({20, 30}, {{140, 30}}), LineStroke({150, 20}, {{150, 150}})});
    const QColor hint = Harunami::HintColour(canvas.palette());
    DrawHorizontal(canvas, 30);

    // The count of kept strokes serves as the index of the next one: with one stroke kept, index 1
    // picks the variant's second stroke.
    canvas.ShowHint(variant, static_cast<std::uint16_t>(canvas.StrokeCount()));
    QCOMPARE(Shown(canvas, 150, 80), hint);
    SaveWidgetPicture(view, PictureName(QStringLiteral("InputCanvas-hint-shown")));

    view.keep = [&](const Polyline&) { return keepNext; };
    DrawHorizontal(canvas, 90);
    // In this row the view has already dropped the rejected stroke, so Undo reaches the one before
    // it, at y = 30. That is why the check of (80, 30) below expects background when undoAfter is
    // set.
    if (undoAfter) {
        canvas.RemoveLastStroke();
    }

    QCOMPARE(Shown(canvas, 150, 80), hintStays ? hint : Background(canvas));
    QCOMPARE(Shown(canvas, 80, 30), undoAfter ? Background(canvas) : kInk);
    QCOMPARE(Shown(canvas, 80, 90), keepNext ? kInk : Background(canvas));
}

void InputCanvasTest::PressWithoutMoveStoresOnePointStroke()
{
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    Polyline judged;
    // The matcher rejects a single point, so the view drops it.
    view.keep = [&](const Polyline& stroke) {
        judged = stroke;
        return stroke.Size() > 1;
    };

    // Press and release fall on the same spot with no move between, so the press alone has to
    // supply the stroke's point.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, At(canvas, 50, 70));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, 50, 70));

    QCOMPARE(judged, (Polyline{{50, 70}}));
    // "finished" is sent even for a single point; the decision to drop it is the owner's.
    QCOMPARE(view.Signals(), QStringList{"finished"});
    QCOMPARE(canvas.StrokeCount(), 0u);
}

// While the button is held the canvas goes on receiving moves from beyond its edges. The points
// are stored as they come, negative or too large, and not clamped to the client area, which would
// bend the stroke.
void InputCanvasTest::PointsDraggedOutsideAreKept()
{
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    const QRect client = canvas.ClientRect();
    DragStroke(canvas, {{30, 40}, {-15, 40}, {client.width() + 30, client.height() + 5}});

    QCOMPARE(canvas.CopyCurrentStroke(),
             (Polyline{{30, 40},
                       {-15, 40},
                       {static_cast<float>(client.width() + 30), static_cast<float>(client.height() + 5)}}));
    QCOMPARE(canvas.StrokeCount(), 1u);
    // The part inside the canvas is drawn.
    QCOMPARE(Shown(canvas, 10, 40), kInk);
}

// The double-click event has to be treated as a press. If it were ignored, the moves after it
// would belong to no stroke and the count would stay at 1.
void InputCanvasTest::DoublePressStartsANewStroke()
{
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    DragStroke(canvas, {{20, 30}, {140, 30}});

    // A quick second press reaches the canvas as a double click.
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, At(canvas, 20, 100));
    QTest::mouseMove(&canvas, At(canvas, 140, 100));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, 140, 100));

    QCOMPARE(canvas.StrokeCount(), 2u);
    QCOMPARE(canvas.CopyCurrentStroke(), (Polyline{{20, 100}, {140, 100}}));
    QCOMPARE(Shown(canvas, 80, 100), kInk);
}

// Two cases share one set of checks: a left release that no press came before, and a full drag
// with the right button. Neither may send a signal, store a stroke or leave ink.
void InputCanvasTest::ReleaseWithoutPressOrOtherButtonsIsIgnored()
{
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    QTest::mouseMove(&canvas, At(canvas, 40, 40));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, 40, 40));
    QTest::mousePress(&canvas, Qt::RightButton, {}, At(canvas, 20, 50));
    QTest::mouseMove(&canvas, At(canvas, 140, 50));
    QTest::mouseRelease(&canvas, Qt::RightButton, {}, At(canvas, 140, 50));

    QVERIFY(view.Signals().isEmpty());
    QCOMPARE(canvas.StrokeCount(), 0u);
    QCOMPARE(Shown(canvas, 80, 50), Background(canvas));
}

void InputCanvasTest::ClearStrokesWipesTheCanvasButKeepsTheCurrentStroke()
{
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    DrawHorizontal(canvas, 30);
    DrawHorizontal(canvas, 60);

    canvas.ClearStrokes();

    // The stored strokes are gone but the current one survives, unlike after RemoveLastStroke,
    // which empties it.
    QCOMPARE(canvas.StrokeCount(), 0u);
    QCOMPARE(canvas.CopyCurrentStroke(), (Polyline{{20, 60}, {80, 60}, {140, 60}}));
    QCOMPARE(Shown(canvas, 80, 30), Background(canvas));
    QCOMPARE(Shown(canvas, 80, 60), Background(canvas));

    // Drawing goes on normally afterwards.
    DrawHorizontal(canvas, 90);
    // The count starts again from 0, so the next stroke is number one and not three.
    QCOMPARE(canvas.StrokeCount(), 1u);
    QCOMPARE(Shown(canvas, 80, 90), kInk);
}

// Clear() wipes only the picture, whereas ClearStrokes() also forgets the strokes. Here the count
// stays at 1 although nothing is shown any more.
void InputCanvasTest::ClearWipesTheBackBufferButNotTheStrokes()
{
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    DrawHorizontal(canvas, 30);

    canvas.Clear();

    QCOMPARE(canvas.BackBuffer().pixelColor(80, 30), Background(canvas));
    QCOMPARE(canvas.StrokeCount(), 1u);
    QCOMPARE(Shown(canvas, 80, 30), Background(canvas));
}

// A disabled widget takes its colours from the palette's Disabled group. The buffer must be wiped
// with the active colour all the same, or the canvas would keep the grey of the disabled state
// once enabled again.
void InputCanvasTest::ClearWhileDisabledKeepsTheWindowColour()
{
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    DrawHorizontal(canvas, 30);
    canvas.setEnabled(false);

    canvas.ClearStrokes();
    canvas.setEnabled(true);

    QCOMPARE(canvas.BackBuffer().pixelColor(80, 30),
             canvas.palette().color(QPalette::Active, QPalette::Base));
    // Checks the premise of the test: if both groups had the same colour, the comparison above
    // would prove nothing.
    QVERIFY(canvas.palette().color(QPalette::Disabled, QPalette::Base) !=
            canvas.palette().color(QPalette::Active, QPalette::Base));
}

void InputCanvasTest::ManyKeptStrokesStillSynchronise()
{
    // More strokes than an 8-bit counter can hold: short vertical ones in two rows, then a horizontal one.
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    constexpr int kStrokes = 300;
    // Makes 299 vertical strokes: the first 150 fill x = 5 to 154 from y = 10 to 20, the remaining
    // 149 run from x = 5 to 153 between y = 30 and 40. The horizontal stroke is number 300; an
    // 8-bit counter would have wrapped to 44.
    for (int i = 0; i < kStrokes - 1; ++i) {
        const int x = 5 + (i % 150);
        const int y = 10 + 20 * (i / 150);
        DragStroke(canvas, {{x, y}, {x, y + 10}});
    }
    DrawHorizontal(canvas, 100);
    QCOMPARE(canvas.StrokeCount(), static_cast<std::size_t>(kStrokes));
    QCOMPARE(Shown(canvas, 80, 100), kInk);

    canvas.RemoveLastStroke();

    QCOMPARE(canvas.StrokeCount(), static_cast<std::size_t>(kStrokes - 1));
    QCOMPARE(Shown(canvas, 80, 100), Background(canvas));
    // These two pixels lie on the very first vertical stroke and on the last one, so the redraw
    // after Undo must have covered the whole range.
    QCOMPARE(Shown(canvas, 5, 15), kInk);
    QCOMPARE(Shown(canvas, 153, 35), kInk);
}

void InputCanvasTest::BackBufferFollowsTheClientAndStrokesScaleWithIt()
{
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    const qreal ratio = canvas.devicePixelRatioF();
    // The buffer is measured in device pixels: at a ratio of 2 it is twice the client size each
    // way, which keeps the ink sharp.
    QCOMPARE(canvas.BackBuffer().size(), canvas.ClientRect().size() * ratio);
    QCOMPARE(canvas.BackBuffer().devicePixelRatio(), ratio);
    const QSize client = canvas.ClientRect().size();
    DrawHorizontal(canvas, 40);

    // Twice the client size: the stroke follows, at twice its coordinates, drawn where it now lies.
    canvas.resize(canvas.size() + client);
    QCOMPARE(canvas.ClientRect().size(), client * 2);
    QCOMPARE(canvas.BackBuffer().size(), canvas.ClientRect().size() * ratio);
    QCOMPARE(canvas.StrokeCount(), 1u);
    // The stored points themselves are rescaled, not just their picture: x = 20, 80 and 140 become
    // 40, 160 and 280, and y = 40 becomes 80.
    QCOMPARE(canvas.CopyCurrentStroke(), (Polyline{{40, 80}, {160, 80}, {280, 80}}));
    QCOMPARE(Shown(canvas, 200, 80), kInk);
    // The row where the stroke lay before the resize must hold no leftover ink.
    QCOMPARE(Shown(canvas, 200, 40), Background(canvas));

    // Undo redraws from scratch at the new size; the next stroke is kept at it.
    DrawHorizontal(canvas, 200);
    canvas.RemoveLastStroke();
    QCOMPARE(Shown(canvas, 200, 80), kInk);
    QCOMPARE(Shown(canvas, 80, 200), Background(canvas));
}

void InputCanvasTest::CanvasLargerThanTheScreenDrawsAllOfIt()
{
    QWidget host;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // The canvas is a local object with a parent. Being declared after its host it is destroyed
    // first and leaves the host's list of children, so the host does not delete it again.
    InputCanvas canvas(&host);
    canvas.SetGuideLinesShown(false);
    canvas.setGeometry(0, 0, screen.width() + 40, 50);
    host.resize(canvas.size());
    host.show();
    const int y = 25;
    // The stroke runs across the screen's right edge, from 60 pixels before it to 30 beyond. One
    // check lies on each side, so a buffer limited to the screen's size would fail the second.
    DragStroke(canvas, {{screen.width() - 60, y}, {screen.width() + 30, y}});

    QCOMPARE(Shown(canvas, screen.width() - 30, y), kInk);
    QCOMPARE(Shown(canvas, screen.width() + 10, y), kInk);
    SaveWidgetPicture(host, PictureName(QStringLiteral("InputCanvas")));
}

void InputCanvasTest::PenGrowsWithTheSide_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("pen");
    // The pen is made for a 250-pixel square; smaller squares keep a readable line.
    QTest::newRow("the designed square") << 250 << 6.0;
    QTest::newRow("a maximised window's square") << 600 << 14.4;
    QTest::newRow("a small window's square") << 60 << 2.0;
}

void InputCanvasTest::PenGrowsWithTheSide()
{
    QFETCH(int, side);
    QFETCH(double, pen);
    QWidget host;
    InputCanvas canvas(&host);
    canvas.SetGuideLinesShown(false);
    // The frame is added on both sides to make the client area exactly the wanted side.
    canvas.resize(side + 2 * canvas.frameWidth(), side + 2 * canvas.frameWidth());
    host.resize(canvas.size());
    host.show();
    QCOMPARE(canvas.ClientSide(), side);
    QCOMPARE(canvas.PenWidth(), pen);

    // A stroke across the middle: its ink is as thick as the pen, so the same character looks the same.
    const int middle = side / 2;
    DragStroke(canvas, {{side / 5, middle}, {side * 4 / 5, middle}});
    const QImage shown = canvas.grab().toImage();
    int inked = 0;
    // Walks down the column in the middle of the stroke and counts each row that isn't background,
    // partly blended edge rows included.
    for (int y = 0; y < side; ++y) {
        inked += shown.pixelColor(At(canvas, side / 2, y)) != Background(canvas) ? 1 : 0;
    }
    // The allowance of 2 covers the soft edges and the rounding to whole rows: a pen of 14.4 may
    // ink 13 to 16 rows.
    QVERIFY2(std::abs(inked - pen) <= 2.0, qPrintable(QString::number(inked)));
    SaveWidgetPicture(host, PictureName(QStringLiteral("InputCanvas")));
}

void InputCanvasTest::GuideLinesLieUnderTheInk_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown") << true;
    QTest::newRow("hidden") << false;
}

// The guide lines are switched after the stroke and the hint are in place, so the test shows that
// they slip beneath ink that was there first.
void InputCanvasTest::GuideLinesLieUnderTheInk()
{
    QFETCH(bool, shown);
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    QVERIFY(!canvas.GuideLinesShown());
    const int side = canvas.ClientSide();
    const int centre = side / 2;
    // A stroke along the left half of the horizontal guide, and the hint of a vertical stroke at x = 30.
    DragStroke(canvas, {{10, centre}, {centre - 10, centre}});
    const auto variant = MakeVariant(static_cast<std::uint16_t>(side), static_cast<std::uint16_t>(side),
                                     {LineStroke({10, 80}, {{70, 80}}), LineStroke({30, 100}, {{30, 150}})});
    canvas.ShowHint(variant, 1);
    const QColor hint = Harunami::HintColour(canvas.palette());

    canvas.SetGuideLinesShown(shown);

    QCOMPARE(canvas.GuideLinesShown(), shown);
    // The frame crosses the left eighth of the row three quarters down.
    const QImage picture = canvas.grab().toImage();
    QColor guide = Background(canvas);
    // The stretch is chosen to meet only the guides. With a side of 168 it covers x = 0 to 20 in
    // row 126, while the stroke lies in row 84 and the hint at x = 30.
    for (int x = 0; x < side / 8; ++x) {
        const QColor pixel = picture.pixelColor(At(canvas, x, side * 3 / 4));
        if (pixel != Background(canvas)) {
            guide = pixel;
        }
    }
    QCOMPARE(guide != Background(canvas), shown);
    // Ink and hint stay on top; the guides take nothing from the learner's strokes.
    QCOMPARE(Shown(canvas, centre / 2, centre), kInk);
    QCOMPARE(Shown(canvas, 30, 120), hint);
    QCOMPARE(canvas.StrokeCount(), 1u);
    QCOMPARE(canvas.CopyCurrentStroke(),
             (Polyline{{10, static_cast<float>(centre)},
                       {static_cast<float>(centre - 10), static_cast<float>(centre)}}));
    // Light enough to write over: nearer the window colour than the ink.
    if (shown) {
        // With black ink and a white background the middle is 127, so the guide's lightness must
        // be above that.
        QVERIFY(guide.lightness() > (kInk.lightness() + Background(canvas).lightness()) / 2);
    }
    SaveWidgetPicture(view, PictureName(QStringLiteral("InputCanvas")));
}

QTEST_MAIN(InputCanvasTest)
#include "InputCanvasTest.moc"
