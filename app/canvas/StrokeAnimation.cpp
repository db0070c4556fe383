// SPDX-License-Identifier: MIT
#include "app/canvas/StrokeAnimation.h"

#include "app/render/DrawingSurface.h"
#include "common/PolylineToolkit.h"

#include <cmath>

namespace Harunami {

using HarunamiCommon::PointF;
using HarunamiCommon::Polyline;

namespace {
// Truncates towards zero. Damaged geometry (a box of width 0, say) can give infinite or undefined
// coordinates, which no integer holds; they are pinned far outside any canvas instead.
int TruncateToPixel(float value)
{
    constexpr float kFar = 32767.0f;
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int>(std::fmax(-kFar, std::fmin(kFar, value)));
}

QPoint Pixel(PointF point)
{
    return {TruncateToPixel(point.x), TruncateToPixel(point.y)};
}
} // namespace

StrokeAnimation::StrokeAnimation(const HarunamiCommon::ElementVariant& variant, const QRect& target,
                                 const QColor& penColour, int penWidth)
    : m_penColour(penColour), m_penWidth(penWidth)
{
    const float sx = static_cast<float>(target.width()) / static_cast<float>(variant.GetWidth());
    const float sy = static_cast<float>(target.height()) / static_cast<float>(variant.GetHeight());
    m_paths.reserve(variant.GetStrokeCount());
    for (const HarunamiCommon::Stroke& stroke : variant.Strokes()) {
        Polyline path = HarunamiCommon::FlattenStroke(stroke, kBezierSamples);
        HarunamiCommon::MapPolyline(path, static_cast<float>(target.left()), static_cast<float>(target.top()),
                                    sx, sy);
        // About one point per pixel, so that a stroke grows by a pixel a tick. A length that is not a
        // finite number comes from damaged geometry; such a path keeps its flattened points.
        const float length = std::floor(HarunamiCommon::PolylineLength(path));
        if (std::isfinite(length) && length > 1.0f) {
            const auto count = length < static_cast<float>(kMaxPathPoints)
                                   ? static_cast<std::uint32_t>(length)
                                   : kMaxPathPoints;
            path = HarunamiCommon::ResamplePolyline(path, count);
        }
        m_paths.push_back(std::move(path));
    }
}

bool StrokeAnimation::Step()
{
    if (m_pause > 0) {
        --m_pause;
        return true;
    }
    ++m_pointIndex;
    if (m_strokeIndex < m_paths.size() && m_pointIndex >= m_paths[m_strokeIndex].Size()) {
        ++m_strokeIndex;
        m_pause = kRestTicks;
        m_pointIndex = 0;
    }
    return m_strokeIndex < m_paths.size();
}

void StrokeAnimation::DrawFrame(DrawingSurface& surface) const
{
    if (m_strokeIndex >= m_paths.size()) {
        return;
    }
    const Polyline& path = m_paths[m_strokeIndex];
    const QPen previous = surface.Pen();
    surface.SetPen(m_penColour, m_penWidth, PenShape::Round);
    surface.MoveTo(Pixel(path[0]));
    for (std::uint32_t i = 1; i <= m_pointIndex; ++i) {
        surface.LineTo(Pixel(path[i]));
    }
    surface.RestorePen(previous);
}

} // namespace Harunami
