// SPDX-License-Identifier: MIT
#include "common/StrokeMatching.h"

#include "common/PolylineToolkit.h"

#include <cmath>
#include <stdexcept>

namespace HarunamiCommon {

namespace {
// Templates only feed a 128-point resampling, so 32 points per curve are ample and keep preparation cheap.
constexpr int TemplateCurveSamples = 32;

constexpr float PositionShare = 0.09f;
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
        m_lengths.push_back(PolylineLength(resampled.points));
        m_strokes.push_back(std::move(resampled));
        m_boxes.push_back(box);
        // Flattening always yields the start point, so front and back exist.
        m_ends.push_back({flattened.points.Points().front(), flattened.points.Points().back()});
    }
}

float StrokeTemplateSet::MatchStroke(const Polyline& drawn, std::size_t strokeIndex) const
{
    // Checked before resampling: a stroke past the last one costs nothing.
    if (strokeIndex >= m_strokes.size()) {
        return Rejected;
    }
    return MatchPrepared(PrepareDrawn(drawn), strokeIndex).score;
}

PreparedStroke StrokeTemplateSet::PrepareDrawn(const Polyline& drawn) const
{
    PreparedStroke prepared;
    prepared.points = ResamplePolyline(drawn, m_sampleCount);
    if (prepared.points.Empty()) {
        return prepared;
    }
    // Strokes that ran left of or above the canvas have wrapped box minima and end up far away.
    prepared.boxCentre = BoxCentre(PolylineBoundingBox(prepared.points));
    CentrePolyline(prepared.points);
    prepared.length = PolylineLength(prepared.points);
    return prepared;
}

MatchOutcome StrokeTemplateSet::MatchPrepared(const PreparedStroke& drawn, std::size_t strokeIndex) const
{
    if (strokeIndex >= m_strokes.size()) {
        return {MatchGate::Index, Rejected};
    }
    if (drawn.points.Empty()) {
        return {MatchGate::Empty, Rejected};
    }
    if (!WithinPosition(drawn.boxCentre, strokeIndex)) {
        return {MatchGate::Position, Rejected};
    }
    if (LengthRatio(drawn.length, strokeIndex) < MinimumLengthRatio) {
        return {MatchGate::Length, Rejected};
    }
    const float score = CorrelateStroke(m_strokes[strokeIndex], drawn.points, m_sampleCount);
    return {score == Accepted ? MatchGate::Accepted : MatchGate::Shape, score};
}

float StrokeTemplateSet::PositionTolerance() const
{
    // The distance allowed depends on the canvas width alone, also for a vertical offset.
    return PositionShare * static_cast<float>(m_canvasRect.width);
}

bool StrokeTemplateSet::WithinPosition(PointF drawnBoxCentre, std::size_t strokeIndex) const
{
    const float distance =
        Detail::Distance(drawnBoxCentre, BoxCentre(Detail::CheckedAt(m_boxes, strokeIndex)));
    return !(PositionTolerance() < distance);
}

float StrokeTemplateSet::LengthRatio(float drawnLength, std::size_t strokeIndex) const
{
    const float referenceLength = Detail::CheckedAt(m_lengths, strokeIndex);
    return drawnLength <= referenceLength ? drawnLength / referenceLength : referenceLength / drawnLength;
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
