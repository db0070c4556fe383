// SPDX-License-Identifier: MIT
// The canvases on the screen this program runs on: CTest runs this once on a plain screen and once with every
// widget at twice the device pixels (HARUNAMI_EXPECTED_RATIO names the ratio the run is for). Both runs check
// the same expectations, so a stroke is judged the same at either ratio.
#include "app/canvas/DisplayCanvas.h"
#include "app/canvas/InputCanvas.h"
#include "app/render/MistakePicture.h"
#include "app/views/StrokeJudge.h"
#include "support/CanvasDriver.h"
#include "support/VariantBuilder.h"
#include "support/WidgetPictures.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

using Harunami::CanvasWindow;
using Harunami::DisplayCanvas;
using Harunami::InputCanvas;
using Harunami::StrokeJudge;
using HarunamiCommon::ElementVariant;
using HarunamiCommon::PointF;
using namespace HarunamiTest;

namespace {
// The client side of the canvases here: not the side the pens are made for, so that scaling shows.
constexpr int kSide = 300;

// A plus sign in a 100 × 100 box: a horizontal stroke, then a vertical one.
ElementVariant Plus()
{
    return MakeVariant(100, 100, {LineStroke({20, 50}, {{80, 50}}), LineStroke({50, 15}, {{50, 85}})});
}

// A trace from one point of the variant's box to another, one mouse position per client pixel.
struct Trace
{
    PointF from;
    PointF to;
};

std::vector<QPoint> Positions(const Trace& trace)
{
    const double scale = double(kSide) / 100.0;
    const QPointF from(trace.from.x * scale, trace.from.y * scale);
    const QPointF to(trace.to.x * scale, trace.to.y * scale);
    const int steps = std::max(1, int(std::ceil(QLineF(from, to).length())));
    std::vector<QPoint> positions;
    for (int i = 0; i <= steps; ++i) {
        positions.push_back((from + (to - from) * (double(i) / steps)).toPoint());
    }
    return positions;
}

void DragThrough(CanvasWindow& canvas, const std::vector<QPoint>& positions)
{
    QTest::mousePress(&canvas, Qt::LeftButton, {}, At(canvas, positions.front().x(), positions.front().y()));
    for (const QPoint& position : positions) {
        QTest::mouseMove(&canvas, At(canvas, position.x(), position.y()));
    }
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, positions.back().x(), positions.back().y()));
}

qreal ExpectedRatio()
{
    const QByteArray ratio = qgetenv("HARUNAMI_EXPECTED_RATIO");
    return ratio.isEmpty() ? 1.0 : ratio.toDouble();
}

