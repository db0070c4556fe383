// SPDX-License-Identifier: MIT
#pragma once

#include "common/Geometry.h"

#include <cmath>
#include <cstdint>

namespace HarunamiCommon {

// Maps a point of a variant's box onto a rectangle with independent x and y scales.
PointF MapToRect(PointF point, int left, int top, int width, int height, const ElementVariant& variant);

// Point i of n samples on the cubic Bezier from p0 with controls p1, p2 and end p3; (0, 0) for n <= 0.
PointF BezierPoint(PointF p0, PointF p1, PointF p2, PointF p3, int samples, int index);

// The stroke as a polyline: its start, then each segment's end (samples points per Bezier).
Polyline FlattenStroke(const Stroke& stroke, int samples);

// Sum of the distances between consecutive points, in single precision.
float PolylineLength(const Polyline& polyline);

// Truncated bounding box; values outside 16 bits keep their low 16 bits, so negatives wrap.
Rect16 PolylineBoundingBox(const Polyline& polyline);

// In place: x = x * sx + ox, y = y * sy + oy.
void MapPolyline(Polyline& polyline, float ox, float oy, float sx, float sy);

// In place: moves the points so that their mean lies at the origin.
void CentrePolyline(Polyline& polyline);

// Points spaced at equal arc length, normally count of them; empty for fewer than two points, no length or
// a count of 0.
Polyline ResamplePolyline(const Polyline& input, std::uint32_t count);

namespace Detail {
inline float Distance(PointF a, PointF b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The equal-arc-length walk behind ResamplePolyline. beforeAdvance(output) runs each time the walk
// is about to take the next input point, including the final check at the end of the input.
template <typename BeforeAdvance>
Polyline ResampleWalk(const Polyline& input, std::uint32_t count, BeforeAdvance&& beforeAdvance)
{
    Polyline output;
    const float length = PolylineLength(input);
    // No points asked for: the step would divide by a wrapped-round count and the walk would never end.
    if (count == 0 || input.Size() < 2 || !(length > 0.0f)) {
        return output;
    }
    const float step = length / static_cast<float>(count - 1u);
    const auto& points = input.Points();
    output.Reserve(count);
    output.Append(points[0]);
    PointF prev = points[0];
    PointF cur = points[0];
    std::size_t next = 1;
    float acc = 0.0f;
    float accPrev = 0.0f;
    float dist = 0.0f;
    float segLen = 0.0f;
    for (;;) {
        if (acc - dist >= step) {
            dist = dist + step;
            const float t = (dist - accPrev) / segLen;
            output.Append({prev.x + (cur.x - prev.x) * t, prev.y + (cur.y - prev.y) * t});
            continue;
        }
        beforeAdvance(static_cast<const Polyline&>(output));
        if (next == points.size()) {
            break;
        }
        prev = cur;
        cur = points[next++];
        accPrev = acc;
        segLen = Distance(prev, cur);
        acc = acc + segLen;
    }
    if (output.Size() < count) {
        output.Append(cur);
    }
    return output;
}
} // namespace Detail

} // namespace HarunamiCommon
