// SPDX-License-Identifier: MIT
#include "app/canvas/InputCanvas.h"

#include "app/render/StrokeRenderer.h"
#include "support/CanvasDriver.h"
#include "support/VariantBuilder.h"
#include "support/WidgetPictures.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

using Harunami::InputCanvas;
using HarunamiCommon::PointF;
using HarunamiCommon::Polyline;
using namespace HarunamiTest;

namespace {
constexpr int kInputCanvasId = 1013;

// Stands in for the view that owns the canvas: records every notification and judges each finished
// stroke as the view does, dropping it when the judge says no.
class FakeView : public QWidget
{
public:
    FakeView() : canvas(new InputCanvas(kInputCanvasId, this))
    {
        resize(200, 200);
        canvas->setGeometry(10, 10, 170, 170);
        QObject::connect(canvas, &Harunami::CanvasWindow::Notified, this, [this](int id, int code) {
            ids.push_back(id);
            codes.push_back(code);
            if (code == InputCanvas::STROKE_FINISHED) {
                if (onFinished) {
                    onFinished();
                }
                if (!keep(canvas->CopyCurrentStroke())) {
                    canvas->RemoveLastStroke();
                }
            } else if (code == InputCanvas::STROKE_KEPT && onKept) {
                onKept();
            }
        });
        show();
    }

    // Every test leaves a picture of where it ended, named after the test and its data row.
    ~FakeView() override { SaveWidgetPicture(*this, PictureName(QStringLiteral("InputCanvas"))); }

    InputCanvas* canvas;
    std::function<bool(const Polyline&)> keep = [](const Polyline&) { return true; };
    std::function<void()> onFinished;
    std::function<void()> onKept;
    std::vector<int> ids;
    std::vector<int> codes;
};

const QColor kInk = Qt::black;

// Horizontal strokes at the given height, from x = 20 to x = 140; their middle is (80, y).
void DrawHorizontal(InputCanvas& canvas, int y)
{
    DragStroke(canvas, {{20, y}, {80, y}, {140, y}});
}
} // namespace

class InputCanvasTest : public QObject
{
    Q_OBJECT

private slots:
    void KeptStrokeIsStoredNotifiedAndDrawn();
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
    void BackBufferIsScreenSizedAndNeverReallocated();
    void AreaBeyondTheBackBufferShowsTheBackground();
};

void InputCanvasTest::KeptStrokeIsStoredNotifiedAndDrawn()
{
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    // A wavy stroke: the live line while the button is held, then the same stroke kept.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, At(canvas, 20, 40));
    for (int x = 23; x <= 140; x += 3) {
        QTest::mouseMove(&canvas, At(canvas, x, 40 + (x % 7) - 3));
    }
    const QImage live = canvas.grab().toImage();
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, 140, 40));
    QCOMPARE(canvas.grab().toImage(), live);
    QCOMPARE(canvas.StrokeCount(), 1u);
    QCOMPARE(canvas.CopyCurrentStroke().Size(), 41u);

    DrawHorizontal(canvas, 80);

    QCOMPARE(view.codes, (std::vector<int>{InputCanvas::STROKE_FINISHED, InputCanvas::STROKE_KEPT,
                                           InputCanvas::STROKE_FINISHED, InputCanvas::STROKE_KEPT}));
    QCOMPARE(view.ids, (std::vector<int>(4, kInputCanvasId)));
    QCOMPARE(canvas.StrokeCount(), 2u);
    QCOMPARE(canvas.CopyCurrentStroke(), (Polyline{{20, 80}, {80, 80}, {140, 80}}));
    QCOMPARE(Shown(canvas, 80, 80), kInk);
    QCOMPARE(Shown(canvas, 80, 60), Background(canvas));
}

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