// The pixels of the canvas's client area as a paint shows them, at the screen's resolution.
QImage ShownClient(CanvasWindow& canvas)
{
    const QPixmap shown = canvas.grab(canvas.contentsRect());
    return shown.toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether the back buffer reaches the screen pixel for pixel: what a paint shows is the buffer itself, not a
// scaled copy of it.
bool ShownAsTheBuffer(CanvasWindow& canvas)
{
    const QImage shown = ShownClient(canvas);
    const QImage buffer = canvas.BackBuffer().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != buffer.size()) {
        return false;
    }
    for (int y = 0; y < buffer.height(); ++y) {
        for (int x = 0; x < buffer.width(); ++x) {
            if (shown.pixel(x, y) != buffer.pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}
} // namespace

Q_DECLARE_METATYPE(std::vector<Trace>)

class PixelRatioTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void BackBuffersHaveTheScreensPixels();
    void InkIsDrawnAtTheScreensResolution();
    void TracedStrokesAreJudgedInLogicalPixels_data();
    void TracedStrokesAreJudgedInLogicalPixels();
    void MistakeLiesWhereTheStrokeWasAtTheScreensResolution();
};

void PixelRatioTest::initTestCase()
{
    QWidget probe;
    probe.show();
    QCOMPARE(probe.devicePixelRatioF(), ExpectedRatio());
}

void PixelRatioTest::BackBuffersHaveTheScreensPixels()
{
    const qreal ratio = ExpectedRatio();
    InputCanvas input;
    DisplayCanvas display;
    for (CanvasWindow* canvas : std::initializer_list<CanvasWindow*>{&input, &display}) {
        canvas->resize(kSide, kSide);
        canvas->show();
        QVERIFY(QTest::qWaitForWindowExposed(canvas));
        const QSize client = canvas->ClientRect().size();
        QCOMPARE(canvas->BackBuffer().size(), client * ratio);
        QCOMPARE(canvas->BackBuffer().devicePixelRatio(), ratio);
        // Grown, the buffer follows at the same ratio.
        canvas->resize(2 * kSide, 2 * kSide);
        QCoreApplication::processEvents();
        QCOMPARE(canvas->BackBuffer().size(), canvas->ClientRect().size() * ratio);
    }
}

void PixelRatioTest::InkIsDrawnAtTheScreensResolution()
{
    const qreal ratio = ExpectedRatio();
    InputCanvas input;
    input.SetGuideLinesShown(false);
    input.resize(kSide + 2 * input.frameWidth(), kSide + 2 * input.frameWidth());
    input.show();
    QVERIFY(QTest::qWaitForWindowExposed(&input));
    DragThrough(input, Positions({{20, 30}, {80, 30}}));
    QCOMPARE(input.StrokeCount(), std::size_t{1});

    // Down through the stroke, the ink is as thick as the pen in device pixels, with at most a pixel of
    // blended edge on either side: drawn at the screen's resolution, not enlarged from a coarser one.
    const QImage buffer = input.BackBuffer().convertToFormat(QImage::Format_RGB32);
    const QColor background = Background(input);
    const int column = buffer.width() / 2;
    int inked = 0;
    int blended = 0;
    for (int y = 0; y < buffer.height(); ++y) {
        const QColor pixel = buffer.pixelColor(column, y);
        if (pixel == background) {
            continue;
        }
        if (pixel.lightness() < 40) {
            ++inked;
        } else {
            ++blended;
        }
    }
    const qreal pen = input.PenWidth() * ratio;
    QVERIFY2(std::abs(inked + blended - pen) <= 2.0,
             qPrintable(QStringLiteral("%1 + %2 pixels for a pen of %3").arg(inked).arg(blended).arg(pen)));
    QVERIFY2(blended <= 2, qPrintable(QString::number(blended)));
    QVERIFY(ShownAsTheBuffer(input));

    DisplayCanvas display;
    display.resize(kSide, kSide);
    display.show();
    QVERIFY(QTest::qWaitForWindowExposed(&display));
    display.ShowVariant(Plus(), true);
    QVERIFY(ShownAsTheBuffer(display));
    SaveWidgetPicture(input, PictureName(QStringLiteral("PixelRatio")));
}

void PixelRatioTest::MistakeLiesWhereTheStrokeWasAtTheScreensResolution()
{
    const qreal ratio = ExpectedRatio();
    InputCanvas input;
    input.SetGuideLinesShown(false);
    input.resize(kSide + 2 * input.frameWidth(), kSide + 2 * input.frameWidth());
    input.show();
    QVERIFY(QTest::qWaitForWindowExposed(&input));
    // A rejected stroke down the left of the canvas, left of the expected one across the middle.
    HarunamiCommon::Polyline drawn;
    for (int y = 20; y <= 280; y += 4) {
        drawn.Append({40.0f, static_cast<float>(y)});
    }
    input.ShowMistake(drawn, Plus(), 0);
    const QImage shown = ShownClient(input);
    QCOMPARE(shown.size(), input.ClientRect().size() * ratio);
    const QColor red = Harunami::MistakePicture::DrawnColour();
    // Where the learner drew, from one end to the other: every tile of the picture in its place.
    for (const int y : {30, 150, 270}) {
        QCOMPARE(shown.pixelColor(qRound(40 * ratio), qRound(y * ratio)), red);
        QVERIFY(shown.pixelColor(qRound(60 * ratio), qRound(y * ratio)) != red);
    }
    // Across the stroke the red is as wide as the pen in device pixels, give or take its blended edges.
    int wide = 0;
    for (int x = 0; x < shown.width(); ++x) {
        wide += shown.pixelColor(x, qRound(100 * ratio)) == red ? 1 : 0;
    }
    const qreal pen = input.PenWidth() * ratio;
    QVERIFY2(std::abs(wide - pen) <= 2.0,
             qPrintable(QStringLiteral("%1 for a pen of %2").arg(wide).arg(pen)));
}

void PixelRatioTest::TracedStrokesAreJudgedInLogicalPixels_data()
{
    QTest::addColumn<std::vector<Trace>>("traces");
    QTest::addColumn<int>("kept");
    QTest::newRow("as written") << std::vector<Trace>{{{20, 50}, {80, 50}}, {{50, 15}, {50, 85}}} << 2;
    QTest::newRow("a little off the lines")
        << std::vector<Trace>{{{22, 53}, {78, 48}}, {{47, 17}, {52, 83}}} << 2;
    QTest::newRow("second stroke first") << std::vector<Trace>{{{50, 15}, {50, 85}}} << 0;
    QTest::newRow("first stroke backwards") << std::vector<Trace>{{{80, 50}, {20, 50}}} << 0;
    QTest::newRow("short of the stroke") << std::vector<Trace>{{{20, 50}, {40, 50}}} << 0;
    QTest::newRow("wrong first, then right")
        << std::vector<Trace>{{{50, 15}, {50, 85}}, {{20, 50}, {80, 50}}, {{50, 15}, {50, 85}}} << 2;
}

void PixelRatioTest::TracedStrokesAreJudgedInLogicalPixels()
{
    QFETCH(std::vector<Trace>, traces);
    QFETCH(int, kept);
    InputCanvas canvas;
    canvas.resize(kSide + 2 * canvas.frameWidth(), kSide + 2 * canvas.frameWidth());
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    QCOMPARE(canvas.ClientRect().size(), QSize(kSide, kSide));
    const ElementVariant plus = Plus();
    StrokeJudge judge;
    judge.SetVariant(&plus, canvas);
    HarunamiCommon::Polyline seen;
    connect(&canvas, &InputCanvas::strokeFinished, &canvas, [&] {
        seen = canvas.CopyCurrentStroke();
        judge.JudgeNewestStroke(canvas);
    });

    for (const Trace& trace : traces) {
        const std::vector<QPoint> positions = Positions(trace);
        DragThrough(canvas, positions);
        // The matcher saw the mouse positions themselves, in logical pixels.
        QVERIFY(!seen.Empty());
        QCOMPARE(QPointF(seen.Points().front().x, seen.Points().front().y), QPointF(positions.front()));
        QCOMPARE(QPointF(seen.Points().back().x, seen.Points().back().y), QPointF(positions.back()));
        for (const PointF& point : seen) {
            QVERIFY(std::find(positions.begin(), positions.end(), QPointF(point.x, point.y).toPoint()) !=
                    positions.end());
            QCOMPARE(QPointF(point.x, point.y), QPointF(QPointF(point.x, point.y).toPoint()));
        }
    }
    QCOMPARE(int(canvas.StrokeCount()), kept);
}

QTEST_MAIN(PixelRatioTest)
#include "PixelRatioTest.moc"
