// SPDX-License-Identifier: MIT
// The writing square on a high-density screen (device pixel ratio 2): one mouse move of the live line on a
// 900-pixel square (goal: under 1 ms, well within a frame of the mouse).
#include "app/canvas/InputCanvas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>

using Harunami::InputCanvas;

namespace {
// Every widget of this program has twice the device pixels: the application is made after this, in main.
const int ScaledScreen = setenv("QT_SCALE_FACTOR", "2", 1);

void SendMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier,
                      QPointingDevice::primaryPointingDevice());
    QApplication::sendEvent(&widget, &event);
}

// A move of the mouse with the button held, and the paint of what it changed: the live line's newest piece.
void BM_LiveLineMoveOn900SquareAtRatio2(benchmark::State& state)
{
    InputCanvas canvas;
    canvas.resize(900, 900);
    canvas.show();
    if (canvas.devicePixelRatioF() != 2.0) {
        state.SkipWithError("the screen is not of ratio 2");
        return;
    }
    const QPointF origin = canvas.contentsRect().topLeft();
    // Round and round a circle, so that the stroke stays on the square however long the run is.
    int step = 0;
    const auto at = [&] {
        const double angle = step * 0.02;
        return origin + QPointF(450 + 380 * std::cos(angle), 450 + 380 * std::sin(angle));
    };
    SendMouse(canvas, QEvent::MouseButtonPress, at(), Qt::LeftButton);
    for (auto _ : state) {
        ++step;
        SendMouse(canvas, QEvent::MouseMove, at(), Qt::LeftButton);
        // The paint of the part the move made dirty, as the event loop does it.
        QCoreApplication::processEvents();
        // A learner's stroke is a few hundred moves; a new one begins now and then.
        if (step % 400 == 0) {
            state.PauseTiming();
            SendMouse(canvas, QEvent::MouseButtonRelease, at(), Qt::NoButton);
            canvas.ClearStrokes();
            SendMouse(canvas, QEvent::MouseButtonPress, at(), Qt::LeftButton);
            state.ResumeTiming();
        }
    }
    state.counters["device_pixels"] = canvas.BackBuffer().width();
    benchmark::DoNotOptimize(ScaledScreen);
}
BENCHMARK(BM_LiveLineMoveOn900SquareAtRatio2)->Unit(benchmark::kMicrosecond);
} // namespace