void InputCanvasTest::RejectedStrokeVanishesWhileEarlierOnesStay()
{
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    DrawHorizontal(canvas, 30);

    // While the button is held the live line shows.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, At(canvas, 20, 90));
    QTest::mouseMove(&canvas, At(canvas, 140, 90));
    QCOMPARE(Shown(canvas, 80, 90), kInk);

    view.keep = [](const Polyline&) { return false; };
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, 140, 90));

    QCOMPARE(view.codes, (std::vector<int>{InputCanvas::STROKE_FINISHED, InputCanvas::STROKE_KEPT,
                                           InputCanvas::STROKE_FINISHED}));
    QCOMPARE(canvas.StrokeCount(), 1u);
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

    canvas.RemoveLastStroke();

    QCOMPARE(canvas.StrokeCount(), 2u);
    QVERIFY(canvas.CopyCurrentStroke().Empty());
    QCOMPARE(Shown(canvas, 80, 30), kInk);
    QCOMPARE(Shown(canvas, 80, 60), kInk);
    QCOMPARE(canvas.BackBuffer().pixelColor(80, 90), Background(canvas));
    QCOMPARE(Shown(canvas, 80, 90), Background(canvas));
}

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

    canvas.ShowHint(variant, static_cast<std::uint16_t>(canvas.StrokeCount()));
    QCOMPARE(Shown(canvas, 150, 80), hint);
    SaveWidgetPicture(view, PictureName(QStringLiteral("InputCanvas-hint-shown")));

    view.keep = [&](const Polyline&) { return keepNext; };
    DrawHorizontal(canvas, 90);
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

    QTest::mousePress(&canvas, Qt::LeftButton, {}, At(canvas, 50, 70));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, 50, 70));

    QCOMPARE(judged, (Polyline{{50, 70}}));
    QCOMPARE(view.codes, (std::vector<int>{InputCanvas::STROKE_FINISHED}));
    QCOMPARE(canvas.StrokeCount(), 0u);
}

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

void InputCanvasTest::ReleaseWithoutPressOrOtherButtonsIsIgnored()
{
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    QTest::mouseMove(&canvas, At(canvas, 40, 40));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, 40, 40));
    QTest::mousePress(&canvas, Qt::RightButton, {}, At(canvas, 20, 50));
    QTest::mouseMove(&canvas, At(canvas, 140, 50));
    QTest::mouseRelease(&canvas, Qt::RightButton, {}, At(canvas, 140, 50));

    QVERIFY(view.codes.empty());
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

    QCOMPARE(canvas.StrokeCount(), 0u);
    QCOMPARE(canvas.CopyCurrentStroke(), (Polyline{{20, 60}, {80, 60}, {140, 60}}));
    QCOMPARE(Shown(canvas, 80, 30), Background(canvas));
    QCOMPARE(Shown(canvas, 80, 60), Background(canvas));

    // Drawing goes on normally afterwards.
    DrawHorizontal(canvas, 90);
    QCOMPARE(canvas.StrokeCount(), 1u);
    QCOMPARE(Shown(canvas, 80, 90), kInk);
}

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
    QVERIFY(canvas.palette().color(QPalette::Disabled, QPalette::Base) !=
            canvas.palette().color(QPalette::Active, QPalette::Base));
}

void InputCanvasTest::ManyKeptStrokesStillSynchronise()
{
    // More strokes than an 8-bit counter can hold: short vertical ones in two rows, then a horizontal one.
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    constexpr int kStrokes = 300;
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
    QCOMPARE(Shown(canvas, 5, 15), kInk);
    QCOMPARE(Shown(canvas, 153, 35), kInk);
}

void InputCanvasTest::BackBufferIsScreenSizedAndNeverReallocated()
{
    FakeView view;
    InputCanvas& canvas = *view.canvas;
    const QImage& buffer = canvas.BackBuffer();
    QCOMPARE(buffer.size(), QGuiApplication::primaryScreen()->size());
    const uchar* const pixels = buffer.constBits();

    canvas.resize(120, 90);
    DrawHorizontal(canvas, 40);
    canvas.resize(180, 180);
    canvas.RemoveLastStroke();

    QCOMPARE(canvas.BackBuffer().constBits(), pixels);
    QCOMPARE(canvas.BackBuffer().size(), QGuiApplication::primaryScreen()->size());
}

void InputCanvasTest::AreaBeyondTheBackBufferShowsTheBackground()
{
    // A canvas wider than the screen paints the part the back buffer does not cover as background.
    QWidget host;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    InputCanvas canvas(kInputCanvasId, &host);
    canvas.setGeometry(0, 0, screen.width() + 40, 50);
    host.resize(canvas.size());
    host.show();
    const int y = 25;
    DragStroke(canvas, {{screen.width() - 60, y}, {screen.width() + 30, y}});

    QCOMPARE(Shown(canvas, screen.width() - 30, y), kInk);
    QCOMPARE(Shown(canvas, screen.width() + 10, y), Background(canvas));
    SaveWidgetPicture(host, PictureName(QStringLiteral("InputCanvas")));
}

QTEST_MAIN(InputCanvasTest)
#include "InputCanvasTest.moc"
