// SPDX-License-Identifier: MIT
#include "app/canvas/StrokeAnimation.h"

#include "app/render/DrawingSurface.h"
#include "common/PolylineToolkit.h"

#include <algorithm>
#include <cmath>

namespace Harunami {

using HarunamiCommon::PointF;
using HarunamiCommon::Polyline;

namespace {
// Truncates towards zero. Damaged geometry (a box of width 0, say) can give infinite or undefined
// coordinates, which no integer holds; they are pinned far outside any canvas instead.
int TruncateToPixel(float value)
{
    // Both float and int hold 32767 exactly, so the cast below stays in range at either end.
    constexpr float kFar = 32767.0f;
    // Tested first because fmin and fmax return the other argument when one is not a number:
    // without this an undefined coordinate would come out as 32767 instead of 0.
    if (std::isnan(value)) {
        return 0;
    }
    // For example 12.9 gives 12, -12.9 gives -12 and an infinite value gives 32767 or -32767.
    return static_cast<int>(std::fmax(-kFar, std::fmin(kFar, value)));
}

QPoint Pixel(PointF point)
{
    return {TruncateToPixel(point.x), TruncateToPixel(point.y)};
}
} // namespace

StrokeAnimation::StrokeAnimation(const HarunamiCommon::ElementVariant& variant, const QRect& target,
                                 const QColor& penColour, qreal penWidth, qreal stepLength)
    : m_penColour(penColour), m_penWidth(penWidth)
{
    BuildPaths(variant, target, stepLength);
}

// Replaces m_paths and nothing else. The position in the animation is left alone, so Refit has to
// convert m_pointIndex to the new paths itself.
void StrokeAnimation::BuildPaths(const HarunamiCommon::ElementVariant& variant, const QRect& target,
                                 qreal stepLength)
{
    // Each axis has its own scale, so a variant is stretched to fill a target of other
    // proportions.
    const float sx = static_cast<float>(target.width()) / static_cast<float>(variant.GetWidth());
    const float sy = static_cast<float>(target.height()) / static_cast<float>(variant.GetHeight());
    // The lower bound of 1 also keeps the division by step below away from zero.
    const float step = static_cast<float>(std::max<qreal>(1.0, stepLength));
    m_paths.clear();
    m_paths.reserve(variant.GetStrokeCount());
    for (const HarunamiCommon::Stroke& stroke : variant.Strokes()) {
        // Flattened in the variant's own coordinates and then mapped in place. The length is
        // measured only after that, because step counts pixels of the target.
        Polyline path = HarunamiCommon::FlattenStroke(stroke, kBezierSamples);
        HarunamiCommon::MapPolyline(path, static_cast<float>(target.left()), static_cast<float>(target.top()),
                                    sx, sy);
        // About one point per step, so that a stroke grows by a step a tick. A length that is not a
        // finite number comes from damaged geometry; such a path keeps its flattened points.
        const float length = std::floor(HarunamiCommon::PolylineLength(path) / step);
        // A path 300.7 pixels long with a step of 2 gives floor(150.35), so 150 points. A result
        // of 0 or 1 is too few to make a line, and such a short stroke keeps its flattened points.
        if (std::isfinite(length) && length > 1.0f) {
            // The limit is applied before the cast, since converting a float that std::uint32_t
            // cannot hold is undefined.
            const auto count = length < static_cast<float>(kMaxPathPoints)
                                   ? static_cast<std::uint32_t>(length)
                                   : kMaxPathPoints;
            path = HarunamiCommon::ResamplePolyline(path, count);
        }
        m_paths.push_back(std::move(path));
    }
}

void StrokeAnimation::Refit(const HarunamiCommon::ElementVariant& variant, const QRect& target,
                            qreal penWidth, qreal stepLength)
{
    // Taken before BuildPaths replaces the paths it is measured on. A path of one point or none
    // has no length to share out and would divide by zero or wrap, so it counts as not started.
    const double share =
        m_strokeIndex < m_paths.size() && m_paths[m_strokeIndex].Size() > 1
            ? static_cast<double>(m_pointIndex) / static_cast<double>(m_paths[m_strokeIndex].Size() - 1)
            : 0.0;
    m_penWidth = penWidth;
    BuildPaths(variant, target, stepLength);
    if (m_strokeIndex < m_paths.size() && m_paths[m_strokeIndex].Size() > 1) {
        const auto last = static_cast<double>(m_paths[m_strokeIndex].Size() - 1);
        // Point 50 of a 101-point path is a share of 0.5; on a new path of 201 points that becomes
        // point 100. The current stroke and the rest ticks left carry over unchanged.
        m_pointIndex = static_cast<std::uint32_t>(std::min(last, std::floor(share * last)));
    } else {
        m_pointIndex = 0;
    }
}

// With a path of three points, ticks 1 and 2 reach points 1 and 2, tick 3 moves on to the next
// stroke, the following 50 ticks rest, and the one after them reaches point 1 there.
bool StrokeAnimation::Step()
{
    if (m_pause > 0) {
        --m_pause;
        return true;
    }
    ++m_pointIndex;
    // The last point is reached one tick before this test succeeds, so a frame showing the whole
    // stroke comes before the move to the next one. An empty path is passed after a single tick.
    if (m_strokeIndex < m_paths.size() && m_pointIndex >= m_paths[m_strokeIndex].Size()) {
        ++m_strokeIndex;
        m_pause = kRestTicks;
        m_pointIndex = 0;
    }
    return m_strokeIndex < m_paths.size();
}

// Draws the current stroke from its first point each time, not just the newest piece. During a
// rest the point index is 0, so no line is drawn yet.
void StrokeAnimation::DrawFrame(DrawingSurface& surface) const
{
    if (m_strokeIndex >= m_paths.size()) {
        return;
    }
    DrawStroke(surface, m_strokeIndex, m_pointIndex);
}

void StrokeAnimation::DrawProgress(DrawingSurface& surface) const
{
    for (std::uint32_t i = 0; i < m_strokeIndex && i < m_paths.size(); ++i) {
        // For an empty path the subtraction wraps to the largest value, which does no harm because
        // DrawStroke returns before using it.
        DrawStroke(surface, i, static_cast<std::uint32_t>(m_paths[i].Size()) - 1);
    }
    DrawFrame(surface);
}

void StrokeAnimation::DrawComplete(DrawingSurface& surface) const
{
    for (std::uint32_t i = 0; i < m_paths.size(); ++i) {
        DrawStroke(surface, i, static_cast<std::uint32_t>(m_paths[i].Size()) - 1);
    }
}

void StrokeAnimation::DrawStroke(DrawingSurface& surface, std::uint32_t strokeIndex,
                                 std::uint32_t lastPoint) const
{
    const Polyline& path = m_paths[strokeIndex];
    if (path.Empty()) {
        return;
    }
    const QPen previous = surface.Pen();
    surface.SetPen(m_penColour, m_penWidth, PenShape::Round);
    surface.MoveTo(Pixel(path[0]));
    // lastPoint is included, and the size check keeps a larger value within the path.
    for (std::uint32_t i = 1; i <= lastPoint && i < path.Size(); ++i) {
        surface.LineTo(Pixel(path[i]));
    }
    surface.RestorePen(previous);
}

} // namespace Harunami
