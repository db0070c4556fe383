// SPDX-License-Identifier: MIT
#pragma once

#include "common/Geometry.h"

#include <QColor>
#include <QRect>
#include <cstdint>
#include <vector>

namespace Harunami {

class DrawingSurface;

// The stroke-order animation of a variant: every stroke grows from its start at about one step per tick, with
// a rest between strokes; a step is one pixel on a canvas of the size the animation was made for and grows
// with a larger one, so that the animation takes the same time at any size. All geometry is prepared when it
// is built; a tick is one Step and one frame.
class StrokeAnimation
{
public:
    // Ticks the animation rests after each stroke but the last.
    static constexpr std::uint32_t kRestTicks = 50;
    // Samples per Bezier segment when a stroke is flattened.
    static constexpr int kBezierSamples = 128;
    // Most points one stroke is resampled to; only damaged geometry comes near it.
    static constexpr std::uint32_t kMaxPathPoints = 1u << 16;

    // Prepares the paths of every stroke of variant fitted onto target, to be drawn with a solid round pen
    // of the colour and width (logical pixels), stepLength pixels (at least one) per step.
    StrokeAnimation(const HarunamiCommon::ElementVariant& variant, const QRect& target,
                    const QColor& penColour, qreal penWidth, qreal stepLength = 1.0);

    // Advances one tick; false once the last stroke is complete and the animation is over.
    bool Step();

    // Draws the current stroke up to the current point onto surface, leaving its pen as it was. Frames
    // accumulate: finished strokes stay from earlier frames.
    void DrawFrame(DrawingSurface& surface) const;

    // Draws what the frames so far have drawn: the finished strokes whole and the current one up to the
    // current point. For a surface that lost them, a resized canvas.
    void DrawProgress(DrawingSurface& surface) const;

    // Draws every stroke whole, as the last frame leaves the canvas.
    void DrawComplete(DrawingSurface& surface) const;

    // Fits the paths onto another target with another pen, keeping how far the animation has got: the
    // current stroke keeps the share of its length already drawn.
    void Refit(const HarunamiCommon::ElementVariant& variant, const QRect& target, qreal penWidth,
               qreal stepLength);

    // One path per stroke, in stroke order, in the target's coordinates.
    const std::vector<HarunamiCommon::Polyline>& Paths() const { return m_paths; }
    // The stroke that grows, or rests before it grows.
    std::uint32_t StrokeIndex() const { return m_strokeIndex; }
    // How far the current stroke has grown: its points 0 to PointIndex() are drawn.
    std::uint32_t PointIndex() const { return m_pointIndex; }
    // Ticks of rest left before the current stroke starts growing.
    std::uint32_t Pause() const { return m_pause; }

private:
    void BuildPaths(const HarunamiCommon::ElementVariant& variant, const QRect& target, qreal stepLength);
    void DrawStroke(DrawingSurface& surface, std::uint32_t strokeIndex, std::uint32_t lastPoint) const;

    std::vector<HarunamiCommon::Polyline> m_paths;
    QColor m_penColour;
    qreal m_penWidth;
    std::uint32_t m_strokeIndex = 0;
    std::uint32_t m_pointIndex = 0;
    std::uint32_t m_pause = 0;
};

} // namespace Harunami
