// SPDX-License-Identifier: MIT
#include "common/StrokeMatching.h"

#include "common/PolylineToolkit.h"

#include <cmath>
#include <stdexcept>

namespace HarunamiCommon {

namespace {
// Templates only feed a 128-point resampling, so 32 points per curve are ample and keep preparation cheap.
constexpr int TemplateCurveSamples = 32;

constexpr float PositionTolerance = 0.09f;
constexpr float MinimumLengthRatio = 0.6f;
constexpr float MinimumCorrelation = 0.97f;

constexpr float Rejected = -1.0f;
constexpr float WrongDirection = 0.0f;
constexpr float Accepted = 1.0f;

PointF BoxCentre(Rect16 box)
{
    return {static_cast<float>(box.x) + 0.5f * static_cast<float>(box.width),
            static_cast<float>(box.y) + 0.5f * static_cast<float>(box.height)};
}
} // namespace

StrokeTemplateSet::StrokeTemplateSet(const ElementVariant& variant, Rect16 canvasRect,
                                     std::uint32_t sampleCount)
    : m_sampleCount(sampleCount), m_variantWidth(variant.GetWidth()), m_variantHeight(variant.GetHeight()),
      m_canvasRect(canvasRect)
{
    // Resampling to no points at all would step by the whole length divided by 2^32 - 1 and never finish.
    if (sampleCount < 2) {
        throw std::invalid_argument("A stroke template needs at least two samples");
    }
    m_strokes.reserve(variant.GetStrokeCount());
    m_boxes.reserve(variant.GetStrokeCount());
    for (std::uint16_t i = 0; i < variant.GetStrokeCount(); ++i) {
        const TemplateStroke flattened = FlattenTemplateStroke(variant.GetStroke(i), variant, canvasRect);
        const Rect16 box = PolylineBoundingBox(flattened.points);
        TemplateStroke resampled = ResampleWithBoundaries(flattened, sampleCount);
        CentrePolyline(resampled.points);
        m_strokes.push_back(std::move(resampled));
        m_boxes.push_back(box);
    }
}

float StrokeTemplateSet::MatchStroke(const Polyline& drawn, std::size_t strokeIndex) const
{
    if (strokeIndex >= m_strokes.size()) {
        return Rejected;
    }
    Polyline resampled = ResamplePolyline(drawn, m_sampleCount);
    if (resampled.Empty()) {
        return Rejected;
    }

    // The distance allowed depends on the canvas width alone, also for a vertical offset. Strokes that ran
    // left of or above the canvas have wrapped box minima and end up far away.
    const PointF drawnCentre = BoxCentre(PolylineBoundingBox(resampled));
    const PointF referenceCentre = BoxCentre(m_boxes[strokeIndex]);
    const float distance = Detail::Distance(drawnCentre, referenceCentre);
    if (PositionTolerance * static_cast<float>(m_canvasRect.width) < distance) {
        return Rejected;
    }

    CentrePolyline(resampled);
    const TemplateStroke& reference = m_strokes[strokeIndex];
    const float drawnLength = PolylineLength(resampled);
    const float referenceLength = PolylineLength(reference.points);
    const float ratio =
        drawnLength <= referenceLength ? drawnLength / referenceLength : referenceLength / drawnLength;
    if (ratio < MinimumLengthRatio) {
        return Rejected;
    }
    return CorrelateStroke(reference, resampled, m_sampleCount);
}

TemplateStroke FlattenTemplateStroke(const Stroke& stroke, const ElementVariant& variant, Rect16 canvasRect)
{
    const float sx = static_cast<float>(canvasRect.width) / static_cast<float>(variant.GetWidth());
    const float sy = static_cast<float>(canvasRect.height) / static_cast<float>(variant.GetHeight());
    const float ox = static_cast<float>(canvasRect.x);
    const float oy = static_cast<float>(canvasRect.y);
    const auto map = [&](PointF p) { return PointF{p.x * sx + ox, p.y * sy + oy}; };

    TemplateStroke flattened;
    PointF current = map(stroke.GetStart());
    flattened.points.Append(current);
    for (const StrokeSegment& segment : stroke.Segments()) {
        flattened.boundaries.push_back(static_cast<std::uint32_t>(flattened.points.Size() - 1));
        switch (segment.kind) {
        case SegmentKind::Bezier: {
            const PointF a = map(segment.a);
            const PointF b = map(segment.b);
            const PointF c = map(segment.c);
            for (int i = 1; i <= TemplateCurveSamples; ++i) {
                flattened.points.Append(BezierPoint(current, a, b, c, TemplateCurveSamples, i));
            }
            current = c;
            break;
        }
        case SegmentKind::Line:
        case SegmentKind::Move:
            current = map(segment.a);
            flattened.points.Append(current);
            break;
        }
    }
    return flattened;
}

TemplateStroke ResampleWithBoundaries(const TemplateStroke& input, std::uint32_t count)
{
    TemplateStroke output;
    // Output size when the last boundary was recorded: a point was emitted since exactly when the output has
    // grown past it. Starting from 0 makes the first check see the start point, as if just emitted.
    std::size_t sizeAtBoundary = 0;
    output.points = Detail::ResampleWalk(input.points, count, [&](const Polyline& emitted) {
        if (output.boundaries.size() < input.boundaries.size() && emitted.Size() > sizeAtBoundary) {
            output.boundaries.push_back(static_cast<std::uint32_t>(emitted.Size() - 1));
            sizeAtBoundary = emitted.Size();
        }
    });
    return output;
}

float CorrelateStroke(const TemplateStroke& reference, const Polyline& drawn, std::uint32_t sampleCount)
{
    const auto& boundaries = reference.boundaries;
    for (std::size_t j = 0; j < boundaries.size(); ++j) {
        const std::uint32_t first = boundaries[j];
        const std::uint32_t end = j + 1 < boundaries.size() ? boundaries[j + 1] : sampleCount;
        const std::uint32_t count = end - first;
        const float dTQ = RangeDot(reference.points, drawn, first, count, sampleCount);
        if (dTQ <= 0.0f) {
            return WrongDirection;
        }
        const float dTT = RangeDot(reference.points, reference.points, first, count, sampleCount);
        const float dQQ = RangeDot(drawn, drawn, first, count, sampleCount);
        const float correlation = dTQ / std::sqrt(dQQ * dTT);
        if (correlation < MinimumCorrelation) {
            return correlation;
        }
    }
    return Accepted;
}

float RangeDot(const Polyline& a, const Polyline& b, std::uint32_t first, std::uint32_t count,
               std::uint32_t sampleCount)
{
    // Written without first + count so that no sum can wrap; a range past the lists' end is refused too,
    // since both sides may come out of resampling one point short.
    const std::size_t size = a.Size();
    const std::size_t limit = size < sampleCount ? size : sampleCount;
    if (size != b.Size() || first > limit || count > limit - first) {
        return Rejected;
    }
    const auto& pa = a.Points();
    const auto& pb = b.Points();
    float sum = 0.0f;
    for (std::uint32_t i = first; i < first + count; ++i) {
        sum += pa[i].x * pb[i].x + pa[i].y * pb[i].y;
    }
    return sum;
}

} // namespace HarunamiCommon
