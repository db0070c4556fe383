// SPDX-License-Identifier: MIT
#pragma once

#include "app/render/DrawingSurface.h"
#include "common/Geometry.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <cstdint>

namespace Harunami {

// Draws one stroke of variant, fitted onto target, with the surface's current pen: lines, Bezier curves and
// pen moves. Every mapped coordinate v becomes trunc(v / grid) * grid + offset; grid 1 with offset 0 just
// truncates. Throws std::out_of_range for a stroke index outside the variant; an empty target draws nothing.
void DrawStrokePath(DrawingSurface& surface, const QRect& target,
                    const HarunamiCommon::ElementVariant& variant, std::uint16_t strokeIndex, int grid,
                    int offsetX, int offsetY);

// Draws the whole variant anti-aliased into target (logical pixels) with strokes penWidth logical pixels
// wide, in the surface's device pixels: pixels the strokes do not reach are left as they are, partly covered
// ones are blended towards colour from what they show.
void RenderVariantSmooth(DrawingSurface& surface, const QRect& target,
                         const HarunamiCommon::ElementVariant& variant, QColor colour, qreal penWidth);

// The colour of stroke hints: halfway between the palette's Base (window background) and Text colours.
QColor HintColour(const QPalette& palette);

// Draws stroke strokeIndex thinly in the hint colour with an 8-pixel dot where it begins; scale makes the
// line and the dot that many times larger, for a canvas larger than the one they were made for. The surface's
// pen and brush are left as they were. Throws std::out_of_range for a stroke index outside the variant.
void DrawStrokeHint(DrawingSurface& surface, const QRect& target,
                    const HarunamiCommon::ElementVariant& variant, std::uint16_t strokeIndex,
                    const QPalette& palette, qreal scale = 1.0);

// DrawStrokeHint with the stroke's number (counted from 1) beside its starting dot and an arrow where it
// ends, so the hint also tells which stroke it is and which way it goes.
void DrawNumberedStrokeHint(DrawingSurface& surface, const QRect& target,
                            const HarunamiCommon::ElementVariant& variant, std::uint16_t strokeIndex,
                            const QPalette& palette, qreal scale = 1.0);

namespace Detail {
// The off-screen buffer of RenderVariantSmooth for a width x height target: four times as large, every pixel
// unpainted. Null when it cannot be created.
QImage CreateSmoothBuffer(int width, int height);

// Folds every 4 x 4 block of buffer into the surface pixel at origin + (column, row), weighting the painted
// buffer pixels, and sets or blends colour there by that coverage. Blocks without coverage leave their pixel
// alone.
void FoldSmoothBuffer(DrawingSurface& surface, QPoint origin, const QImage& buffer, const QColor& colour);
} // namespace Detail

// Stroke strokeIndex of variant fitted onto target as a painter path in logical pixels: lines, Bezier
// curves and pen moves, not rounded. Throws std::out_of_range for a stroke index outside the variant; an
// empty target or a variant without size gives an empty path.
QPainterPath StrokePainterPath(const QRect& target, const HarunamiCommon::ElementVariant& variant,
                               std::uint16_t strokeIndex);

// The outline of path drawn with a round pen of width, flattened into polygons (filled with the winding
// rule), so that painting it again, as a fade does at every frame, costs no new flattening.
QPainterPath RoundPenOutline(const QPainterPath& path, qreal width);

// A filled arrow head of that size at the end of path, pointing the way the path ends; empty for an empty
// path.
QPainterPath ArrowHeadAtEnd(const QPainterPath& path, qreal size);

} // namespace Harunami
