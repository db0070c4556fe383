// SPDX-License-Identifier: MIT
#pragma once

#include "common/Geometry.h"

#include <cstdint>
#include <initializer_list>

namespace HarunamiTest {

// A stroke from start through straight lines to each point.
inline HarunamiCommon::Stroke LineStroke(HarunamiCommon::PointF start,
                                         std::initializer_list<HarunamiCommon::PointF> points)
{
    HarunamiCommon::Stroke stroke;
    stroke.SetStart(start);
    for (const HarunamiCommon::PointF& point : points) {
        stroke.AddSegment({HarunamiCommon::SegmentKind::Line, point, {}, {}});
    }
    return stroke;
}

// A variant of the given box holding the strokes in order.
inline HarunamiCommon::ElementVariant MakeVariant(std::uint16_t width, std::uint16_t height,
                                                  std::initializer_list<HarunamiCommon::Stroke> strokes)
{
    HarunamiCommon::ElementVariant variant;
    variant.SetSize(width, height);
    for (const HarunamiCommon::Stroke& stroke : strokes) {
        variant.AddStroke(stroke);
    }
    return variant;
}

} // namespace HarunamiTest
