// SPDX-License-Identifier: MIT
#include "app/render/DrawingSurface.h"
#include "app/render/StrokeRenderer.h"
#include "common/PolylineToolkit.h"
#include "common/StrokeMatching.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace HarunamiCommon;

namespace {
constexpr std::uint32_t Samples = 128;
constexpr std::uint16_t Box = 109;

// A character drawing of the usual shape: a 109-unit box and strokes of one to three cubic curves, 15 to 45
// units per curve, bending gently. Strokes are made up from a fixed seed, so every run measures the same
// work.
ElementVariant MakeCharacter(int strokeCount)
{
    std::uint32_t seed = 20240611u + static_cast<std::uint32_t>(strokeCount);
    const auto next = [&seed](float low, float high) {
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    const auto clampToBox = [](float v) { return std::fmin(std::fmax(v, 8.0f), 101.0f); };
    ElementVariant variant;
    variant.SetSize(Box, Box);
    for (int s = 0; s < strokeCount; ++s) {
        Stroke stroke;
        PointF current{next(12, 97), next(12, 97)};
        stroke.SetStart(current);
        float angle = next(0.0f, 6.2831853f);
        const int curves = 1 + static_cast<int>(next(0.0f, 2.999f));
        for (int c = 0; c < curves; ++c) {
            const float length = next(15, 45);
            const float bend = next(-0.4f, 0.4f);
            const PointF end{clampToBox(current.x + length * std::cos(angle)),
                             clampToBox(current.y + length * std::sin(angle))};
            const float dx = end.x - current.x;
            const float dy = end.y - current.y;
            const PointF a{current.x + dx / 3 - dy * bend, current.y + dy / 3 + dx * bend};
            const PointF b{current.x + 2 * dx / 3 - dy * bend, current.y + 2 * dy / 3 + dx * bend};
            stroke.AddSegment({SegmentKind::Bezier, a, b, end});
            current = end;
            angle += next(1.2f, 1.8f);
        }
        variant.AddStroke(stroke);
    }
    return variant;
}

// A learner's trace of a stroke on the canvas: mouse positions in whole pixels, about one every 2 pixels.
Polyline Trace(const Stroke& stroke, const ElementVariant& variant, Rect16 canvas)
{
    Polyline path = FlattenStroke(stroke, 24);
    MapPolyline(path, 0, 0, static_cast<float>(canvas.width) / variant.GetWidth(),
                static_cast<float>(canvas.height) / variant.GetHeight());
    for (PointF& p : path) {
        p = {std::trunc(p.x), std::trunc(p.y)};
    }
    return path;
}

void MatchStrokePerJudgedStroke(benchmark::State& state)
{
    const ElementVariant character = MakeCharacter(20);
    const Rect16 canvas{0, 0, 240, 240};
    const StrokeTemplateSet templates(character, canvas, Samples);
    std::vector<Polyline> traces;
    for (const Stroke& stroke : character.Strokes()) {
        traces.push_back(Trace(stroke, character, canvas));
    }
    std::size_t index = 0;
    std::size_t accepted = 0;
    for (auto _ : state) {
        const float score = templates.MatchStroke(traces[index], index);
        benchmark::DoNotOptimize(score);
        accepted += score == 1.0f ? 1 : 0;
        index = (index + 1) % traces.size();
    }
    state.counters["accepted"] =
        benchmark::Counter(static_cast<double>(accepted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(MatchStrokePerJudgedStroke);

void BuildTemplateSetOf20Strokes(benchmark::State& state)
{
    const ElementVariant character = MakeCharacter(20);
    for (auto _ : state) {
        const StrokeTemplateSet templates(character, {0, 0, 240, 240}, Samples);
        benchmark::DoNotOptimize(templates.GetStrokes().data());
    }
}
BENCHMARK(BuildTemplateSetOf20Strokes)->Unit(benchmark::kMicrosecond);

// args: target size, stroke count, pen width (the display canvas draws with 2, list cells with 1).
void RenderVariantSmoothInto(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const ElementVariant character = MakeCharacter(static_cast<int>(state.range(1)));
    const int penWidth = static_cast<int>(state.range(2));
    QImage image(size, size, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        Harunami::DrawingSurface surface(image);
        Harunami::RenderVariantSmooth(surface, QRect(0, 0, size, size), character, Qt::black, penWidth);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(RenderVariantSmoothInto)
    ->ArgNames({"size", "strokes", "pen"})
    ->Args({80, 12, 2})
    ->Args({80, 20, 2})
    ->Args({40, 12, 1})
    ->Args({40, 20, 1})
    ->Unit(benchmark::kMicrosecond);
} // namespace
