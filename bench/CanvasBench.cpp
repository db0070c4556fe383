// SPDX-License-Identifier: MIT
// One animation tick of the display canvas, one redraw of the input canvas from scratch, and one frame of a
// rejected stroke fading on a large writing square.
#include "app/canvas/DisplayCanvas.h"
#include "app/canvas/InputCanvas.h"
#include "app/canvas/StrokeAnimation.h"
#include "app/render/DrawingSurface.h"
#include "common/Geometry.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QVariantAnimation>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>

using Harunami::DisplayCanvas;
using Harunami::InputCanvas;
using Harunami::StrokeAnimation;
using HarunamiCommon::ElementVariant;
using HarunamiCommon::PointF;
using HarunamiCommon::SegmentKind;
using HarunamiCommon::Stroke;

namespace {
// Twenty strokes across a 109-unit box, each a line and two Bezier curves, like a dense character.
ElementVariant TwentyStrokeCharacter()
{
    ElementVariant variant;
    variant.SetSize(109, 109);
    for (int i = 0; i < 20; ++i) {
        const auto t = static_cast<float>(i);
        Stroke stroke;
        stroke.SetStart({8.0f + 4.0f * t, 10.0f});
        stroke.AddSegment({SegmentKind::Line, {10.0f + 4.0f * t, 30.0f}, {}, {}});
        stroke.AddSegment({SegmentKind::Bezier, {30.0f, 40.0f + t}, {80.0f, 30.0f + t}, {95.0f, 60.0f}});
        stroke.AddSegment({SegmentKind::Bezier, {90.0f, 80.0f}, {40.0f, 100.0f - t}, {12.0f, 98.0f}});
        variant.AddStroke(stroke);
    }
    return variant;
}

void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier,
                      QPointingDevice::primaryPointingDevice());
    QApplication::sendEvent(&widget, &event);
}

// A wavy stroke of 80 mouse positions from the left of the canvas to its right, at row y.
void DrawWavyStroke(InputCanvas& canvas, int y)
{
    const QPoint origin = canvas.contentsRect().topLeft();
    const auto at = [&](int i) {
        return origin + QPoint(10 + 27 * i / 10, y + static_cast<int>(8.0 * std::sin(i / 6.0)));
    };
    SendMouse(canvas, QEvent::MouseButtonPress, at(0), Qt::LeftButton);
    for (int i = 1; i < 80; ++i) {
        SendMouse(canvas, QEvent::MouseMove, at(i), Qt::LeftButton);
    }
    SendMouse(canvas, QEvent::MouseButtonRelease, at(79), Qt::NoButton);
}
} // namespace

// The lesson's display canvas animating a 20-stroke character; a tick is one step and one frame.
static void BM_DisplayCanvasAnimationTick(benchmark::State& state)
{
    DisplayCanvas canvas;
    canvas.resize(82, 82);
    const ElementVariant variant = TwentyStrokeCharacter();
    canvas.StartAnimation(variant, 10);
    for (auto _ : state) {
        canvas.Tick();
        if (!canvas.IsAnimating()) {
            state.PauseTiming();
            canvas.StartAnimation(variant, 10);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_DisplayCanvasAnimationTick);

// The dearest frame of that animation: the longest stroke drawn complete.
static void BM_StrokeAnimationLongestFrame(benchmark::State& state)
{
    const ElementVariant variant = TwentyStrokeCharacter();
    StrokeAnimation animation(variant, QRect(0, 0, 80, 80), Qt::black, 2);
    std::size_t longest = 0;
    for (const auto& path : animation.Paths()) {
        longest = std::max(longest, path.Size());
    }
    // The first stroke is as long as any: grow it completely.
    while (animation.PointIndex() + 1 < animation.Paths()[0].Size()) {
        animation.Step();
    }
    QImage image(80, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    Harunami::DrawingSurface surface(image);
    for (auto _ : state) {
        animation.DrawFrame(surface);
    }
    state.counters["points"] = static_cast<double>(animation.PointIndex() + 1);
    state.counters["longest"] = static_cast<double>(longest);
}
BENCHMARK(BM_StrokeAnimationLongestFrame);

// The lesson's input canvas redrawing 20 kept strokes from a cleared back buffer, as after Undo.
static void BM_InputCanvasSynchroniseTwentyStrokes(benchmark::State& state)
{
    InputCanvas canvas;
    canvas.resize(237, 237);
    canvas.show();
    for (int i = 0; i < 21; ++i) {
        DrawWavyStroke(canvas, 12 + 10 * i);
    }
    for (auto _ : state) {
        canvas.RemoveLastStroke();
        state.PauseTiming();
        DrawWavyStroke(canvas, 222);
        state.ResumeTiming();
    }
    state.counters["strokes"] = static_cast<double>(canvas.StrokeCount() - 1);
}
BENCHMARK(BM_InputCanvasSynchroniseTwentyStrokes);

// A frame of a mistake fading on a 900-pixel writing square: the whole client area painted from the back
// buffer with the rejected stroke (across the square, 400 mouse positions) over the expected one, at an
// opacity between full and none. Goal: under 2 ms.
static void BM_InputCanvasMistakeFadeFrame(benchmark::State& state)
{
    InputCanvas canvas;
    canvas.resize(904, 904);
    canvas.show();
    QCoreApplication::processEvents();
    const int side = canvas.ClientSide();
    HarunamiCommon::Polyline drawn;
    for (int i = 0; i < 400; ++i) {
        const float t = static_cast<float>(i) / 399.0f;
        drawn.Append({30.0f + t * static_cast<float>(side - 60),
                      30.0f + t * static_cast<float>(side - 60) + 40.0f * std::sin(t * 12.0f)});
    }
    const ElementVariant variant = TwentyStrokeCharacter();
    canvas.ShowMistake(drawn, variant, 0);
    QVariantAnimation& fade = canvas.MistakeFade();
    fade.pause();
    const int hold = static_cast<int>(InputCanvas::MistakeMilliseconds * InputCanvas::MistakeHoldShare);
    int frame = 0;
    for (auto _ : state) {
        fade.setCurrentTime(hold + (frame++ % 500));
        canvas.repaint();
    }
    state.counters["side"] = side;
    state.counters["opacity"] = canvas.MistakeOpacity();
}
BENCHMARK(BM_InputCanvasMistakeFadeFrame)->Unit(benchmark::kMillisecond);
