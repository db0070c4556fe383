// SPDX-License-Identifier: MIT
#include "app/render/DrawingSurface.h"
#include "app/render/StrokeRenderer.h"
#include "common/PolylineToolkit.h"
#include "common/StrokeMatching.h"
#include "common/StrokeVerdict.h"

#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <utility>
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

// What the learner drew and which stroke was asked for, in the ways the verdict benchmarks judge them.
enum class Drawn
{
    Traced,   // accepted
    Shifted,  // 30 pixels off: refused by the position gate
    Reversed, // refused on its shape, passes backwards
    NextOne,  // the next stroke drawn: tried as every other stroke
    Turned,   // turned about its middle: refused on its shape and as every other stroke, the longest path
};

std::vector<std::pair<Polyline, std::size_t>> JudgedStrokes(const ElementVariant& character, Rect16 canvas,
                                                            Drawn kind)
{
    std::vector<std::pair<Polyline, std::size_t>> judged;
    const std::size_t count = character.GetStrokeCount();
    for (std::size_t i = 0; i < count; ++i) {
        const auto stroke = static_cast<std::uint16_t>(kind == Drawn::NextOne ? (i + 1) % count : i);
        Polyline trace = Trace(character.GetStroke(stroke), character, canvas);
        switch (kind) {
        case Drawn::Traced:
        case Drawn::NextOne:
            break;
        case Drawn::Shifted:
            for (PointF& p : trace) {
                p = {p.x + 30, p.y};
            }
            break;
        case Drawn::Reversed:
            std::reverse(trace.begin(), trace.end());
            break;
        case Drawn::Turned: {
            const PointF middle = trace[trace.Size() / 2];
            const float c = std::cos(0.9f);
            const float s = std::sin(0.9f);
            for (PointF& p : trace) {
                const PointF d{p.x - middle.x, p.y - middle.y};
                p = {middle.x + c * d.x - s * d.y, middle.y + s * d.x + c * d.y};
            }
            break;
        }
        }
        judged.emplace_back(std::move(trace), i);
    }
    return judged;
}

// MatchStroke alone and the verdict on the same strokes: the verdict should stay under 3 times the time.
template <typename Judge> void JudgeEachStroke(benchmark::State& state, Judge judge)
{
    const ElementVariant character = MakeCharacter(20);
    const Rect16 canvas{0, 0, 240, 240};
    const StrokeTemplateSet templates(character, canvas, Samples);
    const auto judged = JudgedStrokes(character, canvas, static_cast<Drawn>(state.range(0)));
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [drawn, index] = judged[next];
        benchmark::DoNotOptimize(judge(templates, drawn, index));
        next = (next + 1) % judged.size();
    }
}

void MatchStrokeAlone(benchmark::State& state)
{
    JudgeEachStroke(state, [](const StrokeTemplateSet& templates, const Polyline& drawn, std::size_t index) {
        return templates.MatchStroke(drawn, index);
    });
}
BENCHMARK(MatchStrokeAlone)->ArgName("drawn")->DenseRange(0, 4);

void StrokeVerdictOf(benchmark::State& state)
{
    JudgeEachStroke(state, [](const StrokeTemplateSet& templates, const Polyline& drawn, std::size_t index) {
        return JudgeDrawnStroke(templates, drawn, index);
    });
}
BENCHMARK(StrokeVerdictOf)->ArgName("drawn")->DenseRange(0, 4);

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
