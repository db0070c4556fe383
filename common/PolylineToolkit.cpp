// SPDX-License-Identifier: MIT
#include "common/PolylineToolkit.h"

#include <cfloat>
#include <limits>

namespace HarunamiCommon {

namespace {
// Truncation towards zero keeping the low 16 bits. Values no 32-bit integer can hold (never met in
// real geometry, only as the empty box's extremes) give 0, as the hardware's "integer indefinite" does.
std::uint16_t TruncateToLow16(float value)
{
    // Casting a float outside the int32 range is undefined in C++, so this test must come first.
    // -2147483648 fits an int32 and 2147483648 does not, hence the uneven bounds.
    if (!std::isfinite(value) || value >= 2147483648.0f || value < -2147483648.0f) {
        return 0;
    }
    // The signed step lets negatives wrap: -1.5 becomes -1, then 65535, while 70000 becomes 4464.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
}
} // namespace

PointF MapToRect(PointF point, int left, int top, int width, int height, const ElementVariant& variant)
{
    const float sx = static_cast<float>(width) / static_cast<float>(variant.GetWidth());
    const float sy = static_cast<float>(height) / static_cast<float>(variant.GetHeight());
    return {static_cast<float>(left) + point.x * sx, static_cast<float>(top) + point.y * sy};
}

PointF BezierPoint(PointF p0, PointF p1, PointF p2, PointF p3, int samples, int index)
{
    if (samples <= 0) {
        return {};
    }
    const float t = static_cast<float>(index) / static_cast<float>(samples);
    const float u = 1.0f - t;
    const float u3 = u * u * u;
    const float t3 = t * t * t;
    const float k = 3.0f * u * t;
    return {u3 * p0.x + k * (u * p1.x + t * p2.x) + t3 * p3.x,
            u3 * p0.y + k * (u * p1.y + t * p2.y) + t3 * p3.y};
}

Polyline FlattenStroke(const Stroke& stroke, int samples)
{
    Polyline polyline;
    PointF current = stroke.GetStart();
    polyline.Append(current);
    for (const StrokeSegment& segment : stroke.Segments()) {
        // An unknown kind matches no case: it adds no point and leaves current alone, so a
        // following Bezier starts from the last known position.
        switch (segment.kind) {
        case SegmentKind::Line:
        case SegmentKind::Move:
            // A Move adds its target just as a Line does, so the polyline runs straight across the
            // gap and PolylineLength counts it.
            polyline.Append(segment.a);
            current = segment.a;
            break;
        case SegmentKind::Bezier:
            // Counting starts at 1 because the curve's start is already in the polyline; i ==
            // samples gives t = 1, the end point.
            for (int i = 1; i <= samples; ++i) {
                polyline.Append(BezierPoint(current, segment.a, segment.b, segment.c, samples, i));
            }
            current = segment.c;
            break;
        }
    }
    return polyline;
}

float PolylineLength(const Polyline& polyline)
{
    const auto& points = polyline.Points();
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += Detail::Distance(points[i - 1], points[i]);
    }
    return length;
}

Rect16 PolylineBoundingBox(const Polyline& polyline)
{
    // Inverted extremes let the first point replace all four. With no points the extents overflow
    // to minus infinity, and TruncateToLow16 turns every field into 0.
    float minX = FLT_MAX;
    float minY = FLT_MAX;
    float maxX = -FLT_MAX;
    float maxY = -FLT_MAX;
    for (const PointF& p : polyline) {
        minX = p.x < minX ? p.x : minX;
        minY = p.y < minY ? p.y : minY;
        maxX = p.x > maxX ? p.x : maxX;
        maxY = p.y > maxY ? p.y : maxY;
    }
    // The size is truncated from the float extent, not from the truncated corners: x from 1.9 to
    // 4.1 gives x 1 and width 2, not 3.
    return {TruncateToLow16(minX), TruncateToLow16(minY), TruncateToLow16(maxX - minX),
            TruncateToLow16(maxY - minY)};
}

void MapPolyline(Polyline& polyline, float ox, float oy, float sx, float sy)
{
    for (PointF& p : polyline) {
        p.x = p.x * sx + ox;
        p.y = p.y * sy + oy;
    }
}

void CentrePolyline(Polyline& polyline)
{
    if (polyline.Empty()) {
        return;
    }
    float sumX = 0.0f;
    float sumY = 0.0f;
    for (const PointF& p : polyline) {
        sumX += p.x;
        sumY += p.y;
    }
    const float scale = 1.0f / static_cast<float>(polyline.Size());
    const float meanX = sumX * scale;
    const float meanY = sumY * scale;
    for (PointF& p : polyline) {
        p.x -= meanX;
        p.y -= meanY;
    }
}

Polyline ResamplePolyline(const Polyline& input, std::uint32_t count)
{
    // The walk needs no hook here. A length of 8 with a count of 5 gives a step of 2; a count of 1
    // makes the step infinite and yields just the first point.
    return Detail::ResampleWalk(input, count, [](const Polyline&) {});
}

} // namespace HarunamiCommon
