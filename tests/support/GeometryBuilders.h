// SPDX-License-Identifier: MIT
#pragma once

#include "common/Geometry.h"

#include <initializer_list>

// Short ways to write strokes in tests.
namespace HarunamiTest {

// Builds stroke data from plain coordinates: the three segment helpers fill in a segment's kind
// and points, and MakeStroke sets the start and appends the segments in the order written. A line
// or a move carries its one point in the first slot and leaves the other two empty.
inline HarunamiCommon::StrokeSegment Line(float x, float y)
{
    return {HarunamiCommon::SegmentKind::Line, {x, y}, {}, {}};
}

inline HarunamiCommon::StrokeSegment Move(float x, float y)
{
    return {HarunamiCommon::SegmentKind::Move, {x, y}, {}, {}};
}

inline HarunamiCommon::StrokeSegment Bezier(HarunamiCommon::PointF a, HarunamiCommon::PointF b,
                                            HarunamiCommon::PointF c)
{
    return {HarunamiCommon::SegmentKind::Bezier, a, b, c};
}

inline HarunamiCommon::Stroke MakeStroke(HarunamiCommon::PointF start,
                                         std::initializer_list<HarunamiCommon::StrokeSegment> segments)
{
    // An empty list is allowed and gives a stroke that has its start set and no segment added.
    HarunamiCommon::Stroke stroke;
    stroke.SetStart(start);
    for (const auto& segment : segments) {
        stroke.AddSegment(segment);
    }
    return stroke;
}

} // namespace HarunamiTest
