// SPDX-License-Identifier: MIT
#pragma once

#include "app/render/StrokeRenderer.h"
#include "common/Geometry.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPalette>
#include <QRect>
#include <cstdint>
#include <vector>

class QPainter;

namespace Harunami {

// What the writing square shows over a stroke it rejected: the learner's stroke in red over the expected
// stroke in a light colour, with a dot where the expected stroke begins and an arrow where it ends. The
// picture is drawn once, into tiles of the area it covers; each frame of a fade only lays those down at its
// opacity, so a long stroke across a large square fades as cheaply as a short one.
class MistakePicture
{
public:
    // The colour of the learner's rejected stroke.
    static QColor DrawnColour();
    // The colour of the expected stroke, its dot and its arrow: light, on the palette's window colour.
    static QColor ExpectedColour(const QPalette& palette);

    // drawn is in target's coordinates; penWidth is the width the learner's strokes are drawn with.
    MistakePicture(const HarunamiCommon::Polyline& drawn, const HarunamiCommon::ElementVariant& variant,
                   std::uint16_t strokeIndex, const QRect& target, qreal penWidth, const QPalette& palette);

    // Paints the picture on painter (in target's coordinates) at opacity, from 0 (nothing) to 1.
    void Paint(QPainter& painter, qreal opacity) const;

    // The pixels the picture may touch, in target's coordinates.
    QRect Bounds() const { return m_bounds; }

private:
    struct Tile
    {
        QPointF at;
        QImage image;
    };

    // Fills the outlines at full strength.
    void PaintShapes(QPainter& painter) const;
    // Draws the picture for ratio device pixels per logical pixel and keeps the tiles that hold some of it.
    void MakeTiles(qreal ratio) const;

    QPainterPath m_drawn;
    QPainterPath m_expected;
    QPainterPath m_marks;
    QColor m_expectedColour;
    QColor m_marksColour;
    QRect m_bounds;
    mutable std::vector<Tile> m_tiles;
    mutable qreal m_tilesRatio = 0.0;
};

} // namespace Harunami
